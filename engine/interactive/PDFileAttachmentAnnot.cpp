/*
 * Gives access to a file attachment annotation: its icon, colour, author, subject and the attached
 * file. Getters read the annotation's dictionary when there is one and keep the result in a
 * member, while setters write both, so an annotation without a dictionary works from its members
 * alone. The file is reached through one file specification object, which FileSpec makes on first
 * need and the other methods share.
 */
#include "engine/interactive/PDFileAttachmentAnnot.h"

#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDFileDesc.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/objects/PDDictionary.h"
#include "platform/rtl/Classes.h"

namespace pdcore {

namespace {

// The names the file format gives the icons. Older writers spelt the paper clip with a
// capital C, which viewers do not know: it is read, never written.
constexpr const char* kIconNames[] = {"Graph", "Paperclip", "PushPin", "Tag"};
constexpr const char* kOldPaperclipName = "PaperClip";

}  // namespace

// AValue indexes the table directly, so it must be one of the enumeration's values, in the table's
// order.
const char* AttachmentIconName(TkxFileAttachmentIcon AValue) { return kIconNames[AValue]; }

// A new annotation has no /FS to read, so it gets an empty file specification at once; SetFileName
// then has something to store the name in.
TkxPDFileAttachmentAnnot::TkxPDFileAttachmentAnnot()
    : FFileAttachmentIcon(faPushPin), FFileSpec(std::make_unique<TkxPDFileSpec>()) {
  FAnnotType = annotFileAttachment;
  FIconColor.ColorSpace = TkxPDColorSpaceType::DeviceRGB;
  // Red: the first three numbers are the RGB components.
  FIconColor.Value = {1.0, 0.0, 0.0, 0.0};
}

// The file specification is left null here and is read from /FS when first asked for.
TkxPDFileAttachmentAnnot::TkxPDFileAttachmentAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                                   TkxPDBaseObject* ABaseObject)
    : TkxPDAnnot(AParentDoc, AParentElement, ABaseObject, annotFileAttachment, kxOwnFieldsOpacity) {}

TkxPDFileAttachmentAnnot::~TkxPDFileAttachmentAnnot() = default;

TkxPDFileSpec* TkxPDFileAttachmentAnnot::FileSpec() {
  // /FS may be a plain file name string or a dictionary; anything else counts as no file. A failed
  // search is not remembered, so the next call looks again. The annotation owns the object
  // returned.
  if (!FFileSpec)
    if (TkxPDDictionary* dict = GetDict())
      if (TkxPDBaseObject* fs = dict->LookUp("FS"); fs && (fs->IsString() || fs->IsDict()))
        FFileSpec = std::make_unique<TkxPDFileSpec>(fs);
  return FFileSpec.get();
}

std::string TkxPDFileAttachmentAnnot::GetFileName() {
  TkxPDFileSpec* spec = FileSpec();
  return spec ? spec->GetFileName() : std::string();
}

void TkxPDFileAttachmentAnnot::SetFileName(const std::string& AValue) {
  // Without a file specification the name is not stored.
  if (TkxPDFileSpec* spec = FileSpec()) spec->SetFileName(AValue);
}

TkxPDColorValue TkxPDFileAttachmentAnnot::GetIconColor() {
  // Read again at each call, so a change made directly in the dictionary is seen.
  if (TkxPDDictionary* dict = GetDict()) ReadColorArray(dict->LookUp("C"), FIconColor);
  return FIconColor;
}

void TkxPDFileAttachmentAnnot::SetIconColor(const TkxPDColorValue& AValue) {
  if (TkxPDDictionary* dict = GetDict()) WriteColorEntry(*dict, "C", AValue, false);
  FIconColor = AValue;
}

const std::string& TkxPDFileAttachmentAnnot::GetSubject() { return TextEntry("Subj", FSubject); }

const std::string& TkxPDFileAttachmentAnnot::GetAuthor() { return TextEntry("T", FAuthor); }

void TkxPDFileAttachmentAnnot::SetAuthor(const std::string& AValue) {
  WriteLiteralEntry(GetDict(), "T", AValue);
  FAuthor = AValue;
}

TkxFileAttachmentIcon TkxPDFileAttachmentAnnot::GetAttachmentIcon() {
  std::string name;
  // A missing or unknown name matches nothing and leaves the icon as it was, which is the push pin
  // for a new annotation.
  if (ReadNameEntry(GetDict(), "Name", name))
    for (int i = faGraph; i <= faTag; ++i)
      if (name == kIconNames[i]) FFileAttachmentIcon = static_cast<TkxFileAttachmentIcon>(i);
  // Compared after the loop because the table holds only the current spelling; both spellings end
  // as the same icon.
  if (name == kOldPaperclipName) FFileAttachmentIcon = faPaperclip;
  return FFileAttachmentIcon;
}

void TkxPDFileAttachmentAnnot::SetAttachmentIcon(TkxFileAttachmentIcon AValue) {
  WriteNameEntry(GetDict(), "Name", kIconNames[AValue]);
  FFileAttachmentIcon = AValue;
}

TkxStream* TkxPDFileAttachmentAnnot::GetEmbeddedFile() {
  TkxPDFileSpec* spec = FileSpec();
  return spec ? spec->GetEmbeddedFileStream() : nullptr;
}

void TkxPDFileAttachmentAnnot::SaveToStream(rtl::TStream* AStream) {
  TkxStream* file = GetEmbeddedFile();
  // Without an embedded file AStream is left untouched, including its position.
  if (!file || !AStream) return;
  AStream->SetPosition(0);
  // The data arrives in pieces, and each is written straight after the one before, starting from
  // the position set above.
  CopyEmbeddedFile(*file, [&](const char* AData, uint32_t ACount) { AStream->WriteBuffer(AData, ACount); });
}

}  // namespace pdcore
