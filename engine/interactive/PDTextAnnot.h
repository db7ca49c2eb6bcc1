#pragma once
// A text annotation: a note shown as an icon, open or closed, with a review state.
#include <string>

#include "engine/interactive/PDAnnot.h"

namespace pdcore {

class TkxPDTextAnnot : public TkxPDAnnot {
public:
  // Blank: closed.
  TkxPDTextAnnot() { FAnnotType = annotText; }
  TkxPDTextAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
      : TkxPDAnnot(AParentDoc, AParentElement, ABaseObject, annotText, kxBoundOpacity) {}

  // /Open. PDModelException::ExBadAnnotation when /Open is no boolean.
  bool GetOpen();
  void setOpen(bool AValue);
  // /State and /StateModel, read on every call. PDModelException::ExBadAnnotation when
  // the entry is no string.
  const std::string& GetState() { return StringEntry("State", FState); }
  void SetState(const std::string& AValue);
  const std::string& GetStateModel() { return StringEntry("StateModel", FStateModel); }
  void SetStateModel(const std::string& AValue);

private:
  const std::string& StringEntry(const char* AKey, std::string& AHeld);

  bool FOpen = false;
  std::string FState;
  std::string FStateModel;
};

}  // namespace pdcore
