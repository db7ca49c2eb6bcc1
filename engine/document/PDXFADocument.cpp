/*
 * Loads the template and datasets packets of an XFA form as XML trees, edits them by element name
 * or attribute, and stores them back in the PDF. FromCatalog collects the packets and hands their
 * texts to the constructor, the node operations change the trees in memory through the shared
 * Walk, and Update serializes both trees and has UpdateXFAObj put new streams in the /XFA array.
 * The root nodes kept here are starting points for callers and do not limit what Update writes.
 */
#include "engine/document/PDXFADocument.h"

#include <functional>

#include "engine/document/PDCatalog.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDString.h"
#include "platform/rtl/CodePage.h"
#include "platform/xml/XmlDocument.h"

namespace pdcore {

namespace {

using xml::TXMLNode;

std::u16string Wide(const std::string& AText) { return rtl::AnsiToWide(AText); }

bool IsElementNamed(const TXMLNode& ANode, const std::u16string& AName) {
  return ANode.GetNodeType() == xml::ntElement && ANode.GetNodeName() == AName;
}

// A missing attribute does not match even when AValue is empty, since HasAttribute is asked first.
bool AttributeEquals(const TXMLNode& ANode, const std::u16string& AAttribute, const std::u16string& AValue) {
  return ANode.HasAttribute(AAttribute) && ANode.GetAttribute(AAttribute) == AValue;
}

// The walk of the node operations: at each level the first child that AMatch accepts is
// handed to AAction and ends that level; other children with children are searched
// first (their matches are acted on too) when ADescend accepts them.
void Walk(const TXMLNode& ARoot, const std::function<bool(const TXMLNode&)>& AMatch,
          const std::function<bool(const TXMLNode&)>& ADescend,
          const std::function<void(TXMLNode&, int32_t)>& AAction) {
  TXMLNode root = ARoot;
  for (int32_t i = 0; i < root.GetChildCount(); ++i) {
    TXMLNode child = root.GetChild(i);
    if (AMatch(child)) {
      AAction(root, i);
      // AAction may have inserted or deleted children, so i can no longer be trusted and the loop
      // must end. Only this level ends; the caller goes on with its next sibling. For a root
      // holding a(b), b, b, a search for b acts on the one inside a, then on the second child, and
      // leaves the third alone.
      return;
    }
    if (ADescend(child) && child.HasChildNodes()) Walk(child, AMatch, ADescend, AAction);
  }
}

// The packet bytes of a saved XML text: the text without the declaration that the
// writer put first, since the /XFA preamble holds the real one.
std::string PacketOf(const xml::TXMLDocument& ADoc) {
  const std::string text = ADoc.SaveToXML();
  size_t begin = ADoc.GetDeclarationLength();
  while (begin < text.size() && (text[begin] == '\r' || text[begin] == '\n')) ++begin;
  size_t end = text.size();
  while (end > begin && (text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
  return text.substr(begin, end - begin);
}

// The XML declaration at the start of a preamble (with a byte-order mark before it);
// empty when the preamble starts otherwise, as when it opens the packet wrapper.
std::string DeclarationOf(const std::string& APreamble) {
  size_t start = APreamble.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  if (APreamble.compare(start, 5, "<?xml") != 0) return {};
  // The result is cut from 0, so it keeps a byte-order mark. With the closing ?> found at 19, 21
  // bytes are returned; without one the declaration counts as absent.
  const size_t end = APreamble.find("?>", start);
  return end == std::string::npos ? std::string() : APreamble.substr(0, end + 2);
}

void LoadPacket(xml::TXMLDocument& ADoc, const std::string& AText) {
  ADoc.SetActive(true);
  // A form without this packet gets an empty document: its node operations find nothing.
  if (AText.find('<') == std::string::npos) return;
  ADoc.LoadFromXML(AText);
}

}  // namespace

TkxPDXFADocument::TkxPDXFADocument(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                   const std::string& ADataSetStream, const std::string& ATemplateStream)
    : FTemplateDoc(std::make_unique<xml::TXMLDocument>(u"1.0")),
      FDataSetDoc(std::make_unique<xml::TXMLDocument>(u"1.0")),
      FTempRootNode(std::make_unique<TXMLNode>()),
      FDataRootNode(std::make_unique<TXMLNode>()) {
  FParentDoc = AParentDoc;
  FParentElement = AParentElement;
  BindTable(AsBaseDoc(AParentDoc));
  LoadPacket(*FDataSetDoc, ADataSetStream);
  LoadPacket(*FTemplateDoc, ATemplateStream);
  *FDataRootNode = FDataSetDoc->GetDocumentElement();
  *FTempRootNode = FTemplateDoc->GetDocumentElement();
}

TkxPDXFADocument::~TkxPDXFADocument() {
  FTemplateDoc->SetActive(false);
  FDataSetDoc->SetActive(false);
}

std::unique_ptr<TkxPDXFADocument> TkxPDXFADocument::FromCatalog(TkxObject* AParentDoc, TkxPDCatalog* ACatalog) {
  if (!ACatalog) return nullptr;
  TkxPDArray* xfa = LookUpArray(AsDictionary(ACatalog->GetAcroFormFieldDict()), "XFA");
  if (!xfa) return nullptr;
  std::string preamble, templ, datasets;
  // The array alternates names and packet streams. The loop moves by one instead of two and
  // accepts any string followed by a stream, so an odd entry does not shift the pairs after it. Of
  // two packets with the same name the later one wins.
  for (int32_t i = 0; i + 1 < xfa->GetLength(); ++i) {
    TkxPDBaseObject* name = xfa->Get(i);
    if (!name || !name->IsString()) continue;
    TkxPDStream* packet = AsStream(xfa->Get(i + 1));
    if (!packet) continue;
    const std::string packetName = DecodeTextStringAnsi(*static_cast<TkxPDString*>(name));
    std::string* target = packetName == kxXFAPreamble   ? &preamble
                          : packetName == kxXFATemplate ? &templ
                          : packetName == kxXFADataSets ? &datasets
                                                        : nullptr;
    // The whole decoded packet: /Length counts the encoded bytes.
    if (target) *target = ReadStreamData(*packet);
  }
  // The packets are consecutive pieces of one XML text whose declaration stands in the preamble. A
  // packet parsed alone needs it in front, as it may name the encoding.
  const std::string declaration = DeclarationOf(preamble);
  const auto text = [&](const std::string& APacket) {
    if (APacket.find('<') == std::string::npos) return std::string();
    // A packet with a declaration of its own keeps it: a second one would not parse.
    return DeclarationOf(APacket).empty() ? declaration + APacket : APacket;
  };
  // The catalog becomes the parent element because UpdateXFAObj casts it back to find the /XFA
  // array. A packet that was not found is passed as an empty text.
  return std::make_unique<TkxPDXFADocument>(AParentDoc, ACatalog, text(datasets), text(templ));
}

void TkxPDXFADocument::SetTempRootNode(const TXMLNode& AValue) { *FTempRootNode = AValue; }

void TkxPDXFADocument::SetDataRootNode(const TXMLNode& AValue) { *FDataRootNode = AValue; }

// Each match overwrites result, so the last one acted on counts: a match directly under ARootNode
// replaces one found inside an earlier sibling. No match gives an empty string.
std::string TkxPDXFADocument::GetNodeValue(const TXMLNode& ARootNode, const std::string& ANodeName) {
  const std::u16string name = Wide(ANodeName);
  std::u16string result;
  Walk(
      ARootNode, [&](const TXMLNode& n) { return IsElementNamed(n, name); }, [](const TXMLNode&) { return true; },
      [&](TXMLNode& parent, int32_t i) { result = parent.GetChild(i).GetText(); });
  return rtl::WideToAnsi(result);
}

void TkxPDXFADocument::SetNodeValue(const TXMLNode& ARootNode, const std::string& ANodeName,
                                    const std::string& AValue) {
  const std::u16string name = Wide(ANodeName);
  const std::u16string value = Wide(AValue);
  Walk(
      ARootNode, [&](const TXMLNode& n) { return IsElementNamed(n, name); }, [](const TXMLNode&) { return true; },
      [&](TXMLNode& parent, int32_t i) { parent.GetChild(i).SetText(value); });
}

void TkxPDXFADocument::UpdateNodeAt(const TXMLNode& ARootNode, const std::string& ANodeName,
                                    const std::string& ANewNodeName, const std::string& ANewNodeValue) {
  const std::u16string name = Wide(ANodeName);
  const std::u16string newName = Wide(ANewNodeName);
  const std::u16string newValue = Wide(ANewNodeValue);
  Walk(
      ARootNode, [&](const TXMLNode& n) { return IsElementNamed(n, name); }, [](const TXMLNode&) { return true; },
      [&](TXMLNode& parent, int32_t i) {
        // The new name is checked before the old node goes.
        TXMLNode added = parent.AddChild(newName, i + 1);
        // The new node went in at i + 1, so the old one is still at i: with i = 2 the new node is
        // added at 3 and moves to 2 after this deletion. The old node takes its children and
        // attributes with it.
        parent.DeleteChild(i);
        added.SetNodeValue(newValue);
      });
}

void TkxPDXFADocument::DeleteNodeInDataSets(const TXMLNode& ARootNode, const std::string& ANodeName) {
  const std::u16string name = Wide(ANodeName);
  Walk(
      ARootNode, [&](const TXMLNode& n) { return IsElementNamed(n, name); }, [](const TXMLNode&) { return true; },
      [](TXMLNode& parent, int32_t i) { parent.DeleteChild(i); });
}

// Fields are found by their name attribute, not by their tag. Other elements are searched at any
// depth, but the walk does not enter a field that does not match, so what lies within it is left
// alone.
void TkxPDXFADocument::DeleteNodeInTemplate(const TXMLNode& ARootNode, const std::string& ANodeName) {
  const std::u16string name = Wide(ANodeName);
  Walk(
      ARootNode,
      [&](const TXMLNode& n) { return IsElementNamed(n, u"field") && AttributeEquals(n, u"name", name); },
      [](const TXMLNode& n) { return !IsElementNamed(n, u"field"); },
      [](TXMLNode& parent, int32_t i) { parent.DeleteChild(i); });
}

// Changes the name attribute; the element tag stays as it is.
void TkxPDXFADocument::SetNodeName(const TXMLNode& ARootNode, const std::string& ANodeName,
                                   const std::string& ANewNodeName) {
  SetAttributes(ARootNode, "name", ANodeName, ANewNodeName);
}

// Acts on a field or exclGroup whose AAttribute equals AValue. Neither kind is entered when it
// does not match, so fields inside an exclGroup are not reached, while DeleteNodeInTemplate does
// search there.
void TkxPDXFADocument::SetAttributes(const TXMLNode& ARootNode, const std::string& AAttribute,
                                     const std::string& AValue, const std::string& ANewValue) {
  const std::u16string attribute = Wide(AAttribute);
  const std::u16string value = Wide(AValue);
  const std::u16string newValue = Wide(ANewValue);
  const auto isFieldOrGroup = [](const TXMLNode& n) {
    return IsElementNamed(n, u"field") || IsElementNamed(n, u"exclGroup");
  };
  Walk(
      ARootNode, [&](const TXMLNode& n) { return isFieldOrGroup(n) && AttributeEquals(n, attribute, value); },
      [&](const TXMLNode& n) { return !isFieldOrGroup(n); },
      [&](TXMLNode& parent, int32_t i) { parent.GetChild(i).SetAttribute(attribute, newValue); });
}

// A tree without a document element, as after an empty packet, is skipped: its entry in the array
// and its stored text stay as they are.
void TkxPDXFADocument::Update() {
  if (FTemplateDoc->GetDocumentElement()) {
    FTemplateStream = PacketOf(*FTemplateDoc);
    UpdateXFAObj(kxXFATemplate, FTemplateStream);
  }
  if (FDataSetDoc->GetDocumentElement()) {
    FDataSetStream = PacketOf(*FDataSetDoc);
    UpdateXFAObj(kxXFADataSets, FDataSetStream);
  }
}

void TkxPDXFADocument::UpdateXFAObj(const char* AName, const std::string& APacket) {
  auto* catalog = dynamic_cast<TkxPDCatalog*>(FParentElement);
  TkxPDBaseDoc* doc = AsBaseDoc(FParentDoc);
  if (!catalog || !doc) return;
  TkxPDArray* xfa = LookUpArray(AsDictionary(catalog->GetAcroFormFieldDict()), "XFA");
  if (!xfa) return;
  for (int32_t i = 0; i + 1 < xfa->GetLength(); ++i) {
    TkxPDBaseObject* name = xfa->Get(i);
    if (!name || !name->IsString() || DecodeTextStringAnsi(*static_cast<TkxPDString*>(name)) != AName) continue;
    // The packet becomes a new object and the array slot a reference to it with generation 0; the
    // old stream is not edited. The loop does not stop after a hit, so each entry with this name
    // gets an object of its own.
    const uint32_t number = NewObjectNumber(*doc);
    doc->AddToCollection(MakeDataStream(doc, number, APacket));
    xfa->SetValue(std::make_unique<TkxPDIndirectRef>(number, 0), i + 1);
    // Whichever of array, form and catalog holds the change directly must be written by
    // an incremental save.
    xfa->SetIsChanged(true);
    catalog->GetAcroFormFieldDict()->SetIsChanged(true);
    if (TkxPDBaseObject* root = catalog->GetCatalogDict()) root->SetIsChanged(true);
  }
}

}  // namespace pdcore
