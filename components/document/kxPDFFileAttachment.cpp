/*
 * Wraps the engine's file-attachment annotation in two states, told apart by whether the engine
 * object has a dictionary. Without one, the file name is a path held in UTF-8 until the file is
 * embedded; with one, the name is read from the file specification under /FS. The methods fetch
 * the engine object first and fall back to a default, or do nothing, when there is none. On
 * insertion PrepareInsert hands over the annotation, and FinishInsert then works on the dictionary
 * made for it.
 */
#include "components/document/kxPDFFileAttachment.h"

#include <algorithm>
#include <cstdint>

#include "engine/document/PDObjectUtils.h"
#include "engine/interactive/PDFileAttachmentAnnot.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "platform/rtl/CodePage.h"

namespace pdcomps {

namespace {

// A null object or one that is not a string gives an empty text, so callers can pass a lookup's
// result unchecked.
std::u16string TextOf(pdcore::TkxPDBaseObject* AObject) {
  return AObject && AObject->IsString() ? pdcore::DecodeTextString(static_cast<pdcore::TkxPDString&>(*AObject))
                                        : std::u16string();
}

// The result may be a dictionary or a plain string, and callers have to handle both; it is null
// for an annotation without a dictionary.
pdcore::TkxPDBaseObject* FileSpecOf(pdcore::TkxPDAnnot& AAnnot) {
  pdcore::TkxPDDictionary* dict = AAnnot.GetDict();
  return dict ? dict->LookUp("FS") : nullptr;
}

// Cuts at whichever separator comes last, so "C:\docs/a.txt" gives "a.txt". A path that ends in a
// separator gives an empty name.
std::u16string LastPathComponent(const std::u16string& APath) {
  const size_t cut = APath.find_last_of(u"/\\");
  return cut == std::u16string::npos ? APath : APath.substr(cut + 1);
}

bool IsAscii(std::u16string_view AText) {
  return std::all_of(AText.begin(), AText.end(), [](char16_t c) { return c < 0x80; });
}

}  // namespace

std::u16string AttachmentFileName(pdcore::TkxPDFileAttachmentAnnot& AAnnot) {
  pdcore::TkxPDBaseObject* spec = FileSpecOf(AAnnot);
  pdcore::TkxPDDictionary* dict = pdcore::AsDictionary(spec);
  if (!dict) return TextOf(spec);
  // /UF is the name in Unicode; /F may hold it in an 8-bit form only.
  std::u16string name = TextOf(dict->LookUp("UF"));
  // An empty /UF counts as a missing one, so /F still gets its chance.
  return name.empty() ? TextOf(dict->LookUp("F")) : name;
}

TkxPDFFileAttachment::TkxPDFFileAttachment()
    : TkxPDFAnnotation(std::make_unique<pdcore::TkxPDFileAttachmentAnnot>()) {}

TkxPDFFileAttachment::TkxPDFFileAttachment(pdcore::TkxPDFileAttachmentAnnot* AObject) : TkxPDFAnnotation(AObject) {}

TkxPDFFileAttachment::TkxPDFFileAttachment(TkxPageAnnotation APageAnnotation)
    : TkxPDFAnnotation(OfKind<pdcore::TkxPDFileAttachmentAnnot>(std::move(APageAnnotation))) {}

std::u16string TkxPDFFileAttachment::GetFileName() const {
  auto* attachment = Engine<pdcore::TkxPDFileAttachmentAnnot>();
  if (!attachment) return {};
  // A new attachment holds the path in the form the file system takes.
  return attachment->GetDict() ? AttachmentFileName(*attachment) : rtl::Utf8ToWide(attachment->GetFileName());
}

void TkxPDFFileAttachment::SetFileName(const std::u16string& AValue) {
  auto* attachment = Engine<pdcore::TkxPDFileAttachmentAnnot>();
  if (!attachment) return;
  // No dictionary means that the name is still the path of a file to be read, so it is kept whole
  // in UTF-8 instead of going through the code page, which could lose characters.
  if (!attachment->GetDict()) {
    attachment->SetFileName(rtl::WideToUtf8(AValue));
    return;
  }
  // The 8-bit name is set first, then /UF is replaced where the specification has one. It is not
  // added where it is missing, since readers then fall back to /F.
  attachment->SetFileName(rtl::WideToAnsi(AValue));
  // The Unicode name would still read the old one.
  if (auto* spec = pdcore::AsDictionary(FileSpecOf(*attachment)); spec && spec->LookUp("UF"))
    spec->SetKeyValue("UF", std::make_unique<pdcore::TkxPDString>(AValue));
}

TkxFileAttachmentIcon TkxPDFFileAttachment::GetFileAttachmentIcon() const {
  auto* attachment = Engine<pdcore::TkxPDFileAttachmentAnnot>();
  if (!attachment) return faPushPin;
  const int icon = static_cast<int>(attachment->GetAttachmentIcon());
  // The two enumerations are matched by number, so their order must stay the same. A number
  // outside 0 to 3 reads as the push pin.
  return icon >= faGraph && icon <= faTag ? static_cast<TkxFileAttachmentIcon>(icon) : faPushPin;
}

void TkxPDFFileAttachment::SetFileAttachmentIcon(TkxFileAttachmentIcon AValue) {
  auto* attachment = Engine<pdcore::TkxPDFileAttachmentAnnot>();
  if (attachment && AValue >= faGraph && AValue <= faTag)
    attachment->SetAttachmentIcon(static_cast<pdcore::TkxFileAttachmentIcon>(AValue));
}

TColor TkxPDFFileAttachment::GetIconColor() const {
  auto* attachment = Engine<pdcore::TkxPDFileAttachmentAnnot>();
  return attachment ? AnnotColor(*attachment, attachment->GetIconColor()) : clNoColor;
}

void TkxPDFFileAttachment::SetIconColor(TColor AValue) {
  if (auto* attachment = Engine<pdcore::TkxPDFileAttachmentAnnot>())
    attachment->SetIconColor(AnnotColorValue(AValue));
}

std::u16string TkxPDFFileAttachment::GetAttachmentName() const {
  auto* attachment = Engine<pdcore::TkxPDFileAttachmentAnnot>();
  return attachment ? rtl::AnsiToWide(attachment->GetAttachmentName()) : std::u16string();
}

void TkxPDFFileAttachment::SetAttachmentName(const std::u16string& AValue) {
  if (auto* attachment = Engine<pdcore::TkxPDFileAttachmentAnnot>())
    attachment->SetAttachmentName(rtl::WideToAnsi(AValue));
}

void TkxPDFFileAttachment::SaveToStream(rtl::TStream& Stream) {
  if (auto* attachment = Engine<pdcore::TkxPDFileAttachmentAnnot>()) attachment->SaveToStream(&Stream);
}

std::vector<uint8_t> TkxPDFFileAttachment::GetFileHead(size_t ACount) {
  auto* attachment = Engine<pdcore::TkxPDFileAttachmentAnnot>();
  pdcore::TkxStream* file = attachment ? attachment->GetEmbeddedFile() : nullptr;
  if (!file) return {};
  // The stream may have been read before, so it is rewound to make the head start at the file's
  // first byte.
  file->Reset();
  std::vector<uint8_t> head(ACount);
  // The buffer is cut to what was really read: asking for 16 bytes of a 5-byte file returns 5. The
  // count is capped because the engine takes 32 bits.
  head.resize(file->GetChars(head.data(), static_cast<uint32_t>(std::min<size_t>(ACount, UINT32_MAX))));
  return head;
}

bool TkxPDFFileAttachment::SaveToWriter(const pdcore::TkxExtractWriter& AWrite) {
  auto* attachment = Engine<pdcore::TkxPDFileAttachmentAnnot>();
  pdcore::TkxStream* file = attachment ? attachment->GetEmbeddedFile() : nullptr;
  if (!file) return false;
  // The result tells that there was an embedded file to copy; it says nothing of how AWrite fared
  // with the blocks.
  pdcore::CopyEmbeddedFile(*file, [&AWrite](const char* AData, uint32_t ACount) { AWrite(AData, ACount); });
  return true;
}

pdcore::TkxPDAnnot* TkxPDFFileAttachment::PrepareInsert(TkxCustomPDFDocument&) { return GetPDAnnot(); }

void TkxPDFFileAttachment::FinishInsert(pdcore::TkxPDPage&, pdcore::TkxPDDictionary& ADict) {
  // The engine names the file by the bytes of its path; a name beyond ASCII is given
  // in the code page and, whole, as a text string.
  const std::u16string name = LastPathComponent(GetFileName());
  // Nothing is changed when the specification is not a dictionary, or when the name is pure ASCII
  // and reads the same in both forms. An empty name counts as ASCII.
  auto* spec = pdcore::AsDictionary(ADict.LookUp("FS"));
  if (!spec || IsAscii(name)) return;
  spec->SetKeyValue("F", std::make_unique<pdcore::TkxPDString>(rtl::WideToAnsi(name), false));
  spec->SetKeyValue("UF", std::make_unique<pdcore::TkxPDString>(name));
}

}  // namespace pdcomps
