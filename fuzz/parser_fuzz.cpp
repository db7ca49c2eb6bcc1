// Parses arbitrary bytes as a sequence of objects: the lexer and parser must neither
// crash, hang nor read out of bounds. The first byte chooses the mode: streams allowed
// or not, and string decryption switched on (a no-op for the unencrypted document).
// Stream data is read in part so that the windows cut from the input are exercised.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDLexer.h"
#include "engine/objects/PDParser.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxStream.h"
#include "fuzz/FuzzDocument.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

using namespace pdcore;

namespace {

// Bytes read from each stream object's data, so that decoding stays quick.
constexpr int kStreamBytesRead = 4096;

void Drain(TkxPDBaseObject& AObject) {
  if (auto* stream = dynamic_cast<TkxPDStream*>(&AObject)) {
    stream->Reset();
    for (int k = 0; k < kStreamBytesRead && stream->GetChar() >= 0; ++k) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize == 0) return 0;
  const uint8_t mode = AData[0];
  auto* mem = new rtl::TMemoryStream();
  mem->Write(AData + 1, static_cast<int64_t>(ASize - 1));
  TkxPDBaseDoc doc;
  TkxPDXRef xref(&doc, nullptr);
  TkxPDParser parser(&xref, std::make_unique<TkxPDLexer>(std::make_unique<TkxMemoryStream>(mem, 0, 0, false, true)),
                     (mode & 1) != 0);
  const std::string_view key = (mode & 2) ? kxDecryptStringsKey : std::string_view();
  try {
    // Every object consumes at least one token, so the input bounds the loop.
    for (;;) {
      std::unique_ptr<TkxPDBaseObject> object = parser.GetObject(key, 0, 0, 1, 0);
      if (object->IsEOF()) break;
      Drain(*object);
    }
  } catch (const rtl::Exception& e) {
    fuzzdoc::Tolerate(e);
    // Errors of the stream layer and the codecs are reported to callers as exceptions.
  }
  return 0;
}
