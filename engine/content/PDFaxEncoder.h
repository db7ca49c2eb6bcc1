#pragma once
// Black-and-white images to CCITT fax data: T.4 one-dimensional rows (K = 0, no
// end-of-line codes, no byte alignment) and T.6 two-dimensional rows (K = -1) closed by
// the end-of-facsimile block. Decoders read both with the CCITTFaxDecode defaults
// (BlackIs1 false, EncodedByteAlign false, EndOfBlock true).
#include <cstdint>
#include <string>

namespace pdcore {

enum class TkxFaxCoding { Group3OneDim, Group4 };

// APixels holds AWidth × AHeight bytes, top row first, 0 for black and anything else for
// white. The result is the coded bytes, the last one padded with 0 bits.
std::string EncodeFax(const uint8_t* APixels, int32_t AWidth, int32_t AHeight, TkxFaxCoding ACoding);

}  // namespace pdcore
