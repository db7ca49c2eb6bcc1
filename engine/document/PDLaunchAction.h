#pragma once
// The launch action: open or print a file, with the parameters of its /Win dictionary.
#include <string>

#include "engine/document/PDAction.h"

namespace pdcore {

enum TkxLaunchActionType { ltOpen, ltPrint };

class TkxPDLaunchAction : public TkxPDAction {
public:
  TkxPDLaunchAction(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  // Free-standing with a new blank file specification.
  TkxPDLaunchAction();

  // /F, read again on every call.
  std::string GetApplicationToLaunch();
  void SetApplicationToLaunch(const std::string& AValue);
  bool GetOpenInNewWindow();
  void SetOpenInNewWindow(bool AValue);
  // /Win /O: "open" or "print".
  TkxLaunchActionType GetLaunchActionType();
  void SetLaunchActionType(TkxLaunchActionType AValue);
  // /Win /P.
  const std::string& GetApplicationParameter();
  void SetApplicationParameter(const std::string& AValue);
  // /Win /D.
  const std::string& GetDefaultDirectory();
  void SetDefaultDirectory(const std::string& AValue);

private:
  // /Win, made when AMake and absent; null otherwise when absent or no dictionary.
  TkxPDDictionary* WinDict(bool AMake);

  bool FOpenInNewWindow = false;
  TkxLaunchActionType FLaunchActionType = ltOpen;
  std::string FApplicationParameter;
  std::string FDefaultDirectory;
};

}  // namespace pdcore
