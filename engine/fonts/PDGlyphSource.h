#pragma once
// Glyph outlines for the characters the interpreter reports (DrawChar), from the fonts'
// embedded programs through the font engine: what the render device and the text
// collector draw and measure. It keeps a handler per program (and tag), and contains
// every failure of a program to its font. A source may serve many pages (the render
// device keeps one per document): the fonts selected must outlive their page, after
// which ForgetFonts is called (the resources of the page own them).
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/fonts/FontEngine.h"

namespace pdcore {

class TkxPD8bitFont;
class TkxPDBaseObject;
class TkxPDFont;
struct TkxShownChar;

class TkxPDGlyphSource {
public:
  TkxPDGlyphSource() = default;
  TkxPDGlyphSource(const TkxPDGlyphSource&) = delete;
  TkxPDGlyphSource& operator=(const TkxPDGlyphSource&) = delete;

  // The device's UpdateFont: selects the font's program, read once per program and
  // ATag (the render device passes the font's resource tag, the text collector an empty
  // one), and the character map its codes are looked up in. False when the font has no
  // program, no reader takes it, or it failed before: the device then draws the font
  // with a system font. Never raises; a program a reader cannot read marks the font
  // (TkxPDFont::GetProgramFailed).
  bool SelectFont(TkxPDFont& AFont, const std::string& ATag);
  // The outline of the glyph that DrawChar is drawing in the selected font (the font's
  // current character): one em measures ASize * ADpi / 72, y down, from the glyph
  // origin. Null when nothing is to be drawn. Type 1 programs are asked by glyph name,
  // composite fonts by glyph index (CID-keyed programs by CID), TrueType programs of
  // fonts that name their glyphs by the names' Unicode values, then by name, then by
  // the code in the font's character map. Never raises; a glyph a reader cannot build
  // marks the font, whose later glyphs then come out null.
  const kxFontEngine::TkxGlyphDrawingData* GetGlyphOutline(float ASize, int32_t ADpi);
  // The same for a character decoded elsewhere.
  const kxFontEngine::TkxGlyphDrawingData* GetGlyphOutline(const TkxShownChar& AChar, float ASize, int32_t ADpi);

  // Selects AFont with AHandler, the handler an earlier SelectFont read for a font over
  // the same program (null: none), without reading the program again.
  void SelectKnownFont(TkxPDFont& AFont, const std::string& ATag, kxFontEngine::TkxBaseFontHandler* AHandler);
  // Forgets the fonts selected so far, keeping the handlers of their programs: a source
  // that serves the pages of a document one after the other is told so at each page,
  // whose font objects are new.
  void ForgetFonts() {
    FSelected.clear();
    FFont = nullptr;
    FSimpleFont = nullptr;
    FHandler = nullptr;
  }

  // Forgets the fonts and drops every handler.
  void Clear();
  // Bytes of the programs the handlers hold.
  int64_t GetProgramBytes() const { return FProgramBytes; }

  TkxPDFont* GetFont() const { return FFont; }
  kxFontEngine::TkxBaseFontHandler* GetHandler() const { return FHandler; }
  kxFontEngine::TkxFontEncoding GetEncodingType() const { return FEncodingType; }
  kxFontEngine::TkxFontEngine& GetEngine() { return FEngine; }

  // The character map by which a font's codes are looked up in its program: TrueType
  // fonts that are not symbolic by their encoding (Unicode for WinAnsi, Mac Roman
  // otherwise), other fonts Mac Roman for MacRomanEncoding; None otherwise.
  static kxFontEngine::TkxFontEncoding CharMapFor(const TkxPDFont& AFont);

private:
  kxFontEngine::TkxBaseFontHandler* CreateHandler(rtl::TStream& AProgram);

  kxFontEngine::TkxFontEngine FEngine;
  // Handlers by program key; null for programs no reader takes.
  std::unordered_map<std::string, kxFontEngine::TkxBaseFontHandler*> FHandlers;
  int64_t FProgramBytes = 0;
  // The program key of each program object met unchanged since the file gave it, by its
  // object number and the tag: the object table keeps the objects it read for the
  // document's life, so the same object unchanged holds the same program.
  struct TProgramObject {
    const TkxPDBaseObject* Object;
    std::string Key;
  };
  std::unordered_map<std::string, TProgramObject> FKeysByObject;
  // The handler of each font selected so far, with its tag: fonts are selected again at
  // every font change, and their programs are hashed once.
  struct TSelected {
    std::string Tag;
    kxFontEngine::TkxBaseFontHandler* Handler;
  };
  std::unordered_map<const TkxPDFont*, TSelected> FSelected;
  const kxFontEngine::TkxGlyphDrawingData* SelectGlyph(const TkxShownChar& AChar, float ASize, int32_t ADpi);
  // A TrueType glyph by the Unicode value or the name of the code's glyph name.
  const kxFontEngine::TkxGlyphDrawingData* NamedTrueTypeGlyph(uint32_t AByte, float ASize, int32_t ADpi);

  TkxPDFont* FFont = nullptr;
  // The selected font when it is a simple font.
  TkxPD8bitFont* FSimpleFont = nullptr;
  kxFontEngine::TkxBaseFontHandler* FHandler = nullptr;
  kxFontEngine::TkxFontEncoding FEncodingType = kxFontEngine::TkxFontEncoding::None;
};

}  // namespace pdcore
