/*
 * Turns the drawing calls of a page into text and image elements. StartPage resets the page's
 * state, BeginString and EndString enclose each shown string, and EndPage closes the page. Images
 * go to the callback at once, while strings wait in FTextList, in points, until EndPage converts
 * and delivers them. The text and glyph boxes come from the base collector's run list, in which
 * FRunsBefore marks where the current string begins.
 */
#include "components/document/kxEnumElementsDev.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/PDImage.h"
#include "engine/content/PDState.h"
#include "platform/rtl/RtlMath.h"

namespace pdcomps {

namespace {

int32_t Rounded(double AValue) {
  // Converting a double outside the int32_t range is undefined behaviour, so the value is clamped
  // first.
  const double clamped = std::clamp(AValue, -2147483648.0, 2147483647.0);
  return static_cast<int32_t>(rtl::PascalRound(clamped));
}

}  // namespace

TkxEnumElementsDev::TkxEnumElementsDev(TkxElementTypes ElementTypes, TkxPDFTextType TextType,
                                       TkxMeasurementUnit aMUnit, TkxEnumPageElementCallBack CallBackEvent)
    : TkxSearchDevice(nullptr),
      FElementTypes(ElementTypes),
      FTextType(TextType),
      FMMUnit(aMUnit),
      FCallBackEvent(std::move(CallBackEvent)) {
  // The list is a member, so the pointer stays valid as long as the device does.
  FLines = &FUnusedLines;
}

TkxEnumElementsDev::~TkxEnumElementsDev() = default;

// The callback takes ownership of the element; without a callback the element is freed here.
void TkxEnumElementsDev::Deliver(std::unique_ptr<TkxPDFPageElement> AElement, TkxPDFElementType AType) {
  if (FCallBackEvent) FCallBackEvent(this, std::move(AElement), AType, FPageNo);
}

void TkxEnumElementsDev::StartPage(int32_t nPage, pdcore::TkxPDState* AState) {
  TkxSearchDevice::StartPage(nPage, AState);
  FPageNo = nPage;
  FPageHeight = AState ? AState->GetPageHeight() : 0;
  // EndPage leaves the list filled, so without this the strings of one page would be delivered
  // again with the next.
  FTextList.clear();
  FInString = false;
}

void TkxEnumElementsDev::BeginString(pdcore::TkxPDState* AState, const std::string& /*AStr*/) {
  // Each shown string starts a run of its own.
  UpdateTextPos(AState);
  // If the list holds 7 runs now and 9 at EndString, runs 7 and 8 are this string's.
  FRunsBefore = GetTextItems().size();
  FInString = true;
}

void TkxEnumElementsDev::EndString(pdcore::TkxPDState* /*AState*/) {
  if (!FInString) return;
  FInString = false;
  const pdcore::TkxTextRunList& runs = GetTextItems();
  auto element = std::make_unique<TkxPDFTextElement>();
  std::u16string text;
  // The sides start at the opposite extremes, so the first box sets all four. The largest sides
  // need lowest(), because min() of a double is the smallest positive value.
  double left = std::numeric_limits<double>::max(), top = left;
  double right = std::numeric_limits<double>::lowest(), bottom = right;
  for (size_t r = FRunsBefore; r < runs.size(); ++r) {
    text += runs[r]->FText;
    for (const pdcore::TkxFormatingRect& box : runs[r]->FCharBoundingRect) {
      left = std::min(left, box.GetLeft());
      top = std::min(top, box.GetTop());
      right = std::max(right, box.GetRight());
      bottom = std::max(bottom, box.GetBottom());
      // The reference point: the last glyph's lower left.
      element->SetX(box.GetLeft());
      element->SetY(box.GetBottom());
    }
  }
  if (text.empty()) return;
  element->SetText(text);
  element->SetPageNum(FPageNo);
  element->SetRect({Rounded(left), Rounded(top), Rounded(right), Rounded(bottom)});
  FTextList.push_back(std::move(element));
}

// Strings are gathered whatever types were asked for; the filter for text is applied here.
// Delivery uses new elements, so the gathered ones keep their values in points.
void TkxEnumElementsDev::EndPage() {
  // The collector's lines are not wanted: its runs are read string by string.
  if (!FElementTypes.Contains(etText)) return;
  for (const std::unique_ptr<TkxPDFTextElement>& gathered : FTextList) {
    auto element = std::make_unique<TkxPDFTextElement>();
    element->SetText(gathered->GetText());
    element->SetPageNum(gathered->GetPageNum());
    const TRect& r = gathered->GetRect();
    // The sides were already rounded to whole points in EndString and are rounded again after
    // conversion; X and Y do not pass through Rounded.
    element->SetRect({Rounded(ConvertToMU(FMMUnit, r.Left)), Rounded(ConvertToMU(FMMUnit, r.Top)),
                      Rounded(ConvertToMU(FMMUnit, r.Right)), Rounded(ConvertToMU(FMMUnit, r.Bottom))});
    element->SetX(ConvertToMU(FMMUnit, gathered->GetX()));
    element->SetY(ConvertToMU(FMMUnit, gathered->GetY()));
    Deliver(std::move(element), etText);
  }
}

void TkxEnumElementsDev::DrawImage(pdcore::TkxPDState* AState, pdcore::TkxPDImage* AImage) {
  if (!AState || !AImage || !FElementTypes.Contains(etImage)) return;
  AImage->SetState(AState);
  // The unit square of image space through the CTM, y from the page's top.
  const pdcore::TkxPDMatrix& m = AState->GetCTM();
  double xMin = std::numeric_limits<double>::max(), yMin = xMin;
  double xMax = std::numeric_limits<double>::lowest(), yMax = xMax;
  // All four corners are needed because the CTM may turn or skew the image. With the matrix [0 100
  // -50 0 200 300] on a page 792 high, x runs from 150 to 200 and y from 392 to 492, a box 50 wide
  // and 100 high.
  for (const auto& [u, v] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}}) {
    const double x = u * m.GetM11() + v * m.GetM21() + m.GetDx();
    const double y = FPageHeight - (u * m.GetM12() + v * m.GetM22() + m.GetDy());
    xMin = std::min(xMin, x);
    xMax = std::max(xMax, x);
    yMin = std::min(yMin, y);
    yMax = std::max(yMax, y);
  }
  // An image whose corners overflow to infinity yields no element.
  if (!std::isfinite(xMin) || !std::isfinite(yMin) || !std::isfinite(xMax) || !std::isfinite(yMax)) return;
  auto element = std::make_unique<TkxPDFImageElement>();
  element->SetX(ConvertToMU(FMMUnit, xMin));
  element->SetY(ConvertToMU(FMMUnit, yMin));
  // The scaled size is the painted one; Width and Height come from the image itself, whatever the
  // CTM does to it.
  element->SetScaledWidth(ConvertToMU(FMMUnit, xMax - xMin));
  element->SetScaledHeight(ConvertToMU(FMMUnit, yMax - yMin));
  element->SetWidth(ConvertToMU(FMMUnit, AImage->GetWidth()));
  element->SetHeight(ConvertToMU(FMMUnit, AImage->GetHeight()));
  element->SetPageNum(FPageNo);
  if (AImage->GetImageType() == pdcore::stDCT) {
    pdcore::TkxOutFormat format = pdcore::ofBMP;
    AImage->SaveToStream(element->GetImage(), true, format);
    // The flag follows the format that SaveToStream reports, not the image's type.
    element->SetisJPEG(format == pdcore::ofJPEG);
  } else {
    AImage->SaveToStream(element->GetImage());
  }
  Deliver(std::move(element), etImage);
}

}  // namespace pdcomps
