#pragma once
// PDF stream objects: a stream dictionary with the stream's data. Read from a file, the
// data is a decoding filter chain over the raw bytes; built in memory, a memory window.
#include <memory>
#include <string>

#include "engine/objects/PDBaseObject.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/RefPtr.h"

namespace pdcore {

class TkxPDBaseDoc;
class TkxPDDictionary;

// The dictionary of a stream object, shared by the object and all its clones.
class TkxSharedStreamDict : public rtl::TRefCounted {
public:
  explicit TkxSharedStreamDict(std::unique_ptr<TkxPDDictionary> ADict);
  ~TkxSharedStreamDict() override;
  TkxPDDictionary* Get() const { return FDict.get(); }
  void Set(std::unique_ptr<TkxPDDictionary> ADict);

private:
  std::unique_ptr<TkxPDDictionary> FDict;
};

class TkxPDStream : public TkxPDBaseObject {
public:
  // Takes over the data stream and the dictionary; not changed.
  TkxPDStream(TkxStreamRef AStream, std::unique_ptr<TkxPDDictionary> ADict, uint32_t AObjNumber,
              uint32_t AGenNumber);
  TkxPDStream(TkxStreamRef AStream, std::unique_ptr<TkxPDDictionary> ADict);
  // An empty object, the target of Assign; dictionaries it creates belong to AParentDoc.
  explicit TkxPDStream(TkxPDBaseDoc* AParentDoc);
  ~TkxPDStream() override;

  // The data stream's operations.
  int32_t GetChar() { return FStream ? FStream->GetChar() : -1; }
  int32_t LookChar() { return FStream ? FStream->LookChar() : -1; }
  uint32_t GetPosition();
  void SetPosition(int64_t AOffset, rtl::TSeekOrigin AOrigin = rtl::soBeginning);
  void Reset();
  void Close();
  uint32_t Read(uint8_t* ABuffer, uint32_t ACount);
  uint32_t Read(std::string& ABuffer, uint32_t ACount);
  // Appends to a memory-backed data stream (new content streams are filled this way).
  uint32_t Write(const std::string& ABuffer);
  uint32_t Write(const uint8_t* ABuffer, uint32_t ACount);
  // The ACount-byte buffer that the data stream's ReadLine filled.
  std::string ReadLine(int32_t ACount);
  TkxStream* GetStream() const { return FStream.Get(); }

  // Window operations; effective only when the data stream is a seekable source.
  int64_t GetStart();
  void MoveStart(int64_t ADelta);
  // A new direct stream object over a window of the same source with ADict; null when
  // the data stream is not a source.
  std::unique_ptr<TkxPDStream> MakeSubStream(int64_t AStart, int64_t ALength, bool ALimited,
                                             std::unique_ptr<TkxPDDictionary> ADict);

  // The data stream holds the stored bytes that the dictionary's /Filter describes (a
  // copy from another document): a save writes them as they are, even though the object
  // is new and so changed. Writing to the data clears it.
  void SetDataAsStored(bool AValue) { SetFlag(kfDataAsStored, AValue); }
  bool GetDataAsStored() const { return GetFlag(kfDataAsStored); }

  TkxPDDictionary* GetDict() const;
  // Makes AValue the dictionary of this object and of its clones.
  void SetDict(std::unique_ptr<TkxPDDictionary> AValue);
  bool Isof(const std::string& ADictType) const;

  bool IsStream() const override { return true; }
  // Same numbers, shares the data stream and the dictionary; not changed.
  std::unique_ptr<TkxPDBaseObject> Clone() const override;
  // Numbers; the source's raw (still encoded) data, shared; a copy of its dictionary.
  void Assign(const TkxPDBaseObject& ASourceObj) override;
  // Writes the referenced objects, then the object. Returns the bytes written for the
  // header, keywords and data (not the dictionary or referenced objects).
  uint32_t SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) override;

  // The bytes to write for data written anew (decoded, re-encoded with Flate unless the
  // kind of data calls for its stored form), with the dictionary adjusted to them. The
  // result is a window over AMemStream that owns it.
  std::unique_ptr<TkxMemoryStream> GetEncodedStream(std::unique_ptr<rtl::TMemoryStream> AMemStream);
  // The encryption of Source's bytes with this object's key, as a window over AMemStream
  // that owns it.
  std::unique_ptr<TkxMemoryStream> GetEncryptedStream(TkxStream* Source,
                                                      std::unique_ptr<rtl::TMemoryStream> AMemStream);

protected:
  bool SavesInSteps() const override { return true; }
  void SaveBegin(TkxSaveStep& AStep, TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) override;
  uint32_t SaveEnd(const TkxSaveStep& AStep, TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) override;
  // The stream counts as changed through its dictionary.
  void ReferencedObjectChanged() override;

private:
  TkxPDBaseDoc* DictParentDoc() const;
  // GetEncodedStream with ADict (the stream's dictionary, or the copy a save writes)
  // adjusted to the bytes.
  std::unique_ptr<TkxMemoryStream> EncodeInto(std::unique_ptr<rtl::TMemoryStream> AMemStream, TkxPDDictionary& ADict);

  // For a window made by MakeSubStream: the stream whose storage the window reads
  // (declared first so that it outlives the window).
  TkxStreamRef FStorageHolder;
  TkxStreamRef FStream;
  rtl::RefPtr<TkxSharedStreamDict> FDict;
  TkxPDBaseDoc* FParentDoc = nullptr;
  static constexpr uint16_t kfDataAsStored = kfOwn1;
};

}  // namespace pdcore
