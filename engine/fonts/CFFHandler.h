#pragma once
// The bare CFF reader (embedded Type1C programs): parses every font of the font set and
// draws the first font's glyphs through the Type 2 charstring interpreter. As the inner
// reader of the CID-keyed handler (SetIsCID) it also keeps CID-keyed fonts, with their
// Font DICTs and FDSelect.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/fonts/CFFStructures.h"
#include "engine/fonts/FontHandler.h"

namespace pdcore::kxFontEngine {

class TkxType1CFFHandler : public TkxBaseFontHandler {
public:
  TkxType1CFFHandler() = default;
  ~TkxType1CFFHandler() override;

  TkxFontType GetFontType() override { return FTypeOfFont1; }
  bool Check(rtl::TStream* AStream) override;
  const TkxGlyphDrawingData* GetOutlineForCharCode(int32_t ACharCode, float AFontsize, int32_t Adpi,
                                                   TkxFontEncoding AEncoding) override;
  // The id is a charset key: the glyph's SID (its CID in a CID-keyed font).
  const TkxGlyphDrawingData* GetOutlineForGlyphID(int32_t AGlyphId, float AFontsize, int32_t Adpi,
                                                  TkxFontEncoding AEncoding) override;
  bool IsCharCodeAvailable(int32_t ACharCode, TkxFontEncoding AEncoding) override;
  std::map<int32_t, std::string> GetGlyphIdNameDict() override;
  void Close() override {}
  std::map<std::string, std::string> GetAllProperties() override;
  int32_t GetGlyphCount() override;
  const TkxGlyphDrawingData* GetUnitOutlineForGlyphIndex(int32_t AGlyphIndex) override;
  double GetUnitsPerEm() override { return Units_per_em(); }

  // Parses the font set in ABytes (which outlive the handler) from the reader's data.
  bool Check(TkxByteArrayReader& AReader);
  void SetIsCID(bool AValue) { FisCID1 = AValue; }
  const std::vector<std::unique_ptr<TkxCFFDataLayout>>& GetFonts() const { return FListCFFDataLayout; }
  // The first font; nil when the set has none.
  const TkxCFFDataLayout* FirstFont() const {
    return FListCFFDataLayout.empty() ? nullptr : FListCFFDataLayout.front().get();
  }
  std::string ReadString(int32_t ASid) const;
  std::string GetGlyphName(int32_t AKey) const;
  int32_t NumGlyphs() const;
  std::string FontName() const;
  double Units_per_em() const;
  int32_t Ascender() const;
  int32_t Descender() const;
  std::vector<int32_t> Bbox() const;
  std::vector<TkxFontEncoding> GetSupportedEncodings() const { return {None}; }
  int64_t GetPointerAfterDSC() const { return FPointerAfterDSC; }
  // The glyph index of a glyph name, -1 when the font has no such glyph.
  int32_t GlyphIndexOfName(const std::string& AGlyphName) const;
  // The unit outline of a glyph name; an outline without instructions for an unknown one.
  const TkxGlyphDrawingData* GetUnitOutlineForGlyphName(const std::string& AGlyphName) override;
  // A Top DICT or Private DICT value of the first font as text (numbers as the float
  // conversion writes them, lists joined by ", "); empty when not stored.
  std::string PropertyText(const std::string& AKey) const;

private:
  std::unique_ptr<TkxCFFDataLayout> ParseFont(int32_t AIndex);
  void ReadPrivate(TkxByteArrayReader& AReader, double ASize, double AOffset, TkxCFFDataLayout* AFont,
                   TkxCFFFontDict* AFontDict);
  TkxByteArrayReader SubReader(double AOffset, double ASize) const;

  TkxFontType FTypeOfFont1 = ftCFF;
  int64_t FPointerAfterDSC = 0;
  bool FisCID1 = false;
  TkxBytes FOwnedBytes;
  TkxFontBytes FBytes;
  std::unique_ptr<TkxByteArrayReader> FInput;
  TkxCFFHeader FHeader;
  TkxCFFIndex FNameIndex, FTopDictIndex, FStringIndex, FGlobalsubrindex;
  std::vector<std::unique_ptr<TkxCFFDataLayout>> FListCFFDataLayout;
  TkxUnitCache FCache;
};

// Where the CFF data of a program begin: 0 for bare CFF, after the StartData line of a
// PostScript FontSet resource.
int64_t CFFDataStart(const TkxFontBytes& AData);

}  // namespace pdcore::kxFontEngine
