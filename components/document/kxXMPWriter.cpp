/*
 * Adds custom properties to an XMP packet by searching and inserting text, without parsing the
 * XML. AddCustomXMPProperty checks the name, escapes the value, picks the insertion point by what
 * the packet already contains, and corrects the packet's byte count last. EmptyXMPPacket supplies
 * the starting text when there is no usable packet, and its iX declaration is the anchor the
 * insertion later looks for, so the two must keep the same spelling.
 */
#include "components/document/kxXMPWriter.h"

#include <array>

#include "components/document/kxPDFResStrs.h"
#include "components/document/kxPDFUtils.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Format.h"

namespace pdcomps {

namespace {

constexpr const char* kCRLF = "\r\n";
constexpr const char* kRDFNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr const char* kIXNamespace = "http://ns.adobe.com/iX/1.0/";
constexpr const char* kBytesAttribute = "bytes='";

struct TSchemaName {
  const char* Prefix;
  const char* Namespace;
};
// Indexed by TkxCustomInfoSchema, so the rows must keep the order of its enumerators; a value
// beyond the table makes at() throw std::out_of_range.
constexpr std::array<TSchemaName, 6> kSchemas = {{
    {"pdf", "http://ns.adobe.com/pdf/1.3/"},
    {"xmp", "http://ns.adobe.com/xap/1.0/"},
    {"dc", "http://purl.org/dc/elements/1.1/"},
    {"xmpBJ", "http://ns.adobe.com/xap/1.0/bj/"},
    {"xmpRights", "http://ns.adobe.com/xap/1.0/rights/"},
    {"xmpTPg", "http://ns.adobe.com/xap/1.0/t/pg/"},
}};

// The only '>' is the last character, so a search for '>' from a match finds the end of that tag.
std::string IXDeclaration() { return std::string("xmlns:iX='") + kIXNamespace + "'>"; }

// Letters, digits, '.', '-', '_' and anything beyond ASCII; not starting with a digit,
// '.' or '-'. No ':' either: the schema supplies the prefix.
bool IsXMLName(std::u16string_view AName) {
  if (AName.empty()) return false;
  // Both halves of a surrogate pair are above 0x80 and pass. "Page-2" is accepted, "2Pages" is
  // not.
  const auto isStart = [](char16_t c) { return c == u'_' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c >= 0x80; };
  if (!isStart(AName.front())) return false;
  for (char16_t c : AName)
    if (!isStart(c) && !(c >= u'0' && c <= u'9') && c != u'.' && c != u'-') return false;
  return true;
}

// Text content and attribute values alike.
std::string EscapeXML(std::u16string_view AText) {
  // Escaping byte by byte after the conversion is sound because the bytes of a multi-byte UTF-8
  // character are all above ASCII and match none of the cases.
  const std::string utf8 = rtl::WideToUtf8(AText);
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&apos;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The count of bytes='...' becomes the packet's size, the count's own digits included.
void UpdateByteCount(std::string& APacket) {
  const size_t mark = APacket.find(kBytesAttribute);
  if (mark == std::string::npos) return;
  const size_t start = mark + std::char_traits<char>::length(kBytesAttribute);
  const size_t end = APacket.find('\'', start);
  if (end == std::string::npos) return;
  // The size without the old digits. With 998 here the count goes from 998 to 1001 and then 1002,
  // which is 998 plus its own four digits.
  const size_t rest = APacket.size() - (end - start);
  std::string count = std::to_string(rest);
  // One more digit can carry the total over a power of ten: settle in two rounds.
  for (int round = 0; round < 2; ++round) count = std::to_string(rest + count.size());
  APacket.replace(start, end - start, count);
}

}  // namespace

std::string EmptyXMPPacket() {
  return std::string("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>") + kCRLF +
         "<x:xmpmeta xmlns:x='adobe:ns:meta/'>" + kCRLF + "<rdf:RDF xmlns:rdf='" + kRDFNamespace + "'" + kCRLF +
         IXDeclaration() + kCRLF + "</rdf:RDF>" + kCRLF + "</x:xmpmeta>" + kCRLF + "<?xpacket end='w'?>" + kCRLF;
}

std::string AddCustomXMPProperty(const std::string& APacket, const TkxCustomPDFInfo& AInfo) {
  // The name goes into the markup unescaped, so it has to be checked before anything is built from
  // it.
  if (!IsXMLName(AInfo.Name))
    throw EPDFException(rtl::FormatMessage(kxPDFResStrs::SInvalidXMPName, {rtl::WideToUtf8(AInfo.Name)}));
  const TSchemaName& schema = kSchemas.at(static_cast<size_t>(AInfo.Schema));
  const std::string prefix = schema.Prefix;
  const std::string name = rtl::WideToUtf8(AInfo.Name);
  const std::string value = EscapeXML(AInfo.Value);
  const std::string element = "<" + prefix + ":" + name + ">" + value + "</" + prefix + ":" + name + ">" + kCRLF;

  std::string packet = APacket.find('>') == std::string::npos ? EmptyXMPPacket() : APacket;
  // An element of the same prefix shows a place where the prefix is in use, so the new one goes in
  // front of it. A bare xmlns declaration matches neither this search nor the next, as '=' and not
  // ':' follows the prefix there.
  if (const size_t tag = packet.find("<" + prefix + ":"); tag != std::string::npos) {
    packet.insert(tag, element);
  } else if (const size_t attribute = packet.find(prefix + ":"); attribute != std::string::npos) {
    // The trailing blank separates the new attribute from the one it is put before.
    packet.insert(attribute, prefix + ":" + name + "='" + value + "' ");
  } else {
    const size_t declaration = packet.find(IXDeclaration());
    // Always finds a '>', because a packet without one was replaced by the empty packet above.
    const size_t close = packet.find('>', declaration == std::string::npos ? 0 : declaration + 1);
    packet.insert(close + 1, std::string(kCRLF) + kCRLF + "<rdf:Description about=''" + kCRLF + "xmlns:" + prefix +
                                 "='" + schema.Namespace + "'>" + kCRLF + element + "</rdf:Description>" + kCRLF);
  }
  // Must follow the insertion, which changes the size being counted.
  UpdateByteCount(packet);
  return packet;
}

}  // namespace pdcomps
