#include "engine/fonts/PDFont.h"

#include "engine/document/PDObjectUtils.h"
#include "engine/fonts/PD8bitFont.h"
#include "engine/fonts/PDType0Font.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"

namespace pdcore {

namespace {

const std::string* NameValue(TkxPDBaseObject* AObject) {
  return AObject && AObject->IsName() ? &static_cast<TkxPDName*>(AObject)->GetValue() : nullptr;
}

}  // namespace

TkxPDFont::TkxPDFont(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AFontDict) {
  FParentDoc = AParentDoc;
  FParentElement = AParentElement;
  FBaseObject = AFontDict;
  BindTable(AsBaseDoc(AParentDoc));
  if (TkxPDDictionary* dict = AsDictionary(AFontDict))
    if (const std::string* name = NameValue(dict->LookUp("BaseFont"))) FName = *name;
}

TkxPDFont::~TkxPDFont() = default;

std::unique_ptr<TkxPDFont> TkxPDFont::MakeFont(TkxObject* AParentDoc, TkxPDElement* AResource,
                                               const std::string& ATag, TkxPDBaseObject* AFontDict) {
  TkxPDDictionary* dict = AsDictionary(AFontDict);
  if (!dict) return nullptr;
  const std::string* subtype = NameValue(dict->LookUp("Subtype"));
  if (!subtype) return nullptr;
  std::unique_ptr<TkxPDFont> font;
  if (*subtype == "Type0")
    font = std::make_unique<TkxPDType0Font>(AParentDoc, AResource, AFontDict);
  else
    font = std::make_unique<TkxPD8bitFont>(AParentDoc, AResource, AFontDict);
  font->SetTag(ATag);
  return font;
}

TkxPDDictionary* TkxPDFont::GetFontDict() const { return IsValid() ? AsDictionary(FBaseObject) : nullptr; }

void TkxPDFont::CreateFontDict() {}

TkxPDDictionary* TkxPDFont::GetDescriptorOwner() const { return GetFontDict(); }

TkxPDDictionary* TkxPDFont::GetFontDescriptor() const { return LookUpDict(GetDescriptorOwner(), "FontDescriptor"); }

int32_t TkxPDFont::GetDescriptorFlags() const {
  TkxPDDictionary* descriptor = GetFontDescriptor();
  TkxPDBaseObject* flags = descriptor ? descriptor->LookUp("Flags") : nullptr;
  return flags && flags->IsInteger() ? static_cast<TkxPDInteger*>(flags)->GetValue() : 0;
}

rtl::TStream* TkxPDFont::GetEmbeddedFontStream() {
  if (!FEmbeddedFontRead) {
    FEmbeddedFontRead = true;
    if (TkxPDDictionary* descriptor = GetFontDescriptor()) {
      for (const char* key : {"FontFile", "FontFile2", "FontFile3"}) {
        TkxPDBaseObject* ref = descriptor->LookupRefObj(key);
        if (!ref) continue;
        if (TkxPDStream* program = AsStream(descriptor->LookUp(key))) {
          const std::string bytes = ReadStreamData(*program);
          FEmbeddedFontStream = std::make_unique<rtl::TMemoryStream>();
          FEmbeddedFontStream->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        }
        break;
      }
    }
  }
  if (FEmbeddedFontStream) FEmbeddedFontStream->SetPosition(0);
  return FEmbeddedFontStream.get();
}

bool TkxPDFont::IsBold() { return FBold || (static_cast<uint32_t>(GetDescriptorFlags()) & kxFontFlagForceBold) != 0; }

bool TkxPDFont::IsItalic() { return FItalic || (static_cast<uint32_t>(GetDescriptorFlags()) & kxFontFlagItalic) != 0; }

std::string TkxPDFont::EmbeddedProgramSubtype(TkxPDDictionary* ADescriptor) {
  TkxPDStream* file3 = ADescriptor ? AsStream(ADescriptor->LookUp("FontFile3")) : nullptr;
  TkxPDDictionary* dict = file3 ? file3->GetDict() : nullptr;
  const std::string* subtype = dict ? NameValue(dict->LookUp("Subtype")) : nullptr;
  return subtype ? *subtype : std::string();
}

}  // namespace pdcore
