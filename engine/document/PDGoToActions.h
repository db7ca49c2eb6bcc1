#pragma once
// The go-to actions: to a destination of this document (GoTo), of another file (GoToR)
// and of an embedded file (GoToE).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/document/PDAction.h"

namespace pdcore {

enum TkxTargetType { ttParent, ttChild };

class TkxPDGoToAction : public TkxPDAction {
public:
  TkxPDGoToAction(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  // Free-standing with a new blank destination.
  TkxPDGoToAction();
  // Free-standing; the action owns ADestination from now on.
  explicit TkxPDGoToAction(std::unique_ptr<TkxPDDestination> ADestination);

  TkxPDDestination* GetDestination() { return GetDest(); }
};

class TkxPDGoToRemoteAction : public TkxPDAction {
public:
  TkxPDGoToRemoteAction(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  // Free-standing with a new blank destination and a file specification with no object.
  TkxPDGoToRemoteAction();
  explicit TkxPDGoToRemoteAction(std::unique_ptr<TkxPDDestination> ADestination);

  TkxPDDestination* GetDestination() { return GetDest(); }
  std::string GetFileName();
  void SetFileName(const std::string& AValue);
  bool GetOpenInNewWindow();
  void SetOpenInNewWindow(bool AValue);
  // The page number written as the first element of /D; kept in memory only.
  int32_t GetPageNum() const { return FPAgeNum; }
  void SetPageNum(int32_t AValue) { FPAgeNum = AValue; }

private:
  bool FOpenInNewWindow = false;
  int32_t FPAgeNum = 0;
};

class TkxPDGoToEmbeddedAction : public TkxPDAction {
public:
  TkxPDGoToEmbeddedAction(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);

  TkxPDDestination* GetDestination() { return GetDest(); }
  std::string GetFileName();
  void SetFileName(const std::string& AValue);
  bool GetOpenInNewWindow();
  void SetOpenInNewWindow(bool AValue);
  // /T /R: /C is the child, /P the parent.
  TkxTargetType GetTargetType();
  void SetTargetType(TkxTargetType AValue);

private:
  bool FOpenInNewWindow = false;
  TkxTargetType FTargetType = ttParent;
};

}  // namespace pdcore
