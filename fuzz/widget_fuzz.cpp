// libFuzzer target: the widget appearances of any bytes loaded from memory: every page
// displayed with its annotations and again with its signatures only, and every /Annots
// entry drawn on its own in the state the first byte picks, into a device that runs
// forms as drawing devices do. Every page opened on the device is closed on it. The
// first pages are also drawn with their annotations by the render device at a low
// resolution, so that the widgets' fonts and images are decoded.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/document/PDDocument.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/render/PDImageDev.h"
#include "fuzz/FuzzDocument.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"
#include "tests/support/NullDevice.h"

using namespace pdcore;

namespace {

// Bounds that keep one input quick; they limit the work, not what the engine accepts.
constexpr size_t kMaxInput = 1 << 20;
constexpr int32_t kMaxPages = 16;
constexpr int32_t kMaxEntries = 256;
constexpr int32_t kMaxRenderedPages = 2;
constexpr double kRenderDpi = 18;

const char* const kStates[] = {"", "Off", "Yes", "On", "1"};

// Counts the pages the device opens and closes.
class TPageDevice : public testsupport::TNullDevice {
public:
  int32_t Open = 0;
  void StartPage(int32_t, TkxPDState*) override { ++Open; }
  void EndPage() override { --Open; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize < 1 || ASize > kMaxInput) return 0;
  const std::string state = kStates[AData[0] % (sizeof(kStates) / sizeof(kStates[0]))];
  rtl::TMemoryStream input;
  input.Write(AData + 1, static_cast<int64_t>(ASize - 1));
  input.SetPosition(0);
  TkxPDDocument doc;
  int32_t pages = 0;
  try {
    doc.LoadDocument(&input, false, false);
    pages = doc.GetPageCount();
  } catch (const rtl::Exception& e) {
    fuzzdoc::Tolerate(e);
    return 0;
  }
  for (int32_t number = 1; number <= pages && number <= kMaxPages; ++number) {
    for (bool annots : {true, false}) {
      TPageDevice device;
      try {
        doc.DisplayPage(&device, number, 72, 72, 0, false, true, false, annots);
      } catch (const rtl::Exception& e) {
        fuzzdoc::Tolerate(e);
      }
      if (device.Open != 0) __builtin_trap();
    }
    try {
      TkxPDPage* page = doc.GetPage(number);
      TkxPDArray* entries = page ? LookUpArray(page->GetPageDict(), "Annots") : nullptr;
      for (int32_t i = 0; entries && i < entries->GetLength() && i < kMaxEntries; ++i) {
        TPageDevice device;
        page->RenderField(entries->Get(i), state, &device, 72, 72, nullptr);
      }
    } catch (const rtl::Exception& e) {
      fuzzdoc::Tolerate(e);
    }
    if (number <= kMaxRenderedPages)
      fuzzdoc::Guarded([&] {
        QImage bitmap;
        TkxPDImageDevice device(&bitmap, false);
        doc.DisplayPage(&device, number, kRenderDpi, kRenderDpi, 0, false, true, false, true);
      });
  }
  return 0;
}
