#pragma once
// A destination: a page of the document and how a viewer shows it. It wraps an engine
// destination, its own (made by the constructors) or one bound to an element of the
// document (an outline item's), which it only refers to.
//
// Coordinates are points (whatever the document's MeasurementUnit) with y measured
// down from the top of the target page; the engine turns them into PDF space when it
// writes them. A destination bound to an outline item reads the values stored in the
// file instead. Sides never set hold -1.
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "engine/objects/PDTypes.h"

namespace pdcore {
class TkxPDDestination;
}

namespace pdcomps {

enum TkxPDFDestinationType { dtXYZ, dtFit, dtFitH, dtFitV, dtFitR, dtFitB, dtFitBH, dtFitBV };

// ---- Shared by destinations and go-to actions, which both hold an engine destination

// FitZoom, FitAll, FitHeight, FitWidth, FitRect and the three bounding-box options.
pdcore::TkxPageDisplayOptions DisplayOptionOf(TkxPDFDestinationType AType);
bool IsDestinationType(TkxPDFDestinationType AType);
// The type of an engine option; ANoneType for None (destinations read it as dtFit,
// go-to actions as dtXYZ).
TkxPDFDestinationType DestinationTypeOf(pdcore::TkxPageDisplayOptions AOption, TkxPDFDestinationType ANoneType);

enum class TkxDestinationSide { Left, Top, Right, Bottom };
// 0 without an engine destination.
double GetDestinationSide(pdcore::TkxPDDestination* ADestination, TkxDestinationSide ASide);
// Nothing without an engine destination.
void SetDestinationSide(pdcore::TkxPDDestination* ADestination, TkxDestinationSide ASide, double AValue);

// The side properties of a class whose GetPDDestination() gives its engine destination;
// they read and write its rectangle directly, with no unit conversion. The zoom of
// dtXYZ is kept where Right is: the two read and write the same value.
template <typename TOwner>
class TkxDestinationSides {
public:
  double GetLeft() const { return GetDestinationSide(Destination(), TkxDestinationSide::Left); }
  void SetLeft(double AValue) { SetDestinationSide(Destination(), TkxDestinationSide::Left, AValue); }
  double GetBottom() const { return GetDestinationSide(Destination(), TkxDestinationSide::Bottom); }
  void SetBottom(double AValue) { SetDestinationSide(Destination(), TkxDestinationSide::Bottom, AValue); }
  double GetRight() const { return GetDestinationSide(Destination(), TkxDestinationSide::Right); }
  void SetRight(double AValue) { SetDestinationSide(Destination(), TkxDestinationSide::Right, AValue); }
  double GetTop() const { return GetDestinationSide(Destination(), TkxDestinationSide::Top); }
  void SetTop(double AValue) { SetDestinationSide(Destination(), TkxDestinationSide::Top, AValue); }
  double GetZoom() const { return GetRight(); }
  void SetZoom(double AValue) { SetRight(AValue); }

private:
  pdcore::TkxPDDestination* Destination() const { return static_cast<const TOwner*>(this)->GetPDDestination(); }
};
// The sides that constructors take after the page and the type, by their count:
//   none;
//   one: the top of dtFitH and dtFitBH, the left of dtFitV and dtFitBV, unused otherwise;
//   three: left, top and zoom (bottom stays -1);
//   four: left, bottom, right and top.
inline constexpr bool IsConstructorSideCount(size_t ACount) {
  return ACount == 0 || ACount == 1 || ACount == 3 || ACount == 4;
}
void SetConstructorSides(pdcore::TkxPDDestination& ADestination, TkxPDFDestinationType AType,
                         std::initializer_list<double> ASides);

class TkxPDFDestination : public TkxDestinationSides<TkxPDFDestination> {
public:
  // Page 1, dtFit, all sides -1.
  TkxPDFDestination();
  // The page, the type and none, one, three or four sides (see SetConstructorSides):
  // (page, type), (page, type, top or left), (page, type, left, top, zoom) or
  // (page, type, left, bottom, right, top). Sides not given hold -1.
  template <typename... TSides>
  TkxPDFDestination(int32_t APageNo, TkxPDFDestinationType ADestinationType, TSides... ASides)
      : TkxPDFDestination(APageNo, ADestinationType, {static_cast<double>(ASides)...}) {
    static_assert(IsConstructorSideCount(sizeof...(TSides)), "a destination takes 0, 1, 3 or 4 sides");
  }
  ~TkxPDFDestination();
  TkxPDFDestination(const TkxPDFDestination&) = delete;
  TkxPDFDestination& operator=(const TkxPDFDestination&) = delete;

  int32_t GetPageNo() const { return FPageNo; }
  void SetPageNo(int32_t AValue) { FPageNo = AValue; }
  TkxPDFDestinationType GetDestinationType() const;
  // A value outside the enumeration changes nothing.
  void SetDestinationType(TkxPDFDestinationType AValue);

  // Binds the object to ADestination (which stays its owner's), freeing its own engine
  // destination; PageNo stays.
  void SetDestination(pdcore::TkxPDDestination* ADestination);
  // The engine destination, for the writers.
  pdcore::TkxPDDestination* GetPDDestination() const { return FDestination; }

private:
  TkxPDFDestination(int32_t APageNo, TkxPDFDestinationType ADestinationType, std::initializer_list<double> ASides);

  std::unique_ptr<pdcore::TkxPDDestination> FOwned;
  pdcore::TkxPDDestination* FDestination;
  int32_t FPageNo = 1;
};

}  // namespace pdcomps
