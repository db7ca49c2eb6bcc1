#pragma once
// The binary form of a page picture, for what leaves the process (the viewer's disk
// cache, streams handed to applications): a header naming the format and its version,
// the length and a CRC-32 of the rest, one table of the images of the whole picture
// (raw, or deflated at the fastest level where that pays), then the picture and the
// pictures inside it with their tables and calls.
//
// Reading checks everything before it hands anything out: the header, the length, the
// checksum, every count and size against the bytes left and against fixed limits, and
// every call's indices; bytes that fail any check are no picture at all, never part of
// one.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "platform/gfx/GfxPicture.h"

namespace gfx {

// The format's name and version, as the file starts and as caches name it.
inline constexpr char cPictureFileMagic[] = "KXPICT";
inline constexpr uint16_t cPictureFileVersion = 1;
// "KXPICT1".
const char* PictureFormatName();

// Limits on what a file may ask of its reader.
inline constexpr int32_t cMaxPictureFileDepth = 16;                          // pictures inside pictures
inline constexpr int64_t cMaxPictureFileImageBytes = int64_t{2} << 30;        // all images' pixels together
inline constexpr int64_t cMaxPictureFileImagePixels = int64_t{1} << 28;       // one image
inline constexpr int32_t cMaxPictureFileSide = 1 << 20;                       // a picture's frame

// The picture's bytes; empty for no picture.
QByteArray SavePicture(const TPicture& APicture);
// The picture of the bytes; false, with APicture empty, for bytes that are not an intact
// picture of this format.
bool LoadPicture(const uint8_t* AData, size_t ASize, TPicture& APicture);
bool LoadPicture(const QByteArray& ABytes, TPicture& APicture);

}  // namespace gfx
