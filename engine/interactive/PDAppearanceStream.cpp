/*
 * Finds what to draw for a widget annotation and where, reading the dictionary only when a getter
 * asks. Both results are cached in members, so the returned pointers last no longer than this
 * object. GetXObject may also fill an empty FValue from /AS, which changes what GetValue returns
 * afterwards.
 */
#include "engine/interactive/PDAppearanceStream.h"

#include "engine/content/PDXObject.h"
#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDRect.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

namespace {

constexpr const char* kOffState = "Off";

}  // namespace

TkxPDAppearanceStream::TkxPDAppearanceStream(TkxObject* AParentDoc, TkxPDBaseObject* AAnnotBaseObject,
                                             const std::string& AValue)
    : FValue(AValue) {
  FParentDoc = AParentDoc;
  FBaseObject = AAnnotBaseObject;
  if (TkxPDDictionary* dict = AsDictionary(AAnnotBaseObject)) BindTable(dict->GetParentDoc());
}

TkxPDAppearanceStream::~TkxPDAppearanceStream() = default;

TkxPDRect* TkxPDAppearanceStream::GetDestRect() {
  if (!FDestRect)
    if (TkxPDArray* rect = LookUpArray(AsDictionary(GetBaseObject()), "Rect"))
      FDestRect = std::make_unique<TkxPDRect>(rect);
  return FDestRect.get();
}

TkxPDXObject* TkxPDAppearanceStream::GetXObject() {
  if (FXObjectChosen) return FXObject.get();
  // Set before the lookups, so a failed search is remembered too: later calls return null without
  // looking again, unlike GetDestRect, which retries until /Rect is found.
  FXObjectChosen = true;
  TkxPDDictionary* widget = AsDictionary(GetBaseObject());
  TkxPDDictionary* ap = LookUpDict(widget, "AP");
  TkxPDBaseObject* normal = ap ? ap->LookUp("N") : nullptr;
  if (!normal) return nullptr;
  TkxPDBaseObject* chosen = normal;
  if (normal->IsDict()) {
    // A set of states: the one given, else the widget's /AS, else Off.
    if (FValue.empty()) ReadNameEntry(widget, "AS", FValue);
    auto& states = static_cast<TkxPDDictionary&>(*normal);
    chosen = FValue.empty() ? nullptr : states.LookUp(FValue);
    // With FValue "Yes" and a /N holding just "Off", the first lookup gives null and this one
    // supplies the appearance.
    if (!chosen) chosen = states.LookUp(kOffState);
    if (!chosen) return nullptr;
  }
  FXObject = TkxPDXObject::MakeXObject(FParentDoc, this, chosen, std::string(), true);
  return FXObject.get();
}

}  // namespace pdcore
