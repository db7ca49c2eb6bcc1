/*
 * Reads XML text into a tree of shared nodes with expat and writes such a tree back as UTF-8.
 * Parse lets expat's callbacks grow the tree under a nameless root node that the document holds;
 * WriteNode walks it again for saving. TXMLNode is a light handle on a node of that tree, so two
 * handles on the same node see each other's changes. Parents own their children, while the way up
 * is a weak link. Names are checked when set, but characters XML cannot carry are dropped only on
 * writing.
 */
#include "platform/xml/XmlDocument.h"

#include <expat.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "platform/xml/XmlResStrings.h"

namespace xml {

// One node of any type; Type decides which fields count. The weak Parent avoids an ownership
// cycle, so a subtree is freed with its last owner, and a handle can keep a removed node alive.
struct TXMLNodeData {
  TXMLNodeType Type = ntElement;
  std::u16string Name;  // element tag, processing-instruction target
  std::u16string Data;  // text, CDATA, comment, processing-instruction data
  // Name and value in document order, which saving keeps.
  std::vector<std::pair<std::u16string, std::u16string>> Attributes;
  std::vector<std::shared_ptr<TXMLNodeData>> Children;
  std::weak_ptr<TXMLNodeData> Parent;
};

namespace {

// ---- UTF-8 and UTF-16

std::u16string FromUtf8(const char* AText, size_t ALength) { return rtl::Utf8ToWide(std::string_view(AText, ALength)); }

std::u16string FromUtf8(const char* AText) { return rtl::Utf8ToWide(AText); }

// A code unit outside a surrogate pair that XML can carry.
bool IsXmlChar(char16_t c) { return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD); }

// Text set through the tree may hold characters that XML cannot carry (control
// characters, lone surrogates); they are left out so that the output stays well-formed.
// AEscape writes the markup characters (and, with AInAttribute, those that attribute
// normalisation would change) as references.
void AppendXml(std::string& AOut, std::u16string_view AText, bool AEscape, bool AInAttribute = false) {
  // Filtering is done in UTF-16, and the result is converted once at the end.
  std::u16string kept;
  kept.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    const char16_t c = AText[i];
    // A valid pair is copied whole, such as D83D DE00 for U+1F600. A half without its partner
    // falls through to IsXmlChar, which rejects it.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 && AText[i + 1] <= 0xDFFF) {
      kept += c;
      kept += AText[++i];
      continue;
    }
    if (!IsXmlChar(c)) continue;
    const char16_t* reference = nullptr;
    if (AEscape) {
      switch (c) {
        case u'&': reference = u"&amp;"; break;
        case u'<': reference = u"&lt;"; break;
        // Escaped so that text can never contain "]]>", which XML forbids there.
        case u'>': reference = u"&gt;"; break;
        // Escaped outside attributes too, because a parser turns a raw carriage return into a line
        // feed.
        case u'\r': reference = u"&#13;"; break;
        case u'"': reference = AInAttribute ? u"&quot;" : nullptr; break;
        case u'\n': reference = AInAttribute ? u"&#10;" : nullptr; break;
        case u'\t': reference = AInAttribute ? u"&#9;" : nullptr; break;
        default: break;
      }
    }
    if (reference)
      kept += reference;
    else
      kept += c;
  }
  AOut += rtl::WideToUtf8(kept);
}

// ---- Names

bool IsNameStart(char16_t c) {
  // Works on code units: both halves of a surrogate pair lie above 0xC0, so names with characters
  // beyond U+FFFF pass.
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u':' || c >= 0xC0;
}

bool IsNameChar(char16_t c) {
  return IsNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == 0xB7;
}

// The XML Name production, with every character above U+00BF allowed (as the writer
// escapes nothing in names, this keeps its output well-formed).
bool IsXmlName(std::u16string_view AName) {
  if (AName.empty() || !IsNameStart(AName[0])) return false;
  return std::all_of(AName.begin() + 1, AName.end(), IsNameChar);
}

// Sets only the link upwards. The caller puts the node into the parent's Children, as the place
// differs from case to case.
std::shared_ptr<TXMLNodeData> NewNode(TXMLNodeType AType, const std::shared_ptr<TXMLNodeData>& AParent) {
  auto node = std::make_shared<TXMLNodeData>();
  node->Type = AType;
  node->Parent = AParent;
  return node;
}

// ---- Reading

// What the parser's callbacks build; a refusal stops the parser and is raised after it.
struct TParseState {
  XML_Parser Parser = nullptr;
  std::shared_ptr<TXMLNodeData> Root;
  // The innermost open element, or Root while no element is open.
  std::shared_ptr<TXMLNodeData> Current;
  // The text node that characters still join (the parser reports one run in pieces).
  std::shared_ptr<TXMLNodeData> OpenText;
  bool InCData = false;
  int32_t Depth = 0;
  bool SawElement = false;
  // Points, like HasDeclaration, into the caller's variables, which must outlive the parse.
  std::u16string* Version = nullptr;
  bool* HasDeclaration = nullptr;
  const char* Refusal = nullptr;

  void Refuse(const char* AMessage) {
    // The first reason wins, as expat may still deliver some callbacks after it has been told to
    // stop.
    if (!Refusal) Refusal = AMessage;
    XML_StopParser(Parser, XML_FALSE);
  }
  void Append(std::shared_ptr<TXMLNodeData> ANode) {
    // A new node ends the current run of text, so text on either side of a child element becomes
    // two text nodes.
    OpenText.reset();
    Current->Children.push_back(std::move(ANode));
  }
};

TParseState& StateOf(void* AUserData) { return *static_cast<TParseState*>(AUserData); }

void OnDeclaration(void* AUserData, const XML_Char* AVersion, const XML_Char*, int) {
  TParseState& state = StateOf(AUserData);
  // Reported for a text declaration of an external entity too, which has no version.
  if (!AVersion) return;
  *state.HasDeclaration = true;
  *state.Version = FromUtf8(AVersion);
}

void OnStartElement(void* AUserData, const XML_Char* AName, const XML_Char** AAttributes) {
  TParseState& state = StateOf(AUserData);
  // Counted before the node is made: an element at depth cMaxXmlDepth is accepted, the next deeper
  // one refused.
  if (++state.Depth > cMaxXmlDepth) return state.Refuse(SXmlTooDeep);
  auto node = NewNode(ntElement, state.Current);
  node->Name = FromUtf8(AName);
  // Expat passes names and values alternately in one array that ends with a null name.
  for (const XML_Char** a = AAttributes; a[0]; a += 2) node->Attributes.emplace_back(FromUtf8(a[0]), FromUtf8(a[1]));
  // Must come before Current moves on, since Append adds to Current.
  state.Append(node);
  state.Current = std::move(node);
  state.SawElement = true;
}

void OnEndElement(void* AUserData, const XML_Char*) {
  TParseState& state = StateOf(AUserData);
  --state.Depth;
  // Text after the end tag belongs to the parent and must not join this element's last text node.
  state.OpenText.reset();
  std::shared_ptr<TXMLNodeData> parent = state.Current->Parent.lock();
  if (!parent) return state.Refuse(SXmlNotWellFormed);
  state.Current = std::move(parent);
}

void OnCharacters(void* AUserData, const XML_Char* AText, int ALength) {
  TParseState& state = StateOf(AUserData);
  // Outside the document element only white space can occur; it is not kept.
  if (state.Current == state.Root) return;
  // Text such as "a&amp;b" can arrive in several pieces; the first makes the node and the others
  // extend its Data, giving "a&b".
  if (!state.OpenText) {
    state.Append(NewNode(state.InCData ? ntCData : ntText, state.Current));
    // Set after Append, which clears it.
    state.OpenText = state.Current->Children.back();
  }
  state.OpenText->Data += FromUtf8(AText, static_cast<size_t>(ALength));
}

void OnStartCData(void* AUserData) {
  TParseState& state = StateOf(AUserData);
  // Keeps a section apart from text directly before it, so that both are written back in their own
  // form.
  state.OpenText.reset();
  state.InCData = true;
  // An empty section is a node too.
  if (state.Current != state.Root) {
    state.Append(NewNode(ntCData, state.Current));
    state.OpenText = state.Current->Children.back();
  }
}

void OnEndCData(void* AUserData) {
  TParseState& state = StateOf(AUserData);
  state.InCData = false;
  state.OpenText.reset();
}

// Comments before or after the document element land among Root's children and so keep their place
// on saving.
void OnComment(void* AUserData, const XML_Char* AText) {
  TParseState& state = StateOf(AUserData);
  auto node = NewNode(ntComment, state.Current);
  node->Data = FromUtf8(AText);
  state.Append(std::move(node));
}

void OnProcessingInstruction(void* AUserData, const XML_Char* ATarget, const XML_Char* AData) {
  TParseState& state = StateOf(AUserData);
  auto node = NewNode(ntProcessingInstruction, state.Current);
  node->Name = FromUtf8(ATarget);
  node->Data = FromUtf8(AData);
  // Such a tree could not be saved readably.
  if (!IsXmlName(node->Name)) return state.Refuse(SXmlBadTarget);
  state.Append(std::move(node));
}

// A DTD is never loaded; one that declares entities could make the text grow without
// bound, and no form needs them.
void OnEntityDeclaration(void* AUserData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                         const XML_Char*, const XML_Char*, const XML_Char*) {
  StateOf(AUserData).Refuse(SXmlEntitiesRefused);
}

// Expat reports a skipped entity, not an error, when its declaration might stand in an external
// part that was not read. Going on would silently lose that text.
void OnSkippedEntity(void* AUserData, const XML_Char*, int) { StateOf(AUserData).Refuse(SXmlEntitiesRefused); }

// Reads the whole document into ARoot; the caller has emptied it.
void Parse(std::string_view AText, const std::shared_ptr<TXMLNodeData>& ARoot, std::u16string& AVersion,
           bool& AHasDeclaration) {
  if (static_cast<int64_t>(AText.size()) > cMaxXmlBytes) throw EXMLDocError(SXmlTooLarge);
  AHasDeclaration = false;
  // No namespace processing: prefixes stay part of the names and xmlns attributes stay
  // attributes, so the tree writes back as it was read even where a packet relies on an
  // enclosing document's namespace declarations.
  std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr), XML_ParserFree);
  if (!parser) throw EXMLDocError(SXmlNotWellFormed);
  TParseState state;
  state.Parser = parser.get();
  state.Root = ARoot;
  state.Current = ARoot;
  state.Version = &AVersion;
  state.HasDeclaration = &AHasDeclaration;
  // The state lives on this stack frame, which is enough because callbacks run only inside
  // XML_Parse below.
  XML_SetUserData(parser.get(), &state);
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  XML_SetXmlDeclHandler(parser.get(), OnDeclaration);
  XML_SetElementHandler(parser.get(), OnStartElement, OnEndElement);
  XML_SetCharacterDataHandler(parser.get(), OnCharacters);
  XML_SetCdataSectionHandler(parser.get(), OnStartCData, OnEndCData);
  XML_SetCommentHandler(parser.get(), OnComment);
  XML_SetProcessingInstructionHandler(parser.get(), OnProcessingInstruction);
  XML_SetEntityDeclHandler(parser.get(), OnEntityDeclaration);
  XML_SetSkippedEntityHandler(parser.get(), OnSkippedEntity);
  // The whole text goes in as the final piece, so a document that breaks off early is an error and
  // not a wait for more.
  const XML_Status status = XML_Parse(parser.get(), AText.data(), static_cast<int>(AText.size()), XML_TRUE);
  // Tested before the status: a stopped parser also reports an error, a general one that would
  // hide the actual reason.
  if (state.Refusal) throw EXMLDocError(state.Refusal);
  if (status != XML_STATUS_OK) {
    const XML_Error code = XML_GetErrorCode(parser.get());
    // Entities that were never declared are refused like declared ones.
    if (code == XML_ERROR_UNDEFINED_ENTITY) throw EXMLDocError(SXmlEntitiesRefused);
    throw EXMLDocError(std::string(SXmlNotWellFormed) + XML_ErrorString(code) + SXmlAtLine +
                       std::to_string(XML_GetCurrentLineNumber(parser.get())));
  }
  if (!state.SawElement) throw EXMLDocError(SXmlNoDocumentElement);
}

// ---- Writing

void WriteNode(std::string& AOut, const TXMLNodeData& ANode) {
  // Calls itself for child elements, so the stack used grows with the depth of the tree.
  switch (ANode.Type) {
    case ntElement:
      AOut += '<';
      AppendXml(AOut, ANode.Name, false);
      for (const auto& [name, value] : ANode.Attributes) {
        AOut += ' ';
        AppendXml(AOut, name, false);
        AOut += "=\"";
        AppendXml(AOut, value, true, true);
        AOut += '"';
      }
      // An element without children takes the short form, even if it was read with separate start
      // and end tags.
      if (ANode.Children.empty()) {
        AOut += "/>";
        break;
      }
      AOut += '>';
      for (const auto& child : ANode.Children) WriteNode(AOut, *child);
      AOut += "</";
      AppendXml(AOut, ANode.Name, false);
      AOut += '>';
      break;
    case ntText:
      AppendXml(AOut, ANode.Data, true);
      break;
    case ntCData: {
      // "]]>" inside the data ends one section and starts the next.
      std::u16string_view data = ANode.Data;
      AOut += "<![CDATA[";
      // The cut falls after the two brackets: "a]]>b" has at = 1, so "a]]" closes the first
      // section and ">b" goes into the second. Neither then holds the full end mark, and a reader
      // joining both gets the old data back.
      for (size_t at; (at = data.find(u"]]>")) != std::u16string_view::npos; data = data.substr(at + 2)) {
        AppendXml(AOut, data.substr(0, at + 2), false);
        AOut += "]]><![CDATA[";
      }
      AppendXml(AOut, data, false);
      AOut += "]]>";
      break;
    }
    case ntComment:
      AOut += "<!--";
      AppendXml(AOut, ANode.Data, false);
      AOut += "-->";
      break;
    case ntProcessingInstruction:
      AOut += "<?";
      AppendXml(AOut, ANode.Name, false);
      // The space only separates target and data, so it is left out when there is no data.
      if (!ANode.Data.empty()) {
        AOut += ' ';
        AppendXml(AOut, ANode.Data, false);
      }
      AOut += "?>";
      break;
  }
}

// Takes direct children only: with "x", an element holding "y", and "z", the result is "xz".
void AppendText(const TXMLNodeData& ANode, std::u16string& AResult) {
  for (const auto& child : ANode.Children)
    if (child->Type == ntText || child->Type == ntCData) AResult += child->Data;
}

}  // namespace

// ---- TXMLNode

TXMLNodeType TXMLNode::GetNodeType() const { return FData ? FData->Type : ntText; }

// Text, CDATA and comment nodes have no name and give an empty string, as does an empty handle.
std::u16string TXMLNode::GetNodeName() const {
  if (!FData || (FData->Type != ntElement && FData->Type != ntProcessingInstruction)) return {};
  return FData->Name;
}

std::u16string TXMLNode::GetText() const {
  if (!FData) return {};
  // For a comment or processing instruction this is its data.
  if (FData->Type != ntElement) return FData->Data;
  std::u16string result;
  AppendText(*FData, result);
  return result;
}

void TXMLNode::SetText(std::u16string_view AText) {
  if (!FData) return;
  if (FData->Type != ntElement) {
    FData->Data = std::u16string(AText);
    return;
  }
  // Setting an element's text replaces its whole content, child elements included; an empty text
  // leaves it with no children at all.
  FData->Children.clear();
  if (AText.empty()) return;
  auto text = NewNode(ntText, FData);
  text->Data = std::u16string(AText);
  FData->Children.push_back(std::move(text));
}

int32_t TXMLNode::GetChildCount() const { return FData ? static_cast<int32_t>(FData->Children.size()) : 0; }

TXMLNode TXMLNode::GetChild(int32_t AIndex) const {
  // An empty handle has a child count of 0, so this test also keeps FData from being used when it
  // is null.
  if (AIndex < 0 || AIndex >= GetChildCount()) return TXMLNode();
  return TXMLNode(FData->Children[static_cast<size_t>(AIndex)]);
}

void TXMLNode::DeleteChild(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= GetChildCount()) return;
  // A handle may still hold the removed node, which would otherwise go on naming its old parent.
  FData->Children[static_cast<size_t>(AIndex)]->Parent.reset();
  FData->Children.erase(FData->Children.begin() + AIndex);
}

TXMLNode TXMLNode::AddChild(std::u16string_view AName, int32_t AIndex) {
  if (!FData || FData->Type != ntElement) throw EXMLDocError(SXmlNoChildren);
  if (!IsXmlName(AName)) throw EXMLDocError(SXmlBadName);
  auto node = NewNode(ntElement, FData);
  node->Name = std::u16string(AName);
  // An index outside the present children appends: with two children, 1 inserts between them,
  // while 2 or -1 adds at the end.
  if (AIndex < 0 || AIndex >= GetChildCount())
    FData->Children.push_back(node);
  else
    FData->Children.insert(FData->Children.begin() + AIndex, node);
  return TXMLNode(node);
}

TXMLNode TXMLNode::GetParentNode() const {
  if (!FData) return TXMLNode();
  auto parent = FData->Parent.lock();
  // The document's holder of the top-level nodes (the only element without a name) is
  // not a node of the tree.
  if (!parent || parent->Name.empty()) return TXMLNode();
  return TXMLNode(std::move(parent));
}

// Names are compared whole, prefix included, as namespaces are not resolved.
bool TXMLNode::HasAttribute(std::u16string_view AName) const {
  if (!FData) return false;
  return std::any_of(FData->Attributes.begin(), FData->Attributes.end(),
                     [&](const auto& a) { return a.first == AName; });
}

// A missing attribute and an empty value look the same here; HasAttribute tells them apart.
std::u16string TXMLNode::GetAttribute(std::u16string_view AName) const {
  if (!FData) return {};
  for (const auto& [name, value] : FData->Attributes)
    if (name == AName) return value;
  return {};
}

// An existing attribute keeps its place and gets the new value; a new one goes to the end, and
// only then is the name checked.
void TXMLNode::SetAttribute(std::u16string_view AName, std::u16string_view AValue) {
  if (!FData || FData->Type != ntElement) throw EXMLDocError(SXmlNoAttributes);
  for (auto& [name, value] : FData->Attributes) {
    if (name == AName) {
      value = std::u16string(AValue);
      return;
    }
  }
  if (!IsXmlName(AName)) throw EXMLDocError(SXmlBadName);
  FData->Attributes.emplace_back(std::u16string(AName), std::u16string(AValue));
}

int32_t TXMLNode::GetAttributeCount() const { return FData ? static_cast<int32_t>(FData->Attributes.size()) : 0; }

std::u16string TXMLNode::GetAttributeName(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= GetAttributeCount()) return {};
  return FData->Attributes[static_cast<size_t>(AIndex)].first;
}

// ---- TXMLDocument

TXMLDocument::TXMLDocument(std::u16string AVersion) : FVersion(std::move(AVersion)) {}

TXMLDocument::~TXMLDocument() = default;

// A fresh root, not an emptied one: handles into the old tree keep their nodes but no longer reach
// the document. Its empty name is what GetParentNode recognises it by.
void TXMLDocument::Clear() {
  FRoot = std::make_shared<TXMLNodeData>();
  FHasDeclaration = true;
}

void TXMLDocument::SetActive(bool AValue) {
  // Activating an active document must not reach Clear, which would drop its content.
  if (AValue == FActive) return;
  FActive = AValue;
  if (FActive)
    Clear();
  else
    FRoot.reset();
}

void TXMLDocument::LoadFromXML(std::string_view AText) {
  // Set directly, as SetActive does nothing for a document already active; Clear then supplies the
  // root that Parse fills.
  FActive = true;
  Clear();
  try {
    Parse(AText, FRoot, FVersion, FHasDeclaration);
  } catch (...) {
    // Drops the half-built tree, so a failed load leaves the document active and empty, not with
    // its earlier content.
    Clear();
    throw;
  }
}

void TXMLDocument::LoadFromStream(rtl::TStream& AStream) {
  // Reads from the current position to the end, and checks the size before memory is taken for it.
  const int64_t size = AStream.GetSize() - AStream.GetPosition();
  if (size > cMaxXmlBytes) throw EXMLDocError(SXmlTooLarge);
  // With nothing left to read the text is empty, which the parser then refuses as having no
  // element.
  std::string text(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
  if (!text.empty()) AStream.ReadBuffer(text.data(), static_cast<int64_t>(text.size()));
  LoadFromXML(text);
}

std::string TXMLDocument::SaveToXML() const {
  std::string out;
  // Noted anew at each save, and 0 when no declaration is written.
  FDeclarationLength = 0;
  if (FHasDeclaration) {
    out += "<?xml version=\"";
    AppendXml(out, FVersion, true, true);
    // The encoding is fixed whatever the source had, because AppendXml produces UTF-8.
    out += "\" encoding=\"UTF-8\"?>";
    FDeclarationLength = out.size();
  }
  if (FRoot)
    for (const auto& child : FRoot->Children) WriteNode(out, *child);
  return out;
}

void TXMLDocument::SaveToStream(rtl::TStream& AStream) const {
  const std::string text = SaveToXML();
  AStream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

// Skips comments and processing instructions that stand before the document element.
TXMLNode TXMLDocument::GetDocumentElement() const {
  if (!FRoot) return TXMLNode();
  for (const auto& child : FRoot->Children)
    if (child->Type == ntElement) return TXMLNode(child);
  return TXMLNode();
}

TXMLNode TXMLDocument::CreateDocumentElement(std::u16string_view AName) {
  // An inactive document has no root yet; activating it creates one.
  if (!FRoot) SetActive(true);
  if (GetDocumentElement()) throw EXMLDocError(SXmlHasDocumentElement);
  if (!IsXmlName(AName)) throw EXMLDocError(SXmlBadName);
  auto node = NewNode(ntElement, FRoot);
  node->Name = std::u16string(AName);
  // Goes after top-level nodes already there, such as a leading processing instruction.
  FRoot->Children.push_back(node);
  return TXMLNode(node);
}

}  // namespace xml
