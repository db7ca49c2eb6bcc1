#pragma once
// What the square, circle and polygon annotations share: an interior colour /IC that
// the page writers leave out when the interior is transparent, and a border effect /BE
// (intensity, cloudy or not).
#include "engine/interactive/PDAnnot.h"
#include "engine/interactive/PDShapeEntries.h"

namespace pdcore {

class TkxPDBorderEffectAnnot : public TkxPDAnnot {
public:
  // /IC as DeviceRGB; the held colour without /IC.
  TkxPDColorValue GetInteriorColor() { return ReadInteriorColor(GetDict(), FInteriorColor); }
  void SetInteriorColor(const TkxPDColorValue& AValue);
  // /BE /I; -1 over a dictionary without one.
  double GetIntensity() { return ReadIntensity(GetDict(), FIntensity); }
  void SetIntensity(double AValue);
  // /BE /S C; once read as true it stays true until set.
  bool GetIsCloudy() { return ReadIsCloudy(GetDict(), FIsCloudy); }
  void SetIsCloudy(bool AValue);
  bool GetTransparantInterior() const { return FTransparantInterior; }
  void SetTransparantInterior(bool AValue) { FTransparantInterior = AValue; }

protected:
  // Blank: intensity 0, a white interior (colour space left Transparent).
  explicit TkxPDBorderEffectAnnot(TkxPDAnnotType AType);
  // Over a dictionary: intensity not read yet, opacity 0. A new /BE written by
  // SetIntensity carries /CA 0 when AIntensityWithOpacity.
  TkxPDBorderEffectAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject,
                         TkxPDAnnotType AType, bool AIntensityWithOpacity = false);

  TkxPDColorValue FInteriorColor;
  double FIntensity = 0;
  bool FIsCloudy = false;
  bool FTransparantInterior = false;

private:
  bool FIntensityWithOpacity = false;
};

// The interior colour of blank geometric annotations: white, colour space unset.
TkxPDColorValue BlankInteriorColor();

}  // namespace pdcore
