#include "engine/fonts/PD8bitFont.h"

#include "engine/document/PDObjectUtils.h"
#include "engine/fonts/FontResStrings.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"

namespace pdcore {

TkxPD8bitFont::TkxPD8bitFont(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AFontDict)
    : TkxPDFont(AParentDoc, AParentElement, AFontDict) {
  TkxPDDictionary* dict = GetFontDict();
  TkxPDBaseObject* subtypeObj = dict ? dict->LookUp("Subtype") : nullptr;
  const std::string subtype = subtypeObj && subtypeObj->IsName() ? static_cast<TkxPDName*>(subtypeObj)->GetValue() : "";
  const std::string program = EmbeddedProgramSubtype(GetFontDescriptor());
  if (subtype == "Type1" || subtype == "MMType1")
    FFontType = program == "OpenType" ? Type1COT : program == "Type1C" ? Type1C : Type1;
  else if (subtype == "Type1C")
    FFontType = Type1C;
  else if (subtype == "Type3")
    FFontType = Type3;
  else if (subtype == "TrueType")
    FFontType = program == "OpenType" ? TrueTypeOT : TrueType;
  else
    FFontType = UnknowType;
}

TkxPD8bitFont::TkxPD8bitFont(TkxObject* AParentDoc, TkxPDElement* AParentElement, const TkxFont& AFont)
    : TkxPDFont(AParentDoc, AParentElement, nullptr), FFont(AFont) {
  // Text is written with TrueType programs of installed fonts.
  FFontType = TrueType;
  FName = AFont.GetName();
  FBold = AFont.GetStyle().Contains(fsBold);
  FItalic = AFont.GetStyle().Contains(fsItalic);
}

void TkxPD8bitFont::EmbedFontFile(TkxPDDictionary* AFontDescriptor, rtl::TStream* AFontFile) {
  if (!AFontDescriptor || !AFontFile) return;
  TkxPDBaseDoc* doc = AsBaseDoc(GetParentDoc());
  if (!doc) return;
  AFontFile->SetPosition(0);
  const int64_t size = AFontFile->GetSize();
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (!bytes.empty()) bytes.resize(static_cast<size_t>(AFontFile->Read(bytes.data(), size)));

  const uint32_t number = NewObjectNumber(*doc);
  std::unique_ptr<TkxPDStream> program = MakeDataStream(doc, number, bytes);
  program->GetDict()->Add("Length1", std::make_unique<TkxPDInteger>(static_cast<int32_t>(bytes.size())));
  doc->AddToCollection(std::move(program));
  AFontDescriptor->SetKeyValue("FontFile2", std::make_unique<TkxPDIndirectRef>(number, 0));

  FEmbeddedFontStream = std::make_unique<rtl::TMemoryStream>();
  FEmbeddedFontStream->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  FEmbeddedFontStream->SetPosition(0);
  FEmbeddedFontRead = true;
}

void TkxPD8bitFont::CreateFontDict() {
  if (GetFontDict()) return;
  throw EDocforge(ErrFontDictNotAvailable);
}

}  // namespace pdcore
