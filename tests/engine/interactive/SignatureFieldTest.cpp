// Signature fields as the engine document meets them: the signature read from a field's
// value, the document's signature lists, the placeholder value dictionary and a signed
// save through it, checked with pdfsig.
#include <gtest/gtest.h>

#include "engine/document/PDDocument.h"
#include "engine/interactive/PDSignatureField.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxSigner.h"
#include "tests/engine/document/PageTestSupport.h"
#include "tests/engine/interactive/FormTestSupport.h"

using namespace pdcore;
using testsupport::TempDir;

namespace {

// Page 1: an empty signature field, a signed one and a text field; page 2: another
// empty signature field.
std::string SignaturePdf() {
  // Objects are numbered by their place in this list, starting at 1: the pages are 3 and 4, the
  // fields 5, 6, 7 and 9, and the value of Signed is 8. Inserting an entry shifts all later
  // numbers, so the references have to be changed with it. The byte range and contents are
  // invented and verify nothing.
  return pagetest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 6 0 R 7 0 R 9 0 R] /SigFlags 3 >> >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [5 0 R 6 0 R 7 0 R] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [9 0 R] >>",
      "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Empty1) /Rect [0 0 0 0] /F 132 /P 3 0 R >>",
      "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Signed) /Rect [0 0 0 0] /F 132 /P 3 0 R /V 8 0 R >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Text) /Rect [10 10 100 30] /P 3 0 R >>",
      "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /Name (A. Signer) /Reason (Approval) "
      "/Location (Here) /ContactInfo <FEFF00410042> /M (D:20240315134501Z) /ByteRange [0 100 200 300] "
      "/Contents <0102ABCD> >>",
      "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Empty2) /Rect [0 0 0 0] /F 132 /P 4 0 R >>",
  });
}

// Reads the fixture through both lists: the one of all signature fields and the one of signatures,
// which skips fields without a value.
TEST(SignatureFieldTest, SignatureListsOfTheDocument) {
  TempDir dir;
  auto doc = pagetest::LoadText(dir, "sig.pdf", SignaturePdf());
  EXPECT_EQ(doc->GetSignatureCount(), 3);       // every signature field
  EXPECT_EQ(doc->GetSignatureFieldCount(), 1);  // the fields that carry a signature
  EXPECT_TRUE(doc->GetIsSigned());
  TkxPDSignatureFields* fields = doc->GetSigFields();
  // A second call returns the same object, so callers may keep the pointer while the document
  // lives.
  EXPECT_EQ(doc->GetSigFields(), fields);
  ASSERT_EQ(fields->GetCount(), 3);
  // The list runs across pages and leaves out the text field, so Empty2 on page 2 has index 2. An
  // index past the end gives null and does not raise.
  EXPECT_EQ(fields->GetItem(0)->GetFieldName(), "Empty1");
  EXPECT_EQ(fields->GetItem(2)->GetFieldName(), "Empty2");
  EXPECT_EQ(fields->GetItem(3), nullptr);
  EXPECT_TRUE(fields->GetItem(0)->GetIsBlank());

  // Index 0 here is index 1 in the field list, since Empty1 has no signature. Both lists lead to
  // the same signature object, not to copies.
  const TkxPDSignature* signature = doc->GetSignatures()->GetItem(0);
  ASSERT_NE(signature, nullptr);
  EXPECT_EQ(signature, fields->GetItem(1)->GetSignature());
  EXPECT_EQ(signature->Author, "A. Signer");
  EXPECT_EQ(signature->Reason, "Approval");
  EXPECT_EQ(signature->Location, "Here");
  // The file holds this as UTF-16 with a byte order mark, FEFF 0041 0042, which has to come out as
  // plain AB.
  EXPECT_EQ(signature->ContactInfo, "AB");
  EXPECT_EQ(signature->Handler, "Adobe.PPKLite");
  EXPECT_EQ(signature->SubFilter, sfPkcs7Detached);
  EXPECT_EQ(signature->Contents, std::string("\x01\x02\xAB\xCD", 4));
  // The same moment as the /M entry, D:20240315134501Z, which is 13:45:01 on 15 March 2024.
  TkxDate date;
  date.Year = 2024;
  date.Month = 3;
  date.Day = 15;
  date.Hour = 13;
  date.Minutes = 45;
  date.Seconds = 1;
  EXPECT_DOUBLE_EQ(signature->DateTime, PDDateToDateTime(date));
  uint32_t a = 0, b = 0, c = 0, d = 0;
  signature->GetByteOffset(a, b, c, d);
  // The four numbers of the byte range add up as 0 + 100 + 200 + 300 = 600.
  EXPECT_EQ(a + b + c + d, 600u);

  // Fields and names through the page look-ups.
  EXPECT_EQ(doc->GetFormField(1, 3)->GetFormFieldType(), ftText);
  // Pages and fields count from 1 in these look-ups, unlike the lists above. A field index, page
  // or name that does not exist gives null.
  EXPECT_EQ(doc->GetFormField(1, "Signed"), fields->GetItem(1));
  EXPECT_EQ(doc->GetFormField(1, 4), nullptr);
  EXPECT_EQ(doc->GetFormField(3, 1), nullptr);
  EXPECT_EQ(doc->GetFormField(1, "none"), nullptr);
}

// The lists are read before the removal, so this covers bringing existing lists up to date and not
// just building them afterwards.
TEST(SignatureFieldTest, RemovingASignatureFieldUpdatesTheLists) {
  TempDir dir;
  auto doc = pagetest::LoadText(dir, "sig.pdf", SignaturePdf());
  TkxPDSignatureFields* fields = doc->GetSigFields();
  ASSERT_TRUE(doc->GetIsSigned());
  doc->RemoveFormField(1, "Signed");
  // The list object stays the same and only its contents change, so a pointer taken earlier still
  // works. Indexes do move: Empty2 goes from 2 to 1.
  EXPECT_EQ(doc->GetSigFields(), fields);
  EXPECT_EQ(doc->GetSignatureCount(), 2);
  EXPECT_EQ(doc->GetSignatureFieldCount(), 0);
  EXPECT_FALSE(doc->GetIsSigned());
  EXPECT_EQ(fields->GetItem(1)->GetFieldName(), "Empty2");
}

// Day 0 is midnight on 30 December 1899 and the fraction is the time of day, so noon on that day
// is 0.5 and 1 January 2000 is 36526.
TEST(SignatureFieldTest, DateTimeCountsDaysFromTheClassLibrarysEpoch) {
  TkxDate date;
  date.Year = 1899;
  date.Month = 12;
  date.Day = 30;
  date.Hour = 12;
  EXPECT_DOUBLE_EQ(PDDateToDateTime(date), 0.5);
  // Clears the hour left from the first check, which would otherwise add half a day.
  date = {};
  date.Year = 2000;
  date.Month = 1;
  date.Day = 1;
  EXPECT_DOUBLE_EQ(PDDateToDateTime(date), 36526);
  EXPECT_EQ(DateTimeToPDDate(PDDateToDateTime(date)).Year, 2000);
}

// The catalog has no /AcroForm at all, which must read as zero signatures and not as an error.
TEST(SignatureFieldTest, ADocumentWithoutSignatureFields) {
  TempDir dir;
  auto doc = pagetest::LoadText(dir, "plain.pdf",
                                pagetest::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                                    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>"}));
  EXPECT_EQ(doc->GetSignatureCount(), 0);
  EXPECT_EQ(doc->GetSignatureFieldCount(), 0);
  EXPECT_FALSE(doc->GetIsSigned());
}

// CreateSigDictionary does two things at once: it adds a value object that only reserves room, and
// it copies the settings to the document for the signer. The certificate file named here does not
// exist, so nothing may open it at this stage.
TEST(SignatureFieldTest, PlaceholderDictionaryAndSettings) {
  TempDir dir;
  auto doc = pagetest::LoadText(dir, "sig.pdf", SignaturePdf());
  // Remembered to show that exactly one object is added, with the next free number.
  const uint32_t last = doc->GetLastObjectNumber();
  TkxPDSignature signature;
  signature.Author = "Me";
  signature.Reason = "Why";
  signature.Location = "Where";
  signature.ContactInfo = "me@example.org";
  signature.PFXFileName = "cert.pfx";
  signature.PFXPassword = "secret";
  signature.DateTime = 45000.5;
  signature.SubFilter = sfX509RsaSha1;
  const auto ref = TkxPDSignatureField::CreateSigDictionary(doc.get(), signature);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->GetObjNumber(), last + 1);
  EXPECT_EQ(doc->GetLastObjectNumber(), last + 1);
  auto* dict = static_cast<TkxPDDictionary*>(doc->GetBaseDoc()->GetObject(last + 1));
  ASSERT_TRUE(dict && dict->IsDict());
  // The placeholder has a single entry, a name made of blanks. The real entries are written over
  // that room at save, which is why its length matters.
  ASSERT_EQ(dict->GetLength(), 1);
  EXPECT_EQ(dict->GetKey(0), kxSigPlaceholderKey);
  ASSERT_TRUE(dict->GetValue(0)->IsName());
  EXPECT_EQ(static_cast<TkxPDName*>(dict->GetValue(0))->GetValue(), std::string(kxSigPlaceholderBlanks, ' '));
  const TkxSignature& settings = *doc->GetBaseDoc()->GetSignature();
  EXPECT_EQ(settings.Author, "Me");
  EXPECT_EQ(settings.Reason, "Why");
  EXPECT_EQ(settings.Location, "Where");
  EXPECT_EQ(settings.ContactInfo, "me@example.org");
  // The test never sets a handler, so this is the default.
  EXPECT_EQ(settings.Filter, "Adobe.PPKLite");
  EXPECT_EQ(settings.PFXFileName, "cert.pfx");
  EXPECT_EQ(settings.PFXPassWord, "secret");
  EXPECT_EQ(settings.DateTime, 45000.5);
  // The enumeration value is turned into the name that the file format uses.
  EXPECT_EQ(settings.Subfilter, "adbe.x509.rsa_sha1");
  EXPECT_STREQ(SigSubfilterName(sfPkcs7Detached), "adbe.pkcs7.detached");
  EXPECT_STREQ(SigSubfilterName(sfPkcs7Sha1), "adbe.pkcs7.sha1");
  // Without a document there is nowhere to add the object, so the result is null.
  EXPECT_EQ(TkxPDSignatureField::CreateSigDictionary(nullptr, signature), nullptr);
}

TEST(SignatureFieldTest, FillPreparesOnlyAnEmptyField) {
  TempDir dir;
  auto doc = pagetest::LoadText(dir, "sig.pdf", SignaturePdf());
  TkxPDSignatureField* signed_ = doc->GetSigFields()->GetItem(1);
  // The stored entry is compared by pointer, so replacing it with an equal one would be noticed
  // too.
  TkxPDBaseObject* before = signed_->GetDict()->LookupRefObj("V");
  signed_->Fill("x.pfx", "p", "r", "l", "c");
  EXPECT_EQ(signed_->GetDict()->LookupRefObj("V"), before);
  // Refusing a signed field also means that the document is not marked for signing.
  EXPECT_FALSE(doc->GetBaseDoc()->GetSignDoc());

  TkxPDSignatureField* empty = doc->GetSigFields()->GetItem(0);
  // This overload takes the date as its third argument. The certificate file does not exist, and
  // Fill still succeeds because this invisible field needs it only at save.
  empty->Fill("x.pfx", "p", 45000, "r", "l", "c");
  EXPECT_NE(empty->GetDict()->LookUp("V"), nullptr);
  EXPECT_TRUE(empty->GetIsBlank());  // a placeholder, not a signature yet
  EXPECT_TRUE(doc->GetBaseDoc()->GetSignDoc());
  EXPECT_EQ(doc->GetBaseDoc()->GetSignature()->Reason, "r");
  EXPECT_EQ(empty->GetSignature()->PFXFileName, "x.pfx");
  TkxPDSignatureField blank;
  blank.Fill("x.pfx", "p", "r", "l", "c");  // no dictionary: nothing to fill
  EXPECT_TRUE(blank.GetIsBlank());
  // Fill leaves before it stores any settings, so the file name stays empty as well.
  EXPECT_TRUE(blank.GetSignature()->PFXFileName.empty());
}

TEST(SignatureFieldTest, AFilledFieldIsSignedOnSave) {
  PD_SKIP_WITHOUT_TOOL("openssl");
  PD_SKIP_WITHOUT_TOOL("pdfsig");
  TempDir dir;
  std::string problem;
  const std::filesystem::path pfx = formtest::MakePfx(dir, "Lorvane Field Test", problem);
  ASSERT_FALSE(pfx.empty()) << problem;
  auto doc = pagetest::LoadText(dir, "sig.pdf", SignaturePdf());
  // Empty2, on the second page and last in the list, which lets the checks below search from its
  // name to the end of the report.
  TkxPDSignatureField* field = doc->GetSigFields()->GetItem(2);
  field->GetSignature()->SubFilter = sfPkcs7Detached;
  field->Fill(pfx.string(), formtest::kPfxPassword, "Testing", "Lab", "none");
  pagetest::SaveIncremental(*doc, dir / "signed.pdf");
  const auto report = testsupport::RunTool({"pdfsig", (dir / "signed.pdf").string()});
  // The fixture's own signature value is made up; the filled field is the third one.
  const size_t filled = report.Output.find("Field Name: Empty2");
  ASSERT_NE(filled, std::string::npos) << report.Output;
  // Searching from the field's own position keeps a result reported for Signed, which comes
  // earlier, from being taken for this one.
  EXPECT_NE(report.Output.find("Signature is Valid", filled), std::string::npos) << report.Output;
  EXPECT_NE(report.Output.find("Total document signed", filled), std::string::npos) << report.Output;
}

}  // namespace
