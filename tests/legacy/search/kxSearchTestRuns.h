#pragma once
// Text runs as the text element builder makes them, for the line and search tests.
#include <QTransform>

#include <memory>
#include <string>
#include <vector>

#include "legacy/search/kxPageElements.h"
#include "platform/rtl/CodePage.h"

namespace searchtest {

struct TRunSample {
  double X = 0;
  double Y = 0;
  std::u16string Text;
  std::vector<double> TJ = {};
  // Every character this wide (thousandths of the size); 0 leaves CharWidths empty.
  int32_t CharWidth = 0;
  double Size = 10;
};

inline std::unique_ptr<legacy::TkxPDFTextElement> MakeRun(const TRunSample& ASample, int32_t APage = 1) {
  auto LRun = std::make_unique<legacy::TkxPDFTextElement>();
  LRun->PageNumber = APage;
  LRun->X = ASample.X;
  LRun->Y = ASample.Y;
  LRun->Text = LRun->RawText = ASample.Text;
  LRun->CharCount = static_cast<int32_t>(ASample.Text.size());
  LRun->TJAdjustments = ASample.TJ;
  LRun->WorldTransform = QTransform::fromTranslate(ASample.X, ASample.Y);
  LRun->FontSize = ASample.Size;
  LRun->Font.Name = "Arial";
  LRun->Font.Size = static_cast<int32_t>(ASample.Size);
  LRun->FontResourceName = "/F1";
  if (ASample.CharWidth != 0) LRun->CharWidths.assign(ASample.Text.size(), ASample.CharWidth);
  return LRun;
}

inline std::unique_ptr<legacy::TkxPDFPageElementList> MakeList(const std::vector<TRunSample>& ASamples, int32_t APage = 1) {
  auto LList = std::make_unique<legacy::TkxPDFPageElementList>();
  for (const TRunSample& LSample : ASamples) LList->Add(MakeRun(LSample, APage));
  return LList;
}

}  // namespace searchtest
