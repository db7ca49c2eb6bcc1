#pragma once
// Turns the base document's object graph into a PDF file: a full save (header, every
// object that /Root, /Info and /Encrypt reach, renumbered from 1, cross-reference table,
// trailer) or an incremental save (the loaded file's bytes unchanged, then an update
// section with the changed objects). One writer serves one save.
//
// An encrypted save writes the encryption dictionary of its keys; the signature patch
// is completed by the signing step.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/objects/kxObject.h"

namespace rtl {
class TStream;
}

namespace pdcore {

class TkxBaseStream;
class TkxPDBaseDoc;
class TkxPDBaseObject;
class TkxPDXRef;
class TkxPDDictionary;

// The incremental save looks for the loaded file's end-of-file marker in this many last
// bytes.
inline constexpr int64_t kxEOFSearchLength = 24;

class TkxPDWriter : public TkxObject {
public:
  explicit TkxPDWriter(TkxPDBaseDoc* ParentDoc);
  ~TkxPDWriter() override;
  TkxPDWriter(const TkxPDWriter&) = delete;
  TkxPDWriter& operator=(const TkxPDWriter&) = delete;

  // Writes the whole document into Stream, which must be empty and readable as well as
  // writable (offsets count from its first byte; the incremental save reads back from
  // it). PDBaseExceptions::ExInvalidStream without a stream; errors of the objects
  // pass through, with the output holding what was written so far.
  void SaveDocument(rtl::TStream* Stream);
  // Saves into the named file through SaveToFileSafely. ExInvalidFileName for an empty
  // name.
  void SaveDocument(const std::string& Filename);

  TkxPDXRef* GetXRef() const { return FXRef.get(); }
  rtl::TStream* GetFileStream() const { return FFile; }
  // The output wrapper over the caller's stream (the signature patch writes through it).
  TkxBaseStream* GetStream() const { return FStream.get(); }

  // Runs ASave over a stream that replaces AFileName only once ASave has returned and
  // the bytes are on the disk. A failure anywhere leaves the file as it was and no
  // half-written output. ExFileCreateError ("File create error: " and the cause) when
  // the file cannot be created or replaced; errors of ASave pass through.
  static void SaveToFileSafely(const std::string& AFileName, const std::function<void(rtl::TStream*)>& ASave);

private:
  void InitFull();
  void InitIncremental();
  // The dictionary to write as /Encrypt when the save encrypts (the file's own,
  // rewritten for the keys used, or a new one); null otherwise.
  TkxPDBaseObject* GetEncryptionDict();
  // The trailer's entries after the objects were written (so with their new numbers);
  // /Prev only when APrev.
  std::unique_ptr<TkxPDDictionary> BuildTrailer(bool APrev);
  // Patches the signature into the file just written (the signing step); the file is
  // left as written when it raises.
  void WriteSignature();
  void WriteText(const std::string& AText);

  std::string FEOFBytes;
  std::unique_ptr<TkxBaseStream> FStream;
  rtl::TStream* FFile = nullptr;
  std::unique_ptr<TkxPDXRef> FXRef;
  TkxPDBaseDoc* FParentDoc;
};

}  // namespace pdcore
