#include "components/document/kxPDFDestination.h"

#include "engine/document/PDDestination.h"
#include "engine/document/PDRect.h"

namespace pdcomps {

using pdcore::TkxPageDisplayOptions;

// ---- Shared helpers

bool IsDestinationType(TkxPDFDestinationType AType) { return AType >= dtXYZ && AType <= dtFitBV; }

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
  pdcore::TkxPDRect* rect = ADestination ? ADestination->GetRect() : nullptr;
  if (!rect) return;
  switch (ASide) {
    case TkxDestinationSide::Left: rect->SetLeft(AValue); break;
    case TkxDestinationSide::Top: rect->SetTop(AValue); break;
    case TkxDestinationSide::Right: rect->SetRight(AValue); break;
    case TkxDestinationSide::Bottom: rect->SetBottom(AValue); break;
  }
}

void SetTopOrLeft(pdcore::TkxPDDestination& ADestination, TkxPDFDestinationType AType, double ATopOrLeft) {
  // The bounding-box variants take the same side as their page variants.
  if (AType == dtFitH || AType == dtFitBH) ADestination.GetRect()->SetTop(ATopOrLeft);
  if (AType == dtFitV || AType == dtFitBV) ADestination.GetRect()->SetLeft(ATopOrLeft);
}

void SetLeftTopZoom(pdcore::TkxPDDestination& ADestination, double ALeft, double ATop, double AZoom) {
  pdcore::TkxPDRect& rect = *ADestination.GetRect();
  rect.SetLeft(ALeft);
  rect.SetTop(ATop);
  rect.SetRight(AZoom);
}

void SetAllSides(pdcore::TkxPDDestination& ADestination, double ALeft, double ABottom, double ARight, double ATop) {
  pdcore::TkxPDRect& rect = *ADestination.GetRect();
  rect.SetLeft(ALeft);
  rect.SetBottom(ABottom);
  rect.SetRight(ARight);
  rect.SetTop(ATop);
}

// ---- TkxPDFDestination

TkxPDFDestination::TkxPDFDestination() : TkxPDFDestination(1, dtFit) {}

TkxPDFDestination::TkxPDFDestination(int32_t APageNo, TkxPDFDestinationType ADestinationType)
    : FOwned(std::make_unique<pdcore::TkxPDDestination>()), FDestination(FOwned.get()), FPageNo(APageNo) {
  SetDestinationType(ADestinationType);
}

TkxPDFDestination::TkxPDFDestination(int32_t APageNo, TkxPDFDestinationType ADestinationType, double ATopOrLeft)
    : TkxPDFDestination(APageNo, ADestinationType) {
  SetTopOrLeft(*FDestination, ADestinationType, ATopOrLeft);
}

TkxPDFDestination::TkxPDFDestination(int32_t APageNo, TkxPDFDestinationType ADestinationType, double ALeft,
                                     double ATop, double AZoom)
    : TkxPDFDestination(APageNo, ADestinationType) {
  SetLeftTopZoom(*FDestination, ALeft, ATop, AZoom);
}

TkxPDFDestination::TkxPDFDestination(int32_t APageNo, TkxPDFDestinationType ADestinationType, double ALeft,
                                     double ABottom, double ARight, double ATop)
    : TkxPDFDestination(APageNo, ADestinationType) {
  SetAllSides(*FDestination, ALeft, ABottom, ARight, ATop);
}

TkxPDFDestination::~TkxPDFDestination() = default;

TkxPDFDestinationType TkxPDFDestination::GetDestinationType() const {
  return DestinationTypeOf(FDestination->GetDisplayOption(), dtFit);
}

void TkxPDFDestination::SetDestinationType(TkxPDFDestinationType AValue) {
  if (IsDestinationType(AValue)) FDestination->SetDisplayOption(DisplayOptionOf(AValue));
}

double TkxPDFDestination::GetLeft() const { return GetDestinationSide(FDestination, TkxDestinationSide::Left); }
void TkxPDFDestination::SetLeft(double AValue) { SetDestinationSide(FDestination, TkxDestinationSide::Left, AValue); }
double TkxPDFDestination::GetBottom() const { return GetDestinationSide(FDestination, TkxDestinationSide::Bottom); }
void TkxPDFDestination::SetBottom(double AValue) {
  SetDestinationSide(FDestination, TkxDestinationSide::Bottom, AValue);
}
double TkxPDFDestination::GetRight() const { return GetDestinationSide(FDestination, TkxDestinationSide::Right); }
void TkxPDFDestination::SetRight(double AValue) { SetDestinationSide(FDestination, TkxDestinationSide::Right, AValue); }
double TkxPDFDestination::GetTop() const { return GetDestinationSide(FDestination, TkxDestinationSide::Top); }
void TkxPDFDestination::SetTop(double AValue) { SetDestinationSide(FDestination, TkxDestinationSide::Top, AValue); }

void TkxPDFDestination::SetDestination(pdcore::TkxPDDestination* ADestination) {
  if (!ADestination || ADestination == FDestination) return;
  FDestination = ADestination;
  FOwned.reset();
}

}  // namespace pdcomps
