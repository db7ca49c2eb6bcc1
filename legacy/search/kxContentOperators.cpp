/*
 * Maps the text of a content-stream token to its operator through a table sorted at compile time
 * and searched by bisection. Matching is exact and case-sensitive, so "g" and "G" are different
 * operators. The marked-content and compatibility operators share opIgnored, which keeps them
 * apart from operands, answered with opNone.
 */
#include "legacy/search/kxContentOperators.h"

#include <algorithm>
#include <array>
#include <utility>

namespace legacy {

namespace {

using Entry = std::pair<std::string_view, TkxContentOp>;
using enum TkxContentOp;

// Sorted by name, for a binary search per token.
constexpr auto kOperators = [] {
  // Entries may be added in whatever order, since the sort below arranges them, but a name must
  // appear only once for its look-up to be definite.
  auto table = std::to_array<Entry>({
      {"g", opFillGray}, {"G", opStrokeGray}, {"q", opSave}, {"Q", opRestore}, {"Tm", opTextMatrix},
      {"Tj", opShowText}, {"TJ", opShowTextArray}, {"'", opNextLineShowText},
      {"\"", opNextLineShowTextSpaced}, {"cm", opConcat}, {"BT", opBeginText}, {"ET", opEndText},
      {"Tf", opFont}, {"Tr", opRenderMode}, {"rg", opFillRGB}, {"RG", opStrokeRGB}, {"K", opStrokeCMYK},
      {"k", opFillCMYK}, {"TD", opMoveTextLeading}, {"Td", opMoveText}, {"TL", opLeading},
      {"T*", opNextLine}, {"Tc", opCharSpacing}, {"Tw", opWordSpacing}, {"Do", opXObject},
      {"m", opMoveTo}, {"l", opLineTo}, {"S", opStroke}, {"s", opCloseStroke}, {"B*", opFillStrokeEvenOdd},
      {"j", opLineJoin}, {"J", opLineCap}, {"w", opLineWidth}, {"W", opClip}, {"W*", opClipEvenOdd},
      {"n", opEndPath}, {"d", opDash}, {"M", opMiterLimit}, {"f*", opFillEvenOdd}, {"c", opCurveTo},
      {"re", opRectangle}, {"f", opFill}, {"F", opFillCompat}, {"h", opClosePath}, {"B", opFillStroke},
      {"b", opCloseFillStroke}, {"b*", opCloseFillStrokeEvenOdd}, {"i", opFlatness}, {"y", opCurveToFinal},
      {"v", opCurveToInitial}, {"Tz", opHorizontalScale}, {"cs", opFillColorSpace},
      {"CS", opStrokeColorSpace}, {"SC", opStrokeColor}, {"SCN", opStrokeColorN}, {"sc", opFillColor},
      {"scn", opFillColorN}, {"d0", opGlyphWidth}, {"d1", opGlyphWidthBox}, {"gs", opExtGState},
      {"Ts", opTextRise}, {"sh", opShading}, {"ID", opInlineImageData}, {"BX", opIgnored},
      {"EMC", opIgnored}, {"EX", opIgnored}, {"BMC", opIgnored}, {"BDC", opIgnored}, {"DP", opIgnored},
      {"EI", opIgnored}, {"MP", opIgnored},
  });
  std::sort(table.begin(), table.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
  return table;
}();

}  // namespace

TkxContentOp LookupContentOperator(std::string_view AToken) {
  // The longest names, such as "SCN", have three characters; a longer entry in the table needs
  // this limit raised.
  if (AToken.empty() || AToken.size() > 3) return opNone;
  const auto it = std::lower_bound(kOperators.begin(), kOperators.end(), AToken,
                                   [](const Entry& e, std::string_view t) { return e.first < t; });
  // lower_bound gives the first name not below the token, so equality must still be checked: "Ta"
  // lands on "Tc" and is an operand.
  return it != kOperators.end() && it->first == AToken ? it->second : opNone;
}

}  // namespace legacy
