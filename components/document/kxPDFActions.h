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

namespace pdcore {
class TkxPDAction;
class TkxPDDestination;
class TkxPDGoToAction;
class TkxPDGoToRemoteAction;
class TkxPDJavaScriptAction;
class TkxPDLaunchAction;
class TkxPDURIAction;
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

class TkxPDFURIAction : public TkxPDFAction {
public:
  TkxPDFURIAction();
  explicit TkxPDFURIAction(pdcore::TkxPDURIAction* AAction);
  std::u16string GetURI() const;
  void SetURI(const std::u16string& AValue);
  std::unique_ptr<pdcore::TkxPDAction> CopyPDAction() const override;

private:
  pdcore::TkxPDURIAction& URIAction() const;
};

class TkxPDFGoToAction : public TkxPDFAction {
public:
  // PageNo 0 and no display option, which reads as dtXYZ.
  TkxPDFGoToAction();
  TkxPDFGoToAction(int32_t APageNo, TkxPDFDestinationType ADestinationType);
  // ATopOrLeft as for destinations.
  TkxPDFGoToAction(int32_t APageNo, TkxPDFDestinationType ADestinationType, double ATopOrLeft);
  TkxPDFGoToAction(int32_t APageNo, TkxPDFDestinationType ADestinationType, double ALeft, double ATop, double AZoom);
  TkxPDFGoToAction(int32_t APageNo, TkxPDFDestinationType ADestinationType, double ALeft, double ABottom,
                   double ARight, double ATop);
  explicit TkxPDFGoToAction(pdcore::TkxPDGoToAction* AAction);

  // The target page, from 1. An action handed out by an element does not know it (0).
  virtual int32_t GetPageNo() const;
  virtual void SetPageNo(int32_t AValue);
  TkxPDFDestinationType GetDestinationType() const;
  // Clears the display option, then sets the one of AValue (none for a value outside
  // the enumeration).
  void SetDestinationType(TkxPDFDestinationType AValue);
  // 0 without a destination.
  double GetLeft() const;
  void SetLeft(double AValue);
  double GetBottom() const;
  void SetBottom(double AValue);
  double GetRight() const;
  void SetRight(double AValue);
  double GetTop() const;
  void SetTop(double AValue);
  double GetZoom() const { return GetRight(); }
  void SetZoom(double AValue) { SetRight(AValue); }
  // The engine action's destination; null when it has none.
  pdcore::TkxPDDestination* GetPDDestination() const;
  std::unique_ptr<pdcore::TkxPDAction> CopyPDAction() const override;

protected:
  // Over an own engine action of a go-to kind (GoToR), with its blank destination.
  explicit TkxPDFGoToAction(std::unique_ptr<pdcore::TkxPDAction> AOwnAction);
  // Over an element's engine action of a go-to kind.
  explicit TkxPDFGoToAction(pdcore::TkxPDAction* AElementAction);
  // The destination's sides as the constructors take them.
  void InitDestination(int32_t APageNo, TkxPDFDestinationType ADestinationType);
  // A free-standing copy of the engine destination (page, option, sides).
  std::unique_ptr<pdcore::TkxPDDestination> CopyDestination() const;

  int32_t FPageNo = 0;
};

class TkxPDFGoToRAction : public TkxPDFGoToAction {
public:
  // PageNo reads 1.
  TkxPDFGoToRAction();
  TkxPDFGoToRAction(int32_t APageNo, TkxPDFDestinationType ADestinationType);
  TkxPDFGoToRAction(int32_t APageNo, TkxPDFDestinationType ADestinationType, double ATopOrLeft);
  TkxPDFGoToRAction(int32_t APageNo, TkxPDFDestinationType ADestinationType, double ALeft, double ATop, double AZoom);
  TkxPDFGoToRAction(int32_t APageNo, TkxPDFDestinationType ADestinationType, double ALeft, double ABottom,
                    double ARight, double ATop);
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

class TkxPDFLaunchAction : public TkxPDFAction {
public:
  TkxPDFLaunchAction();
  explicit TkxPDFLaunchAction(pdcore::TkxPDLaunchAction* AAction);
  std::u16string GetApplicationToLaunch() const;
  void SetApplicationToLaunch(const std::u16string& AValue);
  std::u16string GetParameterToApplication() const;
  void SetParameterToApplication(const std::u16string& AValue);
  bool GetOpenInNewWindow() const;
  void SetOpenInNewWindow(bool AValue);
  TkxLaunchActionType GetLaunchActionType() const;
  void SetLaunchActionType(TkxLaunchActionType AValue);
  std::unique_ptr<pdcore::TkxPDAction> CopyPDAction() const override;

private:
  pdcore::TkxPDLaunchAction& LaunchAction() const;
};

class TkxPDFJavaScriptAction : public TkxPDFAction {
public:
  TkxPDFJavaScriptAction();
  explicit TkxPDFJavaScriptAction(pdcore::TkxPDJavaScriptAction* AAction);
  std::u16string GetJavaScript() const;
  void SetJavaScript(const std::u16string& AValue);
  std::unique_ptr<pdcore::TkxPDAction> CopyPDAction() const override;

private:
  pdcore::TkxPDJavaScriptAction& ScriptAction() const;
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
