#include "engine/content/PDLineAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "engine/content/PDTextLine.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore {

namespace {

// The width a space counts with when the screen gives none (no font installed, a size
// that rounds to 0), and, between the characters of a run, when it gives one pixel.
constexpr double kFallbackSpaceWidth = 3.6;
// A formatting gap of this many double spaces or more becomes one tab.
constexpr int64_t kTabSpaces = 4;

const std::u16string kSpace = u" ";

bool ByY(const TkxFormatingTextElement* A, const TkxFormatingTextElement* B) {
  return A->FBoundingRect.GetTop() < B->FBoundingRect.GetTop();
}
bool ByX(const TkxFormatingTextElement* A, const TkxFormatingTextElement* B) {
  return A->FBoundingRect.GetLeft() < B->FBoundingRect.GetLeft();
}

const TkxFormatingRect& Ref(const TkxFormatingTextElement* ARun) { return ARun->FBoundingRect; }

}  // namespace

TkxLineAnalyzer::TkxLineAnalyzer(TkxTextRunList& ATextItemList, TkxWideStringList& AFinalList)
    : FTextItemList(ATextItemList), FFinalList(AFinalList) {
  if (!FTextItemList.empty()) FTextItemList.back()->Finish();
}

double TkxLineAnalyzer::GetStringWidth(const TkxFormatingTextElement& ARun) {
  const int32_t width = FMeasure.GetStringWidth(kSpace, ARun.FFont);
  return width > 0 ? width : kFallbackSpaceWidth;
}

void TkxLineAnalyzer::Analyze() {
  if (FTextItemList.empty()) return;
  std::vector<TkxFormatingTextElement*> runs;
  runs.reserve(FTextItemList.size());
  for (const auto& run : FTextItemList) runs.push_back(run.get());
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
        const double h = Ref(previous).GetHeight() >= Ref(run).GetHeight() ? GetStringWidth(*previous)
                                                                            : GetStringWidth(*run);
        const double gap = Ref(run).GetLeft() - Ref(previous).GetRight();
        if (FNeedFormatting)
          FillGap(*previous, gap, h);
        else if (gap > 2 * h)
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

std::vector<TkxDictionary> TkxLineAnalyzer::MakeRows(std::vector<TkxFormatingTextElement*>& ARuns) const {
  // The runs come by ascending Y, so the rows' keys ascend too: the first row a run
  // matches is found by a binary search.
  std::vector<TkxDictionary> rows;
  for (TkxFormatingTextElement* run : ARuns) {
    const double key = Ref(run).GetTop();
    const double tolerance = Ref(run).GetHeight();
    auto match = rows.end();
    if (FNeedFormatting) {
      auto first = std::upper_bound(rows.begin(), rows.end(), key - tolerance,
                                    [](double AValue, const TkxDictionary& ARow) { return AValue < ARow.FKey; });
      if (first != rows.end() && (first->FKey < key + tolerance || first->FKey == key)) match = first;
      // An equal key below the open interval (a run of no height) still matches.
      if (match == rows.end() && !rows.empty() && rows.back().FKey == key) match = rows.end() - 1;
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
  const int64_t n = rtl::PascalTrunc(std::min(AGap / (2 * AH), static_cast<double>(kTabSpaces)));
  const auto fill = [&](char16_t AChar) { APrevious.Add(AChar, APrevious.FCharBoundingRect.back().Widened()); };
  if (n >= kTabSpaces)
    fill(u'\t');
  else
    for (int64_t i = 0; i < n; ++i) fill(u' ');
}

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

void TkxLineAnalyzer::CreateWords(TLines& ALines) {
  std::u16string text;
  std::vector<TkxFormatingRect> rects;
  for (auto& line : ALines)
    for (TkxFormatingTextElement* run : line->FDocItems) {
      const size_t n = run->FText.size();
      if (n < 3) continue;
      const int32_t measured = FMeasure.GetStringWidth(kSpace, run->FFont);
      const double w = measured > 1 ? measured : kFallbackSpaceWidth;
      const std::vector<TkxFormatingRect>& r = run->FCharBoundingRect;
      text.clear();
      rects.clear();
      for (size_t j = 0; j + 1 < n; ++j) {
        text.push_back(run->FText[j]);
        rects.push_back(r[j]);
        if (run->FText[j] != u' ' && j > 0 && r[j + 1].GetLeft() - r[j].GetRight() > w) {
          text.push_back(u' ');
          rects.push_back(r[j].Widened());
        }
      }
      if (text.size() + 1 == n) continue;
      text.push_back(run->FText[n - 1]);
      rects.push_back(r[n - 1]);
      run->FText.swap(text);
      run->FCharBoundingRect.swap(rects);
    }
}

void TkxLineAnalyzer::DetectSubScriptAndSuperScript(TLines& ALines) {
  const auto sortAndRecompute = [](TkxFormatingLineElement& ALine) {
    std::stable_sort(ALine.FDocItems.begin(), ALine.FDocItems.end(), ByX);
    Recompute(ALine);
  };
  const auto moveRuns = [](TkxFormatingLineElement& AFrom, TkxFormatingLineElement& ATo,
                           TkxFormatingTextAlignment AAlignment) {
    for (TkxFormatingTextElement* run : AFrom.FDocItems) {
      run->FTextAlignment = AAlignment;
      run->FBoundingRect = {run->FBoundingRect.GetLeft(), ATo.FBoundingRect.GetTop(), run->FBoundingRect.GetWidth(),
                            ATo.FBoundingRect.GetHeight()};
      ATo.FDocItems.push_back(run);
    }
  };
  uint64_t tests = 0;
  size_t i = 0;
  while (i < ALines.size() && tests < kxMaxScriptPairTests) {
    TkxFormatingLineElement& p = *ALines[i];
    const TkxFormatingRect& pr = p.FBoundingRect;
    bool joined = false;
    for (size_t s = 0; s < i && !joined; ++s) {
      TkxFormatingLineElement& sl = *ALines[s];
      const TkxFormatingRect& sr = sl.FBoundingRect;
      ++tests;
      const bool sameY = std::fabs(pr.GetTop() - sr.GetTop()) < 0.2;
      const bool above = sr.GetTop() > pr.GetTop() - 0.75 * pr.GetHeight() && pr.GetTop() > sr.GetTop();
      if (!sameY && !above) continue;
      if (p.FDocItems.empty() || sl.FDocItems.empty()) continue;
      const TkxFormatingLineElement& taller = pr.GetHeight() > sr.GetHeight() ? p : sl;
      const double b = GetStringWidth(*taller.FDocItems.back());
      const bool near = std::fabs(pr.GetRight() - sr.GetLeft()) < b || std::fabs(sr.GetRight() - pr.GetLeft()) < b;
      const bool overlaps = sr.GetLeft() > pr.GetLeft() && pr.GetRight() > sr.GetRight();
      if (sameY && (std::fabs(sr.GetLeft() - pr.GetRight()) < b + 2 || std::fabs(pr.GetLeft() - sr.GetRight()) < b + 2)) {
        sl.FDocItems.insert(sl.FDocItems.end(), p.FDocItems.begin(), p.FDocItems.end());
        sortAndRecompute(sl);
        ALines.erase(ALines.begin() + static_cast<std::ptrdiff_t>(i));
      } else if (above && pr.GetHeight() > sr.GetHeight() &&
                 (overlaps || near || (sr.GetLeft() >= pr.GetLeft() && pr.GetRight() >= sr.GetRight()))) {
        moveRuns(sl, p, ftaSuperScript);
        sortAndRecompute(p);
        ALines.erase(ALines.begin() + static_cast<std::ptrdiff_t>(s));
      } else if (above && sr.GetHeight() > pr.GetHeight() &&
                 (overlaps || near || (pr.GetLeft() >= sr.GetLeft() && sr.GetRight() >= pr.GetRight()))) {
        moveRuns(p, sl, ftaSubScript);
        sortAndRecompute(sl);
        ALines.erase(ALines.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        continue;
      }
      joined = true;
      i = s;
    }
    if (!joined) ++i;
  }
}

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
    if (!a.FDocItems.empty() && !b.FDocItems.empty() && dy <= 0.05 && br.GetLeft() > ar.GetLeft()) {
      const TkxFormatingTextElement* aFont = largest(a);
      const TkxFormatingTextElement* bFont = largest(b);
      const double h = GetStringWidth(aFont->FFont.GetSize() > bFont->FFont.GetSize() ? *aFont : *bFont);
      const double m = std::max(ar.GetWidth(), br.GetWidth());
      const double gap = br.GetLeft() - ar.GetRight();
      merge = (3 * h > gap && dy <= 0.01) || (std::fabs(ar.GetWidth() - br.GetWidth()) > 0.8 * m && 10 * h > gap);
    }
    if (!merge) {
      ++i;
      continue;
    }
    a.FDocItems.insert(a.FDocItems.end(), b.FDocItems.begin(), b.FDocItems.end());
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
      if (previous && !previous->FCharBoundingRect.empty() &&
          Ref(run).GetLeft() - Ref(previous).GetRight() >
              std::min(GetStringWidth(*previous), GetStringWidth(*run))) {
        const TkxFormatingRect rect = previous->FCharBoundingRect.back().Widened();
        line->FText.push_back(u' ');
        line->AddRect({rect.GetLeft(), rect.GetTop(), rect.GetRight(), rect.GetBottom()});
      }
      line->FText += run->FText;
      for (const TkxFormatingRect& rect : run->FCharBoundingRect)
        line->AddRect({rect.GetLeft(), rect.GetTop(), rect.GetRight(), rect.GetBottom()});
      previous = run;
    }
    std::u16string text = line->FText;
    FFinalList.AddObject(text, line.release());
  }
}

}  // namespace pdcore
