#pragma once
// The class library's comma text: items separated by commas and blanks, double quotes
// grouping an item (a doubled quote inside stands for one).
#include <string>
#include <string_view>
#include <vector>

namespace legacy {

std::vector<std::string> SplitCommaText(std::string_view AText);
// Items with blanks, commas or quotes are quoted; an empty item is written "".
std::string JoinCommaText(const std::vector<std::string>& AItems);

}  // namespace legacy
