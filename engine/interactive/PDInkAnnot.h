#pragma once
// An ink annotation: a freehand path. Its points are held as comma-separated text (x,
// then top-down y, for each point), which the page writer turns into /InkList; the
// factory makes no ink objects for page dictionaries.
#include <string>

#include "engine/interactive/PDAnnot.h"

namespace pdcore {

class TkxPDInkAnnot : public TkxPDAnnot {
public:
  TkxPDInkAnnot() { FAnnotType = annotInk; }
  TkxPDInkAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
      : TkxPDAnnot(AParentDoc, AParentElement, ABaseObject, annotInk, kxBoundOpacity) {}

  const std::string& GetInkList() const { return FInkList; }
  void SetInkList(const std::string& AValue) { FInkList = AValue; }

private:
  std::string FInkList;
};

}  // namespace pdcore
