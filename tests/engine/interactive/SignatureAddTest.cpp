// Signatures added through the engine document and signed on save: visible and
// invisible fields verified with pdfsig and openssl cms over the byte ranges, the room
// of the placeholder, certificate problems raised at save without output, one signer
// per save, and the lines a visible signature shows.
#include <gtest/gtest.h>

#include "engine/document/PDDocument.h"
#include "engine/document/PDRect.h"
#include "engine/interactive/PDFieldWriter.h"
#include "engine/interactive/PDSignatureField.h"
#include "engine/objects/PDEnvelope.h"
#include "engine/objects/kxSigner.h"
#include "platform/crypto/Digest.h"
#include "tests/engine/interactive/FormTestSupport.h"
#include "tests/engine/objects/SignedFile.h"

using namespace pdcore;
using testsupport::ReadFile;
using testsupport::RunTool;
using testsupport::TempDir;

namespace {

// This name goes into the generated certificate as its common name, so tests can look for it both
// in the output of pdfsig and in the text lines of a visible signature.
constexpr const char* kSigner = "Docforge Field Signer";

std::filesystem::path SamplePdf() { return testsupport::SourceDir() / "samples" / "sample.pdf"; }

// Each test gets its own directory and a freshly made certificate, so nothing written by one test
// is seen by another. Without openssl the tests are skipped, not failed.
class SignatureAddTest : public ::testing::Test {
protected:
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("openssl");
    // MakePfx reports failure through an empty path and puts the cause in Problem. It also leaves
    // cert.pem in Dir, which the openssl check below uses as its trust anchor.
    Pfx = formtest::MakePfx(Dir, kSigner, Problem);
    ASSERT_FALSE(Pfx.empty()) << Problem;
  }

  std::unique_ptr<TkxPDDocument> Sample() { return pagetest::Load(SamplePdf()); }

  // Prepares a signature field on page 1 and signs nothing yet; the save does that. An empty APfx
  // stands for the fixture's own certificate, so a test that needs a bad file passes a path, and
  // one that needs a bad password passes only that.
  void Add(TkxPDDocument& ADoc, const TkxPDRect& AArea, const std::string& AName = "Approval",
           const std::string& AReason = "Checked (twice)", const std::string& APassword = formtest::kPfxPassword,
           const std::string& APfx = std::string()) {
    ADoc.AddSignature(APfx.empty() ? Pfx.string() : APfx, APassword, 1, AArea, AName, AReason, "Lab",
                      "signer@example.invalid", 45000.5, kxAllSigDisplayOptions, TkxPDColorValue(), nullptr);
  }

  TempDir Dir;
  std::filesystem::path Pfx;
  std::string Problem;
};

// Runs the same checks over three ways of signing. The area decides between a visible and an
// invisible field, and the subfilter decides whether the message carries its content or is
// detached from it.
TEST_F(SignatureAddTest, VisibleAndInvisibleSignaturesVerify) {
  PD_SKIP_WITHOUT_TOOL("pdfsig");
  PD_SKIP_WITHOUT_TOOL("qpdf");
  // Kept to show that the update for an invisible signature leaves the bytes of the source file in
  // place and only appends to them.
  const std::string original = ReadFile(SamplePdf());
  const struct {
    const char* Name;
    bool Visible;
    const char* SubFilter;  // null: the one AddSignature sets
  } cases[] = {{"visible", true, nullptr}, {"invisible", false, nullptr}, {"detached", false, kxSigSubFilterDetached}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = Sample();
    Add(*doc, c.Visible ? TkxPDRect(100, 100, 300, 150) : TkxPDRect(0, 0, 0, 0));
    // Must come after Add, which sets the subfilter itself, and before the save, which reads it.
    if (c.SubFilter) doc->GetBaseDoc()->GetSignature()->Subfilter = c.SubFilter;
    EXPECT_TRUE(doc->GetBaseDoc()->GetSignDoc());
    const std::filesystem::path signedPath = Dir / (std::string(c.Name) + ".pdf");
    pagetest::SaveIncremental(*doc, signedPath);
    const std::string file = ReadFile(signedPath);
    // A visible signature makes a full save, an invisible one an update of the file.
    if (c.Visible)
      EXPECT_EQ(file.substr(0, 8), "%PDF-1.5");
    else
      EXPECT_EQ(file.substr(0, original.size()), original);
    EXPECT_TRUE(pagetest::QpdfCheckClean(signedPath));

    const auto report = RunTool({"pdfsig", signedPath.string()});
    EXPECT_NE(report.Output.find("Signature Field Name: Approval"), std::string::npos) << report.Output;
    EXPECT_NE(report.Output.find("Signature is Valid"), std::string::npos) << report.Output;
    EXPECT_NE(report.Output.find("Total document signed"), std::string::npos) << report.Output;
    EXPECT_NE(report.Output.find(std::string("Common Name: ") + kSigner), std::string::npos) << report.Output;

    // openssl checks the message over the byte ranges itself.
    const signedfile::TSigned sig = signedfile::Dissect(file);
    // The two files written next are the inputs for openssl: the signature message and the bytes
    // it covers, put together from the byte ranges.
    ASSERT_FALSE(sig.Der.empty());
    testsupport::WriteFile(Dir / "sig.der", sig.Der);
    testsupport::WriteFile(Dir / "data.bin", sig.Data);
    // The generated certificate is its own authority here, hence -CAfile. With -purpose any, its
    // extensions need not allow mail signing, and -binary keeps openssl from translating line
    // ends, which would change the digest.
    std::vector<std::string> verify{"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in",
                                    (Dir / "sig.der").string(), "-CAfile", (Dir / "cert.pem").string(),
                                    "-purpose", "any", "-out", (Dir / "content.bin").string()};
    // A detached message holds no content, so openssl has to be given the signed bytes to compare
    // with the digest in it.
    if (c.SubFilter) verify.insert(verify.end(), {"-content", (Dir / "data.bin").string()});
    const auto checked = RunTool(verify);
    EXPECT_EQ(checked.ExitCode, 0) << checked.Output;
    if (!c.SubFilter) {
      // The message carries the SHA-1 digest of the signed bytes.
      const crypto::TSHA1Digest digest = crypto::SHA1(sig.Data);
      EXPECT_EQ(ReadFile(Dir / "content.bin"), std::string(digest.begin(), digest.end()));
    }

    const formtest::TOracleForm form = formtest::ReadForm(signedPath);
    ASSERT_EQ(form.Qpdf.count("Approval"), 1u) << form.Output;
    // The area is given top-down and the file stores it bottom-up. On this page, 842 points high,
    // top 100 becomes 842 - 100 = 742 and bottom 150 becomes 842 - 150 = 692.
    EXPECT_EQ(form.Qpdf.at("Approval")[0].Rect, c.Visible ? "100,692,300,742" : "0,0,0,0");
    EXPECT_EQ(form.Pypdf.at("Approval"), "dictionary");
    // Parentheses inside a literal string are written with backslashes, so the default reason
    // shows that the entries are escaped when they replace the placeholder.
    EXPECT_NE(file.find("/Reason (Checked \\(twice\\))"), std::string::npos);
  }
}

// The entries must fit the placeholder's room: a reason that cannot fails the save with
// the signing exception and leaves no file, and an existing one as it was.
TEST_F(SignatureAddTest, EntriesThatDoNotFitFailTheSave) {
  // One target does not exist and the other does, because a failed save has to leave both states
  // unchanged.
  const std::filesystem::path fresh = Dir / "fresh.pdf";
  const std::filesystem::path existing = Dir / "existing.pdf";
  testsupport::WriteFile(existing, "old bytes");
  for (const std::filesystem::path& target : {fresh, existing}) {
    auto doc = Sample();
    // The reason alone is as long as the whole run of blanks, so together with its key and the
    // other entries it cannot fit, whatever their length.
    Add(*doc, TkxPDRect(100, 100, 300, 150), "Approval", std::string(kxSigPlaceholderBlanks, 'r'));
    EXPECT_THROW(pagetest::SaveFull(*doc, target), ExSigningError);
  }
  EXPECT_FALSE(std::filesystem::exists(fresh));
  EXPECT_EQ(ReadFile(existing), "old bytes");
}

// A certificate that cannot be had is reported at save, before a byte is written.
TEST_F(SignatureAddTest, CertificateProblemsRaiseAtSave) {
  testsupport::WriteFile(Dir / "notpfx.pfx", "no PKCS #12 data");
  // An empty Pfx makes Add use the fixture's certificate, so in the first case only the password
  // is wrong.
  const struct {
    const char* Name;
    std::string Pfx;
    const char* Password;
  } cases[] = {{"wrong password", "", "wrong"},
               {"missing file", (Dir / "missing.pfx").string(), formtest::kPfxPassword},
               {"not a PFX", (Dir / "notpfx.pfx").string(), formtest::kPfxPassword}};
  for (const auto& c : cases) {
    auto doc = Sample();
    // The field is invisible on purpose. A visible one shows the signer's name, which is read from
    // the certificate while the field is added, so the exception would come from Add and not from
    // the save.
    Add(*doc, TkxPDRect(0, 0, 0, 0), "Approval", "r", c.Password, c.Pfx);
    const std::filesystem::path target = Dir / "refused.pdf";
    EXPECT_THROW(pagetest::SaveFull(*doc, target), ExSigningError) << c.Name;
    EXPECT_FALSE(std::filesystem::exists(target)) << c.Name;
  }
}

// The document holds one signer: the field prepared last is signed, and one prepared
// before it is left an empty signature field, not a value of blanks.
TEST_F(SignatureAddTest, TheLastPreparedFieldIsSigned) {
  PD_SKIP_WITHOUT_TOOL("pdfsig");
  auto doc = Sample();
  Add(*doc, TkxPDRect(0, 0, 0, 0), "First");
  Add(*doc, TkxPDRect(100, 100, 300, 150), "Second");
  // The settings are held once per document, so the second Add has replaced those of the first.
  EXPECT_EQ(doc->GetBaseDoc()->GetSignature()->FieldName, "Second");
  const std::filesystem::path target = Dir / "two.pdf";
  pagetest::SaveFull(*doc, target);
  const std::string file = ReadFile(target);
  // Neither field may keep its placeholder: one was replaced by the signature, the other was
  // dropped.
  EXPECT_EQ(file.find(std::string("/") + kxSigPlaceholderKey), std::string::npos);
  const auto report = RunTool({"pdfsig", target.string()});
  const size_t first = report.Output.find("Signature Field Name: First");
  const size_t second = report.Output.find("Signature Field Name: Second");
  ASSERT_TRUE(first != std::string::npos && second != std::string::npos) << report.Output;
  // The report lists the fields in order, so "not signed" must appear after the name First and
  // before the name Second to belong to the first field.
  EXPECT_NE(report.Output.find("not signed", first), std::string::npos) << report.Output;
  EXPECT_LT(report.Output.find("not signed", first), second) << report.Output;
  EXPECT_NE(report.Output.find("Signature is Valid", second), std::string::npos) << report.Output;
  auto reread = pagetest::Load(target);
  // The first count takes in every signature field, the second only those that carry a signature.
  EXPECT_EQ(reread->GetSignatureCount(), 2);
  EXPECT_EQ(reread->GetSignatureFieldCount(), 1);
  EXPECT_TRUE(dynamic_cast<TkxPDSignatureField*>(reread->GetFormField(1, "First"))->GetIsBlank());
}

// Filling an empty field that sits below another one signs that field by its full name.
TEST_F(SignatureAddTest, FillSignsANestedFieldByItsFullName) {
  PD_SKIP_WITHOUT_TOOL("pdfsig");
  // Both fields have the partial name sig, one below form and one at the top level. Only the full
  // name form.sig tells them apart, so signing by partial name could hit the wrong field.
  auto doc = pagetest::LoadText(
      Dir, "nested.pdf",
      pagetest::BuildPdf({
          "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 6 0 R] /SigFlags 3 >> >>",
          "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [5 0 R 6 0 R] >>",
          "<< /T (form) /Kids [5 0 R] >>",
          "<< /Type /Annot /Subtype /Widget /FT /Sig /T (sig) /Parent 4 0 R /Rect [0 0 0 0] /F 132 /P 3 0 R >>",
          "<< /Type /Annot /Subtype /Widget /FT /Sig /T (sig) /Rect [0 0 0 0] /F 132 /P 3 0 R >>",
      }));
  TkxPDSignatureFields* fields = doc->GetSigFields();
  ASSERT_EQ(fields->GetCount(), 2);
  TkxPDSignatureField* nested = fields->GetItem(0);
  ASSERT_EQ(nested->GetFullQualifiedName(), "form.sig");
  // Set before Fill, which passes the field's signature settings on to the document.
  nested->GetSignature()->SubFilter = sfPkcs7Detached;
  nested->Fill(Pfx.string(), formtest::kPfxPassword, "Nested", "Lab", "none");
  EXPECT_EQ(doc->GetBaseDoc()->GetSignature()->FieldName, "form.sig");
  const std::filesystem::path target = Dir / "nested-signed.pdf";
  pagetest::SaveIncremental(*doc, target);
  const auto report = RunTool({"pdfsig", target.string()});
  EXPECT_NE(report.Output.find("Signature Field Name: form.sig"), std::string::npos) << report.Output;
  EXPECT_NE(report.Output.find("Signature is Valid"), std::string::npos) << report.Output;
}

// Calls GetSigText directly, without a document. Labels are put before the values only when
// sdoLabels is set, a date of 0 leaves the label with nothing after it, and no options give no
// lines. The date 45000.5 is noon on 15 March 2023, shown as 20230315120000.
TEST_F(SignatureAddTest, TheLinesOfAVisibleSignature) {
  TkxPDSignature signature;
  signature.PFXFileName = Pfx.string();
  signature.PFXPassword = formtest::kPfxPassword;
  signature.Reason = "Approval";
  signature.Location = "Lab";
  signature.DateTime = 45000.5;
  const struct {
    TkxSigDisplayOptions Options;
    double DateTime;
    std::vector<std::string> Lines;
  } cases[] = {
      {{sdoName, sdoReason, sdoLabels}, 45000.5, {std::string("Digitally signed by: ") + kSigner, "Reason: Approval"}},
      {{sdoName, sdoReason}, 45000.5, {kSigner, "Approval"}},
      {{sdoLocation, sdoDate, sdoLabels}, 45000.5, {"Location: Lab", "Date: 20230315120000"}},
      {{sdoDate, sdoLabels}, 0, {"Date: "}},
      {{}, 0, {}},
  };
  for (const auto& c : cases) {
    signature.SigDispOptions = c.Options;
    signature.DateTime = c.DateTime;
    EXPECT_EQ(TkxPDFieldWriter::GetSigText(signature), c.Lines);
  }
  // The name comes from the certificate and not from a field of the signature, so asking for it
  // with a wrong password raises.
  signature.SigDispOptions = {sdoName};
  signature.PFXPassword = "wrong";
  EXPECT_THROW(TkxPDFieldWriter::GetSigText(signature), ExSigningError);
}

}  // namespace
