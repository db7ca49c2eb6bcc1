#pragma once
// A file-attachment annotation: an icon that carries a file, embedded through the file
// specification of /FS.
#include <memory>
#include <string>

#include "engine/interactive/PDAnnot.h"

namespace rtl {
class TStream;
}

namespace pdcore {

class TkxPDFileSpec;
class TkxStream;

enum TkxFileAttachmentIcon { faGraph, faPaperclip, faPushPin, faTag };

// The /Name of an icon.
const char* AttachmentIconName(TkxFileAttachmentIcon AValue);

class TkxPDFileAttachmentAnnot : public TkxPDAnnot {
public:
  // Blank: the push-pin icon in red, a blank file specification.
  TkxPDFileAttachmentAnnot();
  TkxPDFileAttachmentAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  ~TkxPDFileAttachmentAnnot() override;

  // The file name of the held file specification, which over a dictionary is made
  // once from /FS (a string is the name itself). Empty without one.
  std::string GetFileName();
  // Sets the held file specification's name (over a dictionary, /F of /FS); nothing
  // without a file specification.
  void SetFileName(const std::string& AValue);
  // /C as DeviceRGB; the setter writes into an existing /C only.
  TkxPDColorValue GetIconColor();
  void SetIconColor(const TkxPDColorValue& AValue);
  // /Subj, read once; the setter only holds the text.
  const std::string& GetSubject();
  void SetSubject(const std::string& AValue) { FSubject = AValue; }
  // /T, read once.
  const std::string& GetAuthor();
  void SetAuthor(const std::string& AValue);
  const std::string& GetAttachmentName() const { return FAttachName; }
  void SetAttachmentName(const std::string& AValue) { FAttachName = AValue; }
  // /Name: Graph, PushPin, Paperclip (or PaperClip) or Tag; other names keep the held icon.
  TkxFileAttachmentIcon GetAttachmentIcon();
  void SetAttachmentIcon(TkxFileAttachmentIcon AValue);

  // The decoded data of the embedded file (/FS /EF /F); null when there is none. It
  // belongs to its stream object.
  TkxStream* GetEmbeddedFile();
  // Writes the embedded file's decoded bytes into AStream from position 0; longer
  // earlier content stays beyond them. Nothing when the annotation embeds no file.
  void SaveToStream(rtl::TStream* AStream);

private:
  TkxPDFileSpec* FileSpec();

  TkxPDColorValue FIconColor;
  std::string FSubject;
  std::string FAuthor;
  std::string FAttachName;
  TkxFileAttachmentIcon FFileAttachmentIcon = faGraph;
  std::unique_ptr<TkxPDFileSpec> FFileSpec;
};

// Copies the decoded bytes of an embedded file, from its start, to AWrite in blocks,
// so that a large file never sits in memory whole; the decoders' bound on the decoded
// size does not cut it. AWrite(data, count).
template <typename TWrite>
void CopyEmbeddedFile(TkxStream& AFile, TWrite&& AWrite);

}  // namespace pdcore

#include "engine/objects/DecodeLimits.h"
#include "engine/objects/kxStream.h"

namespace pdcore {

inline constexpr uint32_t kxEmbeddedFileBlock = 64 * 1024;

template <typename TWrite>
void CopyEmbeddedFile(TkxStream& AFile, TWrite&& AWrite) {
  const TkxUnboundedDecoding whole;
  AFile.Reset();
  std::string block(kxEmbeddedFileBlock, '\0');
  for (;;) {
    const uint32_t count = AFile.GetChars(reinterpret_cast<uint8_t*>(block.data()), kxEmbeddedFileBlock);
    if (count > 0) AWrite(block.data(), count);
    if (count < kxEmbeddedFileBlock) break;
  }
}

}  // namespace pdcore
