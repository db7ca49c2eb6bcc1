#pragma once
// The XFA data of an interactive form: the template and datasets packets of the
// /AcroForm /XFA array as XML documents, edited by node and written back as new packet
// streams on Update.
#include <memory>
#include <string>

#include "engine/objects/PDElement.h"

namespace xml {
class TXMLDocument;
class TXMLNode;
}  // namespace xml

namespace pdcore {

class TkxPDCatalog;

// Packet names of the /XFA array.
inline constexpr const char* kxXFAPreamble = "preamble";
inline constexpr const char* kxXFAConfig = "config";
inline constexpr const char* kxXFATemplate = "template";
inline constexpr const char* kxXFADataSets = "datasets";
inline constexpr const char* kxXFAPostamble = "postamble";

class TkxPDXFADocument : public TkxPDElement {
public:
  // Parses both texts (datasets first); xml::EXMLDocError when one is not well-formed.
  // AParentElement is the catalog, whose /AcroForm holds the packets.
  TkxPDXFADocument(TkxObject* AParentDoc, TkxPDElement* AParentElement, const std::string& ADataSetStream,
                   const std::string& ATemplateStream);
  ~TkxPDXFADocument() override;

  // Builds the XFA document from the catalog's /AcroForm /XFA array; null when there is
  // no such array. xml::EXMLDocError when a packet is not well-formed.
  static std::unique_ptr<TkxPDXFADocument> FromCatalog(TkxObject* AParentDoc, TkxPDCatalog* ACatalog);

  // Node operations under ARootNode; names and values in the engine's 8-bit code page.
  std::string GetNodeValue(const xml::TXMLNode& ARootNode, const std::string& ANodeName);
  void SetNodeValue(const xml::TXMLNode& ARootNode, const std::string& ANodeName, const std::string& AValue);
  void UpdateNodeAt(const xml::TXMLNode& ARootNode, const std::string& ANodeName, const std::string& ANewNodeName,
                    const std::string& ANewNodeValue);
  void DeleteNodeInTemplate(const xml::TXMLNode& ARootNode, const std::string& ANodeName);
  void DeleteNodeInDataSets(const xml::TXMLNode& ARootNode, const std::string& ANodeName);
  void SetNodeName(const xml::TXMLNode& ARootNode, const std::string& ANodeName, const std::string& ANewNodeName);
  void SetAttributes(const xml::TXMLNode& ARootNode, const std::string& AAttribute, const std::string& AValue,
                     const std::string& ANewValue);

  const xml::TXMLNode& GetTempRootNode() const { return *FTempRootNode; }
  void SetTempRootNode(const xml::TXMLNode& AValue);
  const xml::TXMLNode& GetDataRootNode() const { return *FDataRootNode; }
  void SetDataRootNode(const xml::TXMLNode& AValue);
  xml::TXMLDocument* GetTemplateDoc() const { return FTemplateDoc.get(); }
  xml::TXMLDocument* GetDataSetDoc() const { return FDataSetDoc.get(); }

  // Writes both documents back as new "template" and "datasets" packet streams.
  void Update() override;

  // The packet bytes of the last Update (empty before).
  const std::string& GetTemplateStream() const { return FTemplateStream; }
  const std::string& GetDataSetStream() const { return FDataSetStream; }

private:
  void UpdateXFAObj(const char* AName, const std::string& APacket);

  std::unique_ptr<xml::TXMLDocument> FTemplateDoc;
  std::unique_ptr<xml::TXMLDocument> FDataSetDoc;
  std::unique_ptr<xml::TXMLNode> FTempRootNode;
  std::unique_ptr<xml::TXMLNode> FDataRootNode;
  std::string FTemplateStream;
  std::string FDataSetStream;
};

}  // namespace pdcore
