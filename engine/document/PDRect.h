#pragma once
// The engine's rectangle: four numbers that stand alone or are bound to a four-number
// PDF array, into which every change is written through. The numbers are neither
// ordered nor normalised: for a PDF box [llx lly urx ury] Top holds the lower y.
#include <memory>

#include "engine/objects/PDArray.h"
#include "engine/objects/kxObject.h"

namespace pdcore {

class TkxPDRect : public TkxObject {
public:
  // All sides -1, unbound, not valid.
  TkxPDRect();
  // Bound to AArrayObject (not owned), not valid; each side is read from its element:
  // numbers give their value, anything else 0.
  explicit TkxPDRect(TkxPDArray* AArrayObject);
  // Unbound and valid.
  TkxPDRect(double ALeft, double ATop, double ARight, double ABottom);
  ~TkxPDRect() override = default;
  TkxPDRect(const TkxPDRect&) = delete;
  TkxPDRect& operator=(const TkxPDRect&) = delete;

  // The bound array, or null. The array belongs to its container.
  TkxPDArray* GetArray() const { return FBaseObject; }
  // Takes the four sides of a rectangle through the setters; other sources, null
  // included, change nothing.
  void Assign(const TkxObject* ASource);
  // Unbound and valid, same sides.
  std::unique_ptr<TkxPDRect> Clone() const;
  void SetValues(double ALeft, double ATop, double ARight, double ABottom);

  double GetLeft() const { return FLeft; }
  double GetTop() const { return FTop; }
  double GetRight() const { return FRight; }
  double GetBottom() const { return FBottom; }
  void SetLeft(double AValue) { SetSide(0, FLeft, AValue); }
  void SetTop(double AValue) { SetSide(1, FTop, AValue); }
  void SetRight(double AValue) { SetSide(2, FRight, AValue); }
  void SetBottom(double AValue) { SetSide(3, FBottom, AValue); }
  // A setter has run.
  bool GetIsValid() const { return FIsValid; }

private:
  void SetSide(int32_t AIndex, double& ASide, double AValue);

  TkxPDArray* FBaseObject = nullptr;
  // Keeps the bound array's elements alive, whatever happens to the array object.
  TkxArrayRef FStorage;
  double FLeft = -1.0;
  double FTop = -1.0;
  double FRight = -1.0;
  double FBottom = -1.0;
  bool FIsValid = false;
};

// Sets ARect's sides through its setters from the numbers among elements 0 to 3 of
// AArray; other or missing elements leave their side as it is.
void MapArrayToRect(const TkxPDArray* AArray, TkxPDRect* ARect);

}  // namespace pdcore
