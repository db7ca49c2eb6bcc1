// The content writer's text: simple-font text objects per line (per character when
// vertical, turned for an angle), clipped text, and shaped Unicode text shown in
// composite fonts with its glyphs' exact advances and mark offsets.
#include <cmath>
#include <numbers>

#include "engine/content/PDContentStream.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDResource.h"
#include "engine/fonts/FontProcessor.h"
#include "engine/fonts/PD8bitFont.h"
#include "engine/fonts/PDCIDFont.h"
#include "engine/fonts/PDTextMeasure.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/kxMethods.h"

namespace pdcore {

namespace {

// Of the font size: how far the first baseline lies below the given top.
constexpr double kSimpleBaseline = 0.75;
// A tab is widened by this fixed amount wherever it stands in the line; there are no tab stops.
constexpr int32_t kTabBlanks = 8;

std::string Num(double AValue) { return FloatToStringLocale(AValue); }
// Three decimals serve the text matrix: 30 degrees is written with 0.866 and 0.500.
std::string Fixed3(double AValue) { return FloatToStrFLocale(AValue, rtl::ffFixed, 15, 3); }
std::string Fixed8(double AValue) { return FloatToStrFLocale(AValue, rtl::ffFixed, 15, 8); }
std::string Ansi(const std::u16string& AText) { return WideStringToStringEx(AText, 1252); }
double Radians(int32_t ADegrees) { return ADegrees * std::numbers::pi / 180.0; }
// Whole turns such as 360 or -720 count as not turned and take the straight layout, while -90
// leaves -90 and counts as turned.
bool Angled(int32_t AAngle) { return AAngle % 360 != 0; }

// The tag goes through the name encoding because some characters may stand in a PDF name only in
// escaped form.
std::string FontLine(const std::string& ATag, int32_t ASize) {
  return "/" + TkxPDName::GetEncodedName(ATag) + " " + IntegerToString(ASize) + " Tf\r\n";
}

// Spacing, scaling and leading outlast a text object in PDF, so they are all set again here;
// otherwise values left by earlier content would shape this text.
std::string TextState(double ACharSpacing, const std::string& ATag, int32_t ASize) {
  return Fixed8(ACharSpacing) + " Tc\r\n0 Tw 100 Tz " + IntegerToString(ASize) + " TL\r\n" + FontLine(ATag, ASize);
}

// AAngle is in radians and turns anticlockwise. The six numbers are a full matrix including the
// position, so no Td is needed: 90 degrees gives 0 1 -1 0 and then AX AY.
std::string TurnedMatrix(double AAngle, double AX, double AY) {
  return Fixed3(std::cos(AAngle)) + " " + Fixed3(std::sin(AAngle)) + " " + Fixed3(-std::sin(AAngle)) + " " +
         Fixed3(std::cos(AAngle)) + " " + Fixed3(AX) + " " + Fixed3(AY) + " Tm\r\n";
}

// The clip of a clipped text object: x, y, width and height of the rectangle.
std::string ClipText(const TkxPDRect* AClip) {
  // Without a clip no "q" is opened, so the caller must then leave out the matching "Q" as well.
  if (!AClip) return std::string();
  // Taking the smaller values lets the corners come in either order: (100, 700) and (50, 650) give
  // 50 650 50 50.
  const double x = std::min(AClip->GetLeft(), AClip->GetRight());
  const double y = std::min(AClip->GetTop(), AClip->GetBottom());
  return "q " + Num(x) + " " + Num(y) + " " + Num(std::fabs(AClip->GetRight() - AClip->GetLeft())) + " " +
         Num(std::fabs(AClip->GetBottom() - AClip->GetTop())) + " re W n\r\n";
}

}  // namespace

// Splits AText into lines escaped for a PDF literal string and returns them joined without breaks.
// ALines is added to and ALineCount is counted up, neither is reset, so callers pass an empty list
// and zero.
std::u16string TkxPDContentStream::StringToEscapeWideString(const std::u16string& AText, int32_t& ALineCount,
                                                            std::vector<std::u16string>& ALines) {
  std::u16string line, all;
  auto endLine = [&] {
    // The line must be joined to the whole before it is moved into the list, as the move leaves
    // its content unspecified; the clear then makes it usable again.
    all += line;
    ALines.push_back(std::move(line));
    line.clear();
    ++ALineCount;
  };
  for (size_t i = 0; i < AText.size(); ++i) {
    const char16_t c = AText[i];
    switch (c) {
      // Backspace and form feed have nothing to show and are dropped without ending the line.
      case 8:
      case 12:
        break;
      case 9: line.append(kTabBlanks, u' '); break;
      case 10: endLine(); break;
      case 13:
        // A CR before an LF leaves the break to the LF, so "a", CR, LF, "b" gives two lines and
        // not three. A CR alone ends the line itself.
        if (i + 1 >= AText.size() || AText[i + 1] != 10) endLine();
        break;
      // Parentheses delimit a literal string and the backslash escapes in it, so all three need a
      // backslash in front to be shown.
      case u'(': line += u"\\("; break;
      case u')': line += u"\\)"; break;
      case u'\\': line += u"\\\\"; break;
      default: line += c; break;
    }
  }
  // The last line has no break of its own. This call also means that ALines gains at least one
  // entry, an empty one for empty text, on which the vertical layout relies when it takes the
  // front.
  endLine();
  return all;
}

// Returns the operators to write before the text. On an unturned page the point itself is adjusted
// and nothing is opened; on a turned page the point stays as given and a "q" is opened, which the
// caller must close after its last text object.
std::string TkxPDContentStream::OpenPlacement(double& AX, double& AY) const {
  if (PageRotation() == 0) {
    TranslateXY(AX, AY);
    return std::string();
  }
  // Written in the coordinates of the page as shown, inside a state of its own, so the
  // turn ends with the text.
  double ox = 0, oy = 0;
  PageToUser(ox, oy);
  return "q\r\n" + RotationPrefix(ox, oy);
}

// Strokes the underline and the strike-out as plain horizontal lines from AX over AWidth, with AY
// as the baseline. The offsets come from the measure and are added to AY, so a negative one lies
// below the baseline.
std::string TkxPDContentStream::Decorations(const TkxFont& AFont, const TkxTextMeasure& AMeasure, double AX,
                                            double AY, double AWidth) const {
  std::string out;
  const double t = AMeasure.UnderlineThickness();
  auto line = [&](double AOffset) {
    // TColor keeps red in its lowest byte, so 0x0000FF is passed on as 255, 0, 0.
    const TColor color = AFont.GetColor();
    out += ColorToPDFColor(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF) + " RG\r\n" + Num(t) + " w\r\n" +
           Num(AX) + " " + Num(AY + AOffset) + " m\r\n" + Num(AX + AWidth) + " " + Num(AY + AOffset) + " l\r\nS\r\n";
  };
  // The underline's position is its middle; the pen is as thick as the font says.
  if (AFont.GetStyle().Contains(fsUnderline)) line(AMeasure.UnderlinePosition());
  if (AFont.GetStyle().Contains(fsStrikeOut)) line(AMeasure.StrikeOutPosition());
  return out;
}

// ---- Font resources

std::string TkxPDContentStream::SimpleFontResource(TkxPD8bitFont& AFont) {
  auto* page = dynamic_cast<TkxPDPage*>(FParentElement);
  TkxPDResource* resources = page ? page->GetOrCreateResource() : nullptr;
  // An empty result tells WriteSimpleText to write nothing at all.
  if (!resources || AFont.GetName().empty()) return std::string();
  // The font of an earlier call on this stream serves again under its own name; a
  // font read back from its dictionary may not be recognised by the checks below.
  if (TkxPDDictionary* own = AFont.GetFontDict(); own && !AFont.GetTag().empty())
    if (TkxPDFont* listed = resources->LookUpFont(AFont.GetTag()); listed && listed->GetFontDict() == own)
      return AFont.GetTag();
  // A font this writer made before (same standard name, encoding and program) serves
  // again; fonts the file brought with it are never changed.
  auto reusable = [&](TkxPDFont* AFound) {
    TkxPDDictionary* dict = AFound ? AFound->GetFontDict() : nullptr;
    if (!dict || AFound->IsCIDFont() || AFound->GetFontType() != TrueType) return false;
    // An /Encoding given as a dictionary fails this cast, so such a font is turned down and not
    // taken for one with a plain named encoding.
    auto* enc = dynamic_cast<TkxPDName*>(dict->LookUp("Encoding"));
    auto* widths = LookUpArray(dict, "Widths");
    // The embedded program must match in both directions: a font without one cannot serve text
    // that is to embed it, nor the other way round.
    return enc && enc->GetValue() == AFont.GetWrittenEncodingName() && widths && widths->GetLength() == 224 &&
           AFound->HasEmbeddedProgram() == AFont.WritesProgram();
  };
  auto* doc = dynamic_cast<TkxPDDocument*>(FParentDoc);
  // A dictionary made earlier for the same description, on any page.
  TkxPDBaseDoc* base = doc ? doc->GetBaseDoc() : nullptr;
  // An empty key marks a font that must not be shared, so both the look-up below and the storing
  // at the end skip it.
  const std::string key = WrittenFontKey(AFont);
  if (base && !key.empty())
    if (TkxPDDictionary* dict = base->GetSharedFontDict(key)) return ResourceNameFor(*page, *resources, AFont, *dict);
  // Looks only at the font the page gives for this name; when that one is not reusable, the page
  // counts as having none.
  auto search = [&](TkxPDPage* APage) -> TkxPDFont* {
    TkxPDResource* r = APage ? APage->GetResource() : nullptr;
    TkxPDFont* found = r ? r->GetFontByName(AFont.GetName()) : nullptr;
    return reusable(found) ? found : nullptr;
  };
  TkxPDFont* found = search(page);
  // Pages are numbered from 1. The other pages are tried only after the stream's own page has
  // failed, and the walk stops at the first match.
  for (int32_t i = 1; !found && doc && i <= doc->GetPageCount(); ++i)
    if (TkxPDPage* other = doc->GetPage(i); other != page) found = search(other);
  if (found) {
    if (!resources->LookUpFont(found->GetTag())) page->AddResource(resFont, found->GetTag(), found->GetFontDict());
    return found->GetTag();
  }
  const std::string name = resources->GetResourceName(resFont);
  // The font keeps the resource name as its tag, which lets the check at the top find it again on
  // the next call.
  AFont.SetTag(name);
  AFont.CreateFontDict();
  if (TkxPDDictionary* dict = AFont.GetFontDict()) {
    page->AddResource(resFont, name, dict);
    // Stored under its key, the dictionary serves later calls from any page, which then skip the
    // page search above.
    if (base && !key.empty()) base->ShareFontDict(key, *dict);
  }
  return name;
}

// Fonts with a program of their own are never shared: the program may differ.
std::string TkxPDContentStream::WrittenFontKey(const TkxPD8bitFont& AFont) const {
  const TkxFont& d = AFont.GetFontDescription();
  if (d.GetStream() || !d.GetFileName().empty()) return std::string();
  // Installed programs are embedded when the document says so.
  auto* doc = dynamic_cast<TkxPDDocument*>(FParentDoc);
  // The zero characters keep the parts from running together. The closing "e" gives an embedding
  // document other keys, so a dictionary made while EmbedFonts was off is not served once it is
  // on.
  return std::string("writer") + '\0' + WrittenFontDictKey(d) + '\0' + (doc && doc->EmbedFonts ? "e" : "");
}

// The name under which the page lists ADict: the font's own tag when the page lists it
// there already, else the name the page gives it.
std::string TkxPDContentStream::ResourceNameFor(TkxPDPage& APage, TkxPDResource& AResources, TkxPD8bitFont& AFont,
                                                TkxPDDictionary& ADict) {
  if (!AFont.GetTag().empty())
    if (TkxPDFont* listed = AResources.LookUpFont(AFont.GetTag()); listed && listed->GetFontDict() == &ADict)
      return AFont.GetTag();
  const std::string name = AResources.GetResourceName(resFont);
  APage.AddResource(resFont, name, &ADict);
  // With the tag set to this page's name, the next call for the same page and dictionary returns
  // at the check above and adds no second entry.
  AFont.SetTag(name);
  return name;
}

// Finds or makes the page's composite font for AFont and puts its resource name in AName. The
// result can be another object than AFont, so the caller must encode its glyphs with the returned
// font. On null, AName must not be used.
TkxPDCIDFont* TkxPDContentStream::CompositeFontResource(TkxPDCIDFont& AFont, std::string& AName) {
  auto* page = dynamic_cast<TkxPDPage*>(FParentElement);
  TkxPDResource* resources = page ? page->GetOrCreateResource() : nullptr;
  if (!resources || AFont.GetName().empty()) return nullptr;
  auto* doc = dynamic_cast<TkxPDDocument*>(FParentDoc);
  auto search = [&](TkxPDPage* APage) -> TkxPDFont* {
    TkxPDResource* r = APage ? APage->GetResource() : nullptr;
    TkxPDFont* found = r ? r->GetFontByName(AFont.GetName()) : nullptr;
    // Only a composite font of this writer: a Type 0 font over the program's indices.
    auto* cid = dynamic_cast<TkxPDCIDFont*>(found);
    TkxPDDictionary* dict = cid ? cid->GetFontDict() : nullptr;
    auto* encoding = dict ? dynamic_cast<TkxPDName*>(dict->LookUp("Encoding")) : nullptr;
    // All conditions are needed because the text is written as glyph codes: another encoding would
    // read them differently, and without an embedded program they would not point into a known
    // font.
    return encoding && encoding->GetValue() == "Identity-H" && cid->HasEmbeddedProgram() ? found : nullptr;
  };
  TkxPDFont* found = search(page);
  for (int32_t i = 1; !found && doc && i <= doc->GetPageCount(); ++i)
    if (TkxPDPage* other = doc->GetPage(i); other != page) found = search(other);
  if (found) {
    AName = found->GetTag();
    if (!resources->LookUpFont(AName)) page->AddResource(resFont, AName, found->GetFontDict());
  } else {
    AName = resources->GetResourceName(resFont);
    AFont.SetTag(AName);
    AFont.CreateFontDict();
    TkxPDDictionary* dict = AFont.GetFontDict();
    // Leaves before AddResource, so the page never lists a name without a dictionary.
    if (!dict) return nullptr;
    page->AddResource(resFont, AName, dict);
  }
  // Looked up again so that the result is the font as this page lists it, even when it was found
  // on another page. The cast gives null when the name belongs to a font of another kind.
  return dynamic_cast<TkxPDCIDFont*>(resources->LookUpFont(AName));
}

// ---- Simple fonts

void TkxPDContentStream::TextOut(const std::u16string& AText, const TkxFont& AFont, double AX, double AY,
                                 TkxWritingMode AWritingMode, int32_t AAngle) {
  // Both overloads share one path; the null rectangle means unclipped text.
  WriteSimpleText(AText, AFont, AX, AY, nullptr, AWritingMode, AAngle);
}

void TkxPDContentStream::TextOut(const std::u16string& AText, const TkxFont& AFont, double AX, double AY,
                                 const TkxPDRect& AClipRect, TkxWritingMode AWritingMode, int32_t AAngle) {
  WriteSimpleText(AText, AFont, AX, AY, &AClipRect, AWritingMode, AAngle);
}

// Gathers all operators in one string and hands it to WriteText at the end, so an early return
// leaves the content untouched. Vertical writing is tested first, then a turned angle, then the
// straight layout.
void TkxPDContentStream::WriteSimpleText(const std::u16string& AText, const TkxFont& AFont, double AX, double AY,
                                         const TkxPDRect* AClipRect, TkxWritingMode AWritingMode, int32_t AAngle) {
  auto* page = dynamic_cast<TkxPDPage*>(FParentElement);
  if (!page) return;
  // The reference points into FSimpleWritingFonts, whose entries a later call may clear, so it
  // must not be kept beyond this call. The measure below belongs to the same font.
  TkxPD8bitFont& font = SimpleWritingFont(AFont);
  const TkxTextMeasure& measure = font.GetWritingMeasure();
  const std::string tag = SimpleFontResource(font);
  if (tag.empty()) return;
  const int32_t s = AFont.GetSize();
  const double h = measure.Height();
  const double a = Radians(AAngle);

  // The first baseline, then the page's turn. A clip rectangle is turned with the
  // text: on a turned page it is given in the shown page's coordinates as well.
  double x = AX, y = AY;
  std::string out = OpenPlacement(x, y);
  std::unique_ptr<TkxPDRect> clip;
  if (AClipRect) {
    double x1 = AClipRect->GetLeft(), y1 = AClipRect->GetTop(), x2 = AClipRect->GetRight(),
           y2 = AClipRect->GetBottom();
    // On an unturned page the corners take the same TranslateXY as the starting point does in
    // OpenPlacement, which keeps clip and text together.
    if (PageRotation() == 0) {
      TranslateXY(x1, y1);
      TranslateXY(x2, y2);
    }
    clip = std::make_unique<TkxPDRect>(x1, y1, x2, y2);
  }
  const std::string clipText = ClipText(clip.get());
  // Each clipped object opens its own "q" in clipText, so each closes it here. The "Q" for a
  // turned page is separate and comes once at the end.
  const std::string closing = clip ? "ET Q\r\n" : "ET\r\n";

  std::vector<std::u16string> lines;
  int32_t count = 0;
  StringToEscapeWideString(AText, count, lines);
  // Td counts from the origin in a fresh text object, so the position given is absolute and does
  // not build on the object before.
  auto simpleObject = [&](const std::u16string& ALine, double AObjX, double AObjY, double ASpacing) {
    return clipText + "BT\r\n" + TextState(ASpacing, tag, s) + Num(AObjX) + " " + Num(AObjY) + " Td\r\n(" +
           Ansi(ALine) + ") Tj\r\n" + closing;
  };

  if (AWritingMode == wmVertical) {
    // One object per character, each below the one before (along the angle).
    y -= kSimpleBaseline * s;
    // Walks the raw text, not the escaped lines, so that an escape pair is never split over two
    // objects.
    for (char16_t c : AText) {
      // Line breaks are skipped without moving the pen: the characters of all lines follow each
      // other in one column.
      if (c == 10 || c == 13) continue;
      std::vector<std::u16string> one;
      int32_t n = 0;
      StringToEscapeWideString(std::u16string(1, c), n, one);
      out += simpleObject(one.front(), x, y, 0);
      // Blanks get no underline or strike-out here; they only move the pen.
      if (c != u' ') out += Decorations(AFont, measure, x, y, font.GetWidth(Ansi(std::u16string(1, c))));
      // At angle 0 the step is straight down by the measured height; at 90 degrees it goes to the
      // right.
      x += h * std::sin(a);
      y -= h * std::cos(a);
    }
  } else if (Angled(AAngle)) {
    // Turned about the text's top-left corner; one object per line.
    double bx = x + kSimpleBaseline * s * std::sin(a), by = y - kSimpleBaseline * s * std::cos(a);
    for (const std::u16string& line : lines) {
      out += clipText + "BT\r\n" + FontLine(tag, s) + TurnedMatrix(a, bx, by) + "(" + Ansi(line) + ") Tj\r\n" + closing;
      // The next line lies at a right angle to the baseline: at 90 degrees the text runs upwards
      // and its next line stands h to the right.
      bx += h * std::sin(a);
      by -= h * std::cos(a);
    }
  } else {
    y -= kSimpleBaseline * s;
    for (size_t i = 0; i < lines.size(); ++i) {
      // Straight lines step by the font size and not by the measured height. With size 12 and a
      // top of 700 the baselines are 691, 679 and so on.
      if (i > 0) y -= s;
      // Measured unescaped: the backslashes are not shown.
      std::u16string shown;
      for (size_t k = 0; k < lines[i].size(); ++k) {
        // Each backslash in an escaped line starts a pair, so dropping it and keeping what follows
        // turns \( back into ( and a double backslash into one.
        if (lines[i][k] == u'\\' && k + 1 < lines[i].size()) ++k;
        shown += lines[i][k];
      }
      const std::string bytes = Ansi(shown);
      out += simpleObject(lines[i], x, y, font.GetPDFCharSpacing(bytes));
      // An empty line has no width to underline, but it has still moved the baseline down.
      if (!shown.empty()) out += Decorations(AFont, measure, x, y, font.GetWidth(bytes));
    }
  }
  // Closes the "q" that OpenPlacement opened under the same condition; the two tests must stay
  // alike or the graphics states no longer balance.
  if (PageRotation() != 0) out += "Q\r\n";
  WriteText(out);
}

// ---- Shaped text

void TkxPDContentStream::UniCodeTextOut(const std::u16string& AText, TkxFont& AFont, double AX, double AY,
                                        TkxWritingMode AWritingMode, int32_t AAngle) {
  // The members carry the pen, the font and the gathered glyphs from one callback to the next.
  // Both buffers are emptied first so that nothing from an earlier call is shown here.
  Fx = AX;
  Fy = AY;
  FWritingMode = AWritingMode;
  FAngle = AAngle;
  FFont = &AFont;
  FSameFontText.clear();
  FTempGlyphInfoList.clear();
  TkxGlyphInfo::StringAnalyze(AText, AFont,
                              [this](const std::u16string& ARunText, int32_t AIndex, int32_t ACount, bool AComplex,
                                     TkxGlyphInfoList& AGlyphs) {
                                CallMeForScript(ARunText, AIndex, ACount, AComplex, AGlyphs);
                              });
  // The font belongs to the caller, so the pointer is dropped once the analysis is done;
  // CallMeForScript does nothing while it is null.
  FFont = nullptr;
}

// Receives the runs one by one and joins neighbours that use the same font program, so they are
// written by one TextOutEx call. A change of program or the last run writes out what was gathered.
void TkxPDContentStream::CallMeForScript(const std::u16string& AText, int32_t ARunIndex, int32_t ARunCount,
                                         bool AIsComplex, std::vector<TkxGlyphInfo>& AGlyphs) {
  if (!FFont) return;
  if (!AGlyphs.empty()) {
    const TkxGlyphInfo& first = AGlyphs.front();
    // The name alone is not enough: two files can hold fonts of the same name, and one file can
    // hold several faces.
    const bool sameProgram = !FTempGlyphInfoList.empty() &&
                             FTempGlyphInfoList.front().GetFontName() == first.GetFontName() &&
                             FTempGlyphInfoList.front().GetFontFileName() == first.GetFontFileName() &&
                             FTempGlyphInfoList.front().GetFaceIndex() == first.GetFaceIndex();
    // This must come before the new run is added, as the flush writes everything gathered under
    // the font of its first glyph.
    if (!FTempGlyphInfoList.empty() && !sameProgram) FlushSameFontText(AIsComplex);
    // The clusters index the joined text.
    const int32_t shift = static_cast<int32_t>(FSameFontText.size());
    FSameFontText += AText;
    for (TkxGlyphInfo& glyph : AGlyphs) {
      // With five units gathered before, cluster 0 of the new run becomes 5. TextOutEx needs these
      // joined positions to tell on which line a glyph stands.
      glyph.SetCluster(glyph.GetCluster() + shift);
      FTempGlyphInfoList.push_back(std::move(glyph));
    }
    AGlyphs.clear();
  }
  // Tested even for a run without glyphs, since the text gathered before it would otherwise never
  // be written.
  if (ARunIndex == ARunCount - 1) FlushSameFontText(AIsComplex);
}

void TkxPDContentStream::FlushSameFontText(bool AIsComplex) {
  if (FTempGlyphInfoList.empty() || !FFont) {
    FSameFontText.clear();
    FTempGlyphInfoList.clear();
    return;
  }
  // This renames the font that the caller passed to UniCodeTextOut, and the name is not put back
  // afterwards.
  FFont->SetName(FTempGlyphInfoList.front().GetFontName());
  TextOutEx(FSameFontText, *FFont, Fx, Fy, AIsComplex, FTempGlyphInfoList, FWritingMode, FAngle);
  // The pen moves by the glyphs' own advances (a ligature or a joined form is not as
  // wide as its characters), of the last line when the text has several.
  double advance = 0;
  for (const TkxGlyphInfo& glyph : FTempGlyphInfoList) advance += glyph.GetAdvance();
  // Advances are in thousandths of the font size: 500 and 250 at size 12 move the pen by 9.
  const double w = advance * FFont->GetSize() / 1000.0;
  const double a = Radians(FAngle);
  if (FWritingMode == wmVertical) {
    Fy -= w;
  } else {
    Fx += w * std::cos(a);
    Fy += w * std::sin(a);
  }
  // With both buffers empty, the clusters of the next program's first run start again from 0.
  FSameFontText.clear();
  FTempGlyphInfoList.clear();
}

// Keeps one font for each name, size, style and encoding, so its measure and tag serve again.
// Colour is not compared because Decorations reads it from the caller's font.
TkxPD8bitFont& TkxPDContentStream::SimpleWritingFont(const TkxFont& AFont) {
  const bool ownProgram = AFont.GetStream() || !AFont.GetFileName().empty();
  for (const auto& font : FSimpleWritingFonts) {
    const TkxFont& d = font->GetFontDescription();
    if (!ownProgram && d.GetName() == AFont.GetName() && d.GetSize() == AFont.GetSize() &&
        d.GetStyle() == AFont.GetStyle() && d.GetEncoding() == AFont.GetEncoding())
      return *font;
  }
  auto* page = dynamic_cast<TkxPDPage*>(FParentElement);
  auto font = std::make_shared<TkxPD8bitFont>(FParentDoc, page ? page->GetOrCreateResource() : nullptr, AFont);
  // A font with a program of its own is made for each call: the program may differ.
  if (ownProgram) FSimpleWritingFonts.clear();
  // The list holds shared pointers, so references to fonts stay valid when it grows.
  FSimpleWritingFonts.push_back(font);
  return *font;
}

TkxPDCIDFont& TkxPDContentStream::WritingFont(const TkxFont& AFont, const std::string& AFileName,
                                              int32_t AFaceIndex) {
  for (const auto& font : FWritingFonts) {
    const TkxTextMeasure* m = font->GetMeasure();
    // The file and face identify the program; the name counts only when there is no file name.
    // Size is compared too because the measure belongs to one size.
    if (m && m->GetSize() == AFont.GetSize() && font->GetWritingFile() == AFileName &&
        font->GetWritingFace() == AFaceIndex && (!AFileName.empty() || font->GetWritingName() == AFont.GetName()))
      return *font;
  }
  auto* page = dynamic_cast<TkxPDPage*>(FParentElement);
  FWritingFonts.push_back(std::make_shared<TkxPDCIDFont>(FParentDoc, page ? page->GetOrCreateResource() : nullptr,
                                                         AFont, AFileName, AFaceIndex));
  return *FWritingFonts.back();
}

void TkxPDContentStream::TextOutEx(const std::u16string& AText, const TkxFont& AFont, double AX, double AY,
                                   bool /*AIsComplex*/, std::vector<TkxGlyphInfo>& AGlyphs,
                                   TkxWritingMode AWritingMode, int32_t AAngle) {
  auto* page = dynamic_cast<TkxPDPage*>(FParentElement);
  if (!page || AGlyphs.empty()) return;
  const TkxGlyphInfo& first = AGlyphs.front();
  TkxPDCIDFont& font = WritingFont(AFont, first.GetFontFileName(), first.GetFaceIndex());
  // Leaves before CompositeFontResource, so a font that cannot be measured adds nothing to the
  // page.
  if (font.GetName().empty() || !font.GetMeasure()) return;
  const TkxTextMeasure& measure = *font.GetMeasure();
  std::string tag;
  TkxPDCIDFont* shown = CompositeFontResource(font, tag);
  // A font of that name that is no composite font of this writer shows nothing.
  if (!shown) return;
  const TkxFontProcessor* program = measure.GetProcessor();
  // The codes come from the font whose tag is written, not from the one used for measuring, since
  // the two can be different objects.
  const std::vector<uint16_t> cids = shown->ProcessUniscribe(AText, AGlyphs, program ? program->GetFace() : nullptr);

  const int32_t s = AFont.GetSize();
  const double h = measure.Height();
  const double a = Radians(AAngle);
  double x = AX, y = AY;
  std::string out = OpenPlacement(x, y);

  // Glyphs by the line their text stands on.
  std::vector<size_t> lineStarts{0};
  // Breaks count as in StringToEscapeWideString, with CR LF as one. For "ab", CR, LF, "cd" the LF
  // is at 3, so the starts are 0 and 4.
  for (size_t i = 0; i < AText.size(); ++i)
    if (AText[i] == 10 || (AText[i] == 13 && (i + 1 >= AText.size() || AText[i + 1] != 10))) lineStarts.push_back(i + 1);
  std::vector<std::vector<size_t>> lines(lineStarts.size());
  for (size_t i = 0; i < AGlyphs.size(); ++i) {
    size_t line = 0;
    // Finds the last line that starts at or before the glyph's cluster: with starts 0 and 4,
    // cluster 3 stays on the first line and 4 goes to the second. Glyphs keep their list order
    // within a line.
    while (line + 1 < lineStarts.size() && static_cast<size_t>(AGlyphs[i].GetCluster()) >= lineStarts[line + 1])
      ++line;
    lines[line].push_back(i);
  }
  auto advanceOf = [&](const std::vector<size_t>& AGlyphLine) {
    double sum = 0;
    for (size_t i : AGlyphLine) sum += AGlyphs[i].GetAdvance();
    return sum * s / 1000.0;
  };

  if (AWritingMode == wmVertical) {
    // The first baseline lies a full font size below the top here, not three quarters of it as in
    // simple text: size 12 at 700 starts at 688.
    y -= s;
    for (const auto& line : lines) {
      for (size_t glyph : line) {
        // Zero character spacing matters, as Tc would be added to the advance of every glyph
        // shown.
        out += "BT\r\n" + TextState(0, tag, s) + Num(x) + " " + Num(y) + " Td\r\n" +
               ShowCompositeGlyphs(AText, {glyph}, AGlyphs, cids, *shown, s) + "ET\r\n";
        x += h * std::sin(a);
        y -= h * std::cos(a);
      }
    }
  } else if (Angled(AAngle)) {
    double bx = x + s * std::sin(a), by = y - s * std::cos(a);
    for (const auto& line : lines) {
      // A line without glyphs writes no object, but the step below still runs, so blank lines keep
      // their room.
      if (!line.empty())
        out += "BT\r\n" + TextState(0, tag, s) + TurnedMatrix(a, bx, by) + ShowCompositeGlyphs(AText, line, AGlyphs, cids, *shown, s) +
               "ET\r\n";
      bx += h * std::sin(a);
      by -= h * std::cos(a);
    }
  } else {
    y -= s;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) y -= s;
      // The baseline has already moved down at this point, so skipping an empty line leaves its
      // gap.
      if (lines[i].empty()) continue;
      out += "BT\r\n" + TextState(0, tag, s) + Num(x) + " " + Num(y) + " Td\r\n" + ShowCompositeGlyphs(AText, lines[i], AGlyphs, cids, *shown, s) +
             "ET\r\n";
      // The width is the sum of the glyph advances, as a ligature or joined form is not as wide as
      // its separate characters.
      out += Decorations(AFont, measure, x, y, advanceOf(lines[i]));
    }
  }
  if (PageRotation() != 0) out += "Q\r\n";
  WriteText(out);
}

}  // namespace pdcore
