// The render device: glyphs. Outlines come from the font's embedded program through the
// font engine, or, for fonts without one (or whose program failed), from an installed
// font found by name and style, by the character's Unicode value (Type 1 files by the
// glyph name). Outlines are taken at one fixed size, so the engine keeps one copy per
// glyph, turned into paths once, and placed at draw time: glyph space to text space by
// the font size, horizontal scaling and rise, then the text matrix and the CTM.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/content/PDState.h"
#include "engine/fonts/GlyphDrawingData.h"
#include "engine/fonts/PDFont.h"
#include "engine/render/PDImageDev.h"
#include "platform/fonts/FontMatch.h"

namespace pdcore {

namespace {

using kxFontEngine::TkxGlyphDrawingData;

// Units of one em in the outlines asked for (at 72 dpi).
constexpr float kGlyphSize = 1000;

class TPathSink : public kxFontEngine::TkxGlyphPathSink {
public:
  explicit TPathSink(gfx::TPath& APath) : FPath(APath) {}
  void MoveTo(double AX, double AY) override { FPath.MoveTo(AX, AY); }
  void LineTo(double AX, double AY) override { FPath.LineTo(AX, AY); }
  void CurveTo(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3) override {
    FPath.BezierTo(AX1, AY1, AX2, AY2, AX3, AY3);
  }
  void ClosePath() override { FPath.CloseFigure(); }

private:
  gfx::TPath& FPath;
};

bool Contains(const std::string& AText, const char* AWord) {
  std::string lower = AText;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find(AWord) != std::string::npos;
}

// The family of a font name: without a subset prefix, its style part and the
// PostScript suffixes; the standard fonts by the families that stand for them.
std::string FamilyOf(std::string AName) {
  if (AName.size() > 7 && AName[6] == '+') AName.erase(0, 7);
  const size_t style = AName.find_first_of(",-");
  if (style != std::string::npos) AName.erase(style);
  for (const char* suffix : {"PSMT", "PS", "MT"})
    if (AName.size() > std::strlen(suffix) && AName.ends_with(suffix)) AName.erase(AName.size() - std::strlen(suffix));
  if (AName == "TimesNewRoman" || AName == "Times") return "Times";
  if (AName == "CourierNew") return "Courier";
  return AName;
}

}  // namespace

void TkxPDImageDevice::UpdateFont(TkxPDState* AState) {
  TkxPDFont* font = AState ? AState->GetFont() : nullptr;
  FSystemHandler = nullptr;
  FFontHasProgram = font && FGlyphs.SelectFont(*font, font->GetTag());
  if (font && !FFontHasProgram) SelectSystemFont(*font);
}

void TkxPDImageDevice::SelectSystemFont(TkxPDFont& AFont) {
  const std::string name = AFont.GetName().empty() ? AFont.GetEmbeddedFontName() : AFont.GetName();
  fonts::TFontRequest request;
  request.Family = FamilyOf(name);
  request.Bold = AFont.IsBold() || Contains(name, "bold") || Contains(name, "black");
  request.Italic = AFont.IsItalic() || Contains(name, "italic") || Contains(name, "oblique");
  request.FixedPitch = AFont.IsFixedWidth();
  fonts::TFontMatch match;
  if (!fonts::FindFont(request, match)) return;
  const auto [entry, added] = FSystemHandlers.try_emplace(match.FileName, nullptr);
  if (added) {
    try {
      entry->second = FSystemEngine.CreateFontFromFile(match.FileName);
    } catch (const std::exception&) {
      entry->second = nullptr;  // an installed file no reader takes draws nothing
    }
  }
  FSystemHandler = entry->second;
}

const TkxGlyphDrawingData* TkxPDImageDevice::SystemGlyph(TkxPDFont& AFont) {
  if (!FSystemHandler) return nullptr;
  const TkxShownChar& shown = AFont.GetCurrentChar();
  if (FSystemHandler->GetFontType() == kxFontEngine::ftType1 && shown.CharName && !shown.CharName->empty())
    return FSystemHandler->GetOutlineForGlyphName(*shown.CharName, kGlyphSize, 72, kxFontEngine::TkxFontEncoding::None);
  std::u16string text;
  const int32_t unicode = AFont.GetUnicode(shown.RawCode, text) && !text.empty() ? text[0] : int32_t(shown.RawCode);
  return FSystemHandler->GetOutlineForCharCode(unicode, kGlyphSize, 72,
                                               kxFontEngine::TkxFontEncoding::Microsoft_Unicode_BMPonly);
}

const gfx::TPath& TkxPDImageDevice::GlyphPath(const TkxGlyphDrawingData& AData) {
  const auto [entry, added] = FGlyphPaths.try_emplace(&AData, gfx::TFillMode::Winding);
  if (added) {
    TPathSink sink(entry->second);
    kxFontEngine::DecomposeGlyph(AData, sink);
  }
  return entry->second;
}

void TkxPDImageDevice::DrawChar(TkxPDState* AState, double X, double Y, double /*Dx*/, double /*Dy*/,
                                uint32_t /*ACode*/, const std::string& /*ACharName*/) {
  if (!FGraphics || !AState || !AState->GetFont()) return;
  const int32_t mode = static_cast<int32_t>(AState->GetRender());
  if (mode == 3) return;
  TkxPDFont& font = *AState->GetFont();
  const TkxGlyphDrawingData* data = nullptr;
  if (FFontHasProgram && !font.GetProgramFailed()) {
    data = FGlyphs.GetGlyphOutline(kGlyphSize, 72);
  } else {
    if (FFontHasProgram) {
      // The program failed on an earlier glyph: an installed font stands in.
      FFontHasProgram = false;
      SelectSystemFont(font);
    }
    data = SystemGlyph(font);
  }
  if (!data) return;
  const gfx::TPath& glyph = GlyphPath(*data);
  if (glyph.IsEmpty()) return;
  const double size = AState->GetFontSize() / kGlyphSize;
  const TkxPDMatrix& tm = AState->GetTextMatrix();
  // Glyph space (y down) to text space, then the text matrix.
  const gfx::TMatrix glyphToUser = gfx::TMatrix{size * AState->GetHorizScaling(), 0, 0, -size, X,
                                                Y + AState->GetRise()}
                                       .Then({tm.GetM11(), tm.GetM12(), tm.GetM21(), tm.GetM22(), tm.GetDx(), tm.GetDy()});
  UseUserSpace(*AState);
  const bool fills = mode == 0 || mode == 2 || mode == 4 || mode == 6;
  const bool strokes = mode == 1 || mode == 2 || mode == 5 || mode == 6;
  if (fills) {
    if (TkxPDPattern* pattern = PatternOf(AState->GetFillColorSpace(), AState->GetFillPattern()))
      PaintPattern(*AState, pattern, glyph.Transformed(glyphToUser));
    else
      FGraphics->FillPath(glyph, gfx::TBrush(FFillColor), glyphToUser);
  }
  if (strokes) FGraphics->StrokePath(glyph.Transformed(glyphToUser), StrokePen(*AState));
  if (mode >= 4) {
    // The text clip takes effect at the end of the text object.
    FTextClip.AddPath(glyph.Transformed(glyphToUser.Then(UserToDevice(*AState))));
    FTextClipPending = true;
  }
}

void TkxPDImageDevice::EndTextObject(TkxPDState* /*AState*/) {
  if (!FTextClipPending || !FGraphics) return;
  FTextClipPending = false;
  const gfx::TMatrix user = FGraphics->GetWorldTransform();
  FGraphics->SetWorldTransform({});
  FTextClip.SetFillMode(gfx::TFillMode::Winding);
  FGraphics->IntersectClip(FTextClip);
  FGraphics->SetWorldTransform(user);
  FTextClip.Clear();
}

}  // namespace pdcore
