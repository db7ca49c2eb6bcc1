#pragma once
// The fuzz targets' documents: objects 1 … n in order with a classic cross-reference
// table, the catalog first; loading such a file or the fuzz input itself, saving it in
// full into memory, and steps that may raise the exceptions bad input raises (normal for
// hostile input). Any other exception (an index outside a list, an abstract call, a null
// argument) is a programming error and goes on to the fuzzer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/document/PDDocument.h"
#include "engine/fonts/FontEngineExceptions.h"
#include "platform/crypto/CryptoErrors.h"
#include "platform/fonts/FontFace.h"
#include "platform/gfx/GfxConsts.h"
#include "platform/image/BmpReader.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"
#include "platform/xml/XmlDocument.h"

namespace fuzzdoc {

inline std::string Stream(const std::string& AEntries, const std::string& AData) {
  return "<< " + AEntries + " /Length " + std::to_string(AData.size()) + " >>\nstream\n" + AData + "\nendstream";
}

inline std::string Document(const std::vector<std::string>& AObjects) {
  std::string pdf = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < AObjects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + AObjects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(AObjects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    std::string number = std::to_string(offset);
    pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
  }
  pdf += "trailer\n<< /Size " + std::to_string(AObjects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// The engine's own exceptions and the parse, conversion and decoding errors of the layers
// below it: what damaged input may raise.
inline bool IsInputError(const rtl::Exception& AError) {
  namespace fe = pdcore::kxFontEngine;
  if (dynamic_cast<const fe::EArgumentNilException*>(&AError) || dynamic_cast<const fe::ENullReferenceException*>(&AError))
    return false;
  return dynamic_cast<const pdcore::EDocforge*>(&AError) || dynamic_cast<const rtl::EConvertError*>(&AError) ||
         dynamic_cast<const rtl::EStreamError*>(&AError) || dynamic_cast<const fe::TkxXFEException*>(&AError) ||
         dynamic_cast<const fonts::EFontError*>(&AError) || dynamic_cast<const xml::EXMLDocError*>(&AError) ||
         dynamic_cast<const crypto::ECryptoError*>(&AError) || dynamic_cast<const gfx::EGfxError*>(&AError) ||
         dynamic_cast<const image::EBmpError*>(&AError);
}

// Called in a handler of rtl::Exception: passes a programming error on.
inline void Tolerate(const rtl::Exception& AError) {
  if (!IsInputError(AError)) throw;
}

template <class F>
void Guarded(F AStep) {
  try {
    AStep();
  } catch (const rtl::Exception& e) {
    Tolerate(e);
  }
}

// Loads the bytes (kept in AInput, which must outlive the document); false when the
// engine refuses them.
inline bool Load(pdcore::TkxPDDocument& ADoc, rtl::TMemoryStream& AInput, const uint8_t* AData, size_t ASize) {
  AInput.Write(AData, static_cast<int64_t>(ASize));
  AInput.SetPosition(0);
  try {
    ADoc.LoadDocument(&AInput, false, false);
  } catch (const rtl::Exception& e) {
    Tolerate(e);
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

// Loads the file and hands the document to ARun; the library's own exceptions are the
// expected outcome of damaged input, anything else reaches the fuzzer.
template <class TRun>
void LoadAndRun(const std::string& APdf, TRun ARun) {
  rtl::TMemoryStream input;
  input.Write(APdf.data(), static_cast<int64_t>(APdf.size()));
  input.SetPosition(0);
  pdcore::TkxPDDocument doc;
  try {
    doc.LoadDocument(&input, false, false);
    ARun(doc);
  } catch (const rtl::Exception& e) {
    Tolerate(e);
  }
}

}  // namespace fuzzdoc
