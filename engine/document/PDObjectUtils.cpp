/*
 * Bridges the raw object layer and the document code. The narrowing helpers turn an object into
 * one kind and give null on a mismatch; the keyed look-ups build on them and accept a null
 * dictionary, so callers can chain them and test once at the end. Bytes enter a stream object
 * through MakeDataStream and come back out, decoded, through ReadStreamData. Text strings are
 * decoded to UTF-16 first, and the 8-bit form is made from that result.
 */
#include "engine/document/PDObjectUtils.h"

#include "engine/document/PDDocument.h"
#include "engine/document/PDTextString.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDString.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxMethods.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

TkxPDBaseDoc* AsBaseDoc(TkxObject* ADoc) {
  // A dynamic_cast of null yields null, so a null ADoc falls through both tests.
  if (auto* base = dynamic_cast<TkxPDBaseDoc*>(ADoc)) return base;
  if (auto* document = dynamic_cast<TkxPDDocument*>(ADoc)) return document->GetBaseDoc();
  return nullptr;
}

TkxPDDictionary* AsDictionary(TkxPDBaseObject* AObject) {
  return AObject && AObject->IsDict() ? static_cast<TkxPDDictionary*>(AObject) : nullptr;
}

TkxPDArray* AsArray(TkxPDBaseObject* AObject) {
  return AObject && AObject->IsArray() ? static_cast<TkxPDArray*>(AObject) : nullptr;
}

TkxPDStream* AsStream(TkxPDBaseObject* AObject) {
  return AObject && AObject->IsStream() ? static_cast<TkxPDStream*>(AObject) : nullptr;
}

TkxPDDictionary* LookUpDict(const TkxPDDictionary* ADict, std::string_view AKey) {
  return ADict ? AsDictionary(ADict->LookUp(AKey)) : nullptr;
}

TkxPDArray* LookUpArray(const TkxPDDictionary* ADict, std::string_view AKey) {
  return ADict ? AsArray(ADict->LookUp(AKey)) : nullptr;
}

uint32_t NewObjectNumber(TkxPDBaseDoc& ADoc) { return ADoc.NewObjectNumber(); }

TkxPDBaseObject* AddNewObject(TkxPDBaseDoc& ADoc, std::unique_ptr<TkxPDBaseObject> AObject) {
  return ADoc.AddNewObject(std::move(AObject));
}

std::unique_ptr<TkxPDStream> MakeDataStream(TkxPDBaseDoc* ADoc, uint32_t ANumber, const std::string& ABytes) {
  auto memory = std::make_unique<rtl::TMemoryStream>();
  if (!ABytes.empty()) memory->Write(ABytes.data(), static_cast<int64_t>(ABytes.size()));
  // Writing left the position at the end; without the rewind a reader would start behind the last
  // byte.
  memory->SetPosition(0);
  TkxStreamRef data(new TkxMemoryStream(memory.release(), 0, 0, false, true));
  auto dict = std::make_unique<TkxPDDictionary>(ADoc);
  dict->Add("Length", std::make_unique<TkxPDInteger>(static_cast<int32_t>(ABytes.size())));
  return std::make_unique<TkxPDStream>(std::move(data), std::move(dict), ANumber, 0);
}

std::u16string DecodeTextString(const TkxPDString& AString) {
  const std::string bytes = StringBytes(AString);
  // The casts matter where char is signed, since 0xFE would otherwise compare as -2. The bytes FE
  // FF 00 41 take the two-byte path; 41 alone goes through the code page.
  if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFE && static_cast<uint8_t>(bytes[1]) == 0xFF)
    return ReadTwoByteString(bytes);
  return rtl::AnsiToWide(bytes);
}

std::string DecodeTextStringAnsi(const TkxPDString& AString) { return rtl::WideToAnsi(DecodeTextString(AString)); }

std::string ReadStreamData(TkxPDStream& AStream) {
  constexpr uint32_t kChunk = 64 * 1024;
  std::string result;
  std::string chunk;
  // A stream already read part way must start over, or the result would lack its beginning.
  AStream.Reset();
  // The decoders bound what they produce (TkxDecodeLimits), so this ends.
  while (AStream.Read(chunk, kChunk) > 0) result += chunk;
  AStream.Reset();
  return result;
}

}  // namespace pdcore
