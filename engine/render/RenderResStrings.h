/*
 * Message texts whose %s slots are filled in order by the argument list at the throw, as in
 * {FTargetName, AReason} for SErrTiffWrite, so a slot added, dropped or moved here needs the same
 * change there.
 */
#pragma once
// Messages of the rendering library. Code raises exceptions with these constants only.
namespace pdcore {

inline constexpr const char* SErrTiffWrite = "Cannot write the TIFF file \"%s\": %s";
inline constexpr const char* SErrTiffChanged = "The TIFF file \"%s\" was changed by someone else while pages were added";
inline constexpr const char* SErrTiffEmptyPage = "The page image is empty";
inline constexpr const char* SErrTiffNotStarted = "No multi-page TIFF file is open: its first page (index 0) has not been written";
// Raised when a file name is still remembered but its output has ended; SErrTiffNotStarted covers
// the case without a name.
inline constexpr const char* SErrTiffStopped = "The multi-page TIFF file \"%s\" holds only the pages before an earlier error";

inline constexpr const char* SErrImageJpx = "A JPEG 2000 image of the page cannot be drawn";
inline constexpr const char* SErrImageNotDrawn = "An image of the page cannot be drawn: %s";
inline constexpr const char* SErrRenderTooLarge = "The page picture of %s × %s pixels is larger than the render device draws";

}  // namespace pdcore
