#include "components/document/kxPDFActions.h"

#include "engine/document/PDAction.h"
#include "engine/document/PDDestination.h"
#include "engine/document/PDGoToActions.h"
#include "engine/document/PDJavaScriptAction.h"
#include "engine/document/PDLaunchAction.h"
#include "engine/document/PDRect.h"
#include "engine/document/PDURIAction.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"

namespace pdcomps {

using rtl::AnsiToWide;
using rtl::WideToAnsi;

// ---- TkxPDFAction

TkxPDFAction::TkxPDFAction(pdcore::TkxPDAction* AAction) : FAction(AAction) {}

TkxPDFAction::TkxPDFAction(std::unique_ptr<pdcore::TkxPDAction> AOwnAction)
    : FOwned(std::move(AOwnAction)), FAction(FOwned.get()) {}

TkxPDFAction::~TkxPDFAction() = default;

std::unique_ptr<pdcore::TkxPDAction> TkxPDFAction::CopyPDAction() const {
  // An action of a kind without a class here is copied as a view of its dictionary.
  if (!FAction || !FAction->GetBaseObject()) return nullptr;
  return pdcore::TkxPDAction::MakeAction(FAction->GetParentDoc(), nullptr, FAction->GetBaseObject());
}

// ---- URI

TkxPDFURIAction::TkxPDFURIAction() : TkxPDFAction(std::make_unique<pdcore::TkxPDURIAction>()) {}

TkxPDFURIAction::TkxPDFURIAction(pdcore::TkxPDURIAction* AAction) : TkxPDFAction(AAction) {}

pdcore::TkxPDURIAction& TkxPDFURIAction::URIAction() const { return static_cast<pdcore::TkxPDURIAction&>(*FAction); }

std::u16string TkxPDFURIAction::GetURI() const { return AnsiToWide(URIAction().GetURI()); }

void TkxPDFURIAction::SetURI(const std::u16string& AValue) { URIAction().SetURI(WideToAnsi(AValue)); }

std::unique_ptr<pdcore::TkxPDAction> TkxPDFURIAction::CopyPDAction() const {
  auto copy = std::make_unique<pdcore::TkxPDURIAction>(URIAction().GetURI());
  copy->SetTrackMousePointer(URIAction().GetTrackMousePointer());
  return copy;
}

// ---- GoTo

TkxPDFGoToAction::TkxPDFGoToAction() : TkxPDFAction(std::make_unique<pdcore::TkxPDGoToAction>()) {}

TkxPDFGoToAction::TkxPDFGoToAction(std::unique_ptr<pdcore::TkxPDAction> AOwnAction)
    : TkxPDFAction(std::move(AOwnAction)) {}

TkxPDFGoToAction::TkxPDFGoToAction(pdcore::TkxPDAction* AElementAction) : TkxPDFAction(AElementAction) {}

TkxPDFGoToAction::TkxPDFGoToAction(pdcore::TkxPDGoToAction* AAction)
    : TkxPDFGoToAction(static_cast<pdcore::TkxPDAction*>(AAction)) {}

TkxPDFGoToAction::TkxPDFGoToAction(int32_t APageNo, TkxPDFDestinationType ADestinationType) : TkxPDFGoToAction() {
  InitDestination(APageNo, ADestinationType);
}

TkxPDFGoToAction::TkxPDFGoToAction(int32_t APageNo, TkxPDFDestinationType ADestinationType, double ATopOrLeft)
    : TkxPDFGoToAction(APageNo, ADestinationType) {
  SetTopOrLeft(*GetPDDestination(), ADestinationType, ATopOrLeft);
}

TkxPDFGoToAction::TkxPDFGoToAction(int32_t APageNo, TkxPDFDestinationType ADestinationType, double ALeft,
                                   double ATop, double AZoom)
    : TkxPDFGoToAction(APageNo, ADestinationType) {
  SetLeftTopZoom(*GetPDDestination(), ALeft, ATop, AZoom);
}

TkxPDFGoToAction::TkxPDFGoToAction(int32_t APageNo, TkxPDFDestinationType ADestinationType, double ALeft,
                                   double ABottom, double ARight, double ATop)
    : TkxPDFGoToAction(APageNo, ADestinationType) {
  SetAllSides(*GetPDDestination(), ALeft, ABottom, ARight, ATop);
}

void TkxPDFGoToAction::InitDestination(int32_t APageNo, TkxPDFDestinationType ADestinationType) {
  SetPageNo(APageNo);
  SetDestinationType(ADestinationType);
}

pdcore::TkxPDDestination* TkxPDFGoToAction::GetPDDestination() const { return FAction ? FAction->GetDest() : nullptr; }

int32_t TkxPDFGoToAction::GetPageNo() const { return FPageNo; }

void TkxPDFGoToAction::SetPageNo(int32_t AValue) { FPageNo = AValue; }

TkxPDFDestinationType TkxPDFGoToAction::GetDestinationType() const {
  pdcore::TkxPDDestination* destination = GetPDDestination();
  return destination ? DestinationTypeOf(destination->GetDisplayOption(), dtXYZ) : dtXYZ;
}

void TkxPDFGoToAction::SetDestinationType(TkxPDFDestinationType AValue) {
  pdcore::TkxPDDestination* destination = GetPDDestination();
  if (!destination) return;
  destination->SetDisplayOption(pdcore::TkxPageDisplayOptions::None);
  if (IsDestinationType(AValue)) destination->SetDisplayOption(DisplayOptionOf(AValue));
}

double TkxPDFGoToAction::GetLeft() const { return GetDestinationSide(GetPDDestination(), TkxDestinationSide::Left); }
void TkxPDFGoToAction::SetLeft(double AValue) {
  SetDestinationSide(GetPDDestination(), TkxDestinationSide::Left, AValue);
}
double TkxPDFGoToAction::GetBottom() const {
  return GetDestinationSide(GetPDDestination(), TkxDestinationSide::Bottom);
}
void TkxPDFGoToAction::SetBottom(double AValue) {
  SetDestinationSide(GetPDDestination(), TkxDestinationSide::Bottom, AValue);
}
double TkxPDFGoToAction::GetRight() const { return GetDestinationSide(GetPDDestination(), TkxDestinationSide::Right); }
void TkxPDFGoToAction::SetRight(double AValue) {
  SetDestinationSide(GetPDDestination(), TkxDestinationSide::Right, AValue);
}
double TkxPDFGoToAction::GetTop() const { return GetDestinationSide(GetPDDestination(), TkxDestinationSide::Top); }
void TkxPDFGoToAction::SetTop(double AValue) { SetDestinationSide(GetPDDestination(), TkxDestinationSide::Top, AValue); }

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

TkxPDFGoToRAction::TkxPDFGoToRAction(int32_t APageNo, TkxPDFDestinationType ADestinationType) : TkxPDFGoToRAction() {
  InitDestination(APageNo, ADestinationType);
}

TkxPDFGoToRAction::TkxPDFGoToRAction(int32_t APageNo, TkxPDFDestinationType ADestinationType, double ATopOrLeft)
    : TkxPDFGoToRAction(APageNo, ADestinationType) {
  SetTopOrLeft(*GetPDDestination(), ADestinationType, ATopOrLeft);
}

TkxPDFGoToRAction::TkxPDFGoToRAction(int32_t APageNo, TkxPDFDestinationType ADestinationType, double ALeft,
                                     double ATop, double AZoom)
    : TkxPDFGoToRAction(APageNo, ADestinationType) {
  SetLeftTopZoom(*GetPDDestination(), ALeft, ATop, AZoom);
}

TkxPDFGoToRAction::TkxPDFGoToRAction(int32_t APageNo, TkxPDFDestinationType ADestinationType, double ALeft,
                                     double ABottom, double ARight, double ATop)
    : TkxPDFGoToRAction(APageNo, ADestinationType) {
  SetAllSides(*GetPDDestination(), ALeft, ABottom, ARight, ATop);
}

pdcore::TkxPDGoToRemoteAction& TkxPDFGoToRAction::RemoteAction() const {
  return static_cast<pdcore::TkxPDGoToRemoteAction&>(*FAction);
}

int32_t TkxPDFGoToRAction::GetPageNo() const { return FPageNo + 1; }

void TkxPDFGoToRAction::SetPageNo(int32_t AValue) {
  // Wrapping: page numbers of the other file are not checked here.
  FPageNo = static_cast<int32_t>(static_cast<uint32_t>(AValue) - 1u);
  RemoteAction().SetPageNum(FPageNo);
}

std::u16string TkxPDFGoToRAction::GetFileName() const { return AnsiToWide(RemoteAction().GetFileName()); }

void TkxPDFGoToRAction::SetFileName(const std::u16string& AValue) { RemoteAction().SetFileName(WideToAnsi(AValue)); }

bool TkxPDFGoToRAction::GetOpenInNewWindow() const { return RemoteAction().GetOpenInNewWindow(); }

void TkxPDFGoToRAction::SetOpenInNewWindow(bool AValue) { RemoteAction().SetOpenInNewWindow(AValue); }

std::unique_ptr<pdcore::TkxPDAction> TkxPDFGoToRAction::CopyPDAction() const {
  auto copy = std::make_unique<pdcore::TkxPDGoToRemoteAction>(CopyDestination());
  copy->SetFileName(RemoteAction().GetFileName());
  copy->SetOpenInNewWindow(RemoteAction().GetOpenInNewWindow());
  copy->SetPageNum(RemoteAction().GetPageNum());
  return copy;
}

// ---- Launch

TkxPDFLaunchAction::TkxPDFLaunchAction() : TkxPDFAction(std::make_unique<pdcore::TkxPDLaunchAction>()) {}

TkxPDFLaunchAction::TkxPDFLaunchAction(pdcore::TkxPDLaunchAction* AAction) : TkxPDFAction(AAction) {}

pdcore::TkxPDLaunchAction& TkxPDFLaunchAction::LaunchAction() const {
  return static_cast<pdcore::TkxPDLaunchAction&>(*FAction);
}

std::u16string TkxPDFLaunchAction::GetApplicationToLaunch() const {
  return AnsiToWide(LaunchAction().GetApplicationToLaunch());
}

void TkxPDFLaunchAction::SetApplicationToLaunch(const std::u16string& AValue) {
  LaunchAction().SetApplicationToLaunch(WideToAnsi(AValue));
}

std::u16string TkxPDFLaunchAction::GetParameterToApplication() const {
  return AnsiToWide(LaunchAction().GetApplicationParameter());
}

void TkxPDFLaunchAction::SetParameterToApplication(const std::u16string& AValue) {
  LaunchAction().SetApplicationParameter(WideToAnsi(AValue));
}

bool TkxPDFLaunchAction::GetOpenInNewWindow() const { return LaunchAction().GetOpenInNewWindow(); }

void TkxPDFLaunchAction::SetOpenInNewWindow(bool AValue) { LaunchAction().SetOpenInNewWindow(AValue); }

TkxLaunchActionType TkxPDFLaunchAction::GetLaunchActionType() const {
  return LaunchAction().GetLaunchActionType() == pdcore::ltPrint ? atPrint : atOpen;
}

void TkxPDFLaunchAction::SetLaunchActionType(TkxLaunchActionType AValue) {
  LaunchAction().SetLaunchActionType(AValue == atPrint ? pdcore::ltPrint : pdcore::ltOpen);
}

std::unique_ptr<pdcore::TkxPDAction> TkxPDFLaunchAction::CopyPDAction() const {
  auto copy = std::make_unique<pdcore::TkxPDLaunchAction>();
  copy->SetApplicationToLaunch(LaunchAction().GetApplicationToLaunch());
  copy->SetApplicationParameter(LaunchAction().GetApplicationParameter());
  copy->SetOpenInNewWindow(LaunchAction().GetOpenInNewWindow());
  copy->SetLaunchActionType(LaunchAction().GetLaunchActionType());
  return copy;
}

// ---- JavaScript

TkxPDFJavaScriptAction::TkxPDFJavaScriptAction() : TkxPDFAction(std::make_unique<pdcore::TkxPDJavaScriptAction>()) {}

TkxPDFJavaScriptAction::TkxPDFJavaScriptAction(pdcore::TkxPDJavaScriptAction* AAction) : TkxPDFAction(AAction) {}

pdcore::TkxPDJavaScriptAction& TkxPDFJavaScriptAction::ScriptAction() const {
  return static_cast<pdcore::TkxPDJavaScriptAction&>(*FAction);
}

std::u16string TkxPDFJavaScriptAction::GetJavaScript() const { return AnsiToWide(ScriptAction().GetJavaScript()); }

void TkxPDFJavaScriptAction::SetJavaScript(const std::u16string& AValue) {
  ScriptAction().SetJavaScript(WideToAnsi(AValue));
}

std::unique_ptr<pdcore::TkxPDAction> TkxPDFJavaScriptAction::CopyPDAction() const {
  auto copy = std::make_unique<pdcore::TkxPDJavaScriptAction>();
  copy->SetJavaScript(ScriptAction().GetJavaScript());
  return copy;
}

// ---- Composite

TkxPDFCompositeAction::TkxPDFCompositeAction() { FisComposite = true; }

void TkxPDFCompositeAction::AddAction(TkxPDFAction* AAction, TkxFormFieldActionTriggers ATrigger) {
  FActionList.push_back(AAction);
  FTriggerList.push_back(static_cast<int32_t>(ATrigger));
}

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
  return nullptr;
}

}  // namespace pdcomps
