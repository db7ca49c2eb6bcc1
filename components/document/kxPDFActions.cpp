/*
 * Gives the engine's actions an interface in UTF-16 text and the component's own enumerations.
 * Setters mostly write straight through to the wrapped engine action and getters read it back,
 * converting text on the way; the page number is the exception, being held in the wrapper.
 * CopyPDAction turns a wrapper's present settings into a new engine action that an element can
 * keep. WrapPDAction goes the other way and puts a typed wrapper, which does not own it, round an
 * element's action.
 */
#include "components/document/kxPDFActions.h"

#include "engine/document/PDAction.h"
#include "engine/document/PDDestination.h"
#include "engine/document/PDGoToActions.h"
#include "engine/document/PDJavaScriptAction.h"
#include "engine/document/PDLaunchAction.h"
#include "engine/document/PDRect.h"
#include "engine/document/PDTextString.h"
#include "engine/document/PDURIAction.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"

namespace pdcomps {

using rtl::AnsiToWide;
using rtl::WideToAnsi;

// ---- TkxPDFAction

TkxPDFAction::TkxPDFAction(pdcore::TkxPDAction* AAction) : FAction(AAction) {}

// FOwned is declared before FAction and so is initialised first; FAction must be read from it,
// since AOwnAction is already null after the move.
TkxPDFAction::TkxPDFAction(std::unique_ptr<pdcore::TkxPDAction> AOwnAction)
    : FOwned(std::move(AOwnAction)), FAction(FOwned.get()) {}

TkxPDFAction::~TkxPDFAction() = default;

// A composite has no engine action, so it gives null here.
std::unique_ptr<pdcore::TkxPDAction> TkxPDFAction::CopyPDAction() const {
  // An action of a kind without a class here is copied as a view of its dictionary.
  if (!FAction || !FAction->GetBaseObject()) return nullptr;
  return pdcore::TkxPDAction::MakeAction(FAction->GetParentDoc(), nullptr, FAction->GetBaseObject());
}

// ---- URI

std::u16string TkxPDFURIAction::GetURI() const { return pdcore::DecodeURI(Engine().GetURI()); }

void TkxPDFURIAction::SetURI(const std::u16string& AValue) { Engine().SetURI(pdcore::EncodeURI(AValue)); }

// The engine's bytes are handed over as they are, which spares the address a round of decoding and
// encoding.
std::unique_ptr<pdcore::TkxPDAction> TkxPDFURIAction::CopyPDAction() const {
  auto copy = std::make_unique<pdcore::TkxPDURIAction>(Engine().GetURI());
  copy->SetTrackMousePointer(Engine().GetTrackMousePointer());
  return copy;
}

// ---- GoTo

TkxPDFGoToAction::TkxPDFGoToAction() : TkxPDFAction(std::make_unique<pdcore::TkxPDGoToAction>()) {}

TkxPDFGoToAction::TkxPDFGoToAction(std::unique_ptr<pdcore::TkxPDAction> AOwnAction)
    : TkxPDFAction(std::move(AOwnAction)) {}

TkxPDFGoToAction::TkxPDFGoToAction(pdcore::TkxPDAction* AElementAction) : TkxPDFAction(AElementAction) {}

// The cast picks the protected overload for any go-to kind; without it this constructor would
// choose itself.
TkxPDFGoToAction::TkxPDFGoToAction(pdcore::TkxPDGoToAction* AAction)
    : TkxPDFGoToAction(static_cast<pdcore::TkxPDAction*>(AAction)) {}

// The constructors call this from their bodies, after the default constructor has made an engine
// action whose destination can take the sides. By then a GoToR object is already of its own class,
// so the virtual call below reaches its override.
void TkxPDFGoToAction::InitDestination(int32_t APageNo, TkxPDFDestinationType ADestinationType,
                                       std::initializer_list<double> ASides) {
  // Virtual: GoToR keeps its page from 0.
  SetPageNo(APageNo);
  SetDestinationType(ADestinationType);
  SetConstructorSides(*GetPDDestination(), ADestinationType, ASides);
}

pdcore::TkxPDDestination* TkxPDFGoToAction::GetPDDestination() const { return FAction ? FAction->GetDest() : nullptr; }

int32_t TkxPDFGoToAction::GetPageNo() const { return FPageNo; }

// The number stays in the wrapper and the engine's destination is not touched. CopyDestination
// takes the page from that destination, not from this number.
void TkxPDFGoToAction::SetPageNo(int32_t AValue) { FPageNo = AValue; }

TkxPDFDestinationType TkxPDFGoToAction::GetDestinationType() const {
  pdcore::TkxPDDestination* destination = GetPDDestination();
  return destination ? DestinationTypeOf(destination->GetDisplayOption(), dtXYZ) : dtXYZ;
}

void TkxPDFGoToAction::SetDestinationType(TkxPDFDestinationType AValue) {
  pdcore::TkxPDDestination* destination = GetPDDestination();
  if (!destination) return;
  // Without this step a value outside the enumeration would leave the earlier option in force.
  destination->SetDisplayOption(pdcore::TkxPageDisplayOptions::None);
  if (IsDestinationType(AValue)) destination->SetDisplayOption(DisplayOptionOf(AValue));
}

// The result is not null even when the engine action has no destination: a blank one stands in, so
// the copying methods can pass it on unchecked.
std::unique_ptr<pdcore::TkxPDDestination> TkxPDFGoToAction::CopyDestination() const {
  pdcore::TkxPDDestination* destination = GetPDDestination();
  if (!destination) return std::make_unique<pdcore::TkxPDDestination>();
  return std::make_unique<pdcore::TkxPDDestination>(destination->GetParentDoc(), destination->GetPage(),
                                                     destination->GetDisplayOption(), destination->GetRect());
}

std::unique_ptr<pdcore::TkxPDAction> TkxPDFGoToAction::CopyPDAction() const {
  return std::make_unique<pdcore::TkxPDGoToAction>(CopyDestination());
}

// ---- GoToR

TkxPDFGoToRAction::TkxPDFGoToRAction() : TkxPDFGoToAction(std::make_unique<pdcore::TkxPDGoToRemoteAction>()) {}

TkxPDFGoToRAction::TkxPDFGoToRAction(pdcore::TkxPDGoToRemoteAction* AAction)
    : TkxPDFGoToAction(static_cast<pdcore::TkxPDAction*>(AAction)) {}

// The cast is unchecked and relies on the constructors, which accept nothing but remote go-to
// actions. FAction must not be null.
pdcore::TkxPDGoToRemoteAction& TkxPDFGoToRAction::RemoteAction() const {
  return static_cast<pdcore::TkxPDGoToRemoteAction&>(*FAction);
}

// A wrapper over an element's action reads 1 until SetPageNo is called, because its constructor
// does not ask the engine for the page.
int32_t TkxPDFGoToRAction::GetPageNo() const { return FPageNo + 1; }

void TkxPDFGoToRAction::SetPageNo(int32_t AValue) {
  // Wrapping: page numbers of the other file are not checked here.
  FPageNo = static_cast<int32_t>(static_cast<uint32_t>(AValue) - 1u);
  RemoteAction().SetPageNum(FPageNo);
}

std::u16string TkxPDFGoToRAction::GetFileName() const { return AnsiToWide(RemoteAction().GetFileName()); }

// The name is stored in the 8-bit code page, so characters that the code page lacks cannot be read
// back as they were.
void TkxPDFGoToRAction::SetFileName(const std::u16string& AValue) { RemoteAction().SetFileName(WideToAnsi(AValue)); }

bool TkxPDFGoToRAction::GetOpenInNewWindow() const { return RemoteAction().GetOpenInNewWindow(); }

void TkxPDFGoToRAction::SetOpenInNewWindow(bool AValue) { RemoteAction().SetOpenInNewWindow(AValue); }

std::unique_ptr<pdcore::TkxPDAction> TkxPDFGoToRAction::CopyPDAction() const {
  auto copy = std::make_unique<pdcore::TkxPDGoToRemoteAction>(CopyDestination());
  copy->SetFileName(RemoteAction().GetFileName());
  copy->SetOpenInNewWindow(RemoteAction().GetOpenInNewWindow());
  // Taken from the engine and not from FPageNo, which is still 0 in an untouched wrapper over an
  // element's action.
  copy->SetPageNum(RemoteAction().GetPageNum());
  return copy;
}

// ---- Launch

std::u16string TkxPDFLaunchAction::GetApplicationToLaunch() const {
  return AnsiToWide(Engine().GetApplicationToLaunch());
}

void TkxPDFLaunchAction::SetApplicationToLaunch(const std::u16string& AValue) {
  Engine().SetApplicationToLaunch(WideToAnsi(AValue));
}

std::u16string TkxPDFLaunchAction::GetParameterToApplication() const {
  return AnsiToWide(Engine().GetApplicationParameter());
}

void TkxPDFLaunchAction::SetParameterToApplication(const std::u16string& AValue) {
  Engine().SetApplicationParameter(WideToAnsi(AValue));
}

bool TkxPDFLaunchAction::GetOpenInNewWindow() const { return Engine().GetOpenInNewWindow(); }

void TkxPDFLaunchAction::SetOpenInNewWindow(bool AValue) { Engine().SetOpenInNewWindow(AValue); }

TkxLaunchActionType TkxPDFLaunchAction::GetLaunchActionType() const {
  // Any engine type other than ltPrint reads as atOpen, and the setter likewise stores everything
  // but atPrint as ltOpen.
  return Engine().GetLaunchActionType() == pdcore::ltPrint ? atPrint : atOpen;
}

void TkxPDFLaunchAction::SetLaunchActionType(TkxLaunchActionType AValue) {
  Engine().SetLaunchActionType(AValue == atPrint ? pdcore::ltPrint : pdcore::ltOpen);
}

std::unique_ptr<pdcore::TkxPDAction> TkxPDFLaunchAction::CopyPDAction() const {
  auto copy = std::make_unique<pdcore::TkxPDLaunchAction>();
  copy->SetApplicationToLaunch(Engine().GetApplicationToLaunch());
  copy->SetApplicationParameter(Engine().GetApplicationParameter());
  copy->SetOpenInNewWindow(Engine().GetOpenInNewWindow());
  copy->SetLaunchActionType(Engine().GetLaunchActionType());
  return copy;
}

// ---- JavaScript

std::u16string TkxPDFJavaScriptAction::GetJavaScript() const {
  return pdcore::DecodeTextBytes(Engine().GetJavaScript());
}

// Scripts use the coding of PDF text strings, not the code page that file names go through, so
// GetJavaScript has to decode with the matching function.
void TkxPDFJavaScriptAction::SetJavaScript(const std::u16string& AValue) {
  Engine().SetJavaScript(pdcore::EncodeTextString(AValue));
}

std::unique_ptr<pdcore::TkxPDAction> TkxPDFJavaScriptAction::CopyPDAction() const {
  auto copy = std::make_unique<pdcore::TkxPDJavaScriptAction>();
  copy->SetJavaScript(Engine().GetJavaScript());
  return copy;
}

// ---- Composite

TkxPDFCompositeAction::TkxPDFCompositeAction() { FisComposite = true; }

// Both lists grow together, which keeps their positions paired: a first call with fftMouseUp puts
// the action at position 0 of one and 3 at position 0 of the other. Nothing is checked for
// duplicates, so one action may serve several triggers. The action must outlive the composite's
// use of it.
void TkxPDFCompositeAction::AddAction(TkxPDFAction* AAction, TkxFormFieldActionTriggers ATrigger) {
  FActionList.push_back(AAction);
  FTriggerList.push_back(static_cast<int32_t>(ATrigger));
}

// A subclass has to override this and should not call it.
void TkxPDFCompositeAction::PrepareActions() { throw rtl::EAbstractError(); }

// ---- Wrappers of elements' actions

std::unique_ptr<TkxPDFAction> WrapPDAction(pdcore::TkxPDAction* AAction) {
  if (!AAction) return nullptr;
  // The type comes from /S; the class is checked too, so that a typed wrapper only
  // ever reaches its own kind of engine action.
  switch (AAction->GetType()) {
    case pdcore::actionGoTo:
      if (auto* action = dynamic_cast<pdcore::TkxPDGoToAction*>(AAction)) return std::make_unique<TkxPDFGoToAction>(action);
      break;
    case pdcore::actionGoToR:
      if (auto* action = dynamic_cast<pdcore::TkxPDGoToRemoteAction*>(AAction))
        return std::make_unique<TkxPDFGoToRAction>(action);
      break;
    case pdcore::actionLaunch:
      if (auto* action = dynamic_cast<pdcore::TkxPDLaunchAction*>(AAction))
        return std::make_unique<TkxPDFLaunchAction>(action);
      break;
    case pdcore::actionURI:
      if (auto* action = dynamic_cast<pdcore::TkxPDURIAction*>(AAction)) return std::make_unique<TkxPDFURIAction>(action);
      break;
    case pdcore::actionJavaScript:
      if (auto* action = dynamic_cast<pdcore::TkxPDJavaScriptAction*>(AAction))
        return std::make_unique<TkxPDFJavaScriptAction>(action);
      break;
    default: break;
  }
  // Reached for types without a wrapper and also when the type names one kind but the object is of
  // another class.
  return nullptr;
}

}  // namespace pdcomps
