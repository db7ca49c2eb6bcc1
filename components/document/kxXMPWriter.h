#pragma once
// Custom properties of the standard XMP schemas added to a document's metadata packet.
// The packet is UTF-8 (as XMP requires); names must be XML names and values are
// escaped, so the packet stays well-formed whatever the application passes.
#include <string>

namespace pdcomps {

enum TkxCustomInfoSchema { scAdobePDF, scBasic, scDublinCore, scJobTicket, scRightsManagement, scPagedText };

// One custom XMP property. URI is carried and not used.
class TkxCustomPDFInfo {
public:
  TkxCustomPDFInfo() = default;
  explicit TkxCustomPDFInfo(TkxCustomInfoSchema ASchema) : Schema(ASchema) {}

  TkxCustomInfoSchema Schema = scAdobePDF;
  std::u16string URI;
  std::u16string Name;
  std::u16string Value;
};

// The empty packet, used for a document without metadata (lines end with CR LF).
std::string EmptyXMPPacket();
// APacket with the property added: before the first element (else attribute) of the
// schema's prefix when the packet uses it, else in a new rdf:Description right after
// the iX namespace declaration; a packet without any tag is taken as empty. An xpacket
// bytes='' count is made the packet's size in bytes. EPDFException when the name is
// not an XML name.
std::string AddCustomXMPProperty(const std::string& APacket, const TkxCustomPDFInfo& AInfo);

}  // namespace pdcomps
