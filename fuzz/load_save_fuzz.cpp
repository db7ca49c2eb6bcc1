// Load from memory, walk the objects, save in full and incrementally into memory. Any
// input must end in a result or in an exception of the engine or its class library.
#include <cstddef>
#include <cstdint>

#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxStream.h"
#include "fuzz/FuzzDocument.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

using namespace pdcore;

namespace {

// Bounds that keep one input quick; they limit the work, not what the engine accepts.
constexpr size_t kMaxInput = 1 << 20;
constexpr uint32_t kMaxWalkedObjects = 4096;
constexpr uint32_t kMaxDecodedBytes = 1 << 20;

void Walk(TkxPDBaseDoc& ADoc) {
  TkxPDXRef* xref = ADoc.GetReaderXRef();
  const uint32_t size = xref ? xref->GetSize() : 0;
  uint8_t buffer[4096];
  for (uint32_t n = 1; n < size && n < kMaxWalkedObjects; ++n) {
    TkxPDBaseObject* object = ADoc.GetObject(n);
    if (!object || !object->IsStream()) continue;
    TkxStream* data = static_cast<TkxPDStream*>(object)->GetStream();
    if (!data) continue;
    data->Reset();
    for (uint32_t total = 0; total < kMaxDecodedBytes;) {
      const uint32_t got = data->GetChars(buffer, sizeof buffer);
      total += got;
      if (got < sizeof buffer) break;
    }
  }
}

void Save(TkxPDBaseDoc& ADoc, bool AIncremental) {
  ADoc.GetDocRoot();
  ADoc.SetSaveOptions("%PDF-1.4\r\n", AIncremental, !AIncremental, false, false, false, false, false, false);
  rtl::TMemoryStream output;
  ADoc.SaveDocument(&output);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize > kMaxInput) return 0;
  rtl::TMemoryStream input;
  input.Write(AData, static_cast<int64_t>(ASize));
  input.SetPosition(0);
  try {
    TkxPDBaseDoc doc;
    doc.LoadDocument(&input, "");
    doc.GetDocRoot();
    Walk(doc);
    Save(doc, false);
    Save(doc, true);
  } catch (const rtl::Exception& e) {
    fuzzdoc::Tolerate(e);
  }
  return 0;
}
