#include "engine/fonts/kxShaping.h"

#include <algorithm>
#include <map>

#include "engine/fonts/FontProcessor.h"
#include "platform/fonts/FontFace.h"
#include "platform/fonts/FontFallback.h"
#include "platform/fonts/TextItemizer.h"
#include "platform/fonts/TextShaper.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore {

namespace {

// Screen pixels of the shaping size per font unit's em: 1000 points at 96 per inch.
constexpr double cShapingPixelsPerEm = kxShapingFontSize * kxScreenPixelsPerInch / 72.0;

// A face that shapes part of the text, with the name its glyphs report.
struct TShapingFont {
  rtl::RefPtr<fonts::TFontFace> Face;
  std::shared_ptr<const TkxGlyphFont> Info;
};

TShapingFont MakeShapingFont(rtl::RefPtr<fonts::TFontFace> AFace, std::string AName) {
  TShapingFont font;
  if (AFace)
    font.Info = std::make_shared<const TkxGlyphFont>(TkxGlyphFont{std::move(AName), AFace->FileName(), AFace->FaceIndex()});
  font.Face = std::move(AFace);
  return font;
}

// A piece of an item shaped with one font, in logical order within the item.
struct TSegment {
  size_t Start = 0, Length = 0;
  const TShapingFont* Font = nullptr;
  std::vector<fonts::TShapedGlyph> Glyphs;
};

struct TRun {
  std::u16string Text;
  bool Complex = false;
  TkxGlyphInfoList Glyphs;
};

// The code points of a range that need a glyph: controls and ignorables never do.
std::u32string VisibleCodePoints(std::u16string_view AText, size_t AStart, size_t ALength) {
  std::u32string result;
  for (size_t i = AStart; i < AStart + ALength;) {
    const char32_t c = fonts::NextCodePoint(AText, i);
    if (!fonts::IsInvisibleCodePoint(c)) result.push_back(c);
  }
  return result;
}

// A glyph 0 shown for a visible character: the font lacks what the text needs.
bool MissesGlyphs(const std::vector<fonts::TShapedGlyph>& AGlyphs, std::u16string_view AText) {
  for (const fonts::TShapedGlyph& g : AGlyphs) {
    if (g.Glyph != 0) continue;
    size_t at = g.Cluster;
    if (at < AText.size() && !fonts::IsInvisibleCodePoint(fonts::NextCodePoint(AText, at))) return true;
  }
  return false;
}

class TShaper {
public:
  TShaper(std::u16string_view AText, TShapingFont ARequested) : FText(AText), FRequested(std::move(ARequested)) {}

  // The item's segments in visual order.
  std::vector<TSegment> ShapeItem(const fonts::TTextItem& AItem) {
    std::vector<TSegment> segments;
    // A font whose Unicode cmap lacks a character cannot show the item: it is not shaped.
    // (HarfBuzz maps text onto a symbol font's own cmap, which the Unicode map misses.)
    const std::u32string needed = VisibleCodePoints(FText, AItem.Start, AItem.Length);
    const bool covered = FRequested.Face->Metrics().Symbolic || std::all_of(needed.begin(), needed.end(),
                                     [this](char32_t c) { return FRequested.Face->GlyphIndex(c) != 0; });
    TSegment whole{AItem.Start, AItem.Length, &FRequested, {}};
    if (covered) Shape(whole, AItem);
    if (covered && !MissesGlyphs(whole.Glyphs, FText)) {
      segments.push_back(std::move(whole));
      return segments;
    }
    // The first installed font, in list order, that shows the whole item.
    const fonts::TInstalledFonts& installed = fonts::TInstalledFonts::Get();
    for (size_t i = installed.NextCovering(0, needed); i < installed.Count(); i = installed.NextCovering(i + 1, needed)) {
      const TShapingFont* font = Fallback(i);
      if (!font) continue;
      TSegment candidate{AItem.Start, AItem.Length, font, {}};
      Shape(candidate, AItem);
      if (!MissesGlyphs(candidate.Glyphs, FText)) {
        segments.push_back(std::move(candidate));
        return segments;
      }
    }
    segments = SplitByFont(AItem);
    if (AItem.RightToLeft()) std::reverse(segments.begin(), segments.end());
    return segments;
  }

private:
  void Shape(TSegment& ASegment, const fonts::TTextItem& AItem) {
    fonts::ShapeText(*ASegment.Font->Face, FText, ASegment.Start, ASegment.Length, AItem.RightToLeft(), AItem.Script,
                     ASegment.Glyphs);
  }

  const TShapingFont* Fallback(size_t AIndex) {
    if (auto it = FFallbacks.find(AIndex); it != FFallbacks.end()) return it->second.Face ? &it->second : nullptr;
    const fonts::TInstalledFont& entry = fonts::TInstalledFonts::Get()[AIndex];
    rtl::RefPtr<fonts::TFontFace> face = fonts::SharedFace(entry.FileName, entry.FaceIndex);
    if (face && !face->IsSfnt()) face = {};
    TShapingFont& font = FFallbacks[AIndex] = MakeShapingFont(std::move(face), entry.Family);
    return font.Face ? &font : nullptr;
  }

  // The font for one character: the requested one when it has the glyph, else the first
  // installed font that has it, else the requested one after all (its missing glyph).
  const TShapingFont* FontFor(char32_t ACodePoint) {
    if (FRequested.Face->GlyphIndex(ACodePoint) != 0) return &FRequested;
    const fonts::TInstalledFonts& installed = fonts::TInstalledFonts::Get();
    const std::u32string one(1, ACodePoint);
    for (size_t i = installed.NextCovering(0, one); i < installed.Count(); i = installed.NextCovering(i + 1, one))
      if (const TShapingFont* font = Fallback(i)) return font;
    return &FRequested;
  }

  // Segments of the characters that share a font; marks and invisible characters stay
  // with the character before them.
  std::vector<TSegment> SplitByFont(const fonts::TTextItem& AItem) {
    std::vector<TSegment> segments;
    for (size_t i = AItem.Start; i < AItem.Start + AItem.Length;) {
      const size_t at = i;
      const char32_t c = fonts::NextCodePoint(FText, i);
      const bool follows = fonts::IsMarkCodePoint(c) || fonts::IsInvisibleCodePoint(c);
      const TShapingFont* font = follows && !segments.empty() ? segments.back().Font : FontFor(c);
      if (segments.empty() || segments.back().Font != font) segments.push_back(TSegment{at, 0, font, {}});
      segments.back().Length = i - segments.back().Start;
    }
    for (TSegment& s : segments) Shape(s, AItem);
    return segments;
  }

  std::u16string_view FText;
  TShapingFont FRequested;
  std::map<size_t, TShapingFont> FFallbacks;
};

// The glyph infos of a segment, clusters counted from the segment's start.
void AddGlyphs(std::u16string_view AText, const TSegment& ASegment, int32_t& APosition, TkxGlyphInfoList& AGlyphs) {
  const fonts::TFontFace& face = *ASegment.Font->Face;
  const double unitsPerEm = face.Metrics().UnitsPerEm;
  const double toPixels = cShapingPixelsPerEm / unitsPerEm;
  const double toGlyphSpace = 1000.0 / unitsPerEm;
  // A cluster runs to the next higher cluster value of the segment, or to its end.
  std::vector<uint32_t> clusters;
  clusters.reserve(ASegment.Glyphs.size());
  for (const fonts::TShapedGlyph& g : ASegment.Glyphs) clusters.push_back(g.Cluster);
  std::sort(clusters.begin(), clusters.end());
  clusters.erase(std::unique(clusters.begin(), clusters.end()), clusters.end());
  const size_t end = ASegment.Start + ASegment.Length;
  uint32_t previousCluster = UINT32_MAX;
  for (const fonts::TShapedGlyph& g : ASegment.Glyphs) {
    // Line breaks, tabs and other controls have no glyph and show nothing.
    size_t at = g.Cluster;
    if (g.Glyph == 0 && at < AText.size() && fonts::IsInvisibleCodePoint(fonts::NextCodePoint(AText, at))) continue;
    const auto next = std::upper_bound(clusters.begin(), clusters.end(), g.Cluster);
    const size_t clusterEnd = next == clusters.end() ? end : *next;
    int32_t bearing = 0, width = 0;
    fonts::GlyphInkExtents(face, g.Glyph, bearing, width);
    const auto advance = static_cast<int32_t>(rtl::PascalRound(g.XAdvance * toPixels));
    TkxABC abc;
    abc.abcA = static_cast<int32_t>(rtl::PascalRound(bearing * toPixels));
    abc.abcB = static_cast<uint32_t>(std::max<int64_t>(rtl::PascalRound(width * toPixels), 0));
    abc.abcC = advance - abc.abcA - static_cast<int32_t>(abc.abcB);
    TkxGlyphInfo& info = AGlyphs.emplace_back(static_cast<uint16_t>(g.Glyph), advance, abc, APosition++, ASegment.Font->Info);
    info.SetClusterInfo(static_cast<int32_t>(g.Cluster - ASegment.Start), static_cast<int32_t>(clusterEnd - g.Cluster),
                        g.Cluster != previousCluster);
    info.SetPlacement(g.XAdvance * toGlyphSpace, g.XOffset * toGlyphSpace, g.YOffset * toGlyphSpace);
    previousCluster = g.Cluster;
  }
}

}  // namespace

bool TkxGlyphInfo::ZeroGlyphs(const TkxWordArray& AGlyphs, int32_t AHigh, int32_t ACount) {
  const auto n = std::min<int64_t>({ACount, int64_t{AHigh} + 1, static_cast<int64_t>(AGlyphs.size())});
  for (int64_t i = 0; i < n; ++i)
    if (AGlyphs[static_cast<size_t>(i)] == 0) return true;
  return false;
}

std::unique_ptr<TkxFont> TkxGlyphInfo::GetNextFont(const TkxFont& AFont, int32_t& AIndex) {
  const fonts::TInstalledFonts& installed = fonts::TInstalledFonts::Get();
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= installed.Count()) return nullptr;
  auto font = std::make_unique<TkxFont>();
  font->SetName(installed[static_cast<size_t>(AIndex)].Family);
  font->SetSize(AFont.GetSize());
  ++AIndex;
  return font;
}

void TkxGlyphInfo::StringAnalyze(std::u16string_view AText, const TkxFont& AFont,
                                 const TkxScriptRunCallback& ACallback) {
  if (AText.empty() || !ACallback) return;
  int32_t error = 0;
  TShapingFont requested = MakeShapingFont(TkxFontProcessor::FaceOf(AFont, error), AFont.GetName());
  if (!requested.Face || !requested.Face->IsSfnt()) return;

  std::vector<fonts::TTextItem> items;
  std::vector<size_t> visual;
  fonts::ItemizeText(AText, items, visual);
  TShaper shaper(AText, std::move(requested));
  // Every run is shaped before the first is reported, so that the count is known and the
  // last run always carries the last index.
  std::vector<TRun> runs;
  int32_t position = 0;
  for (size_t v : visual) {
    const fonts::TTextItem& item = items[v];
    for (TSegment& segment : shaper.ShapeItem(item)) {
      TRun& run = runs.emplace_back();
      run.Text.assign(AText.substr(segment.Start, segment.Length));
      run.Complex = item.Complex;
      run.Glyphs.reserve(segment.Glyphs.size());
      AddGlyphs(AText, segment, position, run.Glyphs);
    }
  }
  const auto count = static_cast<int32_t>(runs.size());
  for (int32_t i = 0; i < count; ++i) {
    TRun& run = runs[static_cast<size_t>(i)];
    ACallback(run.Text, i, count, run.Complex, run.Glyphs);
  }
}

}  // namespace pdcore
