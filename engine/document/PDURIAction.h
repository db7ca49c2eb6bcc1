#pragma once
// The URI action: a link to a resource on the web.
#include <string>

#include "engine/document/PDAction.h"

namespace pdcore {

class TkxPDURIAction : public TkxPDAction {
public:
  TkxPDURIAction(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  TkxPDURIAction();
  explicit TkxPDURIAction(const std::string& AURI);

  // /URI: the string's bytes (a hex string decoded).
  // The URI's bytes (7-bit ASCII in a well-formed file).
  const std::string& GetURI();
  void SetURI(const std::string& AValue);
  // /IsMap.
  bool GetTrackMousePointer();
  void SetTrackMousePointer(bool AValue);

private:
  std::string FURI;
  bool FTrackMousePointer = false;
};

}  // namespace pdcore
