/*
 * Moves entries shared by the geometric annotations between a dictionary and the values their
 * classes hold. A reader updates the held value when it finds a usable entry and then returns it,
 * so a missing entry leaves the last value standing. Writers work on the dictionary in place and
 * create what is missing, except for /Vertices, which must exist already.
 */
#include "engine/interactive/PDShapeEntries.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/kxMethods.h"

namespace pdcore {

namespace {

constexpr int32_t kLineEndingCount = 2;

}  // namespace

TkxPDColorValue ReadInteriorColor(TkxPDDictionary* ADict, TkxPDColorValue& AHeld) {
  if (ADict) ReadColorArray(ADict->LookUp("IC"), AHeld);
  return AHeld;
}

void WriteInteriorColor(TkxPDDictionary* ADict, const TkxPDColorValue& AValue) {
  if (ADict) WriteColorEntry(*ADict, "IC", AValue, true);
}

double ReadIntensity(TkxPDDictionary* ADict, double& AHeld) {
  // Once a number is held, it is returned without looking at the dictionary. Without /BE the held
  // value stays at −1, so the next call looks again.
  if (!ADict || AHeld != kxIntensityNotRead) return AHeld;
  if (TkxPDDictionary* effect = LookUpDict(ADict, "BE")) NumberOf(effect->LookUp("I"), AHeld);
  return AHeld;
}

void WriteIntensity(TkxPDDictionary* ADict, double AValue, bool AWithOpacity) {
  if (!ADict) return;
  // Must be asked before SubDictionary, which supplies a missing /BE; afterwards a new one could
  // not be told from an old one.
  const bool existed = LookUpDict(ADict, "BE") != nullptr;
  TkxPDDictionary& effect = SubDictionary(*ADict, "BE");
  PutRealEntry(effect, "I", AValue);
  if (!existed && AWithOpacity) effect.Add("CA", std::make_unique<TkxPDReal>(0.0));
  ADict->SetIsChanged(true);
}

bool ReadIsCloudy(TkxPDDictionary* ADict, bool& AHeld) {
  std::string style;
  if (ReadNameEntry(LookUpDict(ADict, "BE"), "S", style) && style == "C") AHeld = true;
  return AHeld;
}

void WriteIsCloudy(TkxPDDictionary* ADict, bool AValue) {
  if (!ADict) return;
  WriteNameEntry(&SubDictionary(*ADict, "BE"), "S", AValue ? "C" : "S");
  ADict->SetIsChanged(true);
}

TkxLineStyle TkxLineEndings::Get(TkxPDDictionary* ADict, TEnd AEnd) {
  TkxLineStyle& held = FStyles[AEnd];
  if (!ADict) return held;
  if (TkxPDArray* endings = LookUpArray(ADict, "LE"))
    if (TkxPDBaseObject* name = endings->Get(AEnd); name && name->IsName())
      LineStyleOf(static_cast<TkxPDName*>(name)->GetValue(), held);
  return held;
}

void TkxLineEndings::Set(TkxPDDictionary* ADict, TEnd AEnd, TkxLineStyle AValue) {
  FStyles[AEnd] = AValue;
  if (!ADict) return;
  TkxPDArray* endings = LookUpArray(ADict, "LE");
  if (!endings) {
    ADict->SetKeyValue("LE", std::make_unique<TkxPDArray>(ADict->GetParentDoc()));
    // The dictionary took ownership of the new array, so the pointer to work with is fetched from
    // it.
    endings = LookUpArray(ADict, "LE");
  }
  while (endings->GetLength() < kLineEndingCount) endings->Add(TkxPDName::FromDecoded(LineStyleName(laNone)));
  // Both entries exist by now: setting the ending on a missing /LE first gives [None None], then
  // replaces entry 1.
  endings->SetValue(TkxPDName::FromDecoded(LineStyleName(AValue)), AEnd);
  endings->SetIsChanged(true);
  ADict->SetIsChanged(true);
}

const std::string& ReadVertices(TkxPDDictionary* ADict, double ATop, std::string& AHeld) {
  if (TkxPDArray* vertices = LookUpArray(ADict, "Vertices")) AHeld = PointArrayText(*vertices, ATop);
  return AHeld;
}

void WriteVertices(TkxPDDictionary* ADict, double ATop, const std::string& AValue, std::string& AHeld) {
  AHeld = AValue;
  TkxPDArray* vertices = LookUpArray(ADict, "Vertices");
  // A null ADict leaves here too, so the code below can use it unchecked.
  if (!vertices) return;
  const std::vector<std::string> items = SplitCommaText(AValue);
  // The shorter side decides: six numbers for four entries write four, and two numbers leave the
  // last two entries as they were.
  const size_t count = std::min(items.size(), static_cast<size_t>(vertices->GetLength()));
  // Every number is read before the first is written: a bad item changes nothing.
  std::vector<double> values;
  for (size_t i = 0; i < count; ++i) values.push_back(StringToFloatLocale(items[i]));
  // Odd positions are y and are flipped: with ATop 800, the text 10,50 is written as 10 and 750.
  for (size_t i = 0; i < count; ++i)
    PutReal(*vertices, static_cast<int32_t>(i), i % 2 == 1 ? ATop - values[i] : values[i]);
  ADict->SetIsChanged(true);
}

}  // namespace pdcore
