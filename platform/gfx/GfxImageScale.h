#pragma once
// Images made smaller by area averaging: each pixel of the result is the mean of the
// source area it covers, every source pixel weighted by how much of it lies inside. An
// image drawn much smaller than its pixels then shows the grey its fine detail averages
// to, where sampling it (bilinearly or not) picks a few of its pixels and drops the rest.
#include <QImage>
#include <cstdint>

#include "platform/gfx/GfxImage.h"

namespace gfx {

// AImage reduced to AWidth × AHeight (each at most the image's own side, at least 1):
// premultiplied ARGB, or RGB32 for an opaque source. Null for an invalid view.
QImage AreaAverage(const TImageView& AImage, int32_t AWidth, int32_t AHeight);

}  // namespace gfx
