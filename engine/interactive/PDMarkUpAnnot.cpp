/*
 * Converts the corner points of text mark-up between /QuadPoints and comma-separated text. Reading
 * replaces the held text whenever the array exists; writing updates both the array and the text.
 * The array has y counted upwards and the text downwards, so odd entries are turned over.
 */
#include "engine/interactive/PDMarkUpAnnot.h"

#include "engine/document/PDObjectUtils.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

namespace {

// Indexed by TkxMarkUpType, so both must keep the same order.
constexpr TkxPDAnnotType kMarkUpTypes[] = {annotHighlight, annotUnderline, annotSquiggly, annotStrikeOut};
constexpr int32_t kQuadCoordinates = 8;

}  // namespace

TkxPDMarkUpAnnot::TkxPDMarkUpAnnot(TkxMarkUpType AMarkupType) { FAnnotType = kMarkUpTypes[AMarkupType]; }

std::u16string TkxPDMarkUpAnnot::GetQuadPoints() {
  if (TkxPDArray* quads = LookUpArray(GetDict(), "QuadPoints"))
    FQuadPoints = rtl::AnsiToWide(PointArrayText(*quads, PageTop()));
  return FQuadPoints;
}

void TkxPDMarkUpAnnot::SetQuadPoints(double AFX1, double AFY1, double AFX2, double AFY2, double AFX3, double AFY3,
                                     double AFX4, double AFY4) {
  const double values[kQuadCoordinates] = {AFX1, AFY1, AFX2, AFY2, AFX3, AFY3, AFX4, AFY4};
  if (TkxPDArray* quads = LookUpArray(GetDict(), "QuadPoints")) {
    const double top = PageTop();
    for (int32_t i = 0; i < kQuadCoordinates; ++i) {
      const double value = values[i];
      // An array of 4 entries has those replaced and 4 more added; in one of 16, entries 8 to 15
      // stay as they are.
      if (i < quads->GetLength())
        PutReal(*quads, i, i % 2 == 1 ? top - value : value);
      else
        quads->Add(std::make_unique<TkxPDReal>(i % 2 == 1 ? top - value : value));
    }
    GetDict()->SetIsChanged(true);
  }
  FQuadPoints = rtl::AnsiToWide(JoinNumbers({AFX1, AFY1, AFX2, AFY2, AFX3, AFY3, AFX4, AFY4}));
}

}  // namespace pdcore
