// libFuzzer target: the legacy generation's whole load (header, cross-reference data,
// object streams, decryption with the empty password, structure reading) over any bytes.
#include <cstddef>
#include <cstdint>

#include "legacy/kxPDFDoc.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  rtl::TMemoryStream LStream;
  LStream.WriteBuffer(AData, static_cast<int64_t>(ASize));
  legacy::TkxPDFDocument LDoc;
  try {
    if (LDoc.LoadFromStream(LStream)) {
      // Touch what the structure reading built.
      (void)LDoc.GetPageCount();
      if (LDoc.GetPageCount() > 0) (void)LDoc.GetPageObjects(1);
      (void)LDoc.DocumentInfo->GetTitle();
    }
  } catch (const rtl::Exception&) {
    // Bad input is reported by exceptions; anything else is a finding.
  }
  return 0;
}
