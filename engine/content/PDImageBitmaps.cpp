// Images into bitmaps: the builders for plain, gray, stencil, colour-keyed, masked and
// soft-masked images, and the choice between them.
#include <algorithm>
#include <array>

#include "engine/content/PDImage.h"
#include "engine/content/PDImageColorMap.h"
#include "engine/content/PDImageStream.h"
#include "engine/content/PDState.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore {

namespace {

// Rounds first and limits afterwards, because taking the matte out of a colour can give a result
// outside a byte: -3.2 becomes 0 and 510 becomes 255, where a bare cast would not limit them.
uint8_t RoundedByte(double AValue) {
  double v = static_cast<double>(rtl::PascalRound(AValue));
  if (v < 0) v = 0;
  if (v > 255) v = 255;
  return static_cast<uint8_t>(rtl::PascalRound(v));
}

}  // namespace

// The order of the tests decides which mask counts: a stencil comes first, then a soft mask, then
// a colour key, then a mask image. Each builder sizes the bitmap itself, so whatever AOutBitmap
// held before is replaced.
void TkxPDImage::SaveToBitmap(TkxBitmap& AOutBitmap, bool AGrayForOneBit, int32_t AReduction) {
  // Only data that decodes smaller by itself is reduced: the DCT filter's own.
  FSampleShift = AReduction > 0 && GetImageType() == stDCT ? std::min(AReduction, 3) : 0;
  // The shift holds for this call alone. The destructor clears it on every return below and on an
  // exception, after the chosen builder has finished, so a builder called directly later does not
  // start with a leftover reduction.
  struct TEnd {
    int32_t& Shift;
    ~TEnd() { Shift = 0; }
  } end{FSampleShift};
  if (IsStencil()) return GetImageWithImageMask(AOutBitmap);
  // A soft mask overrides /Mask.
  if (GetSoftMask()) return GetSoftMaskedImage(AOutBitmap);
  TkxPDImage* mask = GetMask();
  if (FHasColorKeyMask) return GetImageWithColorKeyMask(AOutBitmap);
  if (mask) return GetMaskedImage(AOutBitmap);
  // The one case that gives an 8-bit bitmap; the other builders all make 32-bit ones, so a caller
  // passing true must look at the pixel format.
  if (AGrayForOneBit && IsOneBitGray()) return GetGrayScaleImage(AOutBitmap);
  GetRGBImage(AOutBitmap);
}

void TkxPDImage::GetRGBImage(TkxBitmap& ABitmap) {
  std::unique_ptr<TkxPDImageStream> samples = OpenSamples();
  const TkxPDImageColorMap& map = *GetColorMap();
  const int32_t width = SampleWidth();
  ABitmap.SetSize(width, SampleHeight(), pf32bit);
  // GetLine moves on by one row at each call, so the rows have to be fetched once each and from
  // the top down.
  for (int32_t y = 0; y < ABitmap.GetHeight(); ++y) map.ConvertRow(samples->GetLine(), width, ABitmap.GetScanLine(y));
}

void TkxPDImage::GetGrayScaleImage(TkxBitmap& ABitmap) {
  std::unique_ptr<TkxPDImageStream> samples = OpenSamples();
  const TkxPDImageColorMap& map = *GetColorMap();
  std::array<uint8_t, 2> levels{};
  // A one-bit image has just two levels, so the colour conversion runs twice and not once per
  // pixel. The map has /Decode worked in already: in device gray, [1 0] gives the levels 255 and
  // 0.
  for (uint8_t s = 0; s < 2; ++s) {
    int32_t gray = 0;
    map.GetGray(&s, 0, gray);
    levels[s] = ColToByte(gray);
  }
  const int32_t width = SampleWidth();
  ABitmap.SetSize(width, SampleHeight(), pf8bit);
  // An identity palette: entry 128 is 0xFF808080, so a pixel's index is also its gray level.
  for (uint32_t i = 0; i < 256; ++i) ABitmap.GetPalette()[i] = 0xFF000000u | i << 16 | i << 8 | i;
  for (int32_t y = 0; y < ABitmap.GetHeight(); ++y) {
    const uint8_t* line = samples->GetLine();
    uint8_t* row = ABitmap.GetScanLine(y);
    for (int32_t x = 0; x < width; ++x) row[x] = levels[line[x] & 1];
  }
}

void TkxPDImage::GetImageWithImageMask(TkxBitmap& ABitmap) {
  std::unique_ptr<TkxPDImageStream> samples = OpenSamples();
  const TkxPDImageColorMap& map = *GetColorMap();
  TkxRGB fill;
  if (FState) FState->GetFillRGB(fill);
  const uint32_t painted = 0xFF000000u | static_cast<uint32_t>(ColToByte(fill.R)) << 16 |
                           static_cast<uint32_t>(ColToByte(fill.G)) << 8 | ColToByte(fill.B);
  // The two pixels of the two sample values: a gray of 0 paints the fill colour, any
  // other gray leaves the page as it is.
  std::array<uint32_t, 2> pixels{};
  for (uint8_t s = 0; s < 2; ++s) {
    int32_t gray = 0;
    map.GetGray(&s, 0, gray);
    const uint32_t g = ColToByte(gray);
    // An unpainted pixel keeps 0 in its top byte, while the fill colour carries 0xFF there. That
    // alpha is what GetMaskedImage takes from this bitmap.
    pixels[s] = g != 0 ? (g << 16 | g << 8 | g) : painted;
  }
  const int32_t width = SampleWidth();
  const int32_t comps = PixelComps();
  ABitmap.SetSize(width, SampleHeight(), pf32bit);
  for (int32_t y = 0; y < ABitmap.GetHeight(); ++y) {
    const uint8_t* line = samples->GetLine();
    uint8_t* row = ABitmap.GetScanLine(y);
    for (int32_t x = 0; x < width; ++x, row += 4) {
      // Only the first component of each pixel is looked at; the step of comps samples skips the
      // others, and the & 1 keeps the index within the two entries.
      const uint32_t p = pixels[line[static_cast<size_t>(x) * static_cast<size_t>(comps)] & 1];
      row[0] = static_cast<uint8_t>(p);
      row[1] = static_cast<uint8_t>(p >> 8);
      row[2] = static_cast<uint8_t>(p >> 16);
      row[3] = static_cast<uint8_t>(p >> 24);
    }
  }
}

void TkxPDImage::GetImageWithColorKeyMask(TkxBitmap& ABitmap) {
  std::unique_ptr<TkxPDImageStream> samples = OpenSamples();
  const TkxPDImageColorMap& map = *GetColorMap();
  const int32_t width = SampleWidth();
  const int32_t comps = PixelComps();
  ABitmap.SetSize(width, SampleHeight(), pf32bit);
  for (int32_t y = 0; y < ABitmap.GetHeight(); ++y) {
    uint8_t* row = ABitmap.GetScanLine(y);
    // GetLine must come before GetWideLine, which reads no data itself but hands out the row
    // fetched last at full depth.
    map.ConvertRow(samples->GetLine(), width, row);
    // The ranges hold raw sample values, at the samples' full depth.
    const uint16_t* wide = samples->GetWideLine();
    // With more components than the range has pairs the key is not applied and the pixels stay
    // opaque, as the test would index past the range arrays.
    if (comps <= kxMaxColorKeyPairs) {
      for (int32_t x = 0; x < width; ++x, wide += comps) {
        // A pixel drops out only if every component lies in its range, both ends included. With
        // 250 to 255 for three components, 252, 255, 250 is transparent and 249, 255, 250 is not.
        bool inside = true;
        for (int32_t i = 0; i < comps && inside; ++i)
          inside = wide[i] >= FColorKeyRange.MinRange[static_cast<size_t>(i)] &&
                   wide[i] <= FColorKeyRange.MaxRange[static_cast<size_t>(i)];
        if (inside) row[4 * x + 3] = 0;
      }
    }
    FHasImageMask = true;
  }
}

// The mask image is drawn as a stencil and only its alpha is used: where it paints, the picture
// shows.
void TkxPDImage::GetMaskedImage(TkxBitmap& ABitmap) {
  TkxPDImage& mask = *GetMask();
  TkxBitmap stencil;
  mask.GetImageWithImageMask(stencil);
  GetRGBImage(ABitmap);
  // Bringing the mask to the picture's size lets one index address the same pixel in both buffers
  // below.
  if (stencil.GetWidth() != ABitmap.GetWidth() || stencil.GetHeight() != ABitmap.GetHeight())
    stencil = stencil.Stretched(ABitmap.GetWidth(), ABitmap.GetHeight());
  const uint8_t* alpha = stencil.GetPixels().data() + 3;
  uint8_t* pixel = ABitmap.GetPixels().data() + 3;
  const size_t count = ABitmap.GetPixels().size() / 4;
  // Any alpha but 0 counts as opaque, so the result holds only 0 and 255.
  for (size_t i = 0; i < count; ++i) pixel[4 * i] = alpha[4 * i] != 0 ? 255 : 0;
}

void TkxPDImage::GetSoftMaskedImage(TkxBitmap& ABitmap) {
  TkxPDImage& softMask = *GetSoftMask();
  TkxBitmap levels;
  softMask.GetRGBImage(levels);
  if (softMask.FSoftMaskStream) softMask.FSoftMaskStream->Reset();
  GetRGBImage(ABitmap);
  if (levels.GetWidth() != ABitmap.GetWidth() || levels.GetHeight() != ABitmap.GetHeight())
    levels = levels.Stretched(ABitmap.GetWidth(), ABitmap.GetHeight());
  const uint8_t* level = levels.GetPixels().data();
  uint8_t* pixel = ABitmap.GetPixels().data();
  const size_t count = ABitmap.GetPixels().size() / 4;
  if (!FIsSMaskMatteColor) {
    // The blue byte of the converted mask serves as the alpha level.
    for (size_t i = 0; i < count; ++i) pixel[4 * i + 3] = level[4 * i];
    return;
  }
  // Colours premultiplied with the matte come back to themselves.
  const auto& matte = softMask.FSMaskMatteColour;
  // The matte is stored red first and the pixels blue first, hence the reversed indices; the
  // factor 255 brings it to byte scale.
  const double m[3] = {255 * matte[2], 255 * matte[1], 255 * matte[0]};
  for (size_t i = 0; i < count; ++i, pixel += 4, level += 4) {
    const uint8_t alpha = level[0];
    pixel[3] = alpha;
    // An alpha of 0 would divide by zero below, and the pixel is invisible anyway, so it takes the
    // mask's own bytes.
    if (alpha == 0) {
      pixel[0] = level[0];
      pixel[1] = level[1];
      pixel[2] = level[2];
      continue;
    }
    // Undoes c' = m + (c - m) × alpha / 255. With a matte of 0, a stored 100 under alpha 128 gives
    // 100 × 255 / 128 = 199.2, so 199; a stored 200 under alpha 100 gives 510, which is limited to
    // 255.
    for (int c = 0; c < 3; ++c) pixel[c] = RoundedByte(m[c] + (pixel[c] - m[c]) * 255 / alpha);
  }
}

}  // namespace pdcore
