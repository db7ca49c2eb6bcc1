/*
 * Fills a template in one pass from left to right, taking arguments strictly in order; other
 * characters, including an unknown "%x" or a final "%", are copied as they stand.
 */
#include "platform/rtl/Format.h"

namespace rtl {

std::string FormatMessage(std::string_view ATemplate, std::initializer_list<std::string_view> AArgs) {
  std::string result;
  result.reserve(ATemplate.size() + 32);
  auto next = AArgs.begin();
  for (size_t i = 0; i < ATemplate.size(); ++i) {
    char c = ATemplate[i];
    if (c == '%' && i + 1 < ATemplate.size()) {
      char k = ATemplate[i + 1];
      if (k == '%') {
        result += '%';
        ++i;
        continue;
      }
      if (k == 's' || k == 'd') {
        // With the arguments used up the placeholder vanishes: "a%sb" without arguments gives
        // "ab".
        if (next != AArgs.end()) result += *next++;
        ++i;
        continue;
      }
    }
    result += c;
  }
  return result;
}

}  // namespace rtl
