/*
 * Turns a page-range text into a list of page numbers, item by item, and raises an exception at
 * the first item that is malformed or outside the document. The numbers keep the order of the text
 * and repeats stay in: "3,1-3" gives 3, 1, 2, 3.
 */
#include "legacy/kxPageRanges.h"

#include "legacy/kxCommaText.h"
#include "legacy/kxCstPDFDoc.h"
#include "legacy/kxPDFResStrs.h"
#include "legacy/kxUtils.h"
#include "platform/rtl/Format.h"

namespace legacy {

namespace {

std::string Trimmed(std::string_view AText) {
  size_t b = 0, e = AText.size();
  while (b < e && static_cast<unsigned char>(AText[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(AText[e - 1]) <= ' ') --e;
  return std::string(AText.substr(b, e - b));
}

[[noreturn]] void InvalidRange(const std::string& AText) {
  throw EInvalidPageError(rtl::FormatMessage(resstrs::SInvalidPageRange, {AText}));
}

}  // namespace

TkxPageNumbers ParsePageRange(const std::string& ARange, int32_t APageCount) {
  // With a page count of 0 an empty text becomes "1-0", which the range check below refuses.
  const std::string LText = ARange.empty() ? "1-" + std::to_string(APageCount) : ARange;
  TkxPageNumbers LPages;
  for (const std::string& LItem : SplitCommaText(LText)) {
    const size_t LDash = LItem.find('-');
    if (LDash != std::string::npos) {
      const std::string LStartText = Trimmed(std::string_view(LItem).substr(0, LDash));
      const std::string LEndText = Trimmed(std::string_view(LItem).substr(LDash + 1));
      // A missing side keeps its default: with 12 pages "5-" means 5 to 12, and "-3" means 1 to 3,
      // not a negative number.
      int32_t LStart = 1, LEnd = APageCount;
      if (!LStartText.empty() && !TryParseInteger(LStartText, LStart)) InvalidRange(LText);
      if (!LEndText.empty() && !TryParseInteger(LEndText, LEnd)) InvalidRange(LText);
      if (LStart < 1 || LEnd < LStart || LEnd > APageCount) InvalidRange(LItem);
      for (int32_t p = LStart; p <= LEnd; ++p) LPages.push_back(p);
      continue;
    }
    int32_t LNumber = 0;
    if (!TryParseInteger(LItem, LNumber)) InvalidRange(LText);
    if (LNumber < 1 || LNumber > APageCount)
      throw EInvalidPageError(rtl::FormatMessage(resstrs::SInvalidPageNumber, {std::to_string(LNumber)}));
    LPages.push_back(LNumber);
  }
  return LPages;
}

}  // namespace legacy
