// libFuzzer target: the XML document of the XFA data: parse, walk every node (names,
// texts, attributes), save and parse the saved text again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/xml/XmlDocument.h"

namespace {

constexpr size_t kMaxInput = 1 << 18;
constexpr size_t kMaxWalkedNodes = 1 << 16;

void Walk(const xml::TXMLNode& ARoot) {
  std::vector<xml::TXMLNode> pending{ARoot};
  for (size_t seen = 0; !pending.empty() && seen < kMaxWalkedNodes; ++seen) {
    const xml::TXMLNode node = pending.back();
    pending.pop_back();
    (void)node.GetNodeName();
    (void)node.GetText();
    for (int32_t i = 0; i < node.GetAttributeCount(); ++i) (void)node.GetAttribute(node.GetAttributeName(i));
    for (int32_t i = 0; i < node.GetChildCount(); ++i) pending.push_back(node.GetChild(i));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize > kMaxInput) return 0;
  const std::string_view text(reinterpret_cast<const char*>(AData), ASize);
  std::string saved;
  try {
    xml::TXMLDocument doc;
    doc.LoadFromXML(text);
    Walk(doc.GetDocumentElement());
    saved = doc.SaveToXML();
  } catch (const rtl::Exception&) {
    return 0;
  }
  xml::TXMLDocument again;
  try {
    again.LoadFromXML(saved);
  } catch (const rtl::Exception&) {
    __builtin_trap();  // what was saved must parse
  }
  return 0;
}
