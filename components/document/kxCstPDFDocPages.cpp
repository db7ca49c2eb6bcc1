// Pages: count, size and boxes in the measurement unit, rotation, transitions,
// thumbnails, masking and the redraw flags.
#include <QImage>

#include "components/document/kxCstPDFDoc.h"
#include "components/document/kxColors.h"
#include "components/document/kxMeasurementUnits.h"
#include "components/document/kxPDFResStrs.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"
#include "platform/rtl/Classes.h"

namespace pdcomps {

namespace {

constexpr int32_t kFullTurn = 360;

// /Rotate as a quarter turn from 0 to 270; a value that is no multiple of 90 (which no
// viewer honours) counts as unrotated.
int32_t QuarterTurn(int32_t ARotate) {
  // In C++ the remainder keeps the sign of the dividend, so a full turn is added before the second
  // one: -90 becomes 270 and 450 becomes 90, while 45 stays 45 and is then answered with 0.
  const int32_t turn = (ARotate % kFullTurn + kFullTurn) % kFullTurn;
  return turn % 90 == 0 ? turn : 0;
}

// Brings both directions to one clockwise angle, so raACW90 gives 270 and raACW270 gives 90. The
// last return serves a value outside the enumeration.
int32_t AbsoluteRotation(TkxRotationAngle AAngle) {
  switch (AAngle) {
    case ra0: return 0;
    case raCW90:
    case raACW270: return 90;
    case raCW180:
    case raACW180: return 180;
    case raCW270:
    case raACW90: return 270;
  }
  return 0;
}

using TConversion = double (*)(TkxMeasurementUnit, double);

// The function passed in sets the direction: ConvertToMU leads from points to AUnit,
// ConvertToPDFUnit from AUnit back to points.
TkxRect ConvertRect(const TkxRect& ARect, TConversion AConvert, TkxMeasurementUnit AUnit) {
  return {AConvert(AUnit, ARect.Left), AConvert(AUnit, ARect.Top), AConvert(AUnit, ARect.Right),
          AConvert(AUnit, ARect.Bottom)};
}

}  // namespace

// SaveDoc clears FIsLoaded without resetting FPDDoc, so after a save the count is 0 and
// CheckedPage refuses every number until a document is loaded again.
int32_t TkxCustomPDFDocument::GetPageCount() const { return FPDDoc && FIsLoaded ? FPDDoc->GetPageCount() : 0; }

// Page numbers start at 1. With no loaded document the count is 0, so the range test raises before
// FPDDoc is dereferenced. Callers use the result at once and rely on RaiseInvalidPageNumber not
// returning.
pdcore::TkxPDPage* TkxCustomPDFDocument::CheckedPage(int32_t PageNo) const {
  if (PageNo < 1 || PageNo > GetPageCount()) RaiseInvalidPageNumber(PageNo);
  pdcore::TkxPDPage* page = FPDDoc->GetPage(PageNo);
  if (!page) RaiseInvalidPageNumber(PageNo);
  return page;
}

// Unlike CheckedPage, this leaves out a page the engine does not return instead of raising. FPDDoc
// is dereferenced untested, so callers must check it first.
std::vector<pdcore::TkxPDPage*> TkxCustomPDFDocument::RangePages(const std::u16string& PageRange) const {
  const TkxPageNumbers numbers = GetPages(PageRange, GetPageCount());
  std::vector<pdcore::TkxPDPage*> pages;
  pages.reserve(numbers.size());
  for (int32_t number : numbers)
    if (pdcore::TkxPDPage* page = FPDDoc->GetPage(number)) pages.push_back(page);
  return pages;
}

TkxRect TkxCustomPDFDocument::ConvertBox(const pdcore::TkxPDRect* ABox, TkxMeasurementUnit AUnit) const {
  // A page without the box gives an empty rectangle, which a caller cannot tell from a box of
  // zeros.
  if (!ABox) return {};
  return ConvertRect({ABox->GetLeft(), ABox->GetTop(), ABox->GetRight(), ABox->GetBottom()}, ConvertToMU, AUnit);
}

TkxPageSize TkxCustomPDFDocument::GetPageSize(int32_t PageNo, TkxMeasurementUnit MMUnit) const {
  if (!FPDDoc) return {};
  pdcore::TkxPDPage* page = CheckedPage(PageNo);
  // The page's visible area, its user units taken to points.
  const pdcore::TkxPageSize units = page->GetPageSize();
  // The factor is applied before the conversion: a width of 612 with a user unit of 2 counts as
  // 1224 points.
  const double unit = page->GetUserUnit();
  TkxPageSize size{ConvertToMU(MMUnit, units.Width * unit), ConvertToMU(MMUnit, units.Height * unit)};
  const int32_t turn = QuarterTurn(page->GetRotate());
  // Only a quarter or three-quarter turn exchanges the sides: 612 by 792 at 90 is reported as 792
  // by 612, at 180 unchanged.
  if (turn == 90 || turn == 270) std::swap(size.Width, size.Height);
  return size;
}

TkxRect TkxCustomPDFDocument::GetPageCropBox(int32_t PageNo, TkxMeasurementUnit MMUnit) const {
  if (!FPDDoc) return {};
  return ConvertBox(CheckedPage(PageNo)->GetCropBox(), MMUnit);
}

TkxRect TkxCustomPDFDocument::GetPageMediaBox(int32_t PageNo) const { return GetPageMediaBox(FMeasurementUnit, PageNo); }

TkxRect TkxCustomPDFDocument::GetPageMediaBox(TkxMeasurementUnit AMeasurementUnit, int32_t PageNo) const {
  if (!FPDDoc) return {};
  return ConvertBox(CheckedPage(PageNo)->GetMediaBox(), AMeasurementUnit);
}

// Returns the engine's value without passing it through QuarterTurn; -1 means that there is no
// document.
int32_t TkxCustomPDFDocument::GetPageRotate(int32_t PageNo) const {
  if (!FPDDoc) return -1;
  return CheckedPage(PageNo)->GetRotate();
}

void TkxCustomPDFDocument::SetPageCropBox(const std::u16string& PageRange, const TkxRect& CropRect) {
  if (!FPDDoc) return;
  // CropRect is read in FMeasurementUnit and converted once, since the result is the same for
  // every page of the range.
  const TkxRect r = ConvertRect(CropRect, ConvertToPDFUnit, FMeasurementUnit);
  for (pdcore::TkxPDPage* page : RangePages(PageRange)) page->SetCropBox(r.Left, r.Top, r.Right, r.Bottom);
}

void TkxCustomPDFDocument::SetPageMediaBox(const std::u16string& PageRange, const TkxRect& PageRect) {
  if (!FPDDoc) return;
  const TkxRect r = ConvertRect(PageRect, ConvertToPDFUnit, FMeasurementUnit);
  // A page that reports no media box is skipped and does not get one here.
  for (pdcore::TkxPDPage* page : RangePages(PageRange))
    if (page->GetMediaBox()) page->SetMediaBox(r.Left, r.Top, r.Right, r.Bottom);
}

// The angle replaces the page's rotation and is not added to it: calling this twice with raCW90
// leaves the page at 90, not 180.
void TkxCustomPDFDocument::RotatePages(const std::u16string& PageRange, TkxRotationAngle Angle) {
  if (!FPDDoc) return;
  for (pdcore::TkxPDPage* page : RangePages(PageRange)) page->SetRotate(AbsoluteRotation(Angle));
}

void TkxCustomPDFDocument::SetPageTransitionEffect(const std::u16string& PageRange, float Duration,
                                                   TkxTransitionEffect TransitionEffect) {
  if (!FPDDoc) return;
  // The cast carries the ordinal over, so both enumerations must list the effects in the same
  // order.
  for (pdcore::TkxPDPage* page : RangePages(PageRange))
    page->SetPageTransitionEffect(Duration, static_cast<pdcore::TkxPDTransitionEffect>(TransitionEffect));
}

void TkxCustomPDFDocument::AddThumbnail(int32_t Page, const QImage& Image) {
  if (!FPDDoc) return;
  if (Page < 1 || Page > FPDDoc->GetPageCount()) RaiseInvalidPageNumber(Page);
  if (Image.isNull() || Image.width() <= 0 || Image.height() <= 0)
    throw EUnsupportedImageError(kxPDFResStrs::SUnsupportedImage);
  pdcore::TkxPDPage* page = FPDDoc->GetPage(Page);
  if (!page) RaiseInvalidPageNumber(Page);
  // Rows of 8-bit RGB from the top, without the image's row padding.
  const QImage rgb = Image.convertToFormat(QImage::Format_RGB888);
  // QImage pads each row to a multiple of four bytes: a width of 5 takes 15 bytes of samples in a
  // 16-byte row. Widening before the multiplication keeps the total size from overflowing int.
  const int64_t rowBytes = static_cast<int64_t>(rgb.width()) * 3;
  rtl::TMemoryStream samples;
  // The full size is reserved up front, then the rows are written one after another from position
  // 0.
  samples.SetSize(rowBytes * rgb.height());
  samples.SetPosition(0);
  for (int y = 0; y < rgb.height(); ++y) samples.WriteBuffer(rgb.constScanLine(y), rowBytes);
  page->AddThumbnail(samples, rgb.width(), rgb.height());
}

void TkxCustomPDFDocument::AddThumbnail(const std::vector<QImage>& Images) {
  // Index 0 belongs to page 1. With more images than pages the first surplus one raises, after the
  // earlier pages have received theirs: three images on two pages fill both and then fail.
  for (size_t i = 0; i < Images.size(); ++i) AddThumbnail(static_cast<int32_t>(i + 1), Images[i]);
}

void TkxCustomPDFDocument::MaskRect(int32_t PageNo, const TRect& Rect, TColor Color) {
  if (pdcore::TkxPDPage* page = FPDDoc ? FPDDoc->GetPage(PageNo) : nullptr) {
    // ColorToRGB comes first because a TColor may name a system colour. The result holds red in
    // the lowest byte, so 0x0000FF is pure red.
    const TColor rgb = ColorToRGB(Color);
    page->SetRenderMode(pdcore::rmOverLay);
    // The colour goes first: PDF allows no colour operator inside a path.
    page->SetBrushColor(static_cast<uint8_t>(rgb & 0xFF), static_cast<uint8_t>((rgb >> 8) & 0xFF),
                        static_cast<uint8_t>((rgb >> 16) & 0xFF));
    page->Rectangle(ConvertToPDFUnit(FMeasurementUnit, Rect.Left), ConvertToPDFUnit(FMeasurementUnit, Rect.Top),
                    ConvertToPDFUnit(FMeasurementUnit, Rect.Right), ConvertToPDFUnit(FMeasurementUnit, Rect.Bottom));
    page->FillPath();
  }
  SetNeedsRedraw(PageNo);
  DoDocumentChanged(CM_PDFDOCUMENTUPDATED);
}

void TkxCustomPDFDocument::SetNeedsRedraw(int32_t PageNo) {
  if (PageNo < 0 || PageNo > kxMaxRedrawFlagPage) return;
  // The flags are indexed by the page number itself, so page 5 needs six entries. The vector grows
  // on demand with cleared flags, and kxMaxRedrawFlagPage bounds that growth.
  if (FNeedsRedraw.size() <= static_cast<size_t>(PageNo)) FNeedsRedraw.resize(static_cast<size_t>(PageNo) + 1, 0);
  FNeedsRedraw[static_cast<size_t>(PageNo)] = 1;
}

bool TkxCustomPDFDocument::GetNeedsRedraw(int32_t PageNo) const {
  // A page beyond the end of the vector was never flagged and needs no redraw.
  return PageNo >= 0 && static_cast<size_t>(PageNo) < FNeedsRedraw.size() && FNeedsRedraw[static_cast<size_t>(PageNo)];
}

void TkxCustomPDFDocument::ClearNeedsRedraw(int32_t PageNo) {
  if (PageNo >= 0 && static_cast<size_t>(PageNo) < FNeedsRedraw.size()) FNeedsRedraw[static_cast<size_t>(PageNo)] = 0;
}

}  // namespace pdcomps
