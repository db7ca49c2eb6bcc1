/*
 * Opens a CID-keyed font program by passing the stream's bytes to an inner CFF reader switched to
 * CID mode, which then answers the property queries.
 */
#include "engine/fonts/CIDFontHandler.h"

namespace pdcore::kxFontEngine {

TkxCIDFontHandler::TkxCIDFontHandler() : FCIDLikeCFF(std::make_unique<TkxType1CFFHandler>()) {
  FCIDLikeCFF->SetIsCID(true);
}

TkxCIDFontHandler::~TkxCIDFontHandler() = default;

bool TkxCIDFontHandler::Check(rtl::TStream* AStream) {
  FStream = AStream;
  const TkxFontBytes bytes = StreamBytes(AStream, FOwnedBytes);
  if (AStream) AStream->SetPosition(0);
  // A null, empty or oversized stream all arrive here as an empty view and are refused before
  // parsing.
  if (bytes.Size() == 0) return false;
  TkxByteArrayReader reader(bytes.Data(), bytes.Size());
  const bool accepted = FCIDLikeCFF->Check(reader);
  if (AStream) AStream->SetPosition(0);
  return accepted;
}

std::map<std::string, std::string> TkxCIDFontHandler::GetAllProperties() {
  return {{"Glyph Count", std::to_string(NumGlyphs())},
          {"FontName", FontName()},
          {"Units_per_em", std::to_string(static_cast<int32_t>(GetUnitsPerEm()))}};
}

}  // namespace pdcore::kxFontEngine
