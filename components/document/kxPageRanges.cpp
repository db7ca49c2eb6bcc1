/*
 * Turns a page-range text into a flat list of page numbers in two stages. SplitCommaText first
 * cuts the text into items without knowing what they mean; GetPages then reads each item as a
 * single page or a range and checks it against the page count. The first bad item ends the work
 * through one of the Raise functions, so a caller gets a full list or none. No state is kept
 * between calls.
 */
#include "components/document/kxPageRanges.h"

#include "components/document/kxPDFExceptions.h"
#include "components/document/kxPDFUtils.h"
#include "platform/rtl/CodePage.h"

namespace pdcomps {

namespace {

constexpr char16_t kQuote = u'"';
constexpr char16_t kDelimiter = u',';

bool IsBlank(char16_t AChar) { return AChar > 0 && AChar <= u' '; }

// The result is a view into the caller's characters, so it must not outlive them.
std::u16string_view Trim(std::u16string_view AText) {
  while (!AText.empty() && AText.front() <= u' ') AText.remove_prefix(1);
  while (!AText.empty() && AText.back() <= u' ') AText.remove_suffix(1);
  return AText;
}

// A quoted item from the opening quote at APos; APos ends after the closing quote (or at
// the end of a text that never closes it).
std::u16string QuotedItem(std::u16string_view AText, size_t& APos) {
  std::u16string item;
  ++APos;
  while (APos < AText.size()) {
    if (AText[APos] == kQuote) {
      // A doubled quote inside the item yields one quote and does not close it: "a""b" gives a"b.
      if (APos + 1 < AText.size() && AText[APos + 1] == kQuote) {
        item += kQuote;
        APos += 2;
        continue;
      }
      ++APos;
      break;
    }
    item += AText[APos++];
  }
  return item;
}

}  // namespace

std::vector<std::u16string> SplitCommaText(std::u16string_view AText) {
  // The text ends at a NUL character, as the class library's strings read it.
  AText = AText.substr(0, AText.find(u'\0'));
  std::vector<std::u16string> items;
  size_t i = 0;
  const size_t n = AText.size();
  while (i < n && IsBlank(AText[i])) ++i;
  while (i < n) {
    if (AText[i] == kQuote) {
      items.push_back(QuotedItem(AText, i));
    } else {
      const size_t start = i;
      while (i < n && AText[i] > u' ' && AText[i] != kDelimiter) ++i;
      // On a comma start equals i, so the item is empty: "1,,3" gives "1", "" and "3". The
      // delimiter step below then moves past the comma, which keeps the loop advancing.
      items.emplace_back(AText.substr(start, i - start));
    }
    while (i < n && IsBlank(AText[i])) ++i;
    if (i < n && AText[i] == kDelimiter) {
      // The outer loop stops at the end of the text, so the empty item after a closing comma has
      // to be added here.
      if (i + 1 == n) items.emplace_back();
      do ++i;
      while (i < n && IsBlank(AText[i]));
    }
  }
  return items;
}

TkxPageNumbers GetPages(std::u16string_view APageRange, int32_t APageCount) {
  // With a page count of 0 an empty text becomes "1-0", which the range check refuses. A text of
  // blanks alone is not empty: it has no items and gives an empty list.
  const std::u16string range =
      APageRange.empty() ? u"1-" + rtl::AnsiToWide(std::to_string(APageCount)) : std::u16string(APageRange);
  TkxPageNumbers pages;
  for (const std::u16string& item : SplitCommaText(range)) {
    // The first dash splits the item, so "-3" means pages 1 to 3 and not a negative number.
    const size_t dash = item.find(u'-');
    if (dash == std::u16string::npos) {
      int32_t page = 0;
      if (!TryStrToInt(item, page)) RaiseInvalidPageRange(range);
      if (page < 1 || page > APageCount) RaiseInvalidPageNumber(page);
      pages.push_back(page);
      continue;
    }
    // Only a quoted item can still hold blanks here, such as "5 - 12" in double quotes; without
    // the quotes it would already be three items.
    const std::u16string_view from = Trim(std::u16string_view(item).substr(0, dash));
    const std::u16string_view to = Trim(std::u16string_view(item).substr(dash + 1));
    // These defaults stand when a side is empty: with 10 pages "8-" gives 8, 9 and 10.
    int32_t first = 1;
    int32_t last = APageCount;
    if (!from.empty() && !TryStrToInt(from, first)) RaiseInvalidPageRange(range);
    if (!to.empty() && !TryStrToInt(to, last)) RaiseInvalidPageRange(range);
    // A reversed range such as "5-3" is refused, not swapped. Bounding last by APageCount also
    // limits what one item can add to the list.
    if (first < 1 || last < first || last > APageCount) RaiseInvalidPageRange(item);
    for (int32_t page = first; page <= last; ++page) pages.push_back(page);
  }
  return pages;
}

}  // namespace pdcomps
