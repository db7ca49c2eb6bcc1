#pragma once
// The Type 1 reader: PFB files (segment headers), PFA files (hexadecimal eexec section)
// and the form PDF files embed (clear text, then the binary eexec section). It decrypts
// the eexec section and the charstrings and draws glyphs through the charstring
// interpreter, by glyph name or through the font's encoding.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/fonts/FontByteReaders.h"
#include "engine/fonts/FontHandler.h"

namespace pdcore::kxFontEngine {

class TkxType1PFBHandler : public TkxBaseFontHandler {
public:
  TkxType1PFBHandler() = default;

  TkxFontType GetFontType() override { return ftType1; }
  bool Check(rtl::TStream* AStream) override;
  const TkxGlyphDrawingData* GetOutlineForCharCode(int32_t ACharCode, float AFontsize, int32_t Adpi,
                                                   TkxFontEncoding AEncoding) override;
  // The id is taken as a character code.
  const TkxGlyphDrawingData* GetOutlineForGlyphID(int32_t AGlyphId, float AFontsize, int32_t Adpi,
                                                  TkxFontEncoding AEncoding) override;
  bool IsCharCodeAvailable(int32_t ACharCode, TkxFontEncoding AEncoding) override;
  std::map<int32_t, std::string> GetGlyphIdNameDict() override;
  // Empties the font data; outlines already made and the encoding stay.
  void Close() override;
  std::map<std::string, std::string> GetAllProperties() override { return FFontinfo; }
  int32_t GetGlyphCount() override { return static_cast<int32_t>(FGlyphNames.size()); }
  const TkxGlyphDrawingData* GetUnitOutlineForGlyphIndex(int32_t AGlyphIndex) override;
  double GetUnitsPerEm() override { return Units_per_em(); }

  // The glyph of a character code through the font's encoding; empty when none.
  std::string GetGlyphName(int32_t AGlyphId) const;
  // The character code of a glyph name as decimal text (Part of the encoding's rules).
  std::string GetGlyphID(const std::string& AGlyphName) const;
  double Units_per_em() const;
  std::vector<TkxFontEncoding> GetSupportedEncodings() const;
  // The unit outline of a glyph name, nil for an empty name.
  const TkxGlyphDrawingData* GetUnitOutlineForGlyphName(const std::string& AGlyphName) override;
  // The charstrings in CharStrings order, decrypted, lenIV bytes in front.
  const std::vector<std::string>& GetGlyphNames() const { return FGlyphNames; }
  const TkxBytes* GetCharString(const std::string& AGlyphName) const;
  const std::vector<TkxBytes>& GetSubrs() const { return Fsubr; }
  int32_t GetLenIV() const { return FLenIV; }

  // Font information (fallback texts when absent).
  std::string FullName() const { return Info("FullName", "Key not found!"); }
  std::string FontType() const { return Info("FontType", "Key not Found"); }
  std::string Version() const { return Info("version", "Key not Found"); }
  std::string Weight() const { return Info("Weight", "Key not Found"); }
  std::string FixedPitch() const { return Info("FixedPitch", "Key not Found"); }
  std::string ItalicAngle() const { return Info("ItalicAngle", "key not found"); }
  std::string UnderLinePosition() const { return Info("UnderlinePosition", "Key not Found"); }
  std::string UnderLineThickness() const { return Info("UnderlineThicknessVal", "Key not Found"); }
  std::string PaintType() const { return Info("PaintType", "Key not Found"); }
  std::string UniqueID() const { return Info("UniqueID", "Key not Found"); }
  std::string Encoding() const;
  std::string FontName() const;
  std::string FontBbox() const;
  std::string Ascender() const { return FFontBBoxTexts.size() == 4 ? FFontBBoxTexts[3] : " "; }
  std::string Descender() const { return FFontBBoxTexts.size() == 4 ? FFontBBoxTexts[1] : " "; }
  const std::vector<double>& FontMatrix() const { return FFontMatrix; }

private:
  std::string Info(const char* AKey, const char* AFallback) const;
  void ReadClearText(const uint8_t* AData, size_t ASize);
  void ReadPrivate(const uint8_t* AData, size_t ASize);

  std::map<std::string, std::string> FFontinfo;
  std::vector<double> FFontMatrix;
  std::vector<std::string> FFontBBoxTexts;
  bool FHasExplicitEncoding = false;
  std::string FEncodingName;  // predefined encoding
  std::map<int32_t, std::string> FEncodings;
  int32_t FLenIV = 4;
  std::vector<TkxBytes> Fsubr;
  std::vector<TkxBytes> FCharStrings;
  std::vector<std::string> FGlyphNames;
  std::unordered_map<std::string, int32_t> FCharStringsDict;
  TkxUnitCache FCache;
};

}  // namespace pdcore::kxFontEngine
