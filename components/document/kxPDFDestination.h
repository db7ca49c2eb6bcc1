#pragma once
// A destination: a page of the document and how a viewer shows it. It wraps an engine
// destination, its own (made by the constructors) or one bound to an element of the
// document (an outline item's), which it only refers to.
//
// Coordinates are points with y measured down from the top of the target page; the
// engine turns them into PDF space when it writes them. A destination bound to an
// outline item reads the values stored in the file instead. Sides never set hold -1.
#include <cstdint>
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
// The sides of the constructors' argument lists.
void SetTopOrLeft(pdcore::TkxPDDestination& ADestination, TkxPDFDestinationType AType, double ATopOrLeft);
void SetLeftTopZoom(pdcore::TkxPDDestination& ADestination, double ALeft, double ATop, double AZoom);
void SetAllSides(pdcore::TkxPDDestination& ADestination, double ALeft, double ABottom, double ARight, double ATop);

class TkxPDFDestination {
public:
  // Page 1, dtFit, all sides -1.
  TkxPDFDestination();
  TkxPDFDestination(int32_t APageNo, TkxPDFDestinationType ADestinationType);
  // ATopOrLeft is the top of dtFitH and dtFitBH, the left of dtFitV and dtFitBV, and
  // unused for the other types.
  TkxPDFDestination(int32_t APageNo, TkxPDFDestinationType ADestinationType, double ATopOrLeft);
  // Bottom stays -1.
  TkxPDFDestination(int32_t APageNo, TkxPDFDestinationType ADestinationType, double ALeft, double ATop, double AZoom);
  TkxPDFDestination(int32_t APageNo, TkxPDFDestinationType ADestinationType, double ALeft, double ABottom,
                    double ARight, double ATop);
  ~TkxPDFDestination();
  TkxPDFDestination(const TkxPDFDestination&) = delete;
  TkxPDFDestination& operator=(const TkxPDFDestination&) = delete;

  int32_t GetPageNo() const { return FPageNo; }
  void SetPageNo(int32_t AValue) { FPageNo = AValue; }
  TkxPDFDestinationType GetDestinationType() const;
  // A value outside the enumeration changes nothing.
  void SetDestinationType(TkxPDFDestinationType AValue);
  double GetLeft() const;
  void SetLeft(double AValue);
  double GetBottom() const;
  void SetBottom(double AValue);
  double GetRight() const;
  void SetRight(double AValue);
  double GetTop() const;
  void SetTop(double AValue);
  // The zoom of dtXYZ is kept where Right is: the two read and write the same value.
  double GetZoom() const { return GetRight(); }
  void SetZoom(double AValue) { SetRight(AValue); }

  // Binds the object to ADestination (which stays its owner's), freeing its own engine
  // destination; PageNo stays.
  void SetDestination(pdcore::TkxPDDestination* ADestination);
  // The engine destination, for the writers.
  pdcore::TkxPDDestination* GetPDDestination() const { return FDestination; }

private:
  std::unique_ptr<pdcore::TkxPDDestination> FOwned;
  pdcore::TkxPDDestination* FDestination;
  int32_t FPageNo = 1;
};

}  // namespace pdcomps
