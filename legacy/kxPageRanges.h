#pragma once
// Page-range texts such as "1,3,5-12", checked against the page count.
#include <cstdint>
#include <string>

#include "legacy/kxDocTypes.h"

namespace legacy {

// An empty text stands for every page. Errors raise EInvalidPageError.
TkxPageNumbers ParsePageRange(const std::string& ARange, int32_t APageCount);

}  // namespace legacy
