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
#include "engine/fonts/PDCIDFont.h"
#include "engine/fonts/PDFont.h"
#include "engine/fonts/PDStdFontMap.h"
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

// The language whose glyphs a character collection holds, for the installed font that
// stands in for a CID font that is not embedded.
std::string CollectionLanguage(const std::string& ACollection) {
  static constexpr std::pair<const char*, const char*> kLanguages[] = {
      {"Adobe-Japan1", "ja"}, {"Adobe-GB1", "zh-cn"}, {"Adobe-CNS1", "zh-tw"}, {"Adobe-Korea1", "ko"}};
  for (const auto& [collection, language] : kLanguages)
    if (ACollection.starts_with(collection)) return language;
  return {};
}

}  // namespace

void TkxPDImageDevice::UpdateFont(TkxPDState* AState) {
  TkxPDFont* font = AState ? AState->GetFont() : nullptr;
  FSystemFont = nullptr;
  FFontHasProgram = font && (*FCache)->Glyphs.SelectFont(*font, font->GetTag());
  if (font && !FFontHasProgram) SelectSystemFont(*font);
}

void TkxPDImageDevice::SelectSystemFont(TkxPDFont& AFont) {
  std::string name = AFont.GetName().empty() ? AFont.GetEmbeddedFontName() : AFont.GetName();
  // A standard font goes by its own name, whose installed faces match its design.
  if (const TkxStdFontMapEntry* standard = FindStdFontAlias(name)) name = standard->ProperName;
  fonts::TFontRequest request;
  request.Family = FamilyOf(name);
  request.Bold = AFont.IsBold() || Contains(name, "bold") || Contains(name, "black");
  request.Italic = AFont.IsItalic() || Contains(name, "italic") || Contains(name, "oblique");
  request.FixedPitch = AFont.IsFixedWidth();
  if (const auto* cid = dynamic_cast<const TkxPDCIDFont*>(&AFont)) request.Language = CollectionLanguage(cid->GetCollection());
  fonts::TFontMatch match;
  if (!fonts::FindFont(request, match)) return;
  const auto [entry, added] =
      (*FCache)->SystemFonts.try_emplace(match.FileName + "#" + std::to_string(match.FaceIndex), TkxPDRenderCache::TSystemFont{});
  if (added) {
    const auto face = static_cast<uint32_t>(std::max(match.FaceIndex, 0));
    try {
      entry->second.Handler = (*FCache)->SystemEngine.CreateFontFromFile(match.FileName, face);
    } catch (const std::exception&) {
      entry->second.Handler = nullptr;  // an installed file no reader takes draws nothing
    }
    try {
      entry->second.Face = fonts::TFontFace::Load(match.FileName, match.FaceIndex);
    } catch (const std::exception&) {
      entry->second.Face = {};  // its glyphs keep their own widths
    }
  }
  FSystemFont = &entry->second;
}

const TkxGlyphDrawingData* TkxPDImageDevice::SystemGlyph(TkxPDFont& AFont, double& AAdvance) {
  AAdvance = 0;
  if (!FSystemFont || !FSystemFont->Handler) return nullptr;
  kxFontEngine::TkxBaseFontHandler& handler = *FSystemFont->Handler;
  const fonts::TFontFace* face = FSystemFont->Face.Get();
  const double perEm = face && face->Metrics().UnitsPerEm > 0 ? 1000.0 / face->Metrics().UnitsPerEm : 0;
  const TkxShownChar& shown = AFont.GetCurrentChar();
  // By the glyph's name first: the symbol faces that stand in for Symbol and
  // ZapfDingbats name every glyph but give many no Unicode value.
  if (shown.CharName && !shown.CharName->empty())
    if (const TkxGlyphDrawingData* named =
            handler.GetOutlineForGlyphName(*shown.CharName, kGlyphSize, 72, kxFontEngine::TkxFontEncoding::None);
        named && !named->Empty()) {
      if (face) AAdvance = face->AdvanceWidth(face->GlyphIndexByName(*shown.CharName)) * perEm;
      return named;
    }
  std::u16string text;
  const int32_t unicode = AFont.GetUnicode(shown.RawCode, text) && !text.empty() ? text[0] : int32_t(shown.RawCode);
  if (face) AAdvance = face->AdvanceWidth(face->GlyphIndex(static_cast<char32_t>(unicode))) * perEm;
  return handler.GetOutlineForCharCode(unicode, kGlyphSize, 72, kxFontEngine::TkxFontEncoding::Microsoft_Unicode_BMPonly);
}

const gfx::TPath& TkxPDImageDevice::GlyphPath(const TkxGlyphDrawingData& AData) {
  TkxPDRenderCache& cache = **FCache;
  const auto [entry, added] = cache.GlyphPaths.try_emplace(&AData, gfx::TFillMode::Winding);
  if (added) {
    TPathSink sink(entry->second);
    kxFontEngine::DecomposeGlyph(AData, sink);
    cache.PathPoints += static_cast<size_t>(entry->second.GetElementCount());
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
  double narrow = 1;  // an installed glyph wider than the PDF's width is drawn narrower
  if (FFontHasProgram && !font.GetProgramFailed()) {
    data = (*FCache)->Glyphs.GetGlyphOutline(kGlyphSize, 72);
  } else {
    if (FFontHasProgram) {
      // The program failed on an earlier glyph: an installed font stands in.
      FFontHasProgram = false;
      SelectSystemFont(font);
    }
    double advance = 0;
    data = SystemGlyph(font, advance);
    const double width = font.GetCurrentChar().Dx * 1000;
    if (advance > 0 && width > 0 && width < advance) narrow = width / advance;
  }
  if (!data) return;
  const gfx::TPath& glyph = GlyphPath(*data);
  if (glyph.IsEmpty()) return;
  const double size = AState->GetFontSize() / kGlyphSize;
  const TkxPDMatrix& tm = AState->GetTextMatrix();
  // Glyph space (y down) to text space, then the text matrix.
  const gfx::TMatrix glyphToUser = gfx::TMatrix{size * AState->GetHorizScaling() * narrow, 0, 0, -size, X,
                                                Y + AState->GetRise()}
                                       .Then({tm.GetM11(), tm.GetM12(), tm.GetM21(), tm.GetM22(), tm.GetDx(), tm.GetDy()});
  UseUserSpace(*AState);
  const bool fills = mode == 0 || mode == 2 || mode == 4 || mode == 6;
  const bool strokes = mode == 1 || mode == 2 || mode == 5 || mode == 6;
  if (fills) {
    if (TkxPDPattern* pattern = PatternOf(AState->GetFillColorSpace(), AState->GetFillPattern()))
      PaintPattern(*AState, pattern, glyph.Transformed(glyphToUser));
    else
      FGraphics->FillGlyph(&glyph, glyph, FFillColor, glyphToUser);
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
