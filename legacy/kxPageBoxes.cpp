/*
 * Converts lengths between points and other units, reads page geometry and writes page
 * transitions. Sizes and crop boxes come from PageBoxOf in points and are converted last, by
 * PointsToUnit. Page numbers start at 1 and the Pages list at 0, so a page is looked up at its
 * number less one. SetPageTransitionEffect takes its pages from ParsePageRange and gives them
 * dictionaries built by CreateTransition.
 */
#include "legacy/kxPageBoxes.h"

#include <cmath>

#include "legacy/kxConsts.h"
#include "legacy/kxPDFResStrs.h"
#include "legacy/kxPDFUtils.h"
#include "legacy/kxPageRanges.h"
#include "platform/rtl/Format.h"

namespace legacy {

// Points are the base unit, 72 to the inch, so 144 points give 2 inches or, at 0.05 points per
// twip, 2880 twips.
double PointsToUnit(double AValue, TkxMeasurementUnit AUnit) {
  switch (AUnit) {
    case muPixels: return AValue * (ScreenPixelsPerInch / 72.0);
    case muInches: return AValue / 72.0;
    case muMM: return AValue / cPointsPerMM;
    case muTwips: return AValue / cPointsPerTwip;
    case muPoints: break;
  }
  return AValue;
}

// The inverse of PointsToUnit, with the arguments in the opposite order: 2 inches give 144 points.
double UnitToPoints(TkxMeasurementUnit AUnit, double AValue) {
  switch (AUnit) {
    case muPixels: return AValue / ScreenPixelsPerInch * 72.0;
    case muInches: return AValue * 72.0;
    case muMM: return AValue * cPointsPerMM;
    case muTwips: return AValue * cPointsPerTwip;
    case muPoints: break;
  }
  return AValue;
}

namespace {

// A duration as the single-precision value was typed (0.1, not 0.100000001490116).
double DurationValue(float ADuration) { return std::round(static_cast<double>(ADuration) * 1e6) / 1e6; }

// The page's /CropBox, else its /MediaBox; all zeros when it has neither of its own
// (inherited boxes were copied into the page when the tree was read).
TkxRect PageBoxOf(const TkxCustomPDFDocument& ADoc, int32_t APageNo) {
  // The message carries the zero-based index, so asking for page 0 reports -1. GetPageRotate
  // raises a different exception type and reports the number as given.
  if (APageNo < 1 || APageNo > ADoc.GetPageCount())
    throw rtl::EListError(rtl::FormatMessage(resstrs::SListIndexOutOfBounds, {std::to_string(APageNo - 1)}));
  TkxRect LRect;
  const auto* LPage = AsKind<TkxPDFDictObject>(ADoc.Pages[static_cast<size_t>(APageNo - 1)]->Value.get());
  if (LPage == nullptr) return LRect;
  for (std::string_view LKey : {"/CropBox", "/MediaBox"}) {
    const auto* LBox = AsKind<TkxPDFArrayObject>(ADoc.Objects->ResolveDirect(LPage->GetValue(LKey)));
    // A crop box that is no array or has fewer than four entries does not end the search; the
    // media box is tried next.
    if (LBox == nullptr || LBox->Count() < 4) continue;
    // Box entries may themselves be references, so resolved copies go into a temporary array and
    // the page's own box stays as it is. An entry that resolves to nothing becomes a null object,
    // which keeps the later ones in their places.
    TkxPDFArrayObject LResolved;
    for (int32_t i = 0; i < 4; ++i) {
      const TkxPDFObject* LItem = ADoc.Objects->ResolveDirect(LBox->GetItem(i));
      LResolved.Add(LItem ? LItem->Clone() : std::make_unique<TkxPDFNullObject>());
    }
    RectFromArray(LResolved, LRect);
    return LRect;
  }
  return LRect;
}

}  // namespace

// A box from 10 to 622 across is 612 points wide, or 8.5 inches. The page's /Rotate does not swap
// width and height here.
TkxPageSize TkxCustomPDFDocument::GetPageSize(int32_t APageNo, TkxMeasurementUnit AUnit) const {
  const TkxRect LBox = PageBoxOf(*this, APageNo);
  return {PointsToUnit(LBox.X2 - LBox.X1, AUnit), PointsToUnit(LBox.Y2 - LBox.Y1, AUnit)};
}

TkxPageBox TkxCustomPDFDocument::GetPageCropBox(int32_t APageNo, TkxMeasurementUnit AUnit) const {
  const TkxRect LBox = PageBoxOf(*this, APageNo);
  return {PointsToUnit(LBox.X1, AUnit), PointsToUnit(LBox.Y1, AUnit), PointsToUnit(LBox.X2, AUnit),
          PointsToUnit(LBox.Y2, AUnit)};
}

// The stored value comes back as it is, so -90 stays -90; a missing or non-integer entry counts as
// 0.
int32_t TkxCustomPDFDocument::GetPageRotate(int32_t APageNo) const {
  if (APageNo < 1 || APageNo > GetPageCount())
    throw EInvalidPageError(rtl::FormatMessage(resstrs::SInvalidPageNumber, {std::to_string(APageNo)}));
  const auto* LPage = AsKind<TkxPDFDictObject>(Pages[static_cast<size_t>(APageNo - 1)]->Value.get());
  if (LPage == nullptr) return 0;
  const auto* LRotate = AsKind<TkxPDFIntegerObject>(Objects->ResolveDirect(LPage->GetValue("/Rotate")));
  return LRotate ? LRotate->Value : 0;
}

void TkxCustomPDFDocument::SetPageTransitionEffect(const std::string& APageRange, float ADuration,
                                                   TkxTransitionEffect AEffect) {
  // The whole range is checked before the first page is changed, so a bad range raises its
  // exception with no transition set.
  const TkxPageNumbers LPages = ParsePageRange(APageRange, GetPageCount());
  for (int32_t LPageNo : LPages) {
    auto* LPage = AsKind<TkxPDFDictObject>(Pages[static_cast<size_t>(LPageNo - 1)]->Value.get());
    if (LPage == nullptr) continue;
    LPage->SetValue("/Dur", std::make_unique<TkxPDFRealObject>(DurationValue(ADuration)));
    LPage->SetValue("/Trans", CreateTransition(AEffect, ADuration));
  }
}

std::unique_ptr<TkxPDFDictObject> TkxCustomPDFDocument::CreateTransition(TkxTransitionEffect AEffect, float ADuration) {
  auto LDict = std::make_unique<TkxPDFDictObject>();
  LDict->AddName("/Type", "/Trans");
  LDict->AddObject("/D", std::make_unique<TkxPDFRealObject>(DurationValue(ADuration)));
  auto Style = [&](std::string_view AStyle) { LDict->AddName("/S", AStyle); };
  auto Split = [&](std::string_view ADimension, std::string_view AMotion) {
    Style("/Split");
    LDict->AddName("/Dm", ADimension);
    LDict->AddName("/M", AMotion);
  };
  // Angles count counterclockwise from left to right: 90 runs upwards, 270 downwards and 315 from
  // top left to bottom right.
  auto Direction = [&](std::string_view AStyle, int32_t ADegrees) {
    Style(AStyle);
    LDict->AddInteger("/Di", ADegrees);
  };
  switch (AEffect) {
    case teSplitHorizontalInward: Split("/H", "/I"); break;
    case teSplitHorizontalOutward: Split("/H", "/O"); break;
    case teSplitVerticalInward: Split("/V", "/I"); break;
    case teSplitVerticalOutward: Split("/V", "/O"); break;
    case teBlindsHorizontal: Style("/Blinds"); LDict->AddName("/Dm", "/H"); break;
    case teBlindsVertical: Style("/Blinds"); LDict->AddName("/Dm", "/V"); break;
    case teBoxInward: Style("/Box"); LDict->AddName("/M", "/I"); break;
    case teBoxOutward: Style("/Box"); LDict->AddName("/M", "/O"); break;
    case teWipeLeftToRight: Direction("/Wipe", 0); break;
    case teWipeBottomToTop: Direction("/Wipe", 90); break;
    case teWipeRightToLeft: Direction("/Wipe", 180); break;
    case teWipeTopToBottom: Direction("/Wipe", 270); break;
    case teDissolve: Style("/Dissolve"); break;
    case teGlitterLeftToRight: Direction("/Glitter", 0); break;
    case teGlitterTopToBottom: Direction("/Glitter", 270); break;
    case teGlitterTopLeftToBottomRight: Direction("/Glitter", 315); break;
    // An effect without a case of its own gets /R, a plain page change without animation.
    default: Style("/R"); break;
  }
  return LDict;
}

}  // namespace legacy
