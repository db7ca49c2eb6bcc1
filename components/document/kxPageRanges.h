#pragma once
// Page-range texts such as "1,3,5-12" turned into page-number lists.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pdcomps {

// Page numbers from 1, in the order the text lists them, duplicates kept.
using TkxPageNumbers = std::vector<int32_t>;

// Items are separated by commas and by blanks outside double quotes; "a-b" is a range
// (an empty a means 1, an empty b the last page); an empty text means all pages.
// EInvalidPageError "Invalid page range (%s)" (with the whole text when an item is no
// number, else with the item) or "Invalid page number (%d)".
TkxPageNumbers GetPages(std::u16string_view APageRange, int32_t APageCount);

// The items of a comma text: separated by commas and by blanks (characters up to
// U+0020) outside double quotes; a quoted item keeps its blanks, "" stands for one
// quote; an empty item between two commas and after a final comma is kept. The
// text ends at its first NUL.
std::vector<std::u16string> SplitCommaText(std::u16string_view AText);

}  // namespace pdcomps
