#pragma once
// A small XML document: parse from bytes, walk and edit the element tree, write back.
// Text is UTF-16; the parser is expat. Parsing is for untrusted data: no external entity or DTD is ever
// loaded, documents that declare entities are refused (so nothing expands beyond the
// input), nesting and size are bounded. Writing keeps every node it read (elements in
// order with their attributes in order, text, CDATA, comments, processing
// instructions); the document type declaration is not written.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/Exception.h"

namespace rtl {
class TStream;
}

namespace xml {

// Parse errors, and edits that the tree does not allow.
class EXMLDocError : public rtl::Exception {
public:
  using rtl::Exception::Exception;
};

// Deepest element nesting a document may have.
inline constexpr int32_t cMaxXmlDepth = 256;
// Largest document text read (bytes).
inline constexpr int64_t cMaxXmlBytes = int64_t{256} * 1024 * 1024;

enum TXMLNodeType { ntElement, ntText, ntCData, ntComment, ntProcessingInstruction };

struct TXMLNodeData;

// A handle to a node; copies refer to the same node. A null handle answers every
// question with nothing (empty texts, no children).
class TXMLNode {
public:
  TXMLNode() = default;
  explicit TXMLNode(std::shared_ptr<TXMLNodeData> AData) : FData(std::move(AData)) {}

  bool IsNull() const { return !FData; }
  explicit operator bool() const { return FData != nullptr; }
  bool operator==(const TXMLNode& AOther) const { return FData == AOther.FData; }

  TXMLNodeType GetNodeType() const;
  // The tag name of an element (with its prefix), the target of a processing
  // instruction; empty for other nodes.
  std::u16string GetNodeName() const;
  // An element's text: its text and CDATA children joined; other nodes' own data.
  std::u16string GetText() const;
  // An element's children become one text node (none for an empty text); other nodes
  // take the text as their data.
  void SetText(std::u16string_view AText);
  // The same as GetText / SetText.
  std::u16string GetNodeValue() const { return GetText(); }
  void SetNodeValue(std::u16string_view AValue) { SetText(AValue); }

  // Children: all node kinds, in document order.
  int32_t GetChildCount() const;
  bool HasChildNodes() const { return GetChildCount() > 0; }
  // Null outside 0..count-1.
  TXMLNode GetChild(int32_t AIndex) const;
  // Nothing outside the range.
  void DeleteChild(int32_t AIndex);
  // A new empty element named AName at AIndex (appended when AIndex is -1 or beyond
  // the end); EXMLDocError for a name that is not an XML name or a node that cannot
  // have children.
  TXMLNode AddChild(std::u16string_view AName, int32_t AIndex = -1);
  TXMLNode GetParentNode() const;

  bool HasAttribute(std::u16string_view AName) const;
  // Empty when the attribute is missing.
  std::u16string GetAttribute(std::u16string_view AName) const;
  // Replaces the value, or adds the attribute at the end; EXMLDocError on an element
  // whose name is not an XML name, or on a node that is not an element.
  void SetAttribute(std::u16string_view AName, std::u16string_view AValue);
  int32_t GetAttributeCount() const;
  std::u16string GetAttributeName(int32_t AIndex) const;

  const std::shared_ptr<TXMLNodeData>& Data() const { return FData; }

private:
  std::shared_ptr<TXMLNodeData> FData;
};

class TXMLDocument {
public:
  // A new empty document for XML version AVersion.
  explicit TXMLDocument(std::u16string AVersion = u"1.0");
  ~TXMLDocument();
  TXMLDocument(const TXMLDocument&) = delete;
  TXMLDocument& operator=(const TXMLDocument&) = delete;

  // An inactive document holds no tree: deactivating drops it.
  bool GetActive() const { return FActive; }
  void SetActive(bool AValue);

  // Replaces the tree by the document in AText (encoding from its declaration or byte
  // order mark); activates the document. EXMLDocError when it is not well-formed or is
  // refused (see above); the document is then empty.
  void LoadFromXML(std::string_view AText);
  void LoadFromStream(rtl::TStream& AStream);
  // UTF-8, with an XML declaration when the loaded text had one (a new document always
  // has one); no whitespace is added.
  std::string SaveToXML() const;
  void SaveToStream(rtl::TStream& AStream) const;
  // Bytes of the declaration in the last SaveToXML output (0 without one).
  size_t GetDeclarationLength() const { return FDeclarationLength; }

  // Null for an empty document.
  TXMLNode GetDocumentElement() const;
  // A document element named AName for an empty document; EXMLDocError when it has one.
  TXMLNode CreateDocumentElement(std::u16string_view AName);
  const std::u16string& GetVersion() const { return FVersion; }
  bool GetHasDeclaration() const { return FHasDeclaration; }

private:
  void Clear();

  std::u16string FVersion;
  bool FActive = false;
  bool FHasDeclaration = true;
  std::shared_ptr<TXMLNodeData> FRoot;
  mutable size_t FDeclarationLength = 0;
};

}  // namespace xml
