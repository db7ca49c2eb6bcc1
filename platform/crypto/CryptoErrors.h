#pragma once
// The one exception class of the cryptographic layer.
#include "platform/rtl/Exception.h"

namespace crypto {

class ECryptoError : public rtl::Exception {
public:
  using rtl::Exception::Exception;
};

}  // namespace crypto
