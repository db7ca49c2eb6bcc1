#pragma once
// Actions: what a viewer does when an outline item is chosen, a link clicked, a page
// opened or a document event happens. Each class wraps one engine action. The typed
// classes made by the application own theirs; wrappers that an element of the document
// hands out (an outline item's action) refer to the element's and belong to the
// element. Strings are 8-bit in the engine (the code page) and UTF-16 here.
//
// GoTo and GoToR coordinates are in the component's measurement unit until the
// document's AddDestination turns them into points (in place), which the operations
// that write actions call themselves.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/document/kxPDFDestination.h"
#include "engine/document/PDAction.h"
#include "engine/document/PDJavaScriptAction.h"
#include "engine/document/PDLaunchAction.h"
#include "engine/document/PDURIAction.h"

namespace pdcore {
class TkxPDGoToAction;
class TkxPDGoToRemoteAction;
}  // namespace pdcore

namespace pdcomps {

enum TkxLaunchActionType { atOpen, atPrint };
// The form-field events a composite action's actions run on.
enum TkxFormFieldActionTriggers {
  fftOnEnter, fftOnExit, fftMouseDown, fftMouseUp, fftGotFocus, fftLostFocus, fftOnKeyPress, fftFormat,
  fftValidate, fftCalculate
};

class TkxPDFAction {
public:
  // A plain wrapper over an existing engine action, which stays its owner's.
  explicit TkxPDFAction(pdcore::TkxPDAction* AAction);
  virtual ~TkxPDFAction();
  TkxPDFAction(const TkxPDFAction&) = delete;
  TkxPDFAction& operator=(const TkxPDFAction&) = delete;

  bool GetIsCompositeAction() const { return FisComposite; }
  // Null for a composite.
  pdcore::TkxPDAction* GetPDAction() const { return FAction; }
  // A new free-standing engine action with the settings this one has now, for an
  // element that keeps its own copy; null when there is nothing to copy.
  virtual std::unique_ptr<pdcore::TkxPDAction> CopyPDAction() const;

protected:
  explicit TkxPDFAction(std::unique_ptr<pdcore::TkxPDAction> AOwnAction);
  // No engine action (the composite).
  TkxPDFAction() = default;

  std::unique_ptr<pdcore::TkxPDAction> FOwned;
  pdcore::TkxPDAction* FAction = nullptr;
  bool FisComposite = false;
};

// An action class over one kind of engine action: its own new one, or an element's.
template <typename TEngineAction>
class TkxTypedPDFAction : public TkxPDFAction {
public:
  TkxTypedPDFAction() : TkxPDFAction(std::make_unique<TEngineAction>()) {}
  explicit TkxTypedPDFAction(TEngineAction* AAction) : TkxPDFAction(AAction) {}

protected:
  TEngineAction& Engine() const { return static_cast<TEngineAction&>(*FAction); }
};

class TkxPDFURIAction : public TkxTypedPDFAction<pdcore::TkxPDURIAction> {
public:
  using TkxTypedPDFAction::TkxTypedPDFAction;
  std::u16string GetURI() const;
  void SetURI(const std::u16string& AValue);
  std::unique_ptr<pdcore::TkxPDAction> CopyPDAction() const override;
};

class TkxPDFGoToAction : public TkxPDFAction, public TkxDestinationSides<TkxPDFGoToAction> {
public:
  // PageNo 0 and no display option, which reads as dtXYZ.
  TkxPDFGoToAction();
  // The page, the type and none, one, three or four sides, as for destinations.
  template <typename... TSides>
  TkxPDFGoToAction(int32_t APageNo, TkxPDFDestinationType ADestinationType, TSides... ASides) : TkxPDFGoToAction() {
    static_assert(IsConstructorSideCount(sizeof...(TSides)), "a go-to action takes 0, 1, 3 or 4 sides");
    InitDestination(APageNo, ADestinationType, {static_cast<double>(ASides)...});
  }
  explicit TkxPDFGoToAction(pdcore::TkxPDGoToAction* AAction);

  // The target page, from 1. An action handed out by an element does not know it (0).
  virtual int32_t GetPageNo() const;
  virtual void SetPageNo(int32_t AValue);
  TkxPDFDestinationType GetDestinationType() const;
  // Clears the display option, then sets the one of AValue (none for a value outside
  // the enumeration).
  void SetDestinationType(TkxPDFDestinationType AValue);
  // The sides read 0 without a destination.
  // The engine action's destination; null when it has none.
  pdcore::TkxPDDestination* GetPDDestination() const;
  std::unique_ptr<pdcore::TkxPDAction> CopyPDAction() const override;

protected:
  // Over an own engine action of a go-to kind (GoToR), with its blank destination.
  explicit TkxPDFGoToAction(std::unique_ptr<pdcore::TkxPDAction> AOwnAction);
  // Over an element's engine action of a go-to kind.
  explicit TkxPDFGoToAction(pdcore::TkxPDAction* AElementAction);
  // The page, type and sides the constructors take.
  void InitDestination(int32_t APageNo, TkxPDFDestinationType ADestinationType, std::initializer_list<double> ASides);
  // A free-standing copy of the engine destination (page, option, sides).
  std::unique_ptr<pdcore::TkxPDDestination> CopyDestination() const;

  int32_t FPageNo = 0;
};

class TkxPDFGoToRAction : public TkxPDFGoToAction {
public:
  // PageNo reads 1.
  TkxPDFGoToRAction();
  // As for TkxPDFGoToAction.
  template <typename... TSides>
  TkxPDFGoToRAction(int32_t APageNo, TkxPDFDestinationType ADestinationType, TSides... ASides) : TkxPDFGoToRAction() {
    static_assert(IsConstructorSideCount(sizeof...(TSides)), "a go-to action takes 0, 1, 3 or 4 sides");
    InitDestination(APageNo, ADestinationType, {static_cast<double>(ASides)...});
  }
  explicit TkxPDFGoToRAction(pdcore::TkxPDGoToRemoteAction* AAction);

  // The page of the other file, from 1; the engine holds it from 0 and writes that.
  int32_t GetPageNo() const override;
  void SetPageNo(int32_t AValue) override;
  std::u16string GetFileName() const;
  void SetFileName(const std::u16string& AValue);
  bool GetOpenInNewWindow() const;
  void SetOpenInNewWindow(bool AValue);
  std::unique_ptr<pdcore::TkxPDAction> CopyPDAction() const override;

private:
  pdcore::TkxPDGoToRemoteAction& RemoteAction() const;
};

class TkxPDFLaunchAction : public TkxTypedPDFAction<pdcore::TkxPDLaunchAction> {
public:
  using TkxTypedPDFAction::TkxTypedPDFAction;
  std::u16string GetApplicationToLaunch() const;
  void SetApplicationToLaunch(const std::u16string& AValue);
  std::u16string GetParameterToApplication() const;
  void SetParameterToApplication(const std::u16string& AValue);
  bool GetOpenInNewWindow() const;
  void SetOpenInNewWindow(bool AValue);
  TkxLaunchActionType GetLaunchActionType() const;
  void SetLaunchActionType(TkxLaunchActionType AValue);
  std::unique_ptr<pdcore::TkxPDAction> CopyPDAction() const override;
};

class TkxPDFJavaScriptAction : public TkxTypedPDFAction<pdcore::TkxPDJavaScriptAction> {
public:
  using TkxTypedPDFAction::TkxTypedPDFAction;
  std::u16string GetJavaScript() const;
  void SetJavaScript(const std::u16string& AValue);
  std::unique_ptr<pdcore::TkxPDAction> CopyPDAction() const override;
};

// Actions of a form field by trigger. The composite has no engine action of its own
// and does not own the actions added to it; position i of the two lists belongs
// together. Subclasses fill the lists in PrepareActions, which a form field calls
// before it reads them.
class TkxPDFCompositeAction : public TkxPDFAction {
public:
  TkxPDFCompositeAction();
  void AddAction(TkxPDFAction* AAction, TkxFormFieldActionTriggers ATrigger);
  // rtl::EAbstractError here: only subclasses know their actions.
  virtual void PrepareActions();
  const std::vector<TkxPDFAction*>& GetActionList() const { return FActionList; }
  // The triggers' ordinals.
  const std::vector<int32_t>& GetTriggerList() const { return FTriggerList; }

protected:
  std::vector<TkxPDFAction*> FActionList;
  std::vector<int32_t> FTriggerList;
};

// The wrapper of an element's engine action by its type (GoTo, GoToR, Launch, URI,
// JavaScript), not owning it; null for other types and for null.
std::unique_ptr<TkxPDFAction> WrapPDAction(pdcore::TkxPDAction* AAction);

}  // namespace pdcomps
