#pragma once
// The two CCITT fax decoders of the text search's image loading: one-dimensional
// modified Huffman (K = 0) and Group 4 (K = -1).
#include <cstdint>
#include <memory>

#include "platform/rtl/Classes.h"

namespace legacy {

// One byte per pixel, 255 white and 0 black, AWidth pixels per row, at most ARows rows;
// decoding ends at the end of the data. The caller owns the result.
std::unique_ptr<rtl::TMemoryStream> DecodeCCITTGroup3(rtl::TStream& AEncoded, int32_t ARows, int32_t AWidth);

// One bit per pixel, most significant first, 1 white and 0 black, every row starting at a
// byte boundary; ARows rows of AWidth pixels, fewer when the data ends first.
std::unique_ptr<rtl::TMemoryStream> DecodeCCITTGroup4(rtl::TStream& AEncoded, int32_t ARows, int32_t AWidth);

}  // namespace legacy
