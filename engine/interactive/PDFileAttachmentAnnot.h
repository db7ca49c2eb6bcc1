#pragma once
// A file-attachment annotation: a file embedded in a page through /FS.
#include <string>

#include "engine/interactive/PDAnnot.h"

namespace rtl {
class TStream;
}

namespace pdcore {

class TkxStream;

class TkxPDFileAttachmentAnnot : public TkxPDAnnot {
public:
  TkxPDFileAttachmentAnnot();
  TkxPDFileAttachmentAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);

  // The file name of /FS: a string is the name itself, a file specification gives
  // its /F (bytes as stored). Empty without one.
  std::string GetFileName();
  // The decoded data of the embedded file (/FS /EF /F); null when there is none. It
  // belongs to its stream object.
  TkxStream* GetEmbeddedFile();
  // Writes the embedded file's decoded bytes into AStream from position 0.
  // PDBaseExceptions::ExInvalidStream when the annotation embeds no file.
  void SaveToStream(rtl::TStream* AStream);
};

// Copies the decoded bytes of an embedded file, from its start, to AWrite in blocks,
// so that a large file never sits in memory whole. AWrite(data, count).
template <typename TWrite>
void CopyEmbeddedFile(TkxStream& AFile, TWrite&& AWrite);

}  // namespace pdcore

#include "engine/objects/kxStream.h"

namespace pdcore {

inline constexpr uint32_t kxEmbeddedFileBlock = 64 * 1024;

template <typename TWrite>
void CopyEmbeddedFile(TkxStream& AFile, TWrite&& AWrite) {
  AFile.Reset();
  std::string block(kxEmbeddedFileBlock, '\0');
  for (;;) {
    const uint32_t count = AFile.GetChars(reinterpret_cast<uint8_t*>(block.data()), kxEmbeddedFileBlock);
    if (count > 0) AWrite(block.data(), count);
    if (count < kxEmbeddedFileBlock) break;
  }
}

}  // namespace pdcore
