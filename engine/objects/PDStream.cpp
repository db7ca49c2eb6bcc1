#include "engine/objects/PDStream.h"

#include "engine/objects/FilterStream.h"
#include "engine/objects/FlateStream.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDXRef.h"

namespace pdcore {

namespace {

// Reads AStream from its current position to its end.
std::string ReadAll(TkxStream* AStream) {
  constexpr uint32_t kChunk = 16384;
  std::string result;
  uint8_t chunk[kChunk];
  for (uint32_t n; (n = AStream->Read(chunk, kChunk)) > 0;) result.append(reinterpret_cast<const char*>(chunk), n);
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

std::string StorageBytes(const rtl::TMemoryStream& AStorage) {
  const auto& bytes = AStorage.Bytes();
  return std::string(bytes.begin(), bytes.end());
}

// Makes /Length say ASize, leaving an entry that already does as it is.
void SetLength(TkxPDDictionary& ADict, int64_t ASize) {
  TkxPDBaseObject* length = ADict.LookUp("Length");
  if (length && length->IsInteger() && static_cast<TkxPDInteger*>(length)->GetValue() == ASize) return;
  ADict.SetKeyValue("Length", std::make_unique<TkxPDInteger>(static_cast<int32_t>(ASize)));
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

uint32_t TkxPDStream::Write(const std::string& ABuffer) { return FStream ? FStream->Write(ABuffer) : 0; }

uint32_t TkxPDStream::Write(const uint8_t* ABuffer, uint32_t ACount) {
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
  clone->FObjNumber = FObjNumber;
  clone->FGenNumber = FGenNumber;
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
  AStep.RememberedNumber = FObjNumber;
  if (!IsDirectObject()) {
    TakeNextNumber(XRef);
    AStep.TookNumber = true;
    FIsWritten = true;
  }
  AStep.KeyNumber = IsDirectObject() ? FValidObjNumber : FObjNumber;
  if (AStep.Doc) dict.GetIndirectRefs(AStep.Refs);
}

uint32_t TkxPDStream::SaveEnd(const TkxSaveStep& AStep, TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  TkxPDDictionary& dict = *GetDict();
  TkxPDBaseDoc* doc = AStep.Doc;
  const bool indirect = AStep.TookNumber;
  FIsChanged = dict.GetIsChanged();
  uint32_t written = 0;
  if (OnlyChanged && !FIsChanged) {
    if (indirect) {
      FObjNumber = AStep.RememberedNumber;
      if (XRef) XRef->SetLastObjectNumber(XRef->GetLastObjectNumber() - 1);
    }
    return written;
  }

  if (indirect) written += WriteObjHeader(Stream, XRef);
  const bool encrypted = doc && doc->GetIsEncrypted();
  const bool hasUserSettings = doc && doc->GetUserEncryptionSettings() != nullptr;
  const bool encrypting = doc && doc->IsEncryptingOnSave();
  std::string data;
  if (FIsChanged || !dict.LookUp("Filter") || encrypted || hasUserSettings || encrypting) {
    std::unique_ptr<TkxMemoryStream> encoded = GetEncodedStream(std::make_unique<rtl::TMemoryStream>());
    if (encrypting) {
      std::unique_ptr<TkxMemoryStream> encryptedData = GetEncryptedStream(encoded.get(), std::make_unique<rtl::TMemoryStream>());
      data = StorageBytes(*static_cast<rtl::TMemoryStream*>(encryptedData->GetTStream()));
      SetLength(dict, static_cast<int64_t>(data.size()));
    } else {
      data = StorageBytes(*static_cast<rtl::TMemoryStream*>(encoded->GetTStream()));
    }
    FIsChanged = true;
  } else if (FStream) {
    // Unchanged: the stored bytes as they stand in the file.
    TkxStream* raw = FStream->GetBaseStream();
    raw->Reset();
    data = ReadAll(raw);
    raw->Reset();
    // The data the parser delimited is what gets written, so /Length has to say so.
    SetLength(dict, static_cast<int64_t>(data.size()));
  } else {
    SetLength(dict, 0);
  }

  dict.SetValidObjNumber(AStep.KeyNumber);
  dict.SaveToStream(Stream, OnlyChanged, XRef);
  written += WriteText(Stream, "\r\nstream\r\n");
  written += WriteBytes(Stream, data);
  // A direct stream (which PDF does not allow) still gets its closing keyword.
  written += WriteText(Stream, indirect ? "\r\nendstream\r\nendobj\r\n" : "\r\nendstream");
  return written;
}

std::unique_ptr<TkxMemoryStream> TkxPDStream::GetEncodedStream(std::unique_ptr<rtl::TMemoryStream> AMemStream) {
  rtl::TMemoryStream* storage = nullptr;
  std::unique_ptr<TkxMemoryStream> output = OwnedWindow(std::move(AMemStream), storage);
  TkxPDDictionary* dict = GetDict();
  if (!dict) return output;
  // Whatever /Length says, the data is what the data stream delivers: a missing, zero
  // or wrong /Length must not lose it.
  if (!FStream) {
    SetLength(*dict, 0);
    return output;
  }

  if (FStream->GetType() == stWeird) {
    // A filter the engine cannot decode: the stored bytes and the filters and parameters
    // that describe them stay as they are.
    TkxStream* raw = FStream->GetUndecodedStream();
    raw->Reset();
    output->CopyFrom(raw, 0);
    raw->Reset();
    SetLength(*dict, storage->GetSize());
    return output;
  }

  TkxPDBaseObject* filter = dict->LookUp("Filter");
  if (filter && !dynamic_cast<TkxFilterStream*>(FStream.Get())) {
    // Data made in memory with its /Filter (a writer's CCITT image) is encoded already:
    // its bytes, filter and parameters stay as they are.
    FStream->Reset();
    output->CopyFrom(FStream.Get(), 0);
    FStream->Reset();
    SetLength(*dict, storage->GetSize());
    return output;
  }
  const std::string filterName = filter && filter->IsName() ? static_cast<TkxPDName*>(filter)->GetValue() : "";
  if (filter && filterName != "JBIG2Decode") dict->Remove("DecodeParms");
  const bool keep = filterName == "JBIG2Decode" || filterName == "JPXDecode" || filterName == "JBIG2Globals";

  const TkxStreamType type = FStream->GetType();
  auto* filterStream = dynamic_cast<TkxFilterStream*>(FStream.Get());
  TkxStream* next = filterStream ? filterStream->GetNextStream() : nullptr;
  const bool overCrypt = next && next->GetType() == stCrypt;

  if ((type == stDCT || type == stJBIG2) && !overCrypt) {
    // JPEG and JBIG2 data keep their stored bytes.
    TkxStream* raw = FStream->GetUndecodedStream();
    raw->Reset();
    output->CopyFrom(raw, 0);
    raw->Reset();
  } else if (type == stDCT) {
    // JPEG data of an encrypted file: the decrypted JPEG bytes.
    next->Reset();
    output->CopyFrom(next, 0);
  } else {
    FStream->Reset();
    if (dict->IsDict("Metadata")) {
      // Metadata is written decoded, so that it stays readable to every tool; the
      // filters it was stored with no longer apply.
      output->CopyFrom(FStream.Get(), 0);
      dict->Remove("Filter");
      dict->Remove("DecodeParms");
      dict->Remove("DP");
    } else {
      rtl::TMemoryStream* workStorage = nullptr;
      std::unique_ptr<TkxMemoryStream> work = OwnedWindow(nullptr, workStorage);
      work->CopyFrom(FStream.Get(), 0);
      work->Reset();
      if (keep) {
        output->CopyFrom(work.get(), 0);
      } else {
        dict->SetKeyValue("Filter", std::make_unique<TkxPDName>("FlateDecode"));
        // The parameters described the old encoding, not the plain Flate data written now.
        dict->Remove("DecodeParms");
        dict->Remove("DP");
        TkxFlateStream flate(work.get(), 1, 1, 1, 8, false);
        flate.Write(output.get(), 0);
      }
    }
  }
  SetLength(*dict, storage->GetSize());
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
  WriteBytes(output.get(), doc->EncryptData(plain, FObjNumber, FGenNumber));
  return output;
}

}  // namespace pdcore
