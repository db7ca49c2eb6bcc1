// libFuzzer target: the text search's CMap reading. The input is read both as a ToUnicode
// CMap and as an encoding CMap (with a usecmap loader that feeds the same text back, so
// that the depth limit is exercised), then the maps are looked up over the input's bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "legacy/search/kxCMap.h"
#include "platform/rtl/Exception.h"

using namespace legacy;

namespace {

constexpr size_t kMaxInput = 1 << 18;
constexpr size_t kMaxLookups = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize > kMaxInput) return 0;
  const std::string_view text(reinterpret_cast<const char*>(AData), ASize);
  try {
    TkxToUnicodeMap unicode;
    ParseToUnicodeCMap(text, unicode);
    size_t pos = 0;
    for (size_t n = 0; pos < text.size() && n < kMaxLookups; ++n) {
      const size_t before = pos;
      const TkxCharCode code = unicode.CodeSpace.Next(text, pos);
      if (pos <= before) __builtin_trap();  // the split must advance
      (void)unicode.Find(code.Code);
    }
  } catch (const rtl::Exception&) {
  }
  try {
    TkxCodeSpace space;
    TkxCIDMap cids;
    TkxUseCMapLoader loader = [&](std::string_view, int32_t ADepth, TkxCodeSpace& ASpace, TkxCIDMap& AMap) {
      ParseEncodingCMap(text, ASpace, AMap, ADepth, loader);
      return true;
    };
    ParseEncodingCMap(text, space, cids, 0, loader);
    size_t pos = 0;
    uint32_t cid = 0;
    for (size_t n = 0; pos < text.size() && n < kMaxLookups; ++n) {
      const size_t before = pos;
      const TkxCharCode code = space.Next(text, pos);
      if (pos <= before) __builtin_trap();
      (void)cids.Find(code.Code, cid);
    }
  } catch (const rtl::Exception&) {
  }
  return 0;
}
