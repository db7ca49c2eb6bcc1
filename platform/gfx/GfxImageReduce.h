#pragma once
// Images reduced to the size they are drawn at: each pixel of the result is the average
// of the source pixels it covers, weighted by how much of each it covers, in
// premultiplied colour (so transparent pixels give no colour). Drawing a reduced image
// shows what the eye would see of the large one, where sampling it would pick single
// pixels (a stencil of fine lines drawn small turns grey, not black and white).
#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <vector>

namespace gfx {

// The part APart of AImage (within it) reduced to ASize (no larger than the part):
// RGB32 for an opaque source, premultiplied ARGB otherwise; null for an empty part or
// size. Any source format.
QImage ReduceImage(const QImage& AImage, const QRect& APart, const QSize& ASize);

// The part APart of AImage (within it) in 32-bit pixels, as the painter draws them
// fastest: RGB32 for an opaque source, premultiplied ARGB otherwise. With AScratch, the
// result lies in that memory (grown as needed), valid until its next use.
QImage ExpandImage(const QImage& AImage, const QRect& APart, std::vector<uint32_t>* AScratch = nullptr);

// Bytes of pixel memory an image of this size and format holds.
qsizetype ImageBytes(const QImage& AImage);

}  // namespace gfx
