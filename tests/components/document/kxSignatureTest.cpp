// Signatures through the component: invisible and visible ones that pdfsig and openssl
// cms verify, the rectangle in the component's unit, the default field name, the
// display options, an empty signature field filled through the flat wrapper, and the
// snapshot of a signed field.
#include <gtest/gtest.h>

#include "components/document/kxPDFDoc.h"
#include "engine/interactive/PDSignatureField.h"
#include "tests/components/document/ComponentTestSupport.h"
#include "tests/engine/interactive/FormTestSupport.h"
#include "tests/engine/objects/SignedFile.h"

using namespace pdcomps;
using comptest::U;
using testsupport::RunTool;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// The path is the same in the signing tests: SetUp makes a key file and loads a plain document,
// AddSignature or Fill supplies the signature data, Save writes the file, and Verify hands it to
// outside programs. Form fields are read back through ReadForm, so names and rectangles are also
// judged from the written file and not from the component's own state. Pfx, Dir and Doc are shared
// by the steps of one test, and gtest builds a new fixture for the next.
constexpr const char* kSigner = "Docforge Component Signer";

class SignatureTest : public ::testing::Test {
protected:
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("openssl");
    PD_SKIP_WITHOUT_TOOL("pdfsig");
    PD_SKIP_WITHOUT_TOOL("qpdf");
    Pfx = formtest::MakePfx(Dir, kSigner, Problem);
    ASSERT_FALSE(Pfx.empty()) << Problem;
    ASSERT_TRUE(Doc.LoadFromFile(U(comptest::WritePdf(Dir, "plain.pdf")), u""));
  }

  // Checks the structure at the moment of writing, so a damaged file is reported here. It uses
  // EXPECT because gtest's fatal assertions need a void function; the path is returned even after
  // a failed check.
  fs::path Save(const std::string& AName) {
    const fs::path path = Dir / AName;
    Doc.SaveToFile(U(path), false, true);
    EXPECT_TRUE(pagetest::QpdfCheckClean(path));
    return path;
  }

  // pdfsig's report, and openssl's check of the message over the byte ranges.
  std::string Verify(const fs::path& APath) {
    const auto report = RunTool({"pdfsig", APath.string()});
    EXPECT_NE(report.Output.find("Signature is Valid"), std::string::npos) << report.Output;
    // Ties the valid signature to the certificate made in SetUp, whose common name is kSigner.
    EXPECT_NE(report.Output.find(std::string("Common Name: ") + kSigner), std::string::npos) << report.Output;
    const signedfile::TSigned sig = signedfile::Dissect(testsupport::ReadFile(APath));
    EXPECT_FALSE(sig.Der.empty());
    testsupport::WriteFile(Dir / "sig.der", sig.Der);
    // The test certificate serves as its own trust root through -CAfile. Without "-purpose any"
    // openssl would ask for a certificate fit for S/MIME signing.
    const auto checked = RunTool({"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in",
                                  (Dir / "sig.der").string(), "-CAfile", (Dir / "cert.pem").string(), "-purpose",
                                  "any", "-out", (Dir / "content.bin").string()});
    EXPECT_EQ(checked.ExitCode, 0) << checked.Output;
    return report.Output;
  }

  // Declared first and so destroyed last, after Doc, which was loaded from a file in it.
  TempDir Dir;
  fs::path Pfx;
  std::string Problem;
  TkxPDFDocument Doc;
};

TEST_F(SignatureTest, AnInvisibleSignatureWithoutANameVerifies) {
  Doc.AddSignature(Pfx.string(), formtest::kPfxPassword, "Approved", "Lab", "signer@example.invalid", 1, "");
  const fs::path path = Save("invisible.pdf");
  const std::string report = Verify(path);
  EXPECT_NE(report.find("Signature Field Name: Signature"), std::string::npos) << report;
  const formtest::TOracleForm form = formtest::ReadForm(path);
  // The search in the report would also accept a longer name such as "Signature1"; this lookup
  // needs the exact one.
  ASSERT_EQ(form.Qpdf.count("Signature"), 1u) << form.Output;
  EXPECT_EQ(form.Qpdf.at("Signature")[0].Rect, "0,0,0,0");
  // No time stamp: no signing time.
  const std::string file = testsupport::ReadFile(path);
  EXPECT_EQ(file.find("/M (D:"), std::string::npos);
  EXPECT_NE(file.find("/Reason (Approved)"), std::string::npos);

  // The snapshot of the signed field.
  TkxPDFDocument signedDoc;
  // A second document, so that the snapshot comes from the saved file and not from what Doc still
  // holds.
  ASSERT_TRUE(signedDoc.LoadFromFile(U(path), u""));
  // Lower case on purpose: the field is named "Signature", and the lookup must ignore case.
  std::unique_ptr<TkxPDFFormField> field = signedDoc.GetPDFFormField(u"signature");
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(field->GetFieldType(), ftSignature);
  // The cast is valid only because the field type was asserted just before.
  const TkxPDSignature* snapshot = static_cast<TkxPDFFormSignature&>(*field).GetSignature();
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(snapshot->Reason, "Approved");
  EXPECT_EQ(snapshot->Location, "Lab");
  EXPECT_EQ(snapshot->ContactInfo, "signer@example.invalid");
  EXPECT_EQ(snapshot->Handler, "Adobe.PPKLite");
  // Asking again must give the same object, not a new snapshot per call.
  EXPECT_EQ(static_cast<TkxPDFFormSignature&>(*field).GetSignature(), snapshot);
}

TEST_F(SignatureTest, AVisibleSignatureInPixelsVerifies) {
  // A pixel is 72/96 = 0.75 point, so the right edge 210 becomes 157.5. PDF measures y upwards, so
  // the bottom edge 60 becomes 45 from the top and 792 - 45 = 747 in the file.
  Doc.SetMeasurementUnit(muPixels);
  TFont font;
  font.Size = 9;
  Doc.AddSignature(Pfx.string(), formtest::kPfxPassword, 45000.5, "Checked", "Lab", "", 1, "Approval",
                   kxRect(10, 10, 210, 60), {dtoName, dtoLabels, dtoDate}, clBtnFace, &font);
  const fs::path path = Save("visible.pdf");
  const std::string report = Verify(path);
  EXPECT_NE(report.find("Signature Field Name: Approval"), std::string::npos) << report;
  const formtest::TOracleForm form = formtest::ReadForm(path);
  ASSERT_EQ(form.Qpdf.count("Approval"), 1u) << form.Output;
  // (7.5, 7.5, 157.5, 45) points from the top of a 792-point page.
  EXPECT_EQ(form.Qpdf.at("Approval")[0].Rect, "7.5,747,157.5,784.5");
  // The counterpart of the invisible test: this call passes a time, so the date entry must be
  // there.
  EXPECT_NE(testsupport::ReadFile(path).find("/M (D:"), std::string::npos);
}

// The older PKCS#12 format (RC2 and 3DES), as many existing exports are.
TEST_F(SignatureTest, ALegacyPfxSigns) {
  // Replaces the key file from SetUp; the last argument asks for the older format.
  Pfx = formtest::MakePfx(Dir, kSigner, Problem, true);
  ASSERT_FALSE(Pfx.empty()) << Problem;
  Doc.AddSignature(Pfx.string(), formtest::kPfxPassword, "Legacy", "Lab", "", 1, "");
  Verify(Save("legacy.pdf"));
}

TEST_F(SignatureTest, OptionsMapOntoTheEngine) {
  // 18 is 2 + 16, one bit for each of the two options. All five give 0x37, bits 0, 1, 2, 4 and 5,
  // so bit 3 stays clear and the bits are not simply consecutive.
  EXPECT_EQ(SigDisplayOptionsOf({dtoName, dtoLabels}).Bits(), 18u);
  EXPECT_EQ(SigDisplayOptionsOf({dtoReason, dtoName, dtoDate, dtoLabels, dtoLocation}).Bits(), 0x37u);
}

TEST_F(SignatureTest, WithoutACertificateAnEmptyFieldAndNoSignature) {
  Doc.AddSignature("", "", "Later", "", "", 2, "Later");
  const fs::path path = Save("empty.pdf");
  const formtest::TOracleForm form = formtest::ReadForm(path);
  ASSERT_EQ(form.Qpdf.count("Later"), 1u) << form.Output;
  EXPECT_EQ(form.Qpdf.at("Later")[0].Page, 2);
  EXPECT_EQ(form.Pypdf.at("Later"), "");
  // A signed file needs a /ByteRange, so its absence shows that only the field was written.
  EXPECT_EQ(testsupport::ReadFile(path).find("/ByteRange"), std::string::npos);
  // The page number is out of range and must be refused with this error. The document has to stay
  // usable afterwards, as the test goes on to fill and save it.
  EXPECT_THROW(Doc.AddSignature(Pfx.string(), "", "", "", "", 9, ""), EInvalidPageError);

  // The flat wrapper signs the empty field on the next save; other kinds ignore Fill.
  Doc.GetFormField(u"later")->Fill(Pfx.string(), formtest::kPfxPassword, "Filled", "Lab", "");
  const fs::path filled = Save("filled.pdf");
  const std::string report = Verify(filled);
  EXPECT_NE(report.find("Signature Field Name: Later"), std::string::npos) << report;
  EXPECT_NE(testsupport::ReadFile(filled).find("/Reason (Filled)"), std::string::npos);
}

}  // namespace
