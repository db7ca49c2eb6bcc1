#pragma once
// A file-attachment annotation: an icon on the page that carries a file. An object the
// application makes names a file to embed; InsertFileAttachment reads the file then.
// One of GetAnnotations stands for an attachment of the page and gives its file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "components/document/kxPDFAnnotation.h"
#include "engine/document/PDExtractFile.h"

namespace rtl {
class TStream;
}

namespace pdcore {
class TkxPDFileAttachmentAnnot;
}

namespace pdcomps {

// PaperClip, Graph, PushPin and Tag, in the engine's order.
enum TkxFileAttachmentIcon { faGraph, faPaperclip, faPushPin, faTag };

class TkxPDFFileAttachment : public TkxPDFAnnotation {
public:
  // The push-pin icon in red.
  TkxPDFFileAttachment();
  explicit TkxPDFFileAttachment(pdcore::TkxPDFileAttachmentAnnot* AObject);
  explicit TkxPDFFileAttachment(TkxPageAnnotation APageAnnotation);

  // An application's object: the path of the file to embed. An attachment of a page:
  // the name its file specification gives the file.
  std::u16string GetFileName() const;
  void SetFileName(const std::u16string& AValue);
  TkxFileAttachmentIcon GetFileAttachmentIcon() const;
  void SetFileAttachmentIcon(TkxFileAttachmentIcon AValue);
  // The colour the icon is drawn in, written as the annotation's colour.
  TColor GetIconColor() const;
  void SetIconColor(TColor AValue);
  // Held by the object, never written; empty for an attachment of a page.
  std::u16string GetAttachmentName() const;
  void SetAttachmentName(const std::u16string& AValue);
  // The embedded file's bytes into Stream from position 0 (what lies beyond them
  // stays); nothing without an embedded file.
  void SaveToStream(rtl::TStream& Stream);
  // The embedded file's first ACount bytes (all of a shorter one); empty without one.
  std::vector<uint8_t> GetFileHead(size_t ACount);
  // The whole embedded file through AWrite, in blocks; false without an embedded file.
  bool SaveToWriter(const pdcore::TkxExtractWriter& AWrite);

  pdcore::TkxPDAnnot* PrepareInsert(TkxCustomPDFDocument& ADocument) override;
  void FinishInsert(pdcore::TkxPDPage& APage, pdcore::TkxPDDictionary& ADict) override;
};

// The name that an attachment's file specification gives its file (/UF, else /F, else
// the file specification string itself), decoded as a text string; empty without one.
std::u16string AttachmentFileName(pdcore::TkxPDFileAttachmentAnnot& AAnnot);

}  // namespace pdcomps
