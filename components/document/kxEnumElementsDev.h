#pragma once
// The page-element enumeration device: displayed through it, a page hands each painted
// image (as it is painted) and then each shown string (at the end of the page) to a
// callback, as page elements in the caller's measurement unit. Strings are measured
// with the text collector's glyph boxes; images by the CTM's image of the unit square.
// The content of form XObjects is visited, so images shown through forms count too.
#include <memory>
#include <vector>

#include "components/document/kxMeasurementUnits.h"
#include "components/document/kxPDFPageElements.h"
#include "engine/content/PDSearchDev.h"

namespace pdcomps {

class TkxEnumElementsDev : public pdcore::TkxSearchDevice {
public:
  TkxEnumElementsDev(TkxElementTypes ElementTypes, TkxPDFTextType TextType, TkxMeasurementUnit aMUnit,
                     TkxEnumPageElementCallBack CallBackEvent);
  ~TkxEnumElementsDev() override;

  void StartPage(int32_t nPage, pdcore::TkxPDState* AState) override;
  // Delivers the page's text elements, in the order their strings were shown.
  void EndPage() override;
  void BeginString(pdcore::TkxPDState* AState, const std::string& AStr) override;
  void EndString(pdcore::TkxPDState* AState) override;
  void DrawImage(pdcore::TkxPDState* AState, pdcore::TkxPDImage* AImage) override;

private:
  void Deliver(std::unique_ptr<TkxPDFPageElement> AElement, TkxPDFElementType AType);

  TkxElementTypes FElementTypes;
  TkxPDFTextType FTextType;
  TkxMeasurementUnit FMMUnit;
  TkxEnumPageElementCallBack FCallBackEvent;
  int32_t FPageNo = 0;
  double FPageHeight = 0;
  // The collector's runs before the string being shown.
  size_t FRunsBefore = 0;
  bool FInString = false;
  // The page's strings so far, in points.
  std::vector<std::unique_ptr<TkxPDFTextElement>> FTextList;
  // The collector's lines, which this device does not make.
  pdcore::TkxWideStringList FUnusedLines;
};

}  // namespace pdcomps
