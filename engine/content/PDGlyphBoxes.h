#pragma once
// The box a shown glyph covers on the page, as the text collector measures it: the
// bounding rectangle of the glyph's outline (from the font's embedded program, else
// from the installed font that stands in for it) placed at the glyph origin and mapped
// through the text matrix and the CTM into page space (x right, y down from the top).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/fonts/PDGlyphSource.h"
#include "platform/fonts/FontFace.h"

namespace pdcore {

class TkxPDFont;
class TkxPDState;

struct TkxGlyphBox {
  double Left = 0, Top = 0, Width = 0, Height = 0;
  bool Empty() const { return Width == 0 || Height == 0; }
};

class TkxGlyphBoxes {
public:
  // The caller's map of font names to installed families ("name=value" entries; null:
  // none). Not owned.
  explicit TkxGlyphBoxes(const std::vector<std::string>* AFontList) : FFontList(AFontList) {}

  // A new page: the fonts seen so far are forgotten (the page's font objects are new),
  // the font programs read so far and their glyphs' bounds are kept.
  void StartPage();
  // The device's UpdateFont: the glyph source of the state's font.
  void SelectFont(TkxPDFont& AFont);
  // The box of the glyph the interpreter is drawing (the font's current character) at
  // text-space origin (X, Y); AUnicode is its first Unicode unit (for installed fonts)
  // and AAdvance its advance in text space (Type 3 fonts). Empty when nothing is drawn.
  TkxGlyphBox Measure(const TkxPDState& AState, double AX, double AY, char16_t AUnicode, double AAdvance);
  // The Unicode text of a simple font's byte that neither a ToUnicode CMap nor the
  // font's encoding names, from the glyph name the embedded Type 1 or CFF program's own
  // encoding gives it; false when it gives none.
  bool BuiltInUnicode(TkxPDFont& AFont, uint32_t AByte, std::u16string& AText);
  // The Unicode text of a glyph of a composite font's embedded TrueType program, from
  // the program's own Unicode cmap read backwards; false when it maps no code to it.
  bool ProgramUnicode(TkxPDFont& AFont, uint32_t AGlyph, std::u16string& AText);

  // Text space to page space: x' = A x + C y + E, y' = B x + D y + F.
  struct TAffine {
    double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;
    bool AxisAligned() const;
    double MapX(double AX, double AY) const { return A * AX + C * AY + E; }
    double MapY(double AX, double AY) const { return B * AX + D * AY + F; }
  };
  // The state's text matrix and CTM, with the page's y turned downwards.
  static TAffine TextToPage(const TkxPDState& AState);

private:
  // An outline's bounds in its own units (y down), and whether it has any point.
  struct TBounds {
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    bool Any = false;
  };
  static TkxGlyphBox MapBounds(const TAffine& AMap, double AX0, double AY0, double AX1, double AY1);
  const TBounds& OutlineBounds(const kxFontEngine::TkxGlyphDrawingData& AOutline);
  fonts::TFontFace* SystemFace(TkxPDFont& AFont);
  std::string FamilyFor(const std::string& AName) const;

  // The vertical extent of the selected Type 3 font's glyphs, in units of the font
  // size: its /FontBBox through its /FontMatrix, else its ascent and descent.
  void Type3Extent(TkxPDFont& AFont);

  const std::vector<std::string>* FFontList;
  double FType3Bottom = 0, FType3Top = 0;
  TkxPDGlyphSource FSource;
  // The handler (or none) of each font dictionary of the document met so far, by
  // object number: the pages' font objects are new, their dictionaries are not, and
  // their programs need not be decoded and hashed again.
  std::unordered_map<uint32_t, kxFontEngine::TkxBaseFontHandler*> FHandlersByDict;
  bool FEmbedded = false;
  std::unordered_map<const kxFontEngine::TkxGlyphDrawingData*, TBounds> FOutlineBounds;
  // The outline bounds of each byte of the page's simple fonts with a program, found
  // once per font and byte (a byte always shows the same glyph of its font).
  struct TByteBounds {
    TBounds Bounds[256];
    bool Known[256] = {};
  };
  std::unordered_map<const TkxPDFont*, std::unique_ptr<TByteBounds>> FByteBounds;
  TByteBounds* FCurrentBytes = nullptr;
  const TBounds* EmbeddedBounds(const TkxPDFont& AFont);
  std::unordered_map<const TkxPDFont*, rtl::RefPtr<fonts::TFontFace>> FSystemFaces;
  fonts::TFontFace* FSystemFace = nullptr;
  // The Unicode value of each glyph of TrueType programs (0: none), by handler.
  std::unordered_map<const kxFontEngine::TkxBaseFontHandler*, std::vector<uint32_t>> FProgramUnicode;
  static std::vector<std::string> BuiltInNames(kxFontEngine::TkxBaseFontHandler& AHandler);
  // The code-to-name encodings of Type 1 and CFF programs, by handler (empty: none).
  std::unordered_map<const kxFontEngine::TkxBaseFontHandler*, std::vector<std::string>> FBuiltInNames;
  // Control boxes of installed glyphs in font units, y up, by face and glyph.
  std::unordered_map<uint64_t, TBounds> FSystemBounds;
};

}  // namespace pdcore
