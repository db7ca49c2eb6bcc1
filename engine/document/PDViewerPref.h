/*
 * Maps typed accessors onto one shared Get and Set pair. Each accessor passes its own cache field
 * by reference together with a dictionary key, so the getter and the setter of one preference must
 * name the same field and the same key. The keys are spelled as in the PDF dictionary, which
 * differs in case from some accessor names.
 */
#pragma once
// The six window hints of the catalog's /ViewerPreferences, read once each and written
// at once.
#include <cstdint>

#include "engine/objects/PDElement.h"

namespace pdcore {

class TkxPDViewerPref : public TkxPDElement {
public:
  TkxPDViewerPref(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);

  bool GetHideToolBar() { return Get(FHideToolBar, "HideToolbar"); }
  void SetHideToolBar(bool AValue) { Set(FHideToolBar, "HideToolbar", AValue); }
  bool GetHideMenuBar() { return Get(FHideMenuBar, "HideMenubar"); }
  void SetHideMenuBar(bool AValue) { Set(FHideMenuBar, "HideMenubar", AValue); }
  bool GetHideWindowUI() { return Get(FHideWindowUI, "HideWindowUI"); }
  void SetHideWindowUI(bool AValue) { Set(FHideWindowUI, "HideWindowUI", AValue); }
  bool GetFitWindow() { return Get(FFitWindow, "FitWindow"); }
  void SetFitWindow(bool AValue) { Set(FFitWindow, "FitWindow", AValue); }
  bool GetCenterWindow() { return Get(FCenterWindow, "CenterWindow"); }
  void SetCenterWindow(bool AValue) { Set(FCenterWindow, "CenterWindow", AValue); }
  bool GetDisplayDocTitle() { return Get(FDisPlayDocTitle, "DisplayDocTitle"); }
  void SetDisplayDocTitle(bool AValue) { Set(FDisPlayDocTitle, "DisplayDocTitle", AValue); }

private:
  // Cache states: -1 not read yet, 0 false, 1 true.
  bool Get(int32_t& ACache, const char* AKey);
  void Set(int32_t& ACache, const char* AKey, bool AValue);

  // The start value has to be -1: a 0 would pass for a false already read, and the dictionary
  // would not be consulted.
  int32_t FHideToolBar = -1;
  int32_t FHideMenuBar = -1;
  int32_t FHideWindowUI = -1;
  int32_t FFitWindow = -1;
  int32_t FCenterWindow = -1;
  int32_t FDisPlayDocTitle = -1;
};

}  // namespace pdcore
