#pragma once
// The text export device: the text collector that delivers one page's lines into the
// caller's list, either as the collector leaves them (with their TkxLine records) or,
// formatted, as plain strings whose rows keep the page's columns and tables apart by
// spaces and tabs. One device serves one page; lines are appended, never cleared.
#include <memory>

#include "engine/content/PDSearchDev.h"

namespace pdcore {

class TkxTextExport : public TkxSearchDevice {
public:
  // AStrList stays the caller's.
  TkxTextExport(TkxWideStringList* AStrList, bool ANeedFormattting);
  ~TkxTextExport() override;

  void EndPage() override;

private:
  TkxWideStringList* FStringList = nullptr;
  std::unique_ptr<TkxWideStringList> FTempStrList;
  bool FNeedFormatting;
};

// AText without one terminal CR LF pair (texts of two characters or more).
std::u16string WithoutLineBreak(const std::u16string& AText);

}  // namespace pdcore
