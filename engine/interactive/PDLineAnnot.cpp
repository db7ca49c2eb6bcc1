/*
 * Maps a line annotation's end points, interior colour and leader length to its dictionary, with
 * held values for when an entry is absent. The four coordinates share one reader and one writer,
 * told apart by their index in /L. Both turn y over against the page top, since callers count y
 * downwards and the file counts it upwards.
 */
#include "engine/interactive/PDLineAnnot.h"

#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/interactive/PDBorderEffectAnnot.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

namespace {

// Compared exactly, which works because it is assigned and never calculated. A blank line starts
// at 0 instead, so it never looks for /LL.
constexpr double kLeaderLinesNotRead = -1.0;

}  // namespace

TkxPDLineAnnot::TkxPDLineAnnot() : FInteriorColor(BlankInteriorColor()) {
  FAnnotType = annotLine;
  FBorderStyle = absSolid;
}

TkxPDLineAnnot::TkxPDLineAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
    : TkxPDAnnot(AParentDoc, AParentElement, ABaseObject, annotText, kxOwnFieldsOpacity),
      FLeaderLines(kLeaderLinesNotRead) {}

void TkxPDLineAnnot::SetInteriorColor(const TkxPDColorValue& AValue) {
  WriteInteriorColor(GetDict(), AValue);
  FInteriorColor = AValue;
}

double TkxPDLineAnnot::Coordinate(int32_t AIndex, double& AHeld) {
  if (TkxPDArray* line = LookUpArray(GetDict(), "L")) {
    double value = 0;
    // With a page top of 792, a stored y of 700 is answered as 92, and setting 92 stores 700
    // again. An entry that is no number keeps the held value.
    if (NumberOf(line->Get(AIndex), value)) AHeld = AIndex % 2 == 1 ? PageTop() - value : value;
  }
  return AHeld;
}

void TkxPDLineAnnot::SetCoordinate(int32_t AIndex, double& AHeld, double AValue) {
  AHeld = AValue;
  if (TkxPDArray* line = LookUpArray(GetDict(), "L")) {
    PutReal(*line, AIndex, AIndex % 2 == 1 ? PageTop() - AValue : AValue);
    // PutReal is given just the array, so the dictionary is marked as changed here.
    GetDict()->SetIsChanged(true);
  }
}

double TkxPDLineAnnot::GetLeaderLines() {
  if (FLeaderLines == kLeaderLinesNotRead)
    if (TkxPDDictionary* dict = GetDict()) NumberOf(dict->LookUp("LL"), FLeaderLines);
  return FLeaderLines;
}

}  // namespace pdcore
