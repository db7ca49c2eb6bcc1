#pragma once
// The CID-keyed CFF reader (embedded CIDFontType0C programs): an inner CFF reader parses
// the font with its Font DICTs and FDSelect, so that each glyph is drawn with its own
// Font DICT's local subroutines and matrix; glyphs are asked for by CID.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/fonts/CFFHandler.h"

namespace pdcore::kxFontEngine {

class TkxCIDFontHandler : public TkxBaseFontHandler {
public:
  TkxCIDFontHandler();
  ~TkxCIDFontHandler() override;

  TkxFontType GetFontType() override { return ftCFF; }
  bool Check(rtl::TStream* AStream) override;
  const TkxGlyphDrawingData* GetOutlineForGlyphName(const std::string& AGlyphName, float AFontsize, int32_t Adpi,
                                                    TkxFontEncoding AEncoding) override {
    return FCIDLikeCFF->GetOutlineForGlyphName(AGlyphName, AFontsize, Adpi, AEncoding);
  }
  const TkxGlyphDrawingData* GetOutlineForCharCode(int32_t ACharCode, float AFontsize, int32_t Adpi,
                                                   TkxFontEncoding AEncoding) override {
    return FCIDLikeCFF->GetOutlineForCharCode(ACharCode, AFontsize, Adpi, AEncoding);
  }
  // By CID; a CID that no glyph carries gives an outline without instructions.
  const TkxGlyphDrawingData* GetOutlineForGlyphID(int32_t AGlyphId, float AFontsize, int32_t Adpi,
                                                  TkxFontEncoding AEncoding) override {
    return FCIDLikeCFF->GetOutlineForGlyphID(AGlyphId, AFontsize, Adpi, AEncoding);
  }
  const TkxGlyphDrawingData* GetUnitOutlineForGlyphName(const std::string& AGlyphName) override {
    return FCIDLikeCFF->GetUnitOutlineForGlyphName(AGlyphName);
  }
  bool IsCharCodeAvailable(int32_t ACharCode, TkxFontEncoding AEncoding) override {
    return FCIDLikeCFF->IsCharCodeAvailable(ACharCode, AEncoding);
  }
  std::map<int32_t, std::string> GetGlyphIdNameDict() override { return FCIDLikeCFF->GetGlyphIdNameDict(); }
  void Close() override {}
  std::map<std::string, std::string> GetAllProperties() override;
  int32_t GetGlyphCount() override { return FCIDLikeCFF->GetGlyphCount(); }
  const TkxGlyphDrawingData* GetUnitOutlineForGlyphIndex(int32_t AGlyphIndex) override {
    return FCIDLikeCFF->GetUnitOutlineForGlyphIndex(AGlyphIndex);
  }
  double GetUnitsPerEm() override { return FCIDLikeCFF->Units_per_em(); }

  std::string GetGlyphName(int32_t ACid) const { return FCIDLikeCFF->GetGlyphName(ACid); }
  int32_t NumGlyphs() const { return FCIDLikeCFF->NumGlyphs(); }
  std::string FontName() const { return FCIDLikeCFF->FontName(); }
  const TkxType1CFFHandler& GetInnerReader() const { return *FCIDLikeCFF; }

private:
  std::unique_ptr<TkxType1CFFHandler> FCIDLikeCFF;
  TkxBytes FOwnedBytes;
};

}  // namespace pdcore::kxFontEngine
