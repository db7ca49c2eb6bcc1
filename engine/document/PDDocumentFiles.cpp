// The engine document's embedded files and attachments, written into a folder.
#include "engine/document/PDCatalog.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDExtractFile.h"
#include "engine/document/PDFileDesc.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/interactive/PDFileAttachmentAnnot.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxMethods.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

namespace {

// A file name as the file system takes it: text strings (FE FF) as UTF-8, other names
// with their bytes as stored.
std::string FileNameBytes(const std::string& ABytes) {
  // The size test comes first so that a one-byte or empty name never has its second byte read. The
  // casts to uint8_t matter where char is signed: there the byte FE reads as -2 and would never
  // equal 0xFE.
  if (ABytes.size() >= 2 && static_cast<uint8_t>(ABytes[0]) == 0xFE && static_cast<uint8_t>(ABytes[1]) == 0xFF)
    return rtl::WideToUtf8(ReadTwoByteString(ABytes));
  return ABytes;
}

// A literal string already holds its bytes, while a hex string holds its digits as text and must
// be decoded first. The hex digits FEFF0041 become the four bytes FE FF 00 41, which FileNameBytes
// can then recognise as the text "A"; in the other order the mark would be missed.
std::string StringBytes(const TkxPDString& AString) {
  if (!AString.IsHexString()) return AString.GetString();
  const Bytes bytes = HexToByteArray(AString.GetString());
  return std::string(bytes.begin(), bytes.end());
}

void WriteStreamToFile(const std::string& ADirectory, const std::string& AName, TkxStream& AData) {
  WriteNewFile(ADirectory, AName, [&AData](const TkxExtractWriter& AWrite) {
    CopyEmbeddedFile(AData, [&AWrite](const char* ABytes, uint32_t ACount) { AWrite(ABytes, ACount); });
  });
}

}  // namespace

void TkxPDDocument::SaveEmbeddedFiles(const std::string& ADirectory) {
  TkxPDDictionary* catalog = FCatalog ? FCatalog->GetCatalogDict() : nullptr;
  TkxPDDictionary* names = catalog ? AsDictionary(catalog->LookUp("Names")) : nullptr;
  TkxPDDictionary* files = names ? AsDictionary(names->LookUp("EmbeddedFiles")) : nullptr;
  TkxPDBaseObject* list = files ? files->LookUp("Names") : nullptr;
  if (!list || !list->IsArray()) return;
  auto& array = static_cast<TkxPDArray&>(*list);
  int32_t counter = 1;
  // The array holds name and file specification in turn. The index moves by one, and an entry not
  // followed by a dictionary is skipped, so [a A b B] yields files at i = 0 and i = 2. Testing i +
  // 1 keeps the second read inside the array when its length is odd.
  for (int32_t i = 0; i + 1 < array.GetLength(); ++i) {
    TkxPDDictionary* fileSpecDict = AsDictionary(array.Get(i + 1));
    if (!fileSpecDict) continue;
    TkxPDFileSpec fileSpec(fileSpecDict);
    TkxStream* data = fileSpec.GetEmbeddedFileStream();
    if (!data) continue;
    TkxPDBaseObject* key = array.Get(i);
    std::string name =
        key && key->IsString() ? SafeExtractName(FileNameBytes(StringBytes(*static_cast<TkxPDString*>(key)))) : "";
    // The counter moves only when a name is replaced, so the first unusable name gives "1" and the
    // next "2", however many named files lie between.
    if (name.empty()) name = IntegerToString(counter++);
    WriteStreamToFile(ADirectory, name, *data);
  }
}

void TkxPDDocument::SaveAttachments(const std::string& ADirectory) {
  const int32_t pages = GetPageCount();
  int32_t counter = 1;
  for (int32_t number = 1; number <= pages; ++number) {
    TkxPDPage* page = GetPage(number);
    for (int32_t i = 0; i < page->GetAttachmentCount(); ++i) {
      TkxPDFileAttachmentAnnot* attachment = page->GetAttachment(i);
      TkxStream* data = attachment->GetEmbeddedFile();
      if (!data) continue;
      // The escape #5C is turned back into a backslash before the name is reduced, so that it
      // counts as a separator: "dir#5Ca.txt" becomes "dir\a.txt" and is saved as "a.txt".
      std::string name = SafeExtractName(ReplaceStr(FileNameBytes(attachment->GetFileName()), "#5C", "\\"));
      if (name.empty()) name = IntegerToString(counter++);
      WriteStreamToFile(ADirectory, name, *data);
    }
  }
}

void TkxPDDocument::SaveAttachments(rtl::TStream* AStream, int32_t PageIndex, int32_t AttachmentIndex) {
  TkxPDPage* page = GetPage(PageIndex);
  TkxPDFileAttachmentAnnot* attachment = page ? page->GetAttachment(AttachmentIndex) : nullptr;
  if (attachment) attachment->SaveToStream(AStream);
}

}  // namespace pdcore
