#include "engine/objects/PDStream.h"

#include "engine/objects/FilterStream.h"
#include "engine/objects/FlateStream.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDXRef.h"

namespace pdcore {

namespace {

// Reads AStream from its current position to its end into AInto (replacing what it held,
// keeping its capacity).
void ReadAllInto(TkxStream* AStream, std::string& AInto) {
  constexpr uint32_t kChunk = 16384;
  AInto.clear();
  uint8_t chunk[kChunk];
  for (uint32_t n; (n = AStream->Read(chunk, kChunk)) > 0;) AInto.append(reinterpret_cast<const char*>(chunk), n);
}

std::string ReadAll(TkxStream* AStream) {
  std::string result;
  ReadAllInto(AStream, result);
  return result;
}

uint32_t WriteBytes(TkxStream* AStream, const std::string& ABytes) {
  if (ABytes.empty()) return 0;
  return AStream->Write(reinterpret_cast<const uint8_t*>(ABytes.data()), static_cast<uint32_t>(ABytes.size()));
}

// A new window over a fresh memory stream that it owns, and that memory stream.
std::unique_ptr<TkxMemoryStream> OwnedWindow(std::unique_ptr<rtl::TMemoryStream> AMemStream,
                                             rtl::TMemoryStream*& AStorage) {
  if (!AMemStream) AMemStream = std::make_unique<rtl::TMemoryStream>();
  AStorage = AMemStream.get();
  return std::make_unique<TkxMemoryStream>(AMemStream.release(), 0, 0, false, true);
}

// The bytes of AStorage into AInto, keeping AInto's capacity.
void AssignStorage(const rtl::TMemoryStream& AStorage, std::string& AInto) {
  const auto& bytes = AStorage.Bytes();
  AInto.assign(bytes.begin(), bytes.end());
}

bool HasLength(const TkxPDDictionary& ADict, int64_t ASize) {
  TkxPDBaseObject* length = ADict.LookUp("Length");
  return length && length->IsInteger() && static_cast<TkxPDInteger*>(length)->GetValue() == ASize;
}

// Makes /Length say ASize, leaving an entry that already does as it is.
void SetLength(TkxPDDictionary& ADict, int64_t ASize) {
  if (HasLength(ADict, ASize)) return;
  ADict.SetKeyValue("Length", std::make_unique<TkxPDInteger>(static_cast<int32_t>(ASize)));
}

// The filter that ends the chain, and its own parameters, as the dictionary's only
// /Filter and /DecodeParms: what the stream holds once the filters before it are
// decoded.
void KeepOnlyLastFilter(TkxPDDictionary& ADict) {
  const char* parmsKey = ADict.LookUp("DecodeParms") ? "DecodeParms" : "DP";
  TkxPDBaseObject* filter = ADict.LookUp("Filter");
  if (!filter || !filter->IsArray()) return;
  const auto* names = static_cast<TkxPDArray*>(filter);
  const int32_t last = names->GetLength() - 1;
  if (last < 0) return;
  std::unique_ptr<TkxPDBaseObject> name = names->GetClone(last);
  std::unique_ptr<TkxPDBaseObject> parms;
  TkxPDBaseObject* allParms = ADict.LookUp(parmsKey);
  if (allParms && allParms->IsArray()) {
    if (TkxPDBaseObject* own = static_cast<TkxPDArray*>(allParms)->Get(last); own && !own->IsNull()) parms = own->Clone();
  } else if (allParms && allParms->IsDict() && last == 0) {
    parms = allParms->Clone();
  }
  for (const char* key : {"Filter", "DecodeParms", "DP"}) ADict.Remove(key);
  ADict.Add("Filter", std::move(name));
  if (parms) ADict.Add("DecodeParms", std::move(parms));
}

}  // namespace

// ---- TkxSharedStreamDict

TkxSharedStreamDict::TkxSharedStreamDict(std::unique_ptr<TkxPDDictionary> ADict) : FDict(std::move(ADict)) {}

TkxSharedStreamDict::~TkxSharedStreamDict() = default;

void TkxSharedStreamDict::Set(std::unique_ptr<TkxPDDictionary> ADict) { FDict = std::move(ADict); }

// ---- TkxPDStream

TkxPDStream::TkxPDStream(TkxStreamRef AStream, std::unique_ptr<TkxPDDictionary> ADict, uint32_t AObjNumber,
                         uint32_t AGenNumber)
    : TkxPDBaseObject(AObjNumber, AGenNumber), FStream(std::move(AStream)) {
  if (ADict) FDict = rtl::RefPtr<TkxSharedStreamDict>(new TkxSharedStreamDict(std::move(ADict)));
}

TkxPDStream::TkxPDStream(TkxStreamRef AStream, std::unique_ptr<TkxPDDictionary> ADict)
    : TkxPDStream(std::move(AStream), std::move(ADict), kxDirectObjNumber, kxDirectObjNumber) {}

TkxPDStream::TkxPDStream(TkxPDBaseDoc* AParentDoc)
    : TkxPDBaseObject(kxDirectObjNumber, kxDirectObjNumber), FParentDoc(AParentDoc) {}

TkxPDStream::~TkxPDStream() = default;

uint32_t TkxPDStream::GetPosition() { return FStream ? static_cast<uint32_t>(FStream->GetPosition()) : 0; }

void TkxPDStream::SetPosition(int64_t AOffset, rtl::TSeekOrigin AOrigin) {
  if (FStream) FStream->SetPosition(AOffset, AOrigin);
}

void TkxPDStream::Reset() {
  if (FStream) FStream->Reset();
}

void TkxPDStream::Close() {
  if (FStream) FStream->Close();
}

uint32_t TkxPDStream::Read(uint8_t* ABuffer, uint32_t ACount) { return FStream ? FStream->Read(ABuffer, ACount) : 0; }

uint32_t TkxPDStream::Read(std::string& ABuffer, uint32_t ACount) {
  if (!FStream) {
    ABuffer.clear();
    return 0;
  }
  return FStream->Read(ABuffer, ACount);
}

uint32_t TkxPDStream::Write(const std::string& ABuffer) {
  SetDataAsStored(false);
  return FStream ? FStream->Write(ABuffer) : 0;
}

uint32_t TkxPDStream::Write(const uint8_t* ABuffer, uint32_t ACount) {
  SetDataAsStored(false);
  return FStream ? FStream->Write(ABuffer, ACount) : 0;
}

std::string TkxPDStream::ReadLine(int32_t ACount) {
  if (ACount <= 0) return std::string();
  Bytes buffer(static_cast<size_t>(ACount), 0);
  if (FStream) FStream->ReadLine(buffer, ACount);
  return std::string(buffer.begin(), buffer.end());
}

int64_t TkxPDStream::GetStart() {
  auto* source = dynamic_cast<TkxBaseStream*>(FStream.Get());
  return source ? source->GetStart() : 0;
}

void TkxPDStream::MoveStart(int64_t ADelta) {
  if (auto* source = dynamic_cast<TkxBaseStream*>(FStream.Get())) source->MoveStart(ADelta);
}

std::unique_ptr<TkxPDStream> TkxPDStream::MakeSubStream(int64_t AStart, int64_t ALength, bool ALimited,
                                                        std::unique_ptr<TkxPDDictionary> ADict) {
  auto* source = dynamic_cast<TkxBaseStream*>(FStream.Get());
  if (!source) return nullptr;
  std::unique_ptr<TkxStream> window = source->MakeSubStream(AStart, ALength, ALimited);
  if (!window) return nullptr;
  auto result = std::make_unique<TkxPDStream>(TkxStreamRef(window.release()), std::move(ADict));
  // The window reads storage that this object's source may own.
  result->FStorageHolder = FStream;
  return result;
}

TkxPDDictionary* TkxPDStream::GetDict() const { return FDict ? FDict->Get() : nullptr; }

void TkxPDStream::SetDict(std::unique_ptr<TkxPDDictionary> AValue) {
  if (FDict)
    FDict->Set(std::move(AValue));
  else
    FDict = rtl::RefPtr<TkxSharedStreamDict>(new TkxSharedStreamDict(std::move(AValue)));
}

bool TkxPDStream::Isof(const std::string& ADictType) const {
  TkxPDDictionary* dict = GetDict();
  return dict && dict->IsDict(ADictType);
}

std::unique_ptr<TkxPDBaseObject> TkxPDStream::Clone() const {
  auto clone = std::make_unique<TkxPDStream>(nullptr);
  clone->SetObjNumber(GetObjNumber());
  clone->SetGenNumber(GetGenNumber());
  clone->FStream = FStream;
  clone->FDict = FDict;
  clone->FStorageHolder = FStorageHolder;
  return clone;
}

void TkxPDStream::Assign(const TkxPDBaseObject& ASourceObj) {
  TkxPDBaseObject::Assign(ASourceObj);
  if (!ASourceObj.IsStream()) return;
  const auto& source = static_cast<const TkxPDStream&>(ASourceObj);
  // The stored bytes are copied, not shared: the source's bottom window belongs to its
  // filter chain (and perhaps to another document's file), which may go first.
  if (source.FStream) {
    TkxStream* raw = source.FStream->GetBaseStream();
    raw->Reset();
    auto memory = std::make_unique<rtl::TMemoryStream>();
    const std::string bytes = ReadAll(raw);
    memory->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    raw->Reset();
    FStream = TkxStreamRef(new TkxMemoryStream(memory.release(), 0, 0, false, true));
  } else {
    FStream = TkxStreamRef();
  }
  FStorageHolder = TkxStreamRef();
  auto dict = std::make_unique<TkxPDDictionary>(FParentDoc);
  if (TkxPDDictionary* sourceDict = source.GetDict()) dict->Assign(*sourceDict);
  SetDict(std::move(dict));
}

TkxPDBaseDoc* TkxPDStream::DictParentDoc() const {
  TkxPDDictionary* dict = GetDict();
  return dict ? dict->GetParentDoc() : FParentDoc;
}

uint32_t TkxPDStream::SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  return SaveGraph(Stream, OnlyChanged, XRef);
}

void TkxPDStream::ReferencedObjectChanged() {
  if (TkxPDDictionary* dict = GetDict()) dict->SetIsChanged(true);
}

void TkxPDStream::SaveBegin(TkxSaveStep& AStep, TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  // A stream object is always written with a dictionary.
  if (!GetDict()) SetDict(std::make_unique<TkxPDDictionary>(FParentDoc));
  TkxPDDictionary& dict = *GetDict();
  AStep.Doc = dict.GetParentDoc();
  AStep.RememberedNumber = GetObjNumber();
  if (!IsDirectObject()) {
    TakeNextNumber(XRef);
    AStep.TookNumber = true;
    SetIsWritten(true);
  }
  AStep.KeyNumber = IsDirectObject() ? GetValidObjNumber() : GetObjNumber();
  if (AStep.Doc) dict.GetIndirectRefNumbers(AStep.Refs);
}

uint32_t TkxPDStream::SaveEnd(const TkxSaveStep& AStep, TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  TkxPDDictionary& dict = *GetDict();
  TkxPDBaseDoc* doc = AStep.Doc;
  const bool indirect = AStep.TookNumber;
  SetFlag(kfChanged, dict.GetIsChanged());
  uint32_t written = 0;
  if (OnlyChanged && !GetIsChanged()) {
    if (indirect) {
      SetObjNumber(AStep.RememberedNumber);
      if (XRef) XRef->SetLastObjectNumber(XRef->GetLastObjectNumber() - 1);
    }
    return written;
  }

  if (indirect) written += WriteObjHeader(Stream, XRef);
  const bool encrypted = doc && doc->GetIsEncrypted();
  const bool hasUserSettings = doc && doc->GetUserEncryptionSettings() != nullptr;
  const bool encrypting = doc && doc->IsEncryptingOnSave();
  // The dictionary written when the data written needs other entries than the stream's
  // own: a save leaves the document's objects as they are.
  std::unique_ptr<TkxPDBaseObject> writtenDict;
  const auto outDict = [&]() -> TkxPDDictionary& {
    if (!writtenDict) writtenDict = dict.Clone();
    return static_cast<TkxPDDictionary&>(*writtenDict);
  };
  std::string data;
  const bool asStored = GetDataAsStored() && dict.LookUp("Filter");
  if ((GetIsChanged() && !asStored) || !dict.LookUp("Filter") || encrypted || hasUserSettings || encrypting) {
    std::unique_ptr<TkxMemoryStream> encoded = EncodeInto(std::make_unique<rtl::TMemoryStream>(), outDict());
    if (encrypting) {
      std::unique_ptr<TkxMemoryStream> encryptedData = GetEncryptedStream(encoded.get(), std::make_unique<rtl::TMemoryStream>());
      AssignStorage(*static_cast<rtl::TMemoryStream*>(encryptedData->GetTStream()), data);
      SetLength(outDict(), static_cast<int64_t>(data.size()));
    } else {
      AssignStorage(*static_cast<rtl::TMemoryStream*>(encoded->GetTStream()), data);
    }
  } else if (FStream) {
    // Unchanged (or a copy of stored bytes): the bytes as they were stored.
    TkxStream* raw = FStream->GetBaseStream();
    raw->Reset();
    ReadAllInto(raw, data);
    raw->Reset();
    // The data the parser delimited is what gets written, so /Length has to say so.
    if (!HasLength(dict, static_cast<int64_t>(data.size()))) SetLength(outDict(), static_cast<int64_t>(data.size()));
  } else if (!HasLength(dict, 0)) {
    SetLength(outDict(), 0);
  }

  TkxPDDictionary& out = writtenDict ? static_cast<TkxPDDictionary&>(*writtenDict) : dict;
  out.SetValidObjNumber(AStep.KeyNumber);
  out.SaveToStream(Stream, OnlyChanged, XRef);
  written += WriteText(Stream, "\r\nstream\r\n");
  written += WriteBytes(Stream, data);
  // A direct stream (which PDF does not allow) still gets its closing keyword.
  written += WriteText(Stream, indirect ? "\r\nendstream\r\nendobj\r\n" : "\r\nendstream");
  return written;
}

std::unique_ptr<TkxMemoryStream> TkxPDStream::GetEncodedStream(std::unique_ptr<rtl::TMemoryStream> AMemStream) {
  TkxPDDictionary* dict = GetDict();
  if (!dict) {
    rtl::TMemoryStream* storage = nullptr;
    return OwnedWindow(std::move(AMemStream), storage);
  }
  return EncodeInto(std::move(AMemStream), *dict);
}

std::unique_ptr<TkxMemoryStream> TkxPDStream::EncodeInto(std::unique_ptr<rtl::TMemoryStream> AMemStream,
                                                         TkxPDDictionary& ADict) {
  rtl::TMemoryStream* storage = nullptr;
  std::unique_ptr<TkxMemoryStream> output = OwnedWindow(std::move(AMemStream), storage);
  // Whatever /Length says, the data is what the data stream delivers: a missing, zero
  // or wrong /Length must not lose it.
  if (!FStream) {
    SetLength(ADict, 0);
    return output;
  }

  const TkxStreamType type = FStream->GetType();
  if (type == stWeird) {
    // A filter the engine cannot decode: the stored bytes and the filters and parameters
    // that describe them stay as they are.
    TkxStream* raw = FStream->GetUndecodedStream();
    raw->Reset();
    output->CopyFrom(raw, 0);
    raw->Reset();
    SetLength(ADict, storage->GetSize());
    return output;
  }

  if (ADict.LookUp("Filter") && !dynamic_cast<TkxFilterStream*>(FStream.Get())) {
    // Data made in memory with its /Filter (a writer's CCITT image) is encoded already:
    // its bytes, filter and parameters stay as they are.
    FStream->Reset();
    output->CopyFrom(FStream.Get(), 0);
    FStream->Reset();
    SetLength(ADict, storage->GetSize());
    return output;
  }

  if (type == stDCT || type == stJPX || type == stJBIG2) {
    // Image codecs keep their coded bytes: the data is what the filters before the codec
    // (and the decryption) deliver to it, and the codec alone, with its parameters, is
    // left to name them.
    auto* top = dynamic_cast<TkxFilterStream*>(FStream.Get());
    TkxStream* coded = top ? top->GetNextStream() : nullptr;
    if (coded) {
      coded->Reset();
      output->CopyFrom(coded, 0);
      coded->Reset();
    }
    KeepOnlyLastFilter(ADict);
    SetLength(ADict, storage->GetSize());
    return output;
  }

  FStream->Reset();
  if (ADict.IsDict("Metadata")) {
    // Metadata is written decoded, so that it stays readable to every tool; the filters
    // it was stored with no longer apply.
    output->CopyFrom(FStream.Get(), 0);
    for (const char* key : {"Filter", "DecodeParms", "DP"}) ADict.Remove(key);
    SetLength(ADict, storage->GetSize());
    return output;
  }

  rtl::TMemoryStream* workStorage = nullptr;
  std::unique_ptr<TkxMemoryStream> work = OwnedWindow(nullptr, workStorage);
  work->CopyFrom(FStream.Get(), 0);
  work->Reset();
  // The data is decoded through every filter, so none of them, nor its parameters,
  // describes it any more: plain Flate does.
  for (const char* key : {"DecodeParms", "DP"}) ADict.Remove(key);
  ADict.SetKeyValue("Filter", std::make_unique<TkxPDName>("FlateDecode"));
  TkxFlateStream flate(work.get(), 1, 1, 1, 8, false);
  flate.Write(output.get(), 0);
  SetLength(ADict, storage->GetSize());
  return output;
}

std::unique_ptr<TkxMemoryStream> TkxPDStream::GetEncryptedStream(TkxStream* Source,
                                                                 std::unique_ptr<rtl::TMemoryStream> AMemStream) {
  rtl::TMemoryStream* storage = nullptr;
  std::unique_ptr<TkxMemoryStream> output = OwnedWindow(std::move(AMemStream), storage);
  TkxPDBaseDoc* doc = DictParentDoc();
  if (!doc || !Source) return output;
  Source->Reset();
  const std::string plain = ReadAll(Source);
  WriteBytes(output.get(), doc->EncryptData(plain, GetObjNumber(), GetGenNumber()));
  return output;
}

}  // namespace pdcore
