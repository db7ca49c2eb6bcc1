#include "engine/interactive/PDFileAttachmentAnnot.h"

#include "engine/document/PDFileDesc.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDDictionary.h"
#include "platform/rtl/Classes.h"

namespace pdcore {

TkxPDFileAttachmentAnnot::TkxPDFileAttachmentAnnot() { FAnnotType = annotFileAttachment; }

TkxPDFileAttachmentAnnot::TkxPDFileAttachmentAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                                   TkxPDBaseObject* ABaseObject)
    : TkxPDAnnot(AParentDoc, AParentElement, ABaseObject) {
  FAnnotType = annotFileAttachment;
}

std::string TkxPDFileAttachmentAnnot::GetFileName() {
  TkxPDDictionary* dict = GetDict();
  TkxPDBaseObject* fs = dict ? dict->LookUp("FS") : nullptr;
  if (!fs || !(fs->IsString() || fs->IsDict())) return {};
  TkxPDFileSpec fileSpec(fs);
  return fileSpec.GetFileName();
}

TkxStream* TkxPDFileAttachmentAnnot::GetEmbeddedFile() {
  TkxPDDictionary* dict = GetDict();
  TkxPDBaseObject* fs = dict ? dict->LookUp("FS") : nullptr;
  if (!fs || !fs->IsDict()) return nullptr;
  TkxPDFileSpec fileSpec(fs);
  return fileSpec.GetEmbeddedFileStream();
}

void TkxPDFileAttachmentAnnot::SaveToStream(rtl::TStream* AStream) {
  TkxStream* file = GetEmbeddedFile();
  if (!file || !AStream) throw PDBaseExceptions::ExInvalidStream();
  AStream->SetPosition(0);
  CopyEmbeddedFile(*file, [&](const char* AData, uint32_t ACount) { AStream->WriteBuffer(AData, ACount); });
}

}  // namespace pdcore
