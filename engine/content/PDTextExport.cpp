#include "engine/content/PDTextExport.h"

namespace pdcore {

TkxTextExport::TkxTextExport(TkxWideStringList* AStrList, bool ANeedFormattting)
    : TkxSearchDevice(AStrList), FNeedFormatting(ANeedFormattting) {
  // The formatted device collects into a list of its own first.
  if (ANeedFormattting) {
    FStringList = AStrList;
    FTempStrList = std::make_unique<TkxWideStringList>(true);
    FLines = FTempStrList.get();
  }
  FMaintainTableAndColumn = ANeedFormattting;
}

TkxTextExport::~TkxTextExport() = default;

std::u16string WithoutLineBreak(const std::u16string& AText) {
  if (AText.size() > 1 && AText[AText.size() - 2] == u'\r' && AText.back() == u'\n')
    return AText.substr(0, AText.size() - 2);
  return AText;
}

void TkxTextExport::EndPage() {
  TkxSearchDevice::EndPage();
  if (!FNeedFormatting || !FTempStrList) return;
  // The temporary list goes with its lines, also when copying fails.
  std::unique_ptr<TkxWideStringList> temp = std::move(FTempStrList);
  FLines = nullptr;
  if (!FStringList) return;
  for (int i = 0; i < temp->GetCount(); ++i)
    if (const auto* line = dynamic_cast<const TkxLine*>(temp->kxGetObject(i)))
      FStringList->Add(WithoutLineBreak(line->FText));
}

}  // namespace pdcore
