#include "platform/xml/XmlDocument.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/xml/XmlResStrings.h"

namespace xml {

struct TXMLNodeData {
  TXMLNodeType Type = ntElement;
  std::u16string Name;  // element tag, processing-instruction target
  std::u16string Data;  // text, CDATA, comment, processing-instruction data
  std::vector<std::pair<std::u16string, std::u16string>> Attributes;
  std::vector<std::shared_ptr<TXMLNodeData>> Children;
  std::weak_ptr<TXMLNodeData> Parent;
};

namespace {

QString ToQ(std::u16string_view AText) {
  return QString(reinterpret_cast<const QChar*>(AText.data()), static_cast<qsizetype>(AText.size()));
}

std::u16string FromQ(QStringView AText) {
  return std::u16string(reinterpret_cast<const char16_t*>(AText.utf16()), static_cast<size_t>(AText.size()));
}

bool IsNameStart(char16_t c) {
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

// A target followed directly by "?>" passes the reader unchecked, while the one the
// writer puts before data is checked against the reader's own name rules, which refuse
// some characters above U+00BF: a target is taken only when it would read back.
bool IsReadableTarget(std::u16string_view ATarget) {
  if (!IsXmlName(ATarget)) return false;
  if (std::all_of(ATarget.begin(), ATarget.end(), [](char16_t c) { return c < 0x80; })) return true;
  QXmlStreamReader probe(QStringLiteral("<?") + ToQ(ATarget) + QStringLiteral(" x?><a/>"));
  while (!probe.atEnd()) probe.readNext();
  return !probe.hasError();
}

std::shared_ptr<TXMLNodeData> NewNode(TXMLNodeType AType, const std::shared_ptr<TXMLNodeData>& AParent) {
  auto node = std::make_shared<TXMLNodeData>();
  node->Type = AType;
  node->Parent = AParent;
  return node;
}

[[noreturn]] void Fail(const char* AMessage, const QXmlStreamReader* AReader = nullptr) {
  std::string message = AMessage;
  if (AReader) {
    message += AReader->errorString().toStdString();
    message += SXmlAtLine + std::to_string(AReader->lineNumber());
  }
  throw EXMLDocError(message);
}

// Reads the whole document into ARoot; the caller has emptied it.
void Parse(std::string_view AText, const std::shared_ptr<TXMLNodeData>& ARoot, std::u16string& AVersion,
           bool& AHasDeclaration) {
  if (static_cast<int64_t>(AText.size()) > cMaxXmlBytes) Fail(SXmlTooLarge);
  const QByteArray bytes = QByteArray::fromRawData(AText.data(), static_cast<qsizetype>(AText.size()));
  QXmlStreamReader reader(bytes);
  // Prefixes are kept as part of the names and xmlns attributes as attributes, so the
  // tree writes back as it was read even where a packet relies on an enclosing
  // document's namespace declarations.
  reader.setNamespaceProcessing(false);
  AHasDeclaration = false;

  std::shared_ptr<TXMLNodeData> current = ARoot;
  int32_t depth = 0;
  bool sawElement = false;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartDocument:
        // Reported for every document; only a declaration gives a version.
        AHasDeclaration = !reader.documentVersion().isEmpty();
        if (AHasDeclaration) AVersion = FromQ(reader.documentVersion());
        break;
      case QXmlStreamReader::DTD:
        // A DTD is never loaded; one that declares entities could make the text grow
        // without bound, and no form needs them.
        if (!reader.entityDeclarations().isEmpty()) Fail(SXmlEntitiesRefused);
        break;
      case QXmlStreamReader::EntityReference:
        Fail(SXmlEntitiesRefused);
      case QXmlStreamReader::StartElement: {
        if (++depth > cMaxXmlDepth) Fail(SXmlTooDeep);
        auto node = NewNode(ntElement, current);
        node->Name = FromQ(reader.qualifiedName().isEmpty() ? reader.name() : reader.qualifiedName());
        const QXmlStreamAttributes attributes = reader.attributes();
        node->Attributes.reserve(static_cast<size_t>(attributes.size()));
        for (const QXmlStreamAttribute& a : attributes) {
          QStringView name = a.qualifiedName().isEmpty() ? a.name() : a.qualifiedName();
          node->Attributes.emplace_back(FromQ(name), FromQ(a.value()));
        }
        current->Children.push_back(node);
        current = node;
        sawElement = true;
        break;
      }
      case QXmlStreamReader::EndElement:
        --depth;
        current = current->Parent.lock();
        if (!current) Fail(SXmlNotWellFormed);
        break;
      case QXmlStreamReader::Characters: {
        // Outside the document element only white space can occur; it is not kept.
        if (current == ARoot) break;
        auto node = NewNode(reader.isCDATA() ? ntCData : ntText, current);
        node->Data = FromQ(reader.text());
        current->Children.push_back(node);
        break;
      }
      case QXmlStreamReader::Comment: {
        auto node = NewNode(ntComment, current);
        node->Data = FromQ(reader.text());
        current->Children.push_back(node);
        break;
      }
      case QXmlStreamReader::ProcessingInstruction: {
        // Such a tree could not be saved readably.
        if (!IsReadableTarget(FromQ(reader.processingInstructionTarget()))) Fail(SXmlBadTarget);
        auto node = NewNode(ntProcessingInstruction, current);
        node->Name = FromQ(reader.processingInstructionTarget());
        node->Data = FromQ(reader.processingInstructionData());
        current->Children.push_back(node);
        break;
      }
      case QXmlStreamReader::Invalid:
        Fail(SXmlNotWellFormed, &reader);
      default:
        break;
    }
  }
  if (reader.hasError()) Fail(SXmlNotWellFormed, &reader);
  if (!sawElement) Fail(SXmlNoDocumentElement);
}

// Text set through the tree may hold characters that XML cannot carry (control
// characters, lone surrogates); they are left out so that the output stays well-formed.
QString XmlChars(std::u16string_view AText) {
  const auto allowed = [](char16_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xFFFD && (c < 0xD800 || c > 0xDFFF));
  };
  bool clean = true;
  for (size_t i = 0; i < AText.size() && clean; ++i) {
    const char16_t c = AText[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 && AText[i + 1] <= 0xDFFF)
      ++i;
    else
      clean = allowed(c);
  }
  if (clean) return ToQ(AText);
  std::u16string kept;
  kept.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    const char16_t c = AText[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 && AText[i + 1] <= 0xDFFF) {
      kept += c;
      kept += AText[++i];
    } else if (allowed(c)) {
      kept += c;
    }
  }
  return ToQ(kept);
}

void WriteNode(QXmlStreamWriter& AWriter, const TXMLNodeData& ANode) {
  switch (ANode.Type) {
    case ntElement:
      AWriter.writeStartElement(ToQ(ANode.Name));
      for (const auto& [name, value] : ANode.Attributes) AWriter.writeAttribute(ToQ(name), XmlChars(value));
      for (const auto& child : ANode.Children) WriteNode(AWriter, *child);
      AWriter.writeEndElement();
      break;
    case ntText:
      AWriter.writeCharacters(XmlChars(ANode.Data));
      break;
    case ntCData:
      AWriter.writeCDATA(XmlChars(ANode.Data));
      break;
    case ntComment:
      AWriter.writeComment(ToQ(ANode.Data));
      break;
    case ntProcessingInstruction:
      AWriter.writeProcessingInstruction(ToQ(ANode.Name), ToQ(ANode.Data));
      break;
  }
}

void AppendText(const TXMLNodeData& ANode, std::u16string& AResult) {
  for (const auto& child : ANode.Children)
    if (child->Type == ntText || child->Type == ntCData) AResult += child->Data;
}

}  // namespace

// ---- TXMLNode

TXMLNodeType TXMLNode::GetNodeType() const { return FData ? FData->Type : ntText; }

std::u16string TXMLNode::GetNodeName() const {
  if (!FData || (FData->Type != ntElement && FData->Type != ntProcessingInstruction)) return {};
  return FData->Name;
}

std::u16string TXMLNode::GetText() const {
  if (!FData) return {};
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
  FData->Children.clear();
  if (AText.empty()) return;
  auto text = NewNode(ntText, FData);
  text->Data = std::u16string(AText);
  FData->Children.push_back(std::move(text));
}

int32_t TXMLNode::GetChildCount() const { return FData ? static_cast<int32_t>(FData->Children.size()) : 0; }

TXMLNode TXMLNode::GetChild(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= GetChildCount()) return TXMLNode();
  return TXMLNode(FData->Children[static_cast<size_t>(AIndex)]);
}

void TXMLNode::DeleteChild(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= GetChildCount()) return;
  FData->Children[static_cast<size_t>(AIndex)]->Parent.reset();
  FData->Children.erase(FData->Children.begin() + AIndex);
}

TXMLNode TXMLNode::AddChild(std::u16string_view AName, int32_t AIndex) {
  if (!FData || FData->Type != ntElement) throw EXMLDocError(SXmlNoChildren);
  if (!IsXmlName(AName)) throw EXMLDocError(SXmlBadName);
  auto node = NewNode(ntElement, FData);
  node->Name = std::u16string(AName);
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

bool TXMLNode::HasAttribute(std::u16string_view AName) const {
  if (!FData) return false;
  return std::any_of(FData->Attributes.begin(), FData->Attributes.end(),
                     [&](const auto& a) { return a.first == AName; });
}

std::u16string TXMLNode::GetAttribute(std::u16string_view AName) const {
  if (!FData) return {};
  for (const auto& [name, value] : FData->Attributes)
    if (name == AName) return value;
  return {};
}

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

void TXMLDocument::Clear() {
  FRoot = std::make_shared<TXMLNodeData>();
  FHasDeclaration = true;
}

void TXMLDocument::SetActive(bool AValue) {
  if (AValue == FActive) return;
  FActive = AValue;
  if (FActive)
    Clear();
  else
    FRoot.reset();
}

void TXMLDocument::LoadFromXML(std::string_view AText) {
  FActive = true;
  Clear();
  try {
    Parse(AText, FRoot, FVersion, FHasDeclaration);
  } catch (...) {
    Clear();
    throw;
  }
}

void TXMLDocument::LoadFromStream(rtl::TStream& AStream) {
  const int64_t size = AStream.GetSize() - AStream.GetPosition();
  if (size > cMaxXmlBytes) throw EXMLDocError(SXmlTooLarge);
  std::string text(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
  if (!text.empty()) AStream.ReadBuffer(text.data(), static_cast<int64_t>(text.size()));
  LoadFromXML(text);
}

std::string TXMLDocument::SaveToXML() const {
  QByteArray bytes;
  QXmlStreamWriter writer(&bytes);
  writer.setAutoFormatting(false);
  FDeclarationLength = 0;
  if (FHasDeclaration) {
    writer.writeStartDocument(ToQ(FVersion));
    FDeclarationLength = static_cast<size_t>(bytes.size());
  }
  if (FRoot)
    for (const auto& child : FRoot->Children) WriteNode(writer, *child);
  // Every element is closed by WriteNode; writeEndDocument would add a line break.
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void TXMLDocument::SaveToStream(rtl::TStream& AStream) const {
  const std::string text = SaveToXML();
  AStream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

TXMLNode TXMLDocument::GetDocumentElement() const {
  if (!FRoot) return TXMLNode();
  for (const auto& child : FRoot->Children)
    if (child->Type == ntElement) return TXMLNode(child);
  return TXMLNode();
}

TXMLNode TXMLDocument::CreateDocumentElement(std::u16string_view AName) {
  if (!FRoot) SetActive(true);
  if (GetDocumentElement()) throw EXMLDocError(SXmlHasDocumentElement);
  if (!IsXmlName(AName)) throw EXMLDocError(SXmlBadName);
  auto node = NewNode(ntElement, FRoot);
  node->Name = std::u16string(AName);
  FRoot->Children.push_back(node);
  return TXMLNode(node);
}

}  // namespace xml
