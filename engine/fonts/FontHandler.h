#pragma once
// The font readers' contract with the devices: a handler reads one font program and
// hands out glyph outlines by glyph name, character code or glyph id.
//
// Outlines are cached in font units (y pointing down) per glyph and scaled on the way
// out, so that one glyph asked at several sizes is drawn at each of them. Every outline
// returned belongs to the handler and stays valid as long as the handler lives.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/fonts/FontEngineTypes.h"
#include "engine/fonts/GlyphDrawingData.h"
#include "platform/rtl/Classes.h"

namespace pdcore::kxFontEngine {

class TkxBaseFontHandler {
public:
  TkxBaseFontHandler() = default;
  virtual ~TkxBaseFontHandler();
  TkxBaseFontHandler(const TkxBaseFontHandler&) = delete;
  TkxBaseFontHandler& operator=(const TkxBaseFontHandler&) = delete;

  virtual TkxFontType GetFontType() = 0;
  // Only the TrueType handler has a font name of its own; the others raise
  // rtl::EAbstractError, as the contract leaves it abstract.
  virtual std::string GetFontName();
  // Accepts the program (true) or refuses it. Records AStream, which must outlive the
  // handler unless the handler owns it (SetFreeStream).
  virtual bool Check(rtl::TStream* AStream);
  // Outlines in output units in which one em measures AFontsize * Adpi / 72, y down,
  // relative to the glyph origin; nil (or an outline without instructions) when there
  // is nothing to draw. AEncoding chooses a TrueType character map; None lets the
  // handler choose.
  // By default the unit outline of the name, scaled.
  virtual const TkxGlyphDrawingData* GetOutlineForGlyphName(const std::string& AGlyphName, float AFontsize,
                                                            int32_t Adpi, TkxFontEncoding AEncoding);
  virtual const TkxGlyphDrawingData* GetOutlineForCharCode(int32_t ACharCode, float AFontsize, int32_t Adpi,
                                                           TkxFontEncoding AEncoding) = 0;
  // The id is a glyph index for TrueType, a charset key (SID or CID) for CFF and a
  // character code for Type 1.
  virtual const TkxGlyphDrawingData* GetOutlineForGlyphID(int32_t AGlyphId, float AFontsize, int32_t Adpi,
                                                          TkxFontEncoding AEncoding) = 0;
  virtual bool IsCharCodeAvailable(int32_t ACharCode, TkxFontEncoding AEncoding) = 0;
  virtual std::map<int32_t, std::string> GetGlyphIdNameDict() = 0;
  virtual void Close() = 0;
  virtual std::map<std::string, std::string> GetAllProperties() = 0;

  // By glyph index (the position of the glyph in the program: glyf entry, CharStrings
  // object), for callers that map codes to glyphs themselves and for measuring.
  virtual int32_t GetGlyphCount() = 0;
  // The cached outline in font units, y down; nil when the glyph has none.
  virtual const TkxGlyphDrawingData* GetUnitOutlineForGlyphIndex(int32_t AGlyphIndex) = 0;
  const TkxGlyphDrawingData* GetOutlineForGlyphIndex(int32_t AGlyphIndex, float AFontsize, int32_t Adpi);
  // The cached outline of a glyph name in font units; nil for the empty name, an outline
  // without instructions for a name without glyph.
  virtual const TkxGlyphDrawingData* GetUnitOutlineForGlyphName(const std::string& AGlyphName);
  // Font units per em of the unit outlines.
  virtual double GetUnitsPerEm() = 0;

  rtl::TStream* GetStream() const { return FStream; }
  bool GetFreeStream() const { return FFreeStream; }
  // The handler takes the stream over and frees it when destroyed.
  void SetFreeStream(bool AValue) { FFreeStream = AValue; }

protected:
  // The outline without instructions that a name without glyph gets.
  static const TkxGlyphDrawingData* EmptyOutline();
  // The unit outline at AFontsize * Adpi / 72 per em, made once per glyph and scale.
  const TkxGlyphDrawingData* ScaleOut(const TkxGlyphDrawingData* AUnit, float AFontsize, int32_t Adpi);
  // Outlines made once by the readers, by glyph index: nil entries mark glyphs without one.
  struct TkxUnitCache {
    std::vector<std::unique_ptr<TkxGlyphDrawingData>> Outlines;
    std::vector<uint8_t> Done;
    void Resize(size_t ACount) {
      Outlines.resize(ACount);
      Done.assign(ACount, 0);
    }
  };

  rtl::TStream* FStream = nullptr;
  bool FFreeStream = false;
  int32_t FAscender = 0;
  TkxFontBBox FFontBbox;
  int32_t FUnits_per_em = 0;
  int32_t FNumGlyphs = 0;
  int32_t FDescender = 0;
  std::vector<TkxFontEncoding> FSupportedEncodings;

private:
  struct TScaledKey {
    const TkxGlyphDrawingData* Unit;
    double Scale;
    bool operator==(const TScaledKey&) const = default;
  };
  struct TScaledHash {
    size_t operator()(const TScaledKey& AKey) const noexcept;
  };
  std::unordered_map<TScaledKey, std::unique_ptr<TkxGlyphDrawingData>, TScaledHash> FScaled;
};

}  // namespace pdcore::kxFontEngine
