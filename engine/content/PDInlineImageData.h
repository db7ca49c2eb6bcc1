#pragma once
// Where an inline image's data ends. The length comes from the image itself where it
// can be computed: from width, height, components and bits for unfiltered data, from
// the end marker of the first filter otherwise (ASCIIHex, ASCII85, RunLength, Flate,
// DCT); binary data that happens to hold "EI" then cannot end the image early. Where
// it cannot, the data ends at the first "EI" with white space on both sides.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pdcore {

// A Flate stream is inflated at most this far to find its end.
inline constexpr size_t kxMaxInlineImageInflate = size_t{64} << 20;
inline constexpr size_t kxUnknownLength = static_cast<size_t>(-1);

enum class TkxInlineFilter { None, ASCIIHex, ASCII85, RunLength, Flate, DCT, Other };

// The filter of a /Filter (or /F) name, full or abbreviated.
TkxInlineFilter InlineFilterOf(std::string_view AName);

// The length of the data that starts at AStart under AFilter (None: AUnfilteredLength,
// which may be kxUnknownLength); kxUnknownLength when it cannot be told.
size_t InlineDataLength(const uint8_t* AData, size_t ASize, size_t AStart, TkxInlineFilter AFilter,
                        size_t AUnfilteredLength);

struct TkxInlineImageExtent {
  size_t DataEnd;  // one past the last data byte
  size_t Resume;   // where the content goes on, after "EI"
};

// The extent of the data at AStart of length ALength (kxUnknownLength: scan for "EI").
// A length that is not followed by "EI" (after optional white space) is not trusted.
TkxInlineImageExtent FindInlineImageEnd(const uint8_t* AData, size_t ASize, size_t AStart, size_t ALength);

}  // namespace pdcore
