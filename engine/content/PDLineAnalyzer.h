#pragma once
// Line analysis: a page's runs turned into text lines. A run that repeats the one
// before it at nearly the same place is dropped; runs are grouped into rows by their
// baselines and ordered left to right; in plain mode a wide gap splits a row into
// lines (columns stay apart) and sub- and superscripts and fragments of one line are
// joined again; in formatting mode a row stays one line and its gaps become spaces or
// a tab. Gaps are measured between the pen positions of the glyphs (where one ends by
// its advance, where the next starts) and judged against the run's own em and space
// advance, so that the result does not depend on the fonts installed; a gap wider
// than the run's word gap is a space. One entry per line is appended to the result
// list, its object a TkxLine with one rectangle per character.
#include <memory>
#include <vector>

#include "engine/content/PDTextRuns.h"
#include "engine/objects/kxWidestrings.h"

namespace pdcore {

using TkxTextRunList = std::vector<std::unique_ptr<TkxFormatingTextElement>>;

// One line being built: its runs (not owned), its rectangle and its edges.
struct TkxFormatingLineElement {
  std::vector<TkxFormatingTextElement*> FDocItems;
  TkxFormatingRect FBoundingRect;
  double FLeft = 0;
  double FCenter = 0;
  double FRight = 0;
};

// One row: the Y its runs share and its runs (not owned).
struct TkxDictionary {
  double FKey = 0;
  std::vector<TkxFormatingTextElement*> FValue;
};

// Sub- and superscript tests of one page at most; a page of more lines than the tests
// can pair in reasonable time keeps the rest of its lines apart.
inline constexpr uint64_t kxMaxScriptPairTests = 20'000'000;

class TkxLineAnalyzer {
public:
  // Keeps both lists (the runs stay the caller's) and finishes the last run.
  TkxLineAnalyzer(TkxTextRunList& ATextItemList, TkxWideStringList& AFinalList);
  TkxLineAnalyzer(const TkxLineAnalyzer&) = delete;
  TkxLineAnalyzer& operator=(const TkxLineAnalyzer&) = delete;

  void Analyze();

  bool FNeedFormatting = false;

private:
  using TLines = std::vector<std::unique_ptr<TkxFormatingLineElement>>;

  // The advance of the run's space in page units.
  static double GetStringWidth(const TkxFormatingTextElement& ARun);
  std::vector<TkxDictionary> MakeRows(std::vector<TkxFormatingTextElement*>& ARuns) const;
  void FillGap(TkxFormatingTextElement& APrevious, double AGap, double AH);
  static void GetBoundingRectanglesForLines(TLines& ALines);
  static void Recompute(TkxFormatingLineElement& ALine);
  void CreateWords(TLines& ALines);
  void DetectSubScriptAndSuperScript(TLines& ALines);
  void JoinFragments(TLines& ALines);
  void AppendLines(const TLines& ALines);

  TkxTextRunList& FTextItemList;
  TkxWideStringList& FFinalList;
};

}  // namespace pdcore
