#pragma once
// The watermark annotation: a matrix and two translations held in the object. Nothing
// creates one from a page (the factory makes none for /Watermark), and it is bound to no
// dictionary: the constructor keeps none of its arguments.
#include "engine/interactive/PDAnnot.h"

namespace pdcore {

class TkxPDMatrix;

class TkxPDWatermarkAnnot : public TkxPDAnnot {
public:
  TkxPDWatermarkAnnot(TkxObject* /*AParentDoc*/, TkxPDElement* /*AParentElement*/,
                      TkxPDBaseObject* /*ABaseObject*/) {
    FOpacity = 0;
  }

  TkxPDMatrix* GetMatrix() const { return nullptr; }
  void SetMatrix(TkxPDMatrix*) {}
  double GetHTranslation() const { return 0; }
  void SetHTranslation(double) {}
  double GetVTranslation() const { return 0; }
  void SetVTranslation(double) {}
};

}  // namespace pdcore
