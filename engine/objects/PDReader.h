#pragma once
// Opens a PDF file for the base document: wraps it in the engine's whole-file byte
// stream, builds the cross-reference table over it, and from then on fetches objects by
// number and hands out copies of the trailer. The file is read lazily for the
// document's whole life, so it must stay open and unchanged while the document is used.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/objects/kxObject.h"

namespace rtl {
class TStream;
class TFileStream;
}

namespace pdcore {

class TkxFileStream;
class TkxPDBaseDoc;
class TkxPDBaseObject;
class TkxPDXRef;

class TkxPDReader : public TkxObject {
 public:
  // Nothing is open yet.
  explicit TkxPDReader(TkxPDBaseDoc* ParentDoc);
  ~TkxPDReader() override;
  TkxPDReader(const TkxPDReader&) = delete;
  TkxPDReader& operator=(const TkxPDReader&) = delete;

  // Reads the caller's stream, which the reader never frees. The table holds whatever
  // could be read or repaired. PDBaseExceptions::ExInvalidStream without a stream,
  // ExInvalidPDFFile for an empty one, ExImproperCrossRefTableOrStream when no trailer
  // can be found.
  void LoadFromStream(rtl::TStream* Stream);
  // Opens the file read-only (other processes may read and write it: nothing is locked)
  // and keeps it open until the reader is destroyed; it is read through a small cache of
  // blocks, since it does not change while it is read. ExFileNotFound when it does not
  // exist, ExFileOpenError when it cannot be opened.
  void LoadFromFile(const std::string& Filename);

  // Object ObjectNumber, not marked written; null when it cannot be read or nothing is
  // loaded. The caller owns it.
  std::unique_ptr<TkxPDBaseObject> Fetch(uint32_t ObjectNumber);
  // A copy of the trailer dictionary that shares nothing with the table's; null when
  // there is none. The caller owns it.
  std::unique_ptr<TkxPDBaseObject> GetTrailer() const;

  TkxPDXRef* GetXRef() const { return FXRef.get(); }
  // The file's bytes (the caller's stream or the file the reader opened).
  rtl::TStream* GetFileStream() const { return FFile; }
  // The file the reader opened itself, for windows that keep it open beyond the
  // reader (TkxSharedFileStream); null for a caller's stream, whose life the reader
  // does not know.
  std::shared_ptr<rtl::TFileStream> GetSharedFile() const { return FSharedFile; }
  // AFile, the stream the reader loaded from, may be held beyond the reader (its owner
  // opened it and shares it); anything else is ignored.
  void ShareFile(std::shared_ptr<rtl::TFileStream> AFile);
  TkxPDBaseDoc* GetParentDoc() const { return FParentDoc; }

 private:
  void Close();

  std::unique_ptr<TkxPDXRef> FXRef;
  std::unique_ptr<TkxFileStream> FStream;
  rtl::TStream* FFile = nullptr;
  // Set only when the reader opened the file itself: the file read through a cache of
  // blocks, and the file itself.
  std::unique_ptr<rtl::TStream> FOwnedFile;
  std::shared_ptr<rtl::TFileStream> FSharedFile;
  TkxPDBaseDoc* FParentDoc;
};

}  // namespace pdcore
