/*
 * Gives access to a link's action, destination and highlight mode. The action and destination
 * objects are built from /A and /Dest when first asked for, then kept and owned by the link, so
 * later calls return the same object. The highlight mode is instead read from /H on each call.
 */
#include "engine/interactive/PDLinkAnnot.h"

#include "engine/document/PDDestination.h"
#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

namespace {

// Indexed by TkxLinkHighlightType; both directions of the /H mapping rely on this order.
constexpr const char* kHighlightNames[] = {"I", "O", "P", "N"};

}  // namespace

const char* LinkHighlightName(TkxLinkHighlightType AValue) { return kHighlightNames[AValue]; }

TkxPDLinkAnnot::TkxPDLinkAnnot() { FAnnotType = annotLink; }

TkxPDLinkAnnot::TkxPDLinkAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
    : TkxPDAnnot(AParentDoc, AParentElement, ABaseObject, annotText, kxOwnFieldsOpacity) {}

TkxPDLinkAnnot::~TkxPDLinkAnnot() = default;

TkxPDAction* TkxPDLinkAnnot::GetAction() {
  if (!FAction)
    if (TkxPDDictionary* a = LookUpDict(GetDict(), "A"))
      FAction = TkxPDAction::MakeAction(FParentDoc, FParentElement ? FParentElement->GetParentElement() : nullptr, a);
  return FAction.get();
}

// Destroys the action held before, so pointers from an earlier GetAction are no longer valid.
// After setting null, the next GetAction builds from /A again.
void TkxPDLinkAnnot::SetAction(std::unique_ptr<TkxPDAction> AValue) { FAction = std::move(AValue); }

TkxPDDestination* TkxPDLinkAnnot::GetDestination() {
  if (!FDestination)
    if (TkxPDArray* dest = LookUpArray(GetDict(), "Dest"))
      FDestination = std::make_unique<TkxPDDestination>(FParentDoc, this, dest);
  return FDestination.get();
}

TkxLinkHighlightType TkxPDLinkAnnot::GetHighLightType() {
  std::string name;
  // The position of the matching name is the mode: O is at index 1, lhOutline.
  if (ReadNameEntry(GetDict(), "H", name))
    for (int i = lhInvert; i <= lhNone; ++i)
      if (name == kHighlightNames[i]) FHighLightType = static_cast<TkxLinkHighlightType>(i);
  return FHighLightType;
}

void TkxPDLinkAnnot::SetHighLightType(TkxLinkHighlightType AValue) {
  FHighLightType = AValue;
  WriteNameEntry(GetDict(), "H", kHighlightNames[AValue]);
}

}  // namespace pdcore
