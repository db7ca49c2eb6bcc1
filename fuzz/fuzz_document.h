#pragma once
// What the document-level fuzz targets share: steps that may raise the engine's or the
// platform's exceptions (normal for hostile input), loading the fuzz input as an engine
// document and saving it in full into memory.
#include <cstddef>
#include <cstdint>

#include "engine/document/PDDocument.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

namespace fuzzdoc {

template <class F>
void Guarded(F AStep) {
  try {
    AStep();
  } catch (const rtl::Exception&) {
  }
}

// Loads the bytes (kept in AInput, which must outlive the document); false when the
// engine refuses them.
inline bool Load(pdcore::TkxPDDocument& ADoc, rtl::TMemoryStream& AInput, const uint8_t* AData, size_t ASize) {
  AInput.Write(AData, static_cast<int64_t>(ASize));
  AInput.SetPosition(0);
  try {
    ADoc.LoadDocument(&AInput, false, false);
  } catch (const rtl::Exception&) {
    return false;
  }
  return true;
}

inline void SaveFull(pdcore::TkxPDDocument& ADoc) {
  Guarded([&] {
    rtl::TMemoryStream output;
    pdcore::TkxPDSaveFlags flags;
    flags.Full = true;
    ADoc.SaveDocument(&output, flags);
  });
}

}  // namespace fuzzdoc
