/*
 * Converts between comma text and a list of items. Splitting scans once from left to right, and
 * joining quotes whatever the scan would otherwise break up, so splitting a joined text gives the
 * same items back.
 */
#include "legacy/kxCommaText.h"

namespace legacy {

namespace {
// A zero character is no blank because it ends the text outside quotes.
bool IsBlank(char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::vector<std::string> SplitCommaText(std::string_view AText) {
  std::vector<std::string> LItems;
  size_t p = 0;
  const size_t n = AText.size();
  while (p < n && IsBlank(AText[p])) ++p;
  while (p < n && AText[p] != '\0') {
    std::string LItem;
    if (AText[p] == '"') {
      ++p;
      while (p < n) {
        if (AText[p] == '"') {
          // A doubled quote adds one and the item goes on; a single one closes it. Without a
          // closing quote the item takes the rest.
          if (p + 1 < n && AText[p + 1] == '"') {
            LItem += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        LItem += AText[p++];
      }
    } else {
      const size_t LStart = p;
      while (p < n && static_cast<unsigned char>(AText[p]) > ' ' && AText[p] != ',') ++p;
      LItem.assign(AText.substr(LStart, p - LStart));
    }
    LItems.push_back(std::move(LItem));
    while (p < n && IsBlank(AText[p])) ++p;
    if (p < n && AText[p] == ',') {
      // A comma as the very last character adds an empty item: "a," gives "a" and "".
      if (p + 1 >= n) LItems.emplace_back();
      do ++p;
      while (p < n && IsBlank(AText[p]));
    }
  }
  return LItems;
}

std::string JoinCommaText(const std::vector<std::string>& AItems) {
  std::string LResult;
  for (size_t i = 0; i < AItems.size(); ++i) {
    if (i > 0) LResult += ',';
    const std::string& LItem = AItems[i];
    // Unquoted, a single empty item would vanish on splitting.
    bool LQuote = LItem.empty();
    for (char c : LItem)
      if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"') LQuote = true;
    if (!LQuote) {
      LResult += LItem;
      continue;
    }
    LResult += '"';
    for (char c : LItem) {
      if (c == '"') LResult += '"';
      LResult += c;
    }
    LResult += '"';
  }
  return LResult;
}

}  // namespace legacy
