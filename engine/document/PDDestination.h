#pragma once
// A destination: a page and how a viewer shows it. Either over an explicit destination
// array of a loaded document ([page /Name numbers...], read lazily) or free-standing,
// filled through the setters and written by the outline and action writers.
#include <memory>

#include "engine/objects/PDElement.h"
#include "engine/objects/PDTypes.h"

namespace pdcore {

class TkxPDArray;
class TkxPDPage;
class TkxPDRect;

class TkxPDDestination : public TkxPDElement {
public:
  // Blank: no page, no array, None, a blank rectangle (all sides -1).
  TkxPDDestination();
  // Over a destination array; page, display option and rectangle are read on request.
  TkxPDDestination(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  // From values; ARect's sides are copied (it stays the caller's); null leaves the
  // rectangle blank.
  TkxPDDestination(TkxObject* AParentDoc, TkxPDPage* APage, TkxPageDisplayOptions ADisplayOption,
                   const TkxPDRect* ARect);
  ~TkxPDDestination() override;

  TkxPageDisplayOptions GetDisplayOption();
  void SetDisplayOption(TkxPageDisplayOptions AValue) { FDisplayOption = AValue; }
  // The page of the document the array's element 0 refers to; null when none.
  TkxPDPage* GetPage();
  void SetPage(TkxPDPage* AValue) { FPage = AValue; }
  // The destination's numbers (see the class comment of the writers for their order);
  // the destination keeps the rectangle.
  TkxPDRect* GetRect();
  // The unresolved element 0 of the array the destination was read from, or null: a
  // writer falls back to it when the reference names no page of the document.
  TkxPDBaseObject* GetPageRefObject() const;
  // Keeps a copy of the unresolved page entry of a destination read by someone else
  // (the go-to action's /D).
  void SetPageRefObject(std::unique_ptr<TkxPDBaseObject> AValue);
  // Marks the rectangle as holding the destination's numbers (the readers of actions and
  // outline items fill it themselves).
  void SetRectRead() { FIsRectSet = true; }

  // The explicit destination (an array: page, view name, numbers) that ADest stands for:
  // ADest itself when it is one; for a named destination the entry of the catalog's
  // /Dests or of its /Names /Dests tree (a name is looked up in /Dests first, a string
  // in the tree first, as PDF 1.1 and 1.2 files name them), taking a dictionary's /D.
  // Null when there is none.
  static TkxPDArray* ResolveExplicit(TkxObject* AParentDoc, TkxPDBaseObject* ADest);

  // The display option of one of the eight destination names (compared
  // case-sensitively); false for any other text.
  static bool DisplayOptionOfName(const std::string& AName, TkxPageDisplayOptions& AOption);
  // The destination name of a display option; empty for None.
  static const char* NameOfDisplayOption(TkxPageDisplayOptions AOption);

private:
  TkxPDArray* Array() const;

  TkxPDPage* FPage = nullptr;  // not owned
  TkxPageDisplayOptions FDisplayOption = TkxPageDisplayOptions::None;
  std::unique_ptr<TkxPDRect> FRect;
  bool FIsRectSet = false;
  bool FPageLookedUp = false;
  std::unique_ptr<TkxPDBaseObject> FPageRefObject;
};

}  // namespace pdcore
