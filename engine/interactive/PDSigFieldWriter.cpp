// The page's field writer for signature fields: the field dictionary with its
// placeholder value, and the lines a visible signature shows.
#include "engine/document/PDPage.h"
#include "engine/interactive/AnnotResStrings.h"
#include "engine/interactive/PDFieldWriter.h"
#include "engine/interactive/PDSignatureField.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDEnvelope.h"
#include "engine/objects/PDName.h"
#include "engine/objects/kxMethods.h"
#include "engine/objects/kxSigner.h"
#include "platform/crypto/Pkcs12.h"

namespace pdcore {

namespace {

constexpr const char* kDatePrefix = "D:";

}  // namespace

std::unique_ptr<TkxPDDictionary> TkxPDFieldWriter::CreateSigFieldDict(TkxPDSignatureField& AField,
                                                                      std::string& AFontName) {
  auto dict = NewDict();
  AddCommonWidgetEntries(AField, *dict);
  auto mk = NewDict();
  InsertMKDictEntries(AField, *mk);
  dict->Add("MK", std::move(mk));
  if (auto appearance = CreateAppDict(AField, AFontName, nullptr)) dict->Add("AP", std::move(appearance));
  dict->Add("FT", TkxPDName::FromDecoded("Sig"));
  const TkxPDBaseObject* page = FPage.GetPageDict();
  dict->Add("P", std::make_unique<TkxPDIndirectRef>(page->GetObjNumber(), page->GetGenNumber()));
  const TkxPDSignature& signature = *AField.GetSignature();
  if (!signature.PFXFileName.empty()) {
    if (std::unique_ptr<TkxPDIndirectRef> value = FPage.CreateSigDict(signature)) {
      dict->Add("V", std::move(value));
      // The save signs this field, not one prepared before it.
      PageBaseDoc(FPage.GetParentDoc())->GetSignature()->FieldName = AField.GetFieldName();
    }
  }
  AddFlagEntries(AField, *dict);
  return dict;
}

std::vector<std::string> TkxPDFieldWriter::GetSigText(const TkxPDSignature& ASignature) {
  std::vector<std::string> lines;
  const TkxSigDisplayOptions options = ASignature.SigDispOptions;
  const bool labels = options.Contains(sdoLabels);
  auto add = [&](const char* ALabel, const std::string& AText) { lines.push_back((labels ? ALabel : "") + AText); };
  if (options.Contains(sdoName)) {
    TkxPKCS7 pkcs7;
    const TkxCertContext certificate = pkcs7.GetPFXCertWithPvtKey(ASignature.PFXFileName, ASignature.PFXPassword);
    add(SSigSignedBy, pkcs7.GetCertificateName(*certificate));
  }
  if (options.Contains(sdoReason)) add(SSigReason, ASignature.Reason);
  if (options.Contains(sdoLocation)) add(SSigLocation, ASignature.Location);
  if (options.Contains(sdoDate)) {
    std::string date;
    if (ASignature.DateTime != 0) {
      date = DateToPDFString(DateTimeToPDDate(ASignature.DateTime));
      if (date.rfind(kDatePrefix, 0) == 0) date.erase(0, std::char_traits<char>::length(kDatePrefix));
    }
    add(SSigDate, date);
  }
  return lines;
}

}  // namespace pdcore
