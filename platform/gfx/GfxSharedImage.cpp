#include "platform/gfx/GfxSharedImage.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/gfx/GfxConsts.h"
#include "platform/gfx/GfxImageReduce.h"

namespace gfx {
namespace {

// Reduced copies kept per image: a picture is mostly played at one or two sizes.
constexpr size_t cMaxReduced = 2;
// Images of this many pixels and more are surveyed on a few threads.
constexpr int64_t cParallelPixels = int64_t{1} << 22;

QImage::Format QtFormat(TPixelFormat AFormat) {
  return AFormat == TPixelFormat::Bgrx ? QImage::Format_RGB32
         : AFormat == TPixelFormat::Bgra ? QImage::Format_ARGB32
                                         : QImage::Format_ARGB32_Premultiplied;
}

// A pixel as the surveys compare it: opaque pixels of RGB32 with their alpha, and every
// fully transparent pixel alike (its colour bytes mean nothing).
inline uint32_t Normal(uint32_t APixel, QImage::Format AFormat) {
  if (AFormat == QImage::Format_RGB32) return APixel | 0xFF000000u;
  return APixel & (0u - static_cast<uint32_t>(APixel >> 24 != 0));
}

// The meaningful bytes of one row.
size_t RowBytes(const QImage& AImage) {
  return (static_cast<size_t>(AImage.width()) * static_cast<size_t>(AImage.depth()) + 7) / 8;
}

int32_t Aligned4(int64_t ABytes) { return static_cast<int32_t>((ABytes + 3) / 4 * 4); }

enum class TForm { Mono, Grey, Opaque, Premultiplied };

struct TSurvey {
  TForm Form = TForm::Premultiplied;
  uint32_t Colours[2] = {0, 0};  // normal pixels (Normal), for Mono
  std::vector<uint8_t> Bits;     // the Mono image's rows, made while looking
};

int32_t CompactStride(TForm AForm, int32_t AWidth);

// Rows AFirst to ALast (exclusive) as bits against C0 (set where a pixel is not C0),
// looking for a second colour; false at a third.
struct TTwoColours {
  uint32_t C1 = 0;
  bool Second = false, Two = true;
};

TTwoColours BitsOf(const QImage& AImage, int AFirst, int ALast, uint32_t AC0, uint8_t* ABits, int32_t AStride) {
  const QImage::Format format = AImage.format();
  const int w = AImage.width();
  TTwoColours found;
  uint32_t c1 = AC0;
  for (int y = AFirst; y < ALast && found.Two; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(AImage.constScanLine(y));
    uint8_t* out = ABits + static_cast<ptrdiff_t>(y) * AStride;
    for (int x = 0; x < w && found.Two; x += 8) {
      const int count = std::min(8, w - x);
      // Most of a scanned page is its first colour (the paper): eight pixels of it at once.
      if (count == 8) {
        uint32_t other = 0;
        for (int b = 0; b < 8; ++b) other |= row[x + b] ^ AC0;
        if (other == 0) {
          out[x >> 3] = 0;
          continue;
        }
      }
      // Eight pixels at once while they hold the two colours known.
      uint32_t bits = 0, strange = 0;
      for (int b = 0; b < count; ++b) {
        const uint32_t p = Normal(row[x + b], format);
        bits |= static_cast<uint32_t>(p != AC0) << b;
        strange |= static_cast<uint32_t>(p != AC0 && p != c1);
      }
      for (int b = 0; b < count && strange; ++b) {
        const uint32_t p = Normal(row[x + b], format);
        if (p == AC0 || p == c1) continue;
        if (found.Second) {
          found.Two = false;
          break;
        }
        c1 = p;
        found.Second = true;
      }
      out[x >> 3] = static_cast<uint8_t>(bits);
    }
  }
  found.C1 = c1;
  return found;
}

// What the pixels need (32-bit formats only): a pass that writes them as bits of two
// colours until it meets a third (a large image in bands on a few threads), then, for
// an image of more colours, one that ends at a pixel that is not opaque.
TSurvey Survey(const QImage& AImage) {
  const QImage::Format format = AImage.format();
  const int w = AImage.width(), h = AImage.height();
  TSurvey survey;
  const int32_t stride = CompactStride(TForm::Mono, w);
  survey.Bits.assign(static_cast<size_t>(stride) * static_cast<size_t>(h), 0);
  const uint32_t c0 = Normal(*reinterpret_cast<const uint32_t*>(AImage.constScanLine(0)), format);
  const int bands = int64_t{w} * h >= cParallelPixels ? static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)) : 1;
  std::vector<TTwoColours> found(static_cast<size_t>(bands));
  {
    std::vector<std::thread> threads;
    for (int i = 1; i < bands; ++i)
      threads.emplace_back([&, i] { found[size_t(i)] = BitsOf(AImage, h * i / bands, h * (i + 1) / bands, c0, survey.Bits.data(), stride); });
    found[0] = BitsOf(AImage, 0, h / bands, c0, survey.Bits.data(), stride);
    for (std::thread& thread : threads) thread.join();
  }
  // Together, still two colours: every band's second is the same one.
  bool two = true, second = false;
  uint32_t c1 = c0;
  for (const TTwoColours& band : found) {
    if (!band.Two || (band.Second && second && band.C1 != c1)) two = false;
    if (band.Second && !second) c1 = band.C1, second = true;
  }
  if (two) {
    survey.Form = TForm::Mono;
    survey.Colours[0] = c0;
    survey.Colours[1] = c1;
    return survey;
  }
  survey.Bits = {};
  bool grey = true;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(AImage.constScanLine(y));
    uint32_t alpha = 0xFF, apart = 0;
    for (int x = 0; x < w; ++x) {
      const uint32_t p = Normal(row[x], format);
      alpha &= p >> 24;
      // Blue, green and red alike.
      apart |= (p ^ (p >> 8)) & 0xFFFF;
    }
    if (alpha != 0xFF) return survey;
    grey = grey && apart == 0;
  }
  survey.Form = grey ? TForm::Grey : TForm::Opaque;
  return survey;
}

// Writes the compact rows into ADest (stride ADestStride) from ASource: in place when
// both are the same memory (each row's bytes are written only after they are read).
void WriteCompact(const QImage& ASource, uint8_t* ADest, int32_t ADestStride, const TSurvey& ASurvey) {
  const QImage::Format format = ASource.format();
  const int w = ASource.width();
  for (int y = 0; y < ASource.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(ASource.constScanLine(y));
    uint8_t* out = ADest + static_cast<ptrdiff_t>(y) * ADestStride;
    switch (ASurvey.Form) {
      case TForm::Mono: break;  // written by the survey
      case TForm::Grey:
        for (int x = 0; x < w; ++x) out[x] = static_cast<uint8_t>(row[x]);
        std::memset(out + w, 0, static_cast<size_t>(ADestStride - w));
        break;
      case TForm::Opaque: {
        auto* o = reinterpret_cast<uint32_t*>(out);
        for (int x = 0; x < w; ++x) o[x] = row[x] | 0xFF000000u;
        break;
      }
      case TForm::Premultiplied: {
        auto* o = reinterpret_cast<uint32_t*>(out);
        for (int x = 0; x < w; ++x) o[x] = format == QImage::Format_ARGB32 ? qPremultiply(row[x]) : row[x];
        break;
      }
    }
  }
}

QImage::Format CompactFormat(TForm AForm) {
  switch (AForm) {
    case TForm::Mono: return QImage::Format_MonoLSB;
    case TForm::Grey: return QImage::Format_Grayscale8;
    case TForm::Opaque: return QImage::Format_RGB32;
    case TForm::Premultiplied: break;
  }
  return QImage::Format_ARGB32_Premultiplied;
}

int32_t CompactStride(TForm AForm, int32_t AWidth) {
  switch (AForm) {
    case TForm::Mono: return Aligned4((int64_t{AWidth} + 7) / 8);
    case TForm::Grey: return Aligned4(AWidth);
    default: return AWidth * 4;
  }
}

}  // namespace

TImageRef TSharedImage::Adopt(std::vector<uint8_t>&& APixels, int32_t AWidth, int32_t AHeight, int32_t AStride,
                              TPixelFormat AFormat) {
  const TImageView view{APixels.data(), AWidth, AHeight, AStride, AFormat};
  if (!view.IsValid() || APixels.size() < static_cast<size_t>(AStride) * static_cast<size_t>(AHeight))
    throw EGfxError(SGfxBadImageView);
  auto image = std::shared_ptr<TSharedImage>(new TSharedImage());
  image->FPixels = std::move(APixels);
  image->FImage = QImage(image->FPixels.data(), AWidth, AHeight, AStride, QtFormat(AFormat));
  image->FOwns = true;
  return image;
}

TImageRef TSharedImage::FromQt(const QImage& AImage) {
  auto image = std::shared_ptr<TSharedImage>(new TSharedImage());
  image->FImage = AImage;
  image->FOwns = true;
  return image;
}

TImageRef TSharedImage::View(const TImageView& AView) {
  auto image = std::shared_ptr<TSharedImage>(new TSharedImage());
  image->FImage = AView.ToQt();
  return image;
}

size_t TSharedImage::GetByteSize() const {
  std::lock_guard<std::mutex> guard(FMutex);
  size_t bytes = static_cast<size_t>(ImageBytes(FImage));
  for (const TReduced& reduced : FReduced) bytes += static_cast<size_t>(ImageBytes(reduced.Image));
  return bytes;
}

TImageRef TSharedImage::Compacted(TImageRef AImage) {
  if (!AImage) return AImage;
  const QImage& source = AImage->FImage;
  const QImage::Format format = source.format();
  if (source.isNull() ||
      (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 && format != QImage::Format_ARGB32_Premultiplied))
    return AImage->FOwns ? AImage : FromQt(source.copy());
  TSurvey survey = Survey(source);
  const QImage::Format compact = CompactFormat(survey.Form);
  if (compact == format && AImage->FOwns) return AImage;
  const int32_t w = source.width(), h = source.height(), stride = CompactStride(survey.Form, w);
  auto image = std::shared_ptr<TSharedImage>(new TSharedImage());
  if (survey.Form == TForm::Mono) {
    image->FPixels = std::move(survey.Bits);
  } else if (AImage.use_count() == 1 && AImage->FOwns && !AImage->FPixels.empty() &&
             source.bytesPerLine() >= stride) {
    // Nobody else sees these pixels: they are rewritten where they lie. The object was
    // made as a mutable one (Adopt), so taking its storage is sound.
    auto& owner = const_cast<TSharedImage&>(*AImage);
    image->FPixels = std::move(owner.FPixels);
    owner.FImage = QImage();
    const QImage over(image->FPixels.data(), w, h, source.bytesPerLine(), format);
    // Opaque pixels are already what RGB32 holds: only the format changes.
    if (survey.Form != TForm::Opaque || source.bytesPerLine() != stride)
      WriteCompact(over, image->FPixels.data(), stride, survey);
    if (image->FPixels.size() != static_cast<size_t>(stride) * static_cast<size_t>(h)) {
      image->FPixels.resize(static_cast<size_t>(stride) * static_cast<size_t>(h));
      image->FPixels.shrink_to_fit();
    }
  } else {
    image->FPixels.resize(static_cast<size_t>(stride) * static_cast<size_t>(h));
    WriteCompact(source, image->FPixels.data(), stride, survey);
  }
  image->FImage = QImage(image->FPixels.data(), w, h, stride, compact);
  if (survey.Form == TForm::Mono) {
    // Normal pixels of a premultiplied image are premultiplied; the table is straight.
    const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied;
    const auto straight = [premultiplied](uint32_t AColour) { return premultiplied ? qUnpremultiply(AColour) : AColour; };
    image->FImage.setColorTable({straight(survey.Colours[0]), straight(survey.Colours[1])});
  }
  image->FOwns = true;
  return image;
}

QImage TSharedImage::Reduced(const QRect& APart, const QSize& ASize) const {
  {
    std::lock_guard<std::mutex> guard(FMutex);
    for (size_t i = 0; i < FReduced.size(); ++i)
      if (FReduced[i].Part == APart && FReduced[i].Size == ASize) {
        TReduced hit = FReduced[i];
        FReduced.erase(FReduced.begin() + static_cast<ptrdiff_t>(i));
        FReduced.push_back(hit);
        return hit.Image;
      }
  }
  // Made outside the lock: two threads may make the same copy, never wait for each other.
  QImage reduced = ReduceImage(FImage, APart, ASize);
  std::lock_guard<std::mutex> guard(FMutex);
  if (FReduced.size() >= cMaxReduced) FReduced.erase(FReduced.begin());
  FReduced.push_back({APart, ASize, reduced});
  return reduced;
}

bool TSharedImage::SamePixels(const TSharedImage& AOther) const {
  const QImage& a = FImage;
  const QImage& b = AOther.FImage;
  if (a.size() != b.size() || a.format() != b.format() || a.colorTable() != b.colorTable()) return false;
  const size_t bytes = RowBytes(a);
  for (int y = 0; y < a.height(); ++y)
    if (std::memcmp(a.constScanLine(y), b.constScanLine(y), bytes) != 0) return false;
  return true;
}

uint64_t TSharedImage::QuickHash() const {
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](const uint8_t* AData, size_t ACount) {
    for (size_t i = 0; i < ACount; ++i) hash = (hash ^ AData[i]) * 1099511628211ull;
  };
  const int32_t header[3] = {FImage.width(), FImage.height(), static_cast<int32_t>(FImage.format())};
  mix(reinterpret_cast<const uint8_t*>(header), sizeof header);
  if (FImage.isNull()) return hash;
  const size_t bytes = std::min<size_t>(RowBytes(FImage), 4096);
  for (const int y : {0, FImage.height() / 2, FImage.height() - 1}) mix(FImage.constScanLine(y), bytes);
  return hash;
}

}  // namespace gfx
