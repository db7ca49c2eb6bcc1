#pragma once
// Messages and limits of the image layer.
#include <cstdint>

namespace image {

inline constexpr const char* SBmpNotBitmap = "The data is not a bitmap";
inline constexpr const char* SBmpTruncated = "The bitmap data is truncated";
inline constexpr const char* SBmpBadHeader = "The bitmap header is invalid";
inline constexpr const char* SBmpUnsupported = "The bitmap format is not supported (bits per pixel %d, compression %d)";
inline constexpr const char* SBmpTooLarge = "The bitmap is too large";

// Largest bitmap read, in pixels (three bytes each once read) and in file bytes.
inline constexpr int64_t cMaxBmpPixels = int64_t{64} * 1024 * 1024;
inline constexpr int64_t cMaxBmpFileSize = int64_t{512} * 1024 * 1024;
// Luminance from which a pixel counts as white when a bitmap becomes black and white.
inline constexpr uint8_t cMonochromeThreshold = 128;

}  // namespace image
