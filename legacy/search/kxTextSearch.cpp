/*
 * Searches the text lines of a document page by page and works out where a match lies on the page.
 * SearchFirst sets the text and options and starts at page 1; SearchNext goes on from the stored
 * page, line and column of the last hit. Both load one page's lines at a time and let SearchLines
 * find the next match, whose 1-based column counts in the trimmed line. FillResult turns that
 * column back into a byte of the full line, and GetMatchRect measures it by laying out the runs
 * character by character.
 */
#include "legacy/search/kxTextSearch.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <QTransform>

#include "legacy/search/kxFontObject.h"
#include "legacy/search/kxMeasuringFonts.h"  // the font list of a document search
#include "platform/fonts/FontFace.h"
#include "platform/rtl/CodePage.h"

namespace legacy {

namespace {

bool IsWordChar(char AChar) {
  return (AChar >= '0' && AChar <= '9') || (AChar >= 'A' && AChar <= 'Z') || (AChar >= 'a' && AChar <= 'z');
}

std::string WithoutBlanks(std::string_view AName) {
  std::string LName;
  for (char c : AName)
    if (c != ' ') LName.push_back(c);
  return LName;
}

// Advance widths of the run's characters in thousandths of its text size.
std::vector<double> RunCharWidths(const TkxPDFTextElement& ARun, const TkxSearchFonts* AFonts) {
  const rtl::WideString& LText = ARun.RawText;
  std::vector<double> LWidths(LText.size(), 0.0);
  // Widths that are all 0 count as unknown, and so does a list whose length differs from the text;
  // the font list is tried next.
  const bool LOwnWidths = std::any_of(ARun.CharWidths.begin(), ARun.CharWidths.end(), [](int32_t w) { return w != 0; });
  if (LOwnWidths && ARun.CharWidths.size() == LText.size()) {
    std::copy(ARun.CharWidths.begin(), ARun.CharWidths.end(), LWidths.begin());
    return LWidths;
  }
  const TkxPDFFontObject* LFont =
      AFonts ? AFonts->Fonts().FindByResourceName(WithoutBlanks(ARun.FontResourceName)) : nullptr;
  if (LFont) {
    const std::vector<int32_t> LFontWidths = CharWidthsByByte(*LFont, LText);
    if (!LFontWidths.empty()) {
      std::copy(LFontWidths.begin(), LFontWidths.end(), LWidths.begin());
      return LWidths;
    }
  }
  // No widths known: the installed face that stands for the run's font.
  fonts::TFontRequest LRequest;
  LRequest.Family = ARun.Font.Name;
  LRequest.Bold = ARun.Font.Style.Contains(fsBold);
  LRequest.Italic = ARun.Font.Style.Contains(fsItalic);
  const rtl::RefPtr<fonts::TFontFace> LFace = fonts::FindFace(LRequest);
  if (!LFace) return LWidths;
  for (size_t c = 0; c < LText.size(); ++c) {
    const char32_t LChar = LText[c];
    // Measured at size 1000, the width comes out directly in thousandths of the text size.
    LWidths[c] = LFace->TextWidth(std::u32string_view(&LChar, 1), 1000);
  }
  return LWidths;
}

// The x position of each character's start along the run, and of its end (one entry
// more than characters), and the run's glyph height.
struct TRunLayout {
  std::vector<double> Starts;
  double Height = 0;
  QTransform End;  // the text origin after the run
};

TRunLayout LayOutRun(const TkxPDFTextElement& ARun, const TkxSearchFonts* AFonts, const QTransform& AOrigin) {
  const std::vector<double> LWidths = RunCharWidths(ARun, AFonts);
  const double LSize = std::fabs(ARun.FontSize != 0 ? ARun.FontSize : static_cast<double>(ARun.Font.Size));
  TRunLayout LLayout;
  QTransform LMatrix = AOrigin;
  LLayout.Starts.reserve(LWidths.size() + 1);
  LLayout.Starts.push_back(LMatrix.dx());
  for (size_t c = 0; c < LWidths.size(); ++c) {
    // Entry c + 1 is the number that follows character c in a TJ array.
    const double LAdjustment = c + 1 < ARun.TJAdjustments.size() ? ARun.TJAdjustments[c + 1] : 0.0;
    // A TJ number is subtracted, so a negative one widens the gap: width 500, adjustment -250 and
    // size 12 give (500 + 250) / 1000 * 12 = 9, before the spacings.
    double LAdvance = (LWidths[c] - LAdjustment) / 1000.0 * LSize + ARun.CharSpacing;
    if (ARun.RawText[c] == u' ') LAdvance += ARun.WordSpacing;
    // The translation stands on the left, so the advance is in text space and the run's matrix
    // scales and rotates it: with m11 = 2 an advance of 9 moves dx by 18.
    LMatrix = QTransform::fromTranslate(LAdvance, 0) * LMatrix;
    LLayout.Starts.push_back(LMatrix.dx());
  }
  LLayout.Height = LSize * std::hypot(ARun.WorldTransform.m21(), ARun.WorldTransform.m22());
  LLayout.End = LMatrix;
  return LLayout;
}

// ParseSerial has to match too, so runs of different parses are not chained even when they share a
// position.
bool SameOrigin(const TkxPDFTextElement& A, const TkxPDFTextElement& B) {
  return A.X == B.X && A.Y == B.Y && A.WorldTransform == B.WorldTransform && A.ParseSerial == B.ParseSerial;
}

// Run ARun of the line laid out. Strings shown one after the other without moving the
// text position all carry the position of the first (runs do not advance it): each of
// them starts where the one before it ends.
TRunLayout LayOutLineRun(const TkxPDFTextLine& ALine, size_t ARun, const TkxSearchFonts* AFonts) {
  size_t LFirst = ARun;
  while (LFirst > 0 && SameOrigin(*ALine.Runs[LFirst - 1].Element, *ALine.Runs[ARun].Element)) --LFirst;
  QTransform LOrigin = ALine.Runs[LFirst].Element->WorldTransform;
  // Every earlier run of the chain is laid out again on each call, since its End is the origin of
  // the next.
  for (size_t r = LFirst; r < ARun; ++r) LOrigin = LayOutRun(*ALine.Runs[r].Element, AFonts, LOrigin).End;
  return LayOutRun(*ALine.Runs[ARun].Element, AFonts, LOrigin);
}

// The run that holds the line byte AOffset, or whose gap after it does: the last run
// starting at or before it (the first run for the leading indent).
size_t RunAt(const TkxPDFTextLine& ALine, size_t AOffset) {
  size_t LRun = 0;
  for (size_t r = 0; r < ALine.Runs.size(); ++r)
    if (static_cast<size_t>(ALine.Runs[r].Offset) <= AOffset) LRun = r;
  return LRun;
}

}  // namespace

// The result counts from AStart, not from the line's start: for "abc" in "abcabc" with AStart 2
// the match at offset 3 gives 3 - 1 + 1 = 3. The caller adds it to the previous column, 1 + 3 = 4.
// An empty AText never matches.
int32_t FindFrom(std::string_view ALine, std::string_view AText, int32_t AStart) {
  if (AText.empty() || AStart < 1 || static_cast<size_t>(AStart) > ALine.size()) return 0;
  const size_t LFrom = static_cast<size_t>(AStart) - 1;  // 1-based column to offset
  const size_t LAt = ALine.find(AText, LFrom);
  return LAt == std::string_view::npos ? 0 : static_cast<int32_t>(LAt - LFrom + 1);
}

// Only ASCII letters and digits are word characters, so an underscore or a byte above 127 is a
// boundary. For "cat" in "concat cat", column 4 fails because 'n' stands before it, while column 8
// passes with a blank before it and the line's end after it.
bool IsWholeWord(std::string_view ALine, std::string_view AText, int32_t AColumn) {
  if (AColumn < 1) return false;
  const size_t LStart = static_cast<size_t>(AColumn) - 1;
  const size_t LEnd = LStart + AText.size();
  const bool LBoundaryBefore = LStart == 0 || LStart > ALine.size() || !IsWordChar(ALine[LStart - 1]);
  const bool LBoundaryAfter = LEnd >= ALine.size() || !IsWordChar(ALine[LEnd]);
  return LBoundaryBefore && LBoundaryAfter;
}

// The result is a view into ALine, not a copy; FillResult relies on this to get the length of the
// indent by pointer difference. The cast to uint8_t keeps bytes above 127 from comparing as
// negative and being trimmed.
std::string_view TrimLine(std::string_view ALine) {
  size_t LFirst = 0, LLast = ALine.size();
  while (LFirst < LLast && static_cast<uint8_t>(ALine[LFirst]) <= 32) ++LFirst;
  while (LLast > LFirst && static_cast<uint8_t>(ALine[LLast - 1]) <= 32) --LLast;
  return ALine.substr(LFirst, LLast - LFirst);
}

// Bytes are replaced one for one, so a column found in the lowered text is also valid in the
// original line.
std::string LowerAscii(std::string_view AText) {
  std::string LText(AText);
  for (char& c : LText)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return LText;
}

// Measures from the start of the first matched byte's character to the end of the last one's,
// which may lie in different runs; the height is that of the first run. With no runs or an ALength
// of 0 the rectangle stays as constructed, which also keeps AOffset + ALength - 1 from wrapping.
TkxMatchRect GetMatchRect(const TkxPDFTextLine& ALine, size_t AOffset, size_t ALength, const TkxSearchFonts* AFonts) {
  TkxMatchRect LRect;
  if (ALine.Runs.empty() || ALength == 0) return LRect;
  // Position of a line byte: the start of its character, or the end of the run whose gap
  // it stands in; AEnd asks for the end of the byte's character instead.
  auto Position = [&](size_t AByte, bool AEnd, double* AHeight) {
    const size_t LIndex = RunAt(ALine, AByte);
    const TkxLineRun& LRun = ALine.Runs[LIndex];
    const TRunLayout LLayout = LayOutLineRun(ALine, LIndex, AFonts);
    if (AHeight) *AHeight = LLayout.Height;
    if (AByte < static_cast<size_t>(LRun.Offset)) return LLayout.Starts.front();
    const size_t LInRun = AByte - static_cast<size_t>(LRun.Offset);
    // Bytes past the run's own text belong to the gap after it and map to the run's end.
    if (LInRun >= LRun.CharOfByte.size()) return LLayout.Starts.back();
    const auto LChar = static_cast<size_t>(LRun.CharOfByte[LInRun]);
    // Starts has one entry more than the run has characters, so LChar + 1 is the end of the
    // character: for character 3 of a 4-character run it is Starts[4], the last entry.
    return LLayout.Starts[std::min(LChar + (AEnd ? 1 : 0), LLayout.Starts.size() - 1)];
  };
  LRect.X = Position(AOffset, false, &LRect.Height);
  LRect.Width = std::fabs(Position(AOffset + ALength - 1, true, nullptr) - LRect.X);
  return LRect;
}

TkxTextSearch::TkxTextSearch(int32_t APageCount, TkxPageLinesSource ASource, const TkxSearchFonts* AFonts)
    : FFonts(AFonts), FPageCount([APageCount] { return APageCount; }), FSource(std::move(ASource)) {}

TkxTextSearch::~TkxTextSearch() = default;

void TkxTextSearch::LoadLines(int32_t APage) {
  FLines.reset();
  // Cleared before the source is called, so that if it throws, no page counts as loaded and
  // SearchNext loads again.
  FLinesPage = 0;
  FLines = FSource(APage);
  // A source that returns nothing yields an empty page, so SearchLines can use FLines without a
  // check.
  if (!FLines) FLines = std::make_unique<TkxPDFTextLines>();
  FLinesPage = APage;
}

// AJ and ACol are both the starting point and the result. ACol 0 starts a line from its beginning;
// otherwise the search resumes one column after the last match, so matches may overlap: "aa" in
// "aaa" is found at columns 1 and 2.
bool TkxTextSearch::SearchLines(int32_t& AJ, int32_t& ACol) {
  const bool LCaseSensitive = (FOptions & cSearchCaseSensitive) != 0;
  const bool LWholeWord = (FOptions & cSearchWholeWord) != 0;
  const std::string LText = LCaseSensitive ? FSearchText : LowerAscii(FSearchText);
  int32_t LLoweredLine = -1;
  std::string LLowered;
  while (AJ < FLines->Count()) {
    const std::string_view LTrimmed = TrimLine(FLines->GetString(AJ));
    if (!LTrimmed.empty()) {
      std::string_view LHaystack = LTrimmed;
      if (!LCaseSensitive) {
        // A line is lowered once, although a match rejected by the whole-word check brings the
        // loop back to it.
        if (LLoweredLine != AJ) {
          LLowered = LowerAscii(LTrimmed);
          LLoweredLine = AJ;
        }
        LHaystack = LLowered;
      }
      const int32_t r = FindFrom(LHaystack, LText, ACol + 1);
      if (r == 0) {
        ACol = 0;
      } else {
        ACol += r;  // now the match's column in the trimmed line
        if (!LWholeWord || IsWholeWord(LTrimmed, FSearchText, ACol)) return true;
      }
    }
    // An empty line always meets this condition, so the loop moves on. After a rejected match ACol
    // is not 0, and the same line is searched further.
    if (ACol == 0 || static_cast<size_t>(ACol) >= LTrimmed.size()) {
      ++AJ;
      ACol = 0;
    }
  }
  return false;
}

void TkxTextSearch::FillResult(int32_t AJ, int32_t ACol, TkxPDFTextElement& AResult) const {
  const TkxPDFTextLine& LLine = FLines->Line(AJ);
  const TkxPDFTextElement& LElement = *LLine.Element;
  const std::string_view LTrimmed = TrimLine(LLine.Text);
  const auto LLead = static_cast<size_t>(LTrimmed.data() - LLine.Text.data());
  AResult.Text = rtl::AnsiToWide(LTrimmed);
  AResult.Font = LElement.Font;
  const TkxMatchRect LRect =
      GetMatchRect(LLine, LLead + static_cast<size_t>(ACol) - 1, FSearchText.size(), FFonts);
  AResult.X = LRect.X;
  // The scale fields carry the match's width and height here, while Text holds the whole trimmed
  // line.
  AResult.WorldScaleX = LRect.Width;
  AResult.WorldScaleY = LRect.Height;
  AResult.Y = LElement.Y;
  AResult.Color = LElement.Color;
  AResult.PageNumber = LElement.PageNumber;
}

int32_t TkxTextSearch::SearchFirst(const std::string& AText, TkxPDFTextElement& AResult, uint8_t AOptions) {
  FOptions = AOptions;
  FSearchText = AText;
  FHitColumn = 0;
  FStarted = true;
  const int32_t LPageCount = FPageCount();
  for (int32_t p = 1; p <= LPageCount; ++p) {
    LoadLines(p);
    int32_t j = 0, LCol = 0;
    if (SearchLines(j, LCol)) {
      FHitColumn = LCol;
      FHitLine = j;
      FHitPage = p;
      FillResult(j, LCol, AResult);
      return LCol;
    }
  }
  return 0;
}

// Returns the column of the next match in its trimmed line, or 0 when there is none or SearchFirst
// has not been called.
int32_t TkxTextSearch::SearchNext(TkxPDFTextElement& AResult) {
  if (!FStarted) return 0;
  int32_t p = std::max(FHitPage, 1), j = FHitLine, LCol = FHitColumn;
  const int32_t LPageCount = FPageCount();
  while (p <= LPageCount) {
    // Lines still loaded from the last hit's page are used again.
    if (p != FLinesPage || !FLines) LoadLines(p);
    if (SearchLines(j, LCol)) {
      FHitColumn = LCol;
      FHitLine = j;
      FHitPage = p;
      FillResult(j, LCol, AResult);
      if ((FOptions & (cSearchCaseSensitive | cSearchWholeWord)) == 0) {
        const TkxPDFTextElement& LElement = *FLines->GetObject(j);
        AResult.WordSpacing = LElement.WordSpacing;
        AResult.CharSpacing = LElement.CharSpacing;
        AResult.UseWidths = LElement.UseWidths;
        AResult.TJAdjustments = LElement.TJAdjustments;
      }
      return LCol;
    }
    // Only the first page examined resumes at the last hit; the following ones start from their
    // top.
    j = 0;
    LCol = 0;
    ++p;
  }
  FOptions = cSearchEnded;
  FHitColumn = 0;
  FHitLine = 0;
  return 0;
}

}  // namespace legacy
