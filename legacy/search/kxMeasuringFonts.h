#pragma once
// The search's font side: the fonts of the parse, remembering for each shown string the
// widths of its characters and its text size, so that the text runs of a page carry them
// when the element builder has not filled them in itself.
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "legacy/search/kxPageElements.h"
#include "legacy/search/kxSearchFonts.h"
#include "platform/rtl/CodePage.h"

namespace legacy {

class TkxPDFFontObject;

// Characters of shown strings remembered per page at most; runs beyond it are measured
// from the font list alone.
inline constexpr size_t cMaxShownChars = size_t{1} << 24;

// Widths, in thousandths of the text size, of the characters of AText shown in the simple
// font AFont, looked up by each character's byte in the code page as the parser does,
// with the standard widths for a font that has none of its own; empty when the font
// gives none (a composite font is indexed by CID, not by byte).
std::vector<int32_t> CharWidthsByByte(const TkxPDFFontObject& AFont, const rtl::WideString& AText);

class TkxMeasuringFonts : public TkxSearchFonts {
public:
  rtl::WideString DecodeText(TkxPDFContentStreamParser& AParser, std::string_view AToken) override;
  void EndParse(TkxPDFContentStreamParser& AParser) override;

  // Forgets what was shown so far (at the start of a page).
  void ClearShown();
  // Gives every text run of AElements without widths those of its string, and its parse:
  // the strings shown, in their order, with the same text at the same place.
  void FillRunWidths(TkxPDFPageElementList& AElements) const;

private:
  struct TShown {
    double X = 0;
    double Y = 0;
    double Size = 0;
    rtl::WideString Text;
    std::vector<int32_t> Widths;
    const TkxPDFFontObject* Font = nullptr;
    int32_t Parse = 0;
  };
  std::vector<TShown> FShown;
  // The running parses by parser; a parser that ends is forgotten, so that another one
  // made at the same address counts as a new parse.
  std::unordered_map<const TkxPDFContentStreamParser*, int32_t> FParses;
  int32_t FLastParse = 0;
  size_t FShownChars = 0;
};

}  // namespace legacy
