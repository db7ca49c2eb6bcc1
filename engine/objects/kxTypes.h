#pragma once
// General value types of the engine and its base exception.
#include <cstdint>
#include <vector>

#include "platform/rtl/Exception.h"

namespace pdcore {

using Bytes = std::vector<uint8_t>;
using TkxUnicodes = std::vector<uint16_t>;

// Base of every exception the engine raises; adds nothing but its message.
class EDocforge : public rtl::Exception {
public:
  using rtl::Exception::Exception;
};

enum TkxSigSubfilter { sfX509RsaSha1, sfPkcs7Detached, sfPkcs7Sha1 };
enum TkxSigCertLevel { clNoChange, clFillFormFields, clInsertAnnots };

struct TkxDate {
  uint16_t Year = 0;
  uint16_t Month = 0;
  uint16_t Day = 0;
  uint16_t Hour = 0;
  uint16_t Minutes = 0;
  uint16_t Seconds = 0;
  uint16_t MilliSeconds = 0;
  bool operator==(const TkxDate&) const = default;
};

enum TkxHAlignment { haLeft, haCenter, haRight };
enum TkxVAlignment { vaTop, vaCenter, vaBottom };

}  // namespace pdcore
