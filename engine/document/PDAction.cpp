/*
 * Wraps a PDF action dictionary, or holds an action that has none yet, and answers for its type,
 * destination, file name and follow-up actions. MakeAction picks a class from /S, while
 * GetActionFromNext wraps the entries of /Next as plain actions. Reading goes through Dict() and
 * writing through DictForWrite(); without a dictionary, the destination or file specification held
 * in memory is used instead. GetDest and ReadFileName refresh those members from the dictionary,
 * so what they held before may be overwritten or replaced.
 */
#include "engine/document/PDAction.h"
#include "engine/document/PDObjectUtils.h"

#include <array>
#include <string>

#include "engine/document/PDDestination.h"
#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDFileDesc.h"
#include "engine/document/PDFormActions.h"
#include "engine/document/PDGoToActions.h"
#include "engine/document/PDJavaScriptAction.h"
#include "engine/document/PDLaunchAction.h"
#include "engine/document/PDModelException.h"
#include "engine/document/PDNavContext.h"
#include "engine/document/PDPlainActions.h"
#include "engine/document/PDRect.h"
#include "engine/document/PDURIAction.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"

namespace pdcore {

namespace {

// Arrays nested in /Next deeper than this contribute nothing.
constexpr int32_t kMaxNextNesting = 32;

// The /S names, at the position of their type.
constexpr std::array<const char*, 19> kActionNames{
    "",       "GoTo",       "GoToR",     "GoToE",      "Launch",     "Thread",      "URI",
    "Sound",  "Movie",      "Hide",      "Named",      "SubmitForm", "ResetForm",   "ImportData",
    "JavaScript", "SetOCGState", "Rendition", "Trans", "GoTo3DView"};

// The position in kActionNames is cast straight to the enum, so both must keep the same order:
// "URI" is found at 6, which is actionURI. The search starts at 1 because 0 belongs to actionNone,
// the answer for an unknown name.
TkxPDActionType TypeOfName(const std::string& AName) {
  for (size_t i = 1; i < kActionNames.size(); ++i)
    if (AName == kActionNames[i]) return static_cast<TkxPDActionType>(i);
  return actionNone;
}

// Gives every action class a creator of the same signature, so that plain function pointers to
// them fit in the kMakers table.
template <typename T>
std::unique_ptr<TkxPDAction> Make(TkxObject* ADoc, TkxPDElement* AParent, TkxPDBaseObject* ADict) {
  return std::make_unique<T>(ADoc, AParent, ADict);
}

}  // namespace

TkxPDAction::TkxPDAction(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
    : TkxPDAction(AParentDoc, AParentElement, ABaseObject, actionNone) {}

TkxPDAction::TkxPDAction(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject,
                         TkxPDActionType AActionType)
    : FActionType(AActionType) {
  // The three pointers are only stored; a null ABaseObject makes the action free-standing.
  FParentDoc = AParentDoc;
  FParentElement = AParentElement;
  FBaseObject = ABaseObject;
  BindTable(AsBaseDoc(AParentDoc));
}

TkxPDAction::TkxPDAction(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDActionType AActionType)
    : TkxPDAction(AParentDoc, AParentElement, nullptr, AActionType) {}

TkxPDAction::TkxPDAction(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                         std::unique_ptr<TkxPDDestination> ADestination, TkxObject* ADestDoc)
    : TkxPDAction(AParentDoc, AParentElement, nullptr, actionNone) {
  // The type passed on is actionNone, and with no dictionary to read, GetType keeps answering that
  // until SetActionType is called.
  FDestDoc = ADestDoc;
  FViewDestination = std::move(ADestination);
}

TkxPDAction::TkxPDAction(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDActionType AActionType,
                         std::unique_ptr<TkxPDFileSpec> AFileSpec)
    : TkxPDAction(AParentDoc, AParentElement, nullptr, AActionType) {
  FFileSpec = std::move(AFileSpec);
}

// Defined here because the header only forward-declares the destination and file specification,
// and their unique_ptr members need the complete types to delete them.
TkxPDAction::~TkxPDAction() = default;

TkxPDDictionary* TkxPDAction::Dict() const {
  // A free-standing action returns before CheckValid, since it has no object whose validity could
  // matter.
  if (!FBaseObject) return nullptr;
  CheckValid();
  return FBaseObject->IsDict() ? static_cast<TkxPDDictionary*>(FBaseObject) : nullptr;
}

TkxPDDictionary* TkxPDAction::DictForWrite() {
  TkxPDDictionary* dict = Dict();
  if (!dict || !dict->IsDirectObject()) return dict;
  // Climbs from the parent element and stops at the first one whose object is indirect, as that is
  // the object a save writes out. An invalid element ends the climb with nothing marked. The
  // action's own dictionary is not marked here; WriteFileName does that itself.
  for (TkxPDElement* element = FParentElement; element && element->IsValid(); element = element->GetParentElement())
    if (TkxPDBaseObject* base = element->GetBaseObject(); base && !base->IsDirectObject()) {
      base->SetIsChanged(true);
      break;
    }
  return dict;
}

std::unique_ptr<TkxPDAction> TkxPDAction::MakeAction(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                                     TkxPDBaseObject* ABaseObject) {
  if (!ABaseObject || !ABaseObject->IsDict()) return nullptr;
  std::string name;
  ReadNameEntry(static_cast<TkxPDDictionary*>(ABaseObject), "S", name);
  using TMaker = std::unique_ptr<TkxPDAction> (*)(TkxObject*, TkxPDElement*, TkxPDBaseObject*);
  // Indexed by TkxPDActionType, so the order must follow the enum: "Hide" gives 9, and entry 9
  // makes a TkxPDHideAction. A null entry, the one for actionNone included, makes MakeAction
  // return null. A new type needs its place here, in the enum and in kActionNames.
  static constexpr std::array<TMaker, 19> kMakers{
      nullptr,
      Make<TkxPDGoToAction>,
      Make<TkxPDGoToRemoteAction>,
      Make<TkxPDGoToEmbeddedAction>,
      Make<TkxPDLaunchAction>,
      Make<TkxPDThreadAction>,
      Make<TkxPDURIAction>,
      Make<TkxPDSoundAction>,
      Make<TkxPDMovieAction>,
      Make<TkxPDHideAction>,
      Make<TkxPDNamedAction>,
      Make<TkxPDSubmitFormAction>,
      Make<TkxPDResetFormAction>,
      nullptr,  // ImportData
      Make<TkxPDJavaScriptAction>,
      nullptr,  // SetOCGState
      Make<TkxPDRenditionAction>,
      Make<TkxPDTransitionAction>,
      Make<TkxPDGoTo3DViewAction>};
  const TMaker maker = kMakers[TypeOfName(name)];
  return maker ? maker(AParentDoc, AParentElement, ABaseObject) : nullptr;
}

std::unique_ptr<TkxPDAction> TkxPDAction::MakeAction(TkxObject*, TkxPDElement*, TkxPDActionType) { return nullptr; }

TkxPDActionType TkxPDAction::GetType() {
  // actionNone doubles as "not read yet", so a missing or unknown /S is looked up again on each
  // call, while a known type is kept.
  if (FActionType != actionNone) return FActionType;
  if (TkxPDDictionary* dict = Dict()) {
    TkxPDBaseObject* s = dict->LookUp("S");
    if (s) {
      if (!s->IsName()) throw PDModelException::ExBadAction();
      FActionType = TypeOfName(static_cast<TkxPDName*>(s)->GetValue());
    }
  }
  return FActionType;
}

TkxPDDestination* TkxPDAction::GetDest() {
  TkxPDDictionary* dict = Dict();
  TkxPDBaseObject* d = dict ? dict->LookUp("D") : nullptr;
  // Without /D the stored destination is returned as it is, which is how a free-standing action
  // answers.
  if (!d) return FViewDestination.get();
  if (d->IsArray()) {
    auto* array = static_cast<TkxPDArray*>(d);
    // The object is made once and refilled on later calls, so callers that kept the pointer see
    // the new values and changes they made to those fields are lost.
    if (!FViewDestination) FViewDestination = std::make_unique<TkxPDDestination>();
    TkxPDDestination& dest = *FViewDestination;
    TkxPDBaseObject* pageRef = array->GetRefObj(0);
    dest.SetPage(NavPageByRef(FParentDoc, pageRef));
    // A copy of the page entry is kept beside the page, so that PageEntryOf in the writer can
    // still refer to the page when NavPageByRef found none.
    dest.SetPageRefObject(pageRef ? pageRef->Clone() : nullptr);
    TkxPDBaseObject* nameObj = array->Get(1);
    TkxPageDisplayOptions option = TkxPageDisplayOptions::None;
    if (nameObj && nameObj->IsName() &&
        TkxPDDestination::DisplayOptionOfName(static_cast<TkxPDName*>(nameObj)->GetValue(), option)) {
      // A missing or non-numeric entry counts as 0, so a short array needs no length check.
      const auto n = [&](int32_t AIndex) {
        double value = 0;
        return NumberOf(array->Get(AIndex), value) ? value : 0.0;
      };
      TkxPDRect& rect = *dest.GetRect();
      // SetValues takes left, top, right, bottom. The zoom has no field of its own and travels in
      // Right: numbers 10 700 2 give Left 10, Top 700, Right 2. For FitRect the numbers 10 500 300
      // 700 are reordered to Left 10, Top 700, Right 300, Bottom 500.
      switch (option) {
        case TkxPageDisplayOptions::FitZoom: rect.SetValues(n(2), n(3), n(4), 0); break;
        case TkxPageDisplayOptions::FitHeight:
        case TkxPageDisplayOptions::FitBoundingBoxHeight: rect.SetValues(0, n(2), 0, 0); break;
        case TkxPageDisplayOptions::FitWidth:
        case TkxPageDisplayOptions::FitBoundingBoxWidth: rect.SetValues(n(2), 0, 0, 0); break;
        // PDF order: left bottom right top.
        case TkxPageDisplayOptions::FitRect: rect.SetValues(n(2), n(5), n(4), n(3)); break;
        default: rect.SetValues(0, 0, 0, 0); break;
      }
      dest.SetDisplayOption(option);
      dest.SetRectRead();
    }
    return FViewDestination.get();
  }
  // A bare name is tried as a display option. Whether or not it is one, the page is cleared and
  // the rectangle zeroed, as a name carries neither.
  if (d->IsName()) {
    if (!FViewDestination) FViewDestination = std::make_unique<TkxPDDestination>();
    TkxPDDestination& dest = *FViewDestination;
    TkxPageDisplayOptions option = TkxPageDisplayOptions::None;
    if (TkxPDDestination::DisplayOptionOfName(static_cast<TkxPDName*>(d)->GetValue(), option))
      dest.SetDisplayOption(option);
    dest.SetPage(nullptr);
    dest.GetRect()->SetValues(0, 0, 0, 0);
    dest.SetRectRead();
  }
  return FViewDestination.get();
}

TkxPDActionList* TkxPDAction::GetAllActions() {
  if (FNextActions) return FNextActions.get();
  TkxPDDictionary* dict = Dict();
  TkxPDBaseObject* next = dict ? dict->LookUp("Next") : nullptr;
  if (!next) return nullptr;
  // The list must exist before the walk, which appends to it. A /Next that is neither dictionary
  // nor array therefore leaves an empty list, not null.
  FNextActions = std::make_unique<TkxPDActionList>();
  GetActionFromNext(next, 0);
  return FNextActions.get();
}

void TkxPDAction::GetActionFromNext(TkxPDBaseObject* AValue, int32_t ADepth) {
  // Checked on every entry, so once the list is full the rest of the arrays add nothing.
  if (!AValue || FNextActions->size() >= kxMaxNextActions) return;
  if (AValue->IsDict()) {
    // Each entry is a plain TkxPDAction with this action as parent; the writer's Typed makes the
    // specific class when it needs one. The entry's own /Next is not followed here but by calling
    // GetAllActions on the entry.
    auto action = std::make_unique<TkxPDAction>(FParentDoc, this, AValue);
    // Reads and caches the type now, so an entry whose /S is not a name throws here, before it
    // joins the list.
    action->GetType();
    FNextActions->push_back(std::move(action));
  } else if (AValue->IsArray() && ADepth < kMaxNextNesting) {
    auto* array = static_cast<TkxPDArray*>(AValue);
    // Nested arrays are flattened in order: [A [B C] D] gives A, B, C, D. The outermost array has
    // depth 0, so one at depth 32 is passed over.
    for (int32_t i = 0; i < array->GetLength(); ++i) GetActionFromNext(array->Get(i), ADepth + 1);
  }
}

std::unique_ptr<TkxPDFileSpec> TkxPDAction::FileSpecOf(TkxPDBaseObject* AValue) {
  if (!AValue) return nullptr;
  if (AValue->IsString()) {
    auto fileSpec = std::make_unique<TkxPDFileSpec>();
    fileSpec->SetFileName(static_cast<TkxPDString*>(AValue)->GetString());
    return fileSpec;
  }
  if (AValue->IsDict()) return std::make_unique<TkxPDFileSpec>(AValue);
  return nullptr;
}

// With KeepSpec an existing specification wins over the dictionary; otherwise /F is read again
// each time. An /F that is absent or of another kind leaves the earlier specification in place,
// and with none at all the name is empty.
std::string TkxPDAction::ReadFileName(const TFileNameRules& ARules) {
  if (TkxPDDictionary* dict = Dict())
    if (!(ARules.KeepSpec && FFileSpec))
      if (auto fileSpec = FileSpecOf(dict->LookUp("F"))) FFileSpec = std::move(fileSpec);
  return FFileSpec ? FFileSpec->GetFileName() : std::string();
}

void TkxPDAction::WriteFileName(const std::string& AValue, const TFileNameRules& ARules) {
  if (TkxPDDictionary* dict = DictForWrite()) {
    // A string /F is changed in place. A dictionary /F gets a specification over it, through which
    // SetFileName below sets the name. A missing /F is added only if the rules ask for it.
    TkxPDBaseObject* f = dict->LookUp("F");
    if (f && f->IsString()) {
      SetStringKeepingForm(static_cast<TkxPDString&>(*f), AValue);
      dict->SetIsChanged(true);
    } else if (f && f->IsDict()) {
      if (ARules.RemakeFromDict || !FFileSpec) FFileSpec = std::make_unique<TkxPDFileSpec>(f);
    } else if (!f && ARules.AddWhenAbsent) {
      dict->SetKeyValue("F", TkxPDString::CreateTextString(AValue));
    }
  }
  // Without a place in the dictionary the name is kept in memory, where the writer and
  // the getter find it.
  if (!FFileSpec) FFileSpec = std::make_unique<TkxPDFileSpec>();
  // Runs in every case, so that the name in memory matches what was just written to a string /F,
  // and ReadFileName under KeepSpec returns the new one.
  FFileSpec->SetFileName(AValue);
  // A file specification dictionary inside this one is saved with it.
  if (TkxPDDictionary* dict = Dict()) dict->SetIsChanged(true);
}

}  // namespace pdcore
