/*
 * Turns a list of placed text runs into lines of text with character rectangles. Analyze drops
 * repeated runs, sorts the rest by their tops, groups them into rows, sorts each row from left to
 * right and cuts it into lines at wide gaps. Line rectangles come next, since the script and
 * fragment steps compare lines by them; the finished lines go to FFinalList. With FNeedFormatting
 * set, rows are not cut but their gaps filled, and those two steps are skipped. Lines hold plain
 * pointers to the runs of FTextItemList, which are changed in place.
 */
#include "engine/content/PDLineAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "engine/content/PDTextLine.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore {

namespace {

// The width a space counts with when a run has none (runs made without a font).
constexpr double kFallbackSpaceWidth = 3.6;
// A formatting gap of this many double spaces or more becomes one tab.
constexpr int64_t kTabSpaces = 4;
// Plain rows: runs whose baselines lie this share of their em apart or closer share a
// row (per-glyph placement drifts by fractions of a point).
constexpr double kRowTolerance = 0.1;
// A run that repeats the text of the run before it with its origin this share of its
// first character's advance away or closer is the same text drawn again (fake bold,
// a shadow).
constexpr double kDuplicateShare = 0.3;
// Runs of one row whose baselines (along their own direction: rotated text) lie this
// share of an em apart or more are lines apart.
constexpr double kLineApart = 0.5;

bool ByY(const TkxFormatingTextElement* A, const TkxFormatingTextElement* B) {
  return A->FBoundingRect.GetTop() < B->FBoundingRect.GetTop();
}
bool ByX(const TkxFormatingTextElement* A, const TkxFormatingTextElement* B) {
  return A->FBoundingRect.GetLeft() < B->FBoundingRect.GetLeft();
}

const TkxFormatingRect& Ref(const TkxFormatingTextElement* ARun) { return ARun->FBoundingRect; }

bool IsBlank(char16_t AChar) { return AChar == u' ' || AChar == u'\t'; }

// The gap that counts as a space once exceeded: the run's own value, or half a space width, which
// is 0.5 × 3.6 = 1.8 when the run has none.
double WordGap(const TkxFormatingTextElement& ARun) {
  if (ARun.FWordGap > 0) return ARun.FWordGap;
  return 0.5 * (ARun.FSpaceWidth > 0 ? ARun.FSpaceWidth : kFallbackSpaceWidth);
}

// With em sizes 12 and 8 the limit is 0.5 × 12 = 6. Without the test of A.FEmSize, two runs of em
// size 0 would have a limit of 0 and be apart even on one baseline.
bool LinesApart(const TkxFormatingTextElement& A, const TkxFormatingTextElement& B) {
  return BaselineDistance(A, B) >= kLineApart * std::max(A.FEmSize, B.FEmSize) && A.FEmSize > 0;
}

// X and Y are tested separately: a first character with an advance of 6 allows 0.3 × 6 = 1.8 each
// way. With no advance the tolerance is 0, and only the same origin matches.
bool Duplicate(const TkxFormatingTextElement& APrevious, const TkxFormatingTextElement& ARun) {
  if (ARun.FText.empty() || ARun.FText != APrevious.FText || ARun.FCharOrigins.empty() ||
      APrevious.FCharOrigins.empty())
    return false;
  const TkxTextOrigin& a = APrevious.FirstOrigin();
  const TkxTextOrigin& b = ARun.FirstOrigin();
  const double tolerance = kDuplicateShare * std::hypot(a.EndX - a.X, a.EndY - a.Y);
  return std::fabs(a.X - b.X) <= tolerance && std::fabs(a.Y - b.Y) <= tolerance;
}

}  // namespace

// Finish goes to the run that is last at this moment, so the list must be filled before the
// analyzer is made.
TkxLineAnalyzer::TkxLineAnalyzer(TkxTextRunList& ATextItemList, TkxWideStringList& AFinalList)
    : FTextItemList(ATextItemList), FFinalList(AFinalList) {
  if (!FTextItemList.empty()) FTextItemList.back()->Finish();
}

// Gives the width of one space, not of the run's text. The result is above 0 in either case, so
// FillGap can divide by it.
double TkxLineAnalyzer::GetStringWidth(const TkxFormatingTextElement& ARun) {
  return ARun.FSpaceWidth > 0 ? ARun.FSpaceWidth : kFallbackSpaceWidth;
}

void TkxLineAnalyzer::Analyze() {
  if (FTextItemList.empty()) return;
  std::vector<TkxFormatingTextElement*> runs;
  runs.reserve(FTextItemList.size());
  // Each run is compared with the last one kept, in the list's own order. This has to come before
  // the sort, which can part a copy from its original.
  for (const auto& run : FTextItemList)
    if (runs.empty() || !Duplicate(*runs.back(), *run)) runs.push_back(run.get());
  std::stable_sort(runs.begin(), runs.end(), ByY);
  std::vector<TkxDictionary> rows = MakeRows(runs);

  TLines lines;
  for (TkxDictionary& row : rows) {
    std::stable_sort(row.FValue.begin(), row.FValue.end(), ByX);
    lines.push_back(std::make_unique<TkxFormatingLineElement>());
    for (size_t i = 0; i < row.FValue.size(); ++i) {
      TkxFormatingTextElement* run = row.FValue[i];
      if (i > 0) {
        TkxFormatingTextElement* previous = row.FValue[i - 1];
        // The taller run supplies the space width. If that is 3, a gap above 6 starts a new line
        // when formatting is off; a gap of 5 keeps both runs in one line, and AppendLines decides
        // whether a space goes between them.
        const double h = Ref(previous).GetHeight() >= Ref(run).GetHeight() ? GetStringWidth(*previous)
                                                                            : GetStringWidth(*run);
        const double gap = RunGap(*previous, *run);
        if (FNeedFormatting)
          FillGap(*previous, gap, h);
        else if (gap > 2 * h || LinesApart(*previous, *run))
          lines.push_back(std::make_unique<TkxFormatingLineElement>());
      }
      lines.back()->FDocItems.push_back(run);
    }
  }
  rows.clear();
  GetBoundingRectanglesForLines(lines);
  CreateWords(lines);
  if (!FNeedFormatting) {
    DetectSubScriptAndSuperScript(lines);
    JoinFragments(lines);
  }
  AppendLines(lines);
}

// A row's key is the top of its first run and stays fixed as others join, so a slow drift cannot
// pull the row along.
std::vector<TkxDictionary> TkxLineAnalyzer::MakeRows(std::vector<TkxFormatingTextElement*>& ARuns) const {
  // The runs come by ascending Y, so the rows' keys ascend too: the first row a run
  // matches is found by a binary search.
  std::vector<TkxDictionary> rows;
  for (TkxFormatingTextElement* run : ARuns) {
    const double key = Ref(run).GetTop();
    const double tolerance = Ref(run).GetHeight();
    auto match = rows.end();
    if (FNeedFormatting) {
      // The search gives the first row above the lower limit, and the next test checks the upper
      // one. With rows at 100 and 112, a run with top 113 and height 14 joins the row at 100: the
      // first within reach, not the nearest.
      auto first = std::upper_bound(rows.begin(), rows.end(), key - tolerance,
                                    [](double AValue, const TkxDictionary& ARow) { return AValue < ARow.FKey; });
      if (first != rows.end() && (first->FKey < key + tolerance || first->FKey == key)) match = first;
      // An equal key below the open interval (a run of no height) still matches.
      if (match == rows.end() && !rows.empty() && rows.back().FKey == key) match = rows.end() - 1;
    } else if (!rows.empty() && std::fabs(rows.back().FKey - key) <= kRowTolerance * run->FEmSize) {
      // For an em of 12, a top up to 0.1 × 12 = 1.2 from the key gets here. The last row is the
      // only candidate because tops ascend.
      match = rows.end() - 1;
    } else if (!rows.empty() && rows.back().FKey == key) {
      match = rows.end() - 1;
    }
    if (match == rows.end()) {
      rows.push_back({key, {}});
      match = rows.end() - 1;
    }
    match->FValue.push_back(run);
  }
  return rows;
}

void TkxLineAnalyzer::FillGap(TkxFormatingTextElement& APrevious, double AGap, double AH) {
  if (!(AGap > 0.25 * AH) || APrevious.FCharBoundingRect.empty()) return;
  // The cap comes before the truncation, so a huge gap cannot overflow the integer. With AH 3, a
  // gap of 20 gives 20 / 6 = 3.33 and three spaces, 24 gives 4 and one tab, and less than 6 adds
  // nothing.
  const int64_t n = rtl::PascalTrunc(std::min(AGap / (2 * AH), static_cast<double>(kTabSpaces)));
  const auto fill = [&](char16_t AChar) { APrevious.AddGap(AChar); };
  if (n >= kTabSpaces)
    fill(u'\t');
  else
    for (int64_t i = 0; i < n; ++i) fill(u' ');
}

// The runs must already be sorted from left to right: the left edge and top are taken from the
// first run and the right edge from the last. The height is the largest of all runs.
void TkxLineAnalyzer::Recompute(TkxFormatingLineElement& ALine) {
  if (ALine.FDocItems.empty()) return;
  const TkxFormatingRect& first = Ref(ALine.FDocItems.front());
  double height = 0;
  for (const TkxFormatingTextElement* run : ALine.FDocItems) height = std::max(height, Ref(run).GetHeight());
  ALine.FBoundingRect = {first.GetLeft(), first.GetTop(), Ref(ALine.FDocItems.back()).GetRight() - first.GetLeft(),
                         height};
  ALine.FLeft = ALine.FBoundingRect.GetLeft();
  ALine.FRight = ALine.FBoundingRect.GetRight();
  ALine.FCenter = ALine.FLeft + ALine.FBoundingRect.GetWidth() / 2;
}

void TkxLineAnalyzer::GetBoundingRectanglesForLines(TLines& ALines) {
  for (auto& line : ALines) Recompute(*line);
}

// Needs one rectangle and one origin for each character of a run, and keeps the three lists
// equally long. The new lists are built beside the run because j and GapAfter refer to the old
// characters until the swap.
void TkxLineAnalyzer::CreateWords(TLines& ALines) {
  std::u16string text;
  std::vector<TkxFormatingRect> rects;
  std::vector<TkxTextOrigin> origins;
  for (auto& line : ALines)
    for (TkxFormatingTextElement* run : line->FDocItems) {
      const size_t n = run->FText.size();
      if (n < 2) continue;
      const double w = WordGap(*run);
      const std::vector<TkxFormatingRect>& r = run->FCharBoundingRect;
      const std::vector<TkxTextOrigin>& o = run->FCharOrigins;
      text.clear();
      rects.clear();
      origins.clear();
      for (size_t j = 0; j + 1 < n; ++j) {
        text.push_back(run->FText[j]);
        rects.push_back(r[j]);
        origins.push_back(o[j]);
        // A gap of the run's word spacing between two characters is a space (a
        // negative one, an overlap, never is).
        if (!IsBlank(run->FText[j]) && !IsBlank(run->FText[j + 1]) && run->GapAfter(j) > w) {
          // With a word gap of 1.8, "ab" with 4 between the letters becomes "a b". The added
          // origin starts and ends where the character before it ends.
          text.push_back(u' ');
          rects.push_back(r[j].Widened());
          origins.push_back({o[j].EndX, o[j].EndY, o[j].EndX, o[j].EndY});
        }
      }
      // Only the n − 1 copied characters are there, so no space was added and the run can stay as
      // it is.
      if (text.size() + 1 == n) continue;
      text.push_back(run->FText[n - 1]);
      rects.push_back(r[n - 1]);
      origins.push_back(o[n - 1]);
      run->FText.swap(text);
      run->FCharBoundingRect.swap(rects);
      run->FCharOrigins.swap(origins);
    }
}

// Compares each line with those before it and joins pairs that continue each other at the same
// height or in which the smaller line is a script of the taller. Each join removes a line, so the
// loop ends even though i goes back.
void TkxLineAnalyzer::DetectSubScriptAndSuperScript(TLines& ALines) {
  const auto sortAndRecompute = [](TkxFormatingLineElement& ALine) {
    std::stable_sort(ALine.FDocItems.begin(), ALine.FDocItems.end(), ByX);
    Recompute(ALine);
  };
  const auto moveRuns = [](TkxFormatingLineElement& AFrom, TkxFormatingLineElement& ATo,
                           TkxFormatingTextAlignment AAlignment) {
    for (TkxFormatingTextElement* run : AFrom.FDocItems) {
      run->FTextAlignment = AAlignment;
      // A moved run takes the top and height of its new line. Recompute reads the top from the
      // first run, so a script sorted to the front would otherwise shift the whole line.
      run->FBoundingRect = {run->FBoundingRect.GetLeft(), ATo.FBoundingRect.GetTop(), run->FBoundingRect.GetWidth(),
                            ATo.FBoundingRect.GetHeight()};
      ATo.FDocItems.push_back(run);
    }
  };
  uint64_t tests = 0;
  size_t i = 0;
  // The limit is read once per line, not per pair, so the inner loop can run past it.
  while (i < ALines.size() && tests < kxMaxScriptPairTests) {
    TkxFormatingLineElement& p = *ALines[i];
    const TkxFormatingRect& pr = p.FBoundingRect;
    bool joined = false;
    for (size_t s = 0; s < i && !joined; ++s) {
      TkxFormatingLineElement& sl = *ALines[s];
      const TkxFormatingRect& sr = sl.FBoundingRect;
      ++tests;
      const bool sameY = std::fabs(pr.GetTop() - sr.GetTop()) < 0.2;
      // The earlier line starts higher than p, by less than three quarters of p's height: if p has
      // top 100 and height 12, between 91 and 100.
      const bool above = sr.GetTop() > pr.GetTop() - 0.75 * pr.GetHeight() && pr.GetTop() > sr.GetTop();
      if (!sameY && !above) continue;
      if (p.FDocItems.empty() || sl.FDocItems.empty()) continue;
      const TkxFormatingLineElement& taller = pr.GetHeight() > sr.GetHeight() ? p : sl;
      const double b = GetStringWidth(*taller.FDocItems.back());
      // The facing side edges lie less than one space width of the taller line apart.
      const bool near = std::fabs(pr.GetRight() - sr.GetLeft()) < b || std::fabs(sr.GetRight() - pr.GetLeft()) < b;
      const bool overlaps = sr.GetLeft() > pr.GetLeft() && pr.GetRight() > sr.GetRight();
      if (sameY && (std::fabs(sr.GetLeft() - pr.GetRight()) < b + 2 || std::fabs(pr.GetLeft() - sr.GetRight()) < b + 2)) {
        sl.FDocItems.insert(sl.FDocItems.end(), p.FDocItems.begin(), p.FDocItems.end());
        sortAndRecompute(sl);
        ALines.erase(ALines.begin() + static_cast<std::ptrdiff_t>(i));
      } else if (above && pr.GetHeight() > sr.GetHeight() &&
                 (overlaps || near || (sr.GetLeft() >= pr.GetLeft() && pr.GetRight() >= sr.GetRight()))) {
        // For example, p with top 100 and height 12 takes in sl with top 95 and height 7.
        moveRuns(sl, p, ftaSuperScript);
        sortAndRecompute(p);
        ALines.erase(ALines.begin() + static_cast<std::ptrdiff_t>(s));
      } else if (above && sr.GetHeight() > pr.GetHeight() &&
                 (overlaps || near || (pr.GetLeft() >= sr.GetLeft() && sr.GetRight() >= pr.GetRight()))) {
        // Now the earlier line is the taller. With sl at 100, height 12, and p at 104, height 7,
        // the limit is 104 − 5.25 = 98.75, so p becomes a subscript.
        moveRuns(p, sl, ftaSubScript);
        sortAndRecompute(sl);
        ALines.erase(ALines.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        continue;
      }
      joined = true;
      // The erase has freed one of the two lines, so p, sl and their rectangles must not be used
      // from here on. Going back to s tests the grown line and those after it again.
      i = s;
    }
    if (!joined) ++i;
  }
}

// Looks at neighbours in the list only. After a join i stays where it is, so that the grown line
// is tested against the next one.
void TkxLineAnalyzer::JoinFragments(TLines& ALines) {
  // The largest font size of a line's runs, and the first run of that size.
  const auto largest = [](const TkxFormatingLineElement& ALine) {
    const TkxFormatingTextElement* best = ALine.FDocItems.front();
    for (const TkxFormatingTextElement* run : ALine.FDocItems)
      if (run->FFont.GetSize() > best->FFont.GetSize()) best = run;
    return best;
  };
  size_t i = 0;
  while (i + 1 < ALines.size()) {
    TkxFormatingLineElement& a = *ALines[i];
    TkxFormatingLineElement& b = *ALines[i + 1];
    const TkxFormatingRect& ar = a.FBoundingRect;
    const TkxFormatingRect& br = b.FBoundingRect;
    const double dy = std::fabs(ar.GetTop() - br.GetTop());
    bool merge = false;
    if (!a.FDocItems.empty() && !b.FDocItems.empty() && dy <= 0.05 && br.GetLeft() > ar.GetLeft() &&
        !LinesApart(*a.FDocItems.back(), *b.FDocItems.front())) {
      const TkxFormatingTextElement* aFont = largest(a);
      const TkxFormatingTextElement* bFont = largest(b);
      const double h = GetStringWidth(aFont->FFont.GetSize() > bFont->FFont.GetSize() ? *aFont : *bFont);
      const double m = std::max(ar.GetWidth(), br.GetWidth());
      const double gap = br.GetLeft() - ar.GetRight();
      // With h 3, lines whose tops agree within 0.01 join at a gap under 9. Very unequal widths
      // allow more: 200 and 30 differ by 170, above 0.8 × 200 = 160, so a gap under 30 will do. A
      // negative gap, an overlap, passes both gap tests.
      merge = (3 * h > gap && dy <= 0.01) || (std::fabs(ar.GetWidth() - br.GetWidth()) > 0.8 * m && 10 * h > gap);
    }
    if (!merge) {
      ++i;
      continue;
    }
    a.FDocItems.insert(a.FDocItems.end(), b.FDocItems.begin(), b.FDocItems.end());
    // Recompute relies on this order, so the sort has to come first.
    std::stable_sort(a.FDocItems.begin(), a.FDocItems.end(), ByX);
    Recompute(a);
    ALines.erase(ALines.begin() + static_cast<std::ptrdiff_t>(i + 1));
  }
}

void TkxLineAnalyzer::AppendLines(const TLines& ALines) {
  for (const auto& element : ALines) {
    auto line = std::make_unique<TkxLine>();
    line->FYFactor = kxLineYFactor;
    const TkxFormatingTextElement* previous = nullptr;
    for (const TkxFormatingTextElement* run : element->FDocItems) {
      // The smaller of the two word gaps decides: with 1.8 and 3, a gap of 2 already gives a
      // space.
      if (previous && !previous->FCharBoundingRect.empty() &&
          RunGap(*previous, *run) > std::min(WordGap(*previous), WordGap(*run))) {
        // The added space needs a rectangle of its own to keep the line's text and rectangles in
        // step, and derives it from the character before.
        const TkxFormatingRect rect = previous->FCharBoundingRect.back().Widened();
        line->FText.push_back(u' ');
        line->AddRect({rect.GetLeft(), rect.GetTop(), rect.GetRight(), rect.GetBottom()});
      }
      line->FText += run->FText;
      for (const TkxFormatingRect& rect : run->FCharBoundingRect)
        line->AddRect({rect.GetLeft(), rect.GetTop(), rect.GetRight(), rect.GetBottom()});
      previous = run;
    }
    // Copied beforehand because the order in which call arguments are evaluated is not fixed, and
    // line is null once released.
    std::u16string text = line->FText;
    FFinalList.AddObject(text, line.release());
  }
}

}  // namespace pdcore
