/*
 * Holds a page number together with an engine destination, whose display option stands for the
 * destination type and whose rectangle holds the sides. Two switches translate between types and
 * options, and the side helpers read and write the engine rectangle in place. An object starts
 * with an engine destination of its own and can later be bound to one that belongs to someone
 * else.
 */
#include "components/document/kxPDFDestination.h"

#include "engine/document/PDDestination.h"
#include "engine/document/PDRect.h"

namespace pdcomps {

using pdcore::TkxPageDisplayOptions;

// ---- Shared helpers

bool IsDestinationType(TkxPDFDestinationType AType) { return AType >= dtXYZ && AType <= dtFitBV; }

// DestinationTypeOf holds the same eight pairs the other way round. Change both together, or a
// type will not read back as it was set.
TkxPageDisplayOptions DisplayOptionOf(TkxPDFDestinationType AType) {
  switch (AType) {
    case dtXYZ: return TkxPageDisplayOptions::FitZoom;
    case dtFit: return TkxPageDisplayOptions::FitAll;
    case dtFitH: return TkxPageDisplayOptions::FitHeight;
    case dtFitV: return TkxPageDisplayOptions::FitWidth;
    case dtFitR: return TkxPageDisplayOptions::FitRect;
    case dtFitB: return TkxPageDisplayOptions::FitBoundingBox;
    case dtFitBH: return TkxPageDisplayOptions::FitBoundingBoxHeight;
    case dtFitBV: return TkxPageDisplayOptions::FitBoundingBoxWidth;
  }
  // Reached only by a number cast into the enumeration from outside its range; SetDestinationType
  // filters those out before calling.
  return TkxPageDisplayOptions::None;
}

TkxPDFDestinationType DestinationTypeOf(TkxPageDisplayOptions AOption, TkxPDFDestinationType ANoneType) {
  switch (AOption) {
    case TkxPageDisplayOptions::FitZoom: return dtXYZ;
    case TkxPageDisplayOptions::FitAll: return dtFit;
    case TkxPageDisplayOptions::FitHeight: return dtFitH;
    case TkxPageDisplayOptions::FitWidth: return dtFitV;
    case TkxPageDisplayOptions::FitRect: return dtFitR;
    case TkxPageDisplayOptions::FitBoundingBox: return dtFitB;
    case TkxPageDisplayOptions::FitBoundingBoxHeight: return dtFitBH;
    case TkxPageDisplayOptions::FitBoundingBoxWidth: return dtFitBV;
    case TkxPageDisplayOptions::None: return ANoneType;
  }
  // An option value that matches no case is treated like None.
  return ANoneType;
}

double GetDestinationSide(pdcore::TkxPDDestination* ADestination, TkxDestinationSide ASide) {
  const pdcore::TkxPDRect* rect = ADestination ? ADestination->GetRect() : nullptr;
  if (!rect) return 0;
  switch (ASide) {
    case TkxDestinationSide::Left: return rect->GetLeft();
    case TkxDestinationSide::Top: return rect->GetTop();
    case TkxDestinationSide::Right: return rect->GetRight();
    case TkxDestinationSide::Bottom: return rect->GetBottom();
  }
  return 0;
}

void SetDestinationSide(pdcore::TkxPDDestination* ADestination, TkxDestinationSide ASide, double AValue) {
  // The rectangle is changed in place, so the new side is visible to the next GetDestinationSide
  // without a further call.
  pdcore::TkxPDRect* rect = ADestination ? ADestination->GetRect() : nullptr;
  if (!rect) return;
  switch (ASide) {
    case TkxDestinationSide::Left: rect->SetLeft(AValue); break;
    case TkxDestinationSide::Top: rect->SetTop(AValue); break;
    case TkxDestinationSide::Right: rect->SetRight(AValue); break;
    case TkxDestinationSide::Bottom: rect->SetBottom(AValue); break;
  }
}

void SetConstructorSides(pdcore::TkxPDDestination& ADestination, TkxPDFDestinationType AType,
                         std::initializer_list<double> ASides) {
  // The rectangle is dereferenced without a test, so ADestination must already have one.
  pdcore::TkxPDRect& rect = *ADestination.GetRect();
  const double* side = ASides.begin();
  switch (ASides.size()) {
    case 1:
      // The bounding-box variants take the same side as their page variants.
      if (AType == dtFitH || AType == dtFitBH) rect.SetTop(side[0]);
      if (AType == dtFitV || AType == dtFitBV) rect.SetLeft(side[0]);
      break;
    // The third value is the zoom, kept in Right: sides 10, 20, 1.5 set Left to 10, Top to 20 and
    // make GetZoom return 1.5.
    case 3:
      rect.SetLeft(side[0]);
      rect.SetTop(side[1]);
      rect.SetRight(side[2]);
      break;
    // The arguments arrive as left, bottom, right, top and are passed on with top and bottom
    // exchanged: 50, 200, 300, 100 becomes 50, 100, 300, 200.
    case 4: rect.SetValues(side[0], side[3], side[2], side[1]); break;
    // No sides at all ends here, leaving the rectangle as it was made. The public constructor
    // rejects a count of two at compile time.
    default: break;
  }
}

// ---- TkxPDFDestination

TkxPDFDestination::TkxPDFDestination() : TkxPDFDestination(1, dtFit) {}

// FOwned must stay declared before FDestination, which is initialised from it.
TkxPDFDestination::TkxPDFDestination(int32_t APageNo, TkxPDFDestinationType ADestinationType,
                                     std::initializer_list<double> ASides)
    : FOwned(std::make_unique<pdcore::TkxPDDestination>()), FDestination(FOwned.get()), FPageNo(APageNo) {
  SetDestinationType(ADestinationType);
  SetConstructorSides(*FDestination, ADestinationType, ASides);
}

TkxPDFDestination::~TkxPDFDestination() = default;

TkxPDFDestinationType TkxPDFDestination::GetDestinationType() const {
  // FDestination needs no null test: the constructors set it and SetDestination refuses null.
  return DestinationTypeOf(FDestination->GetDisplayOption(), dtFit);
}

void TkxPDFDestination::SetDestinationType(TkxPDFDestinationType AValue) {
  if (IsDestinationType(AValue)) FDestination->SetDisplayOption(DisplayOptionOf(AValue));
}

void TkxPDFDestination::SetDestination(pdcore::TkxPDDestination* ADestination) {
  // Binding to the destination already held must stop here, because the reset below would free the
  // very object FDestination points to.
  if (!ADestination || ADestination == FDestination) return;
  FDestination = ADestination;
  // From here on the object only refers to ADestination, which has to outlive its use.
  FOwned.reset();
}

}  // namespace pdcomps
