/*
 * Finds the outline of a shown character in the program embedded in its font. SelectFont sets the
 * current font, its character map and its handler; GetGlyphOutline then asks that handler, so a
 * font must be selected first. The handler is sought from cheap to dear: by font, by program
 * object, then by a key made from the program, and only a new key makes CreateHandler read it.
 * FEngine frees the handlers, while the maps here hold plain pointers to them.
 */
#include "engine/fonts/PDGlyphSource.h"

#include <exception>
#include <memory>

#include "engine/fonts/PD8bitFont.h"
#include "engine/fonts/PDAdobeGlyphList.h"
#include "engine/fonts/PDFont.h"
#include "engine/objects/PDBaseObject.h"
#include "platform/rtl/Classes.h"

namespace pdcore {

using namespace kxFontEngine;

TkxFontEncoding TkxPDGlyphSource::CharMapFor(const TkxPDFont& AFont) {
  const std::string& encoding = AFont.GetEncodingName();
  if (AFont.GetFontType() != TrueType) return encoding == "MacRomanEncoding" ? Macintosh_Roman : None;
  // Tested before the encoding name, so a symbolic TrueType font gets None even when it names
  // WinAnsiEncoding.
  if (AFont.IsSymbolic()) return None;
  if (encoding == "WinAnsiEncoding") return Microsoft_Unicode_BMPonly;
  if (encoding == "CustomEncoding" && AFont.GetBaseEncoding() == "WinAnsiEncoding") return Microsoft_Unicode_BMPonly;
  return Macintosh_Roman;
}

bool TkxPDGlyphSource::SelectFont(TkxPDFont& AFont, const std::string& ATag) {
  FFont = &AFont;
  FSimpleFont = dynamic_cast<TkxPD8bitFont*>(&AFont);
  // Cleared before the first return, so a font that fails below never draws with the handler of
  // the font selected before it.
  FHandler = nullptr;
  FEncodingType = CharMapFor(AFont);
  if (AFont.GetProgramFailed()) return false;
  // A remembered null handler counts as an answer too: the font is refused again without another
  // look at its program. A different tag misses here and replaces the entry further down.
  if (auto selected = FSelected.find(&AFont); selected != FSelected.end() && selected->second.Tag == ATag) {
    FHandler = selected->second.Handler;
    return FHandler != nullptr;
  }
  // A program met on an earlier page is known by the object that holds it, as the file
  // gave it: its bytes are neither decoded nor hashed again.
  const TkxPDBaseObject* object = AFont.GetEmbeddedProgramObject();
  // A changed object may hold other bytes than those its key was made from, so it loses the
  // shortcut and goes by the program key.
  if (object && object->GetIsChanged()) object = nullptr;
  const std::string objectKey = object ? std::to_string(AFont.GetEmbeddedProgramNumber()) + "#" + ATag : std::string();
  if (object)
    if (auto known = FKeysByObject.find(objectKey); known != FKeysByObject.end() && known->second.Object == object)
      if (auto found = FHandlers.find(known->second.Key); found != FHandlers.end()) {
        FHandler = found->second;
        FSelected[&AFont] = {ATag, FHandler};
        return FHandler != nullptr;
      }
  rtl::TStream* program = AFont.GetEmbeddedFontStream();
  if (!program) return false;
  const std::string key = FontHandlerCacheKey(program, ATag);
  if (object) FKeysByObject[objectKey] = {object, key};
  if (auto found = FHandlers.find(key); found != FHandlers.end()) {
    FHandler = found->second;
  } else {
    try {
      // Null is stored under the key as well, whether no reader took the program, it had no
      // outlines or it raised, so a later font over the same program does not try it again.
      FHandler = CreateHandler(*program);
      // Accepted but drawing nothing: the font falls back as if no reader took it.
      if (FHandler && !FHandler->HasOutlines()) {
        AFont.SetProgramFailed();
        FHandler = nullptr;
      }
    } catch (const std::exception&) {
      AFont.SetProgramFailed();
      FHandler = nullptr;
    }
    FHandlers.emplace(key, FHandler);
  }
  FSelected[&AFont] = {ATag, FHandler};
  return FHandler != nullptr;
}

TkxBaseFontHandler* TkxPDGlyphSource::CreateHandler(rtl::TStream& AProgram) {
  // The handler reads its program as it goes and is kept for later fonts over the same
  // program, after the font that owns AProgram has gone: it reads a copy of its own.
  auto copy = std::make_unique<rtl::TMemoryStream>();
  const int64_t saved = AProgram.GetPosition();
  // The copy is taken from the start wherever the caller's position stands. That position is then
  // restored in AProgram and set in the copy, so the reader starts where it would have in the
  // original.
  AProgram.SetPosition(0);
  copy->CopyFrom(AProgram, 0);
  AProgram.SetPosition(saved);
  copy->SetPosition(saved);
  TkxBaseFontHandler* handler = FEngine.CreateFontFromStream(copy.get());
  // From here the handler owns the copy and frees it with itself, so the unique_ptr must let go.
  // Without a handler, or when the engine raises, the unique_ptr frees the copy and no bytes are
  // counted.
  if (handler) {
    FProgramBytes += copy->GetSize();
    handler->SetFreeStream(true);
    (void)copy.release();
  }
  return handler;
}

// FSelected, FHandlers and FHandler must be emptied whenever the engine frees its handlers, or a
// later selection would hand out a dangling pointer.
void TkxPDGlyphSource::Clear() {
  ForgetFonts();
  FKeysByObject.clear();
  FHandlers.clear();
  FEngine.FreeFontHandlers();
  FProgramBytes = 0;
}

void TkxPDGlyphSource::SelectKnownFont(TkxPDFont& AFont, const std::string& ATag, TkxBaseFontHandler* AHandler) {
  FFont = &AFont;
  FSimpleFont = dynamic_cast<TkxPD8bitFont*>(&AFont);
  FEncodingType = CharMapFor(AFont);
  FHandler = AFont.GetProgramFailed() ? nullptr : AHandler;
  // Recorded as SelectFont does it, so selecting the same font and tag again ends at the first
  // lookup. FHandlers is left alone, since no program key is known here.
  FSelected[&AFont] = {ATag, FHandler};
}

const TkxGlyphDrawingData* TkxPDGlyphSource::GetGlyphOutline(float ASize, int32_t ADpi) {
  return FFont ? GetGlyphOutline(FFont->GetCurrentChar(), ASize, ADpi) : nullptr;
}

const TkxGlyphDrawingData* TkxPDGlyphSource::GetGlyphOutline(const TkxShownChar& AChar, float ASize, int32_t ADpi) {
  if (!FHandler || !FFont || FFont->GetProgramFailed()) return nullptr;
  try {
    return SelectGlyph(AChar, ASize, ADpi);
  } catch (const std::exception&) {
    // The mark makes the test at the top of this method return null for the font's later glyphs,
    // so a broken program raises once and not at every character.
    FFont->SetProgramFailed();
    return nullptr;
  }
}

// Needs FFont and FHandler set, which GetGlyphOutline checks, and may raise, which it catches.
const TkxGlyphDrawingData* TkxPDGlyphSource::SelectGlyph(const TkxShownChar& AChar, float ASize, int32_t ADpi) {
  const auto code = static_cast<int32_t>(AChar.DrawnCode(FFont->IsCIDFont()));
  const std::string& name = AChar.CharName ? *AChar.CharName : std::string();
  if (FFont->IsCIDFont()) return FHandler->GetOutlineForGlyphID(code, ASize, ADpi, FEncodingType);
  switch (FFont->GetFontType()) {
    case Type1:
    case Type1C:
    case Type1COT:
      // Only null moves on to the code here: an empty outline found by name is a final answer,
      // unlike in NamedTrueTypeGlyph.
      if (!name.empty())
        // A program without the name (an OpenType program without glyph names in its
        // post table) is asked by the code, which names give as Unicode values.
        if (const TkxGlyphDrawingData* named = FHandler->GetOutlineForGlyphName(name, ASize, ADpi, FEncodingType))
          return named;
      return FHandler->GetOutlineForCharCode(code, ASize, ADpi, FEncodingType);
    default:
      if (const TkxGlyphDrawingData* named = NamedTrueTypeGlyph(AChar.RawCode, ASize, ADpi)) return named;
      return FHandler->GetOutlineForCharCode(code, ASize, ADpi, FEncodingType);
  }
}

// Null means "ask by the code instead", not "draw nothing". An empty outline is treated as not
// found at both steps, so a named blank glyph ends in the lookup by code.
const TkxGlyphDrawingData* TkxPDGlyphSource::NamedTrueTypeGlyph(uint32_t AByte, float ASize, int32_t ADpi) {
  if (!FSimpleFont || FFont->IsSymbolic() || AByte > 0xFF) return nullptr;
  const std::string& name = FSimpleFont->GetEncoding(static_cast<int32_t>(AByte));
  if (name.empty()) return nullptr;
  // The map asked holds 16-bit values only, so a name beyond 0xFFFF or without a value goes
  // straight to the lookup by name. "Eacute", for example, is asked as 0xC9.
  if (const int32_t value = GetScalarCode(name, false); value > 0 && value <= 0xFFFF)
    if (const TkxGlyphDrawingData* glyph =
            FHandler->GetOutlineForCharCode(value, ASize, ADpi, Microsoft_Unicode_BMPonly);
        glyph && !glyph->Empty())
      return glyph;
  const TkxGlyphDrawingData* glyph = FHandler->GetOutlineForGlyphName(name, ASize, ADpi, FEncodingType);
  return glyph && !glyph->Empty() ? glyph : nullptr;
}

}  // namespace pdcore
