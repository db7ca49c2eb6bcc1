#include "platform/gfx/GfxPageImage.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace gfx {
namespace {

// Below this an image comes from the heap as any other.
constexpr size_t cHugeImageBytes = size_t(4) << 20;
constexpr size_t cHugePage = size_t(2) << 20;

struct TMapping {
  void* Address;
  size_t Length;
};

// The last page's memory, kept for the next page: pages drawn one after the other reuse
// it without asking the system again.
std::atomic<TMapping*> GSpare{nullptr};

void Release(TMapping* AMapping) {
  ::munmap(AMapping->Address, AMapping->Length);
  delete AMapping;
}

// The most a spare may hold (a page of A3 at 300 dpi).
constexpr size_t cMaxSpareBytes = size_t(64) << 20;

void Unmap(void* AInfo) {
  auto* mapping = static_cast<TMapping*>(AInfo);
  if (mapping->Length > cMaxSpareBytes) return Release(mapping);
  if (TMapping* old = GSpare.exchange(mapping)) Release(old);
}

TMapping* Map(size_t ALength) {
  if (TMapping* spare = GSpare.exchange(nullptr)) {
    if (spare->Length == ALength) return spare;
    Release(spare);
  }
  void* address = ::mmap(nullptr, ALength, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (address == MAP_FAILED) return nullptr;
  // Advice only: without huge pages the mapping works as any other.
  (void)::madvise(address, ALength, MADV_HUGEPAGE);
  return new TMapping{address, ALength};
}

void FillRows(QImage& AImage, uint32_t AValue) {
  if ((AValue & 0xFF) == (AValue >> 8 & 0xFF) && (AValue & 0xFFFF) == AValue >> 16) {
    std::memset(AImage.bits(), static_cast<int>(AValue & 0xFF), static_cast<size_t>(AImage.sizeInBytes()));
    return;
  }
  AImage.fill(AValue);
}

}  // namespace

QImage NewPageImage(int32_t AWidth, int32_t AHeight, TColor AColor) {
  const uint32_t value = AColor.Value() | 0xFF000000u;
  if (AWidth <= 0 || AHeight <= 0) return {};
  const size_t stride = static_cast<size_t>(AWidth) * 4;
  const size_t bytes = stride * static_cast<size_t>(AHeight);
  if (bytes >= cHugeImageBytes && stride <= size_t(INT32_MAX)) {
    const size_t length = (bytes + cHugePage - 1) / cHugePage * cHugePage;
    if (TMapping* mapping = Map(length)) {
      QImage image(static_cast<uchar*>(mapping->Address), AWidth, AHeight, static_cast<qsizetype>(stride),
                   QImage::Format_RGB32, &Unmap, mapping);
      if (!image.isNull()) {
        FillRows(image, value);
        return image;
      }
      Unmap(mapping);
    }
  }
  QImage image(AWidth, AHeight, QImage::Format_RGB32);
  if (!image.isNull()) FillRows(image, value);
  return image;
}

}  // namespace gfx
