#pragma once
// Third class of the legacy document component chain: the custom text-rendering switch
// and event (stored only in this generation) and the highlight-rectangle list.
#include <cstdint>
#include <functional>
#include <vector>

#include "legacy/kxExPDFDoc.h"
#include "legacy/kxUtils.h"

namespace legacy {

struct TkxHighlightRect {
  TColor Color = 0xFFFFFF;
  TkxRect Rect{};
  int32_t Tag = 0;
};

// The text-information record is the text search's; the event is stored only here.
struct TkxTextInfo;
using TkxOnRenderTextEvent = std::function<void(TkxCustomPDFDocument* Sender, const TkxTextInfo* ATextInfo,
                                                TFontStyles& AFontStyle, rtl::WideString& Text, TColor& ATextColor)>;

class TkxExProPDFDocument : public TkxExPDFDocument {
public:
  TkxExProPDFDocument();

  TkxOnRenderTextEvent OnRenderText;
  bool CustomRenderText = false;
  std::vector<TkxHighlightRect> HighlightRects;

private:
};

}  // namespace legacy
