// Signed saves checked from outside: a signature field is placed by the form-field code, the document is saved signed, and the result is checked with qpdf,
// openssl cms and pdfsig. Certificates are made at test time with the openssl command
// (a throwaway test CA and signer); no key is kept in the repository.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/EncryptionSettings.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDEnvelope.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxMethods.h"
#include "engine/objects/kxSigner.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/Pkcs12.h"
#include "tests/engine/objects/RoundTripSupport.h"
#include "tests/engine/objects/SignedFile.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/SignaturePlaceholder.h"

using namespace pdcore;
namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::RunTool;
using testsupport::WriteFile;
using signedfile::Dissect;
using signedfile::TSigned;

namespace {

constexpr const char* kPfxPassword = "test-pass";
constexpr const char* kOwnerPassword = "owner-secret";
constexpr const char* kUserPassword = "user-secret";

// The throwaway certificates of the whole suite.
struct TCertificates {
  testsupport::TempDir Dir;
  // False both when openssl is absent and when a command failed. PD_REQUIRE_CERTIFICATES skips on
  // a missing tool first, so a false value seen after that means a failed command.
  bool Ok = false;
  std::string Problem;
  fs::path CA() const { return Dir / "ca.pem"; }
  fs::path Pfx() const { return Dir / "signer.pfx"; }
  fs::path NoKeyPfx() const { return Dir / "nokey.pfx"; }
  fs::path BigPfx() const { return Dir / "big.pfx"; }
  fs::path NotPfx() const { return Dir / "notpfx.pfx"; }

  // Keeps the output of a failing command. The constructor chains its calls with &&, so nothing
  // runs after the first failure and Problem describes exactly that step.
  bool Run(const std::vector<std::string>& AArgs) {
    const auto result = RunTool(AArgs);
    if (result.ExitCode != 0) Problem = result.Output;
    return result.ExitCode == 0;
  }

  // Builds everything in one chain in which later commands read the files of earlier ones: a
  // self-signed CA, a signer's key and request, the signer's certificate issued by that CA, and
  // then the PKCS #12 files. Moving a step ahead of its inputs breaks the chain.
  TCertificates() {
    if (!testsupport::OracleAvailable("openssl")) return;
    const std::string d = Dir.Path().string() + "/";
    WriteFile(Dir / "ca.cnf", "basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n");
    // Handed to openssl when the CA issues the signer's certificate, because extensions in a
    // request are not copied into the certificate by default.
    WriteFile(Dir / "leaf.cnf", "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,nonRepudiation\n");
    // Stands for a file that exists and can be read but cannot be parsed as PKCS #12.
    WriteFile(Dir / "notpfx.pfx", "this is no PKCS #12 file");
    Ok = Run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "ca.key", "-out",
              d + "ca.pem", "-days", "3", "-subj", "/CN=Lorvane Test CA", "-addext",
              "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) &&
         Run({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "signer.key", "-out",
              d + "signer.csr", "-subj", "/CN=Lorvane Test Signer/O=Lorvane Tests"}) &&
         Run({"openssl", "x509", "-req", "-in", d + "signer.csr", "-CA", d + "ca.pem", "-CAkey", d + "ca.key",
              "-CAcreateserial", "-out", d + "signer.pem", "-days", "3", "-extfile", d + "leaf.cnf"}) &&
         Run({"openssl", "pkcs12", "-export", "-inkey", d + "signer.key", "-in", d + "signer.pem", "-certfile",
              d + "ca.pem", "-out", d + "signer.pfx", "-passout", std::string("pass:") + kPfxPassword}) &&
         Run({"openssl", "pkcs12", "-export", "-nokeys", "-in", d + "signer.pem", "-out", d + "nokey.pfx",
              "-passout", std::string("pass:") + kPfxPassword}) &&
         // A certificate too large for the signature's room.
         Run({"openssl", "req", "-x509", "-key", d + "signer.key", "-out", d + "big.pem", "-days", "3", "-subj",
              "/CN=Lorvane Big", "-addext", "nsComment=" + std::string(8000, 'x')}) &&
         Run({"openssl", "pkcs12", "-export", "-inkey", d + "signer.key", "-in", d + "big.pem", "-out",
              d + "big.pfx", "-passout", std::string("pass:") + kPfxPassword});
  }
};

// A function-local static, so the keys are generated once, at the first test that asks, and then
// shared by all tests of the process. Tests must treat the files as read-only.
TCertificates& Certificates() {
  static TCertificates certificates;
  return certificates;
}

// A macro and not a function, because the skip and the assertion both work by returning from the
// test body they are expanded in. A missing openssl skips the test; an openssl that is there but
// fails to make the certificates is a test failure.
#define PD_REQUIRE_CERTIFICATES()                                                              \
  do {                                                                                         \
    PD_SKIP_WITHOUT_TOOL("openssl");                                                           \
    ASSERT_TRUE(Certificates().Ok) << "test certificates could not be made: " << Certificates().Problem; \
  } while (0)

fs::path SamplePdf() { return testsupport::SourceDir() / "samples" / "sample.pdf"; }

using sigplaceholder::AddSignatureField;
using sigplaceholder::AsDict;

enum class TEncryption { None, RC4_128, AES_128 };

// One way of saving with a signature. Encryption is what the test newly applies; it is not applied
// when LoadEncrypted is set, since such a document keeps the encryption it was loaded with.
struct TSignCase {
  const char* Name;
  const char* SubFilter;
  bool Visible;  // a full save; otherwise an incremental one
  TEncryption Encryption;
  bool LoadEncrypted;  // the input itself is encrypted (and stays so)
};

// For None it returns before any settings are made, so the document stays as it was loaded.
// Otherwise the document takes ownership of the settings.
void SetEncryption(TkxPDBaseDoc& ADoc, TEncryption AEncryption) {
  if (AEncryption == TEncryption::None) return;
  auto settings = std::make_unique<TkxEncryptionSettings>();
  settings->SetEnabled(true);
  settings->SetLevel(AEncryption == TEncryption::RC4_128 ? elRC4_128Bit : elAES_128Bit);
  settings->SetUserPassword(kUserPassword);
  settings->SetOwnerPassword(kOwnerPassword);
  settings->SetUserPermissions(kxAllUserPermissions);
  ADoc.SetUserEncryptionSettings(std::move(settings));
}

// Fills in the signature settings of the document and switches signing on. It does not touch
// FieldName, and a test that wants different values changes them after this call and before
// SaveDocument, which does the signing.
void FillSignature(TkxPDBaseDoc& ADoc, const std::string& ASubFilter, bool AVisible, const fs::path& APfx,
                   const std::string& APassword) {
  TkxSignature& sig = *ADoc.GetSignature();
  sig.Filter = "Adobe.PPKLite";
  sig.Subfilter = ASubFilter;
  sig.Author = "Test Signer";
  // The parentheses are there to need escaping: the saved files are searched for this text with \(
  // and \) in it.
  sig.Reason = "Approved (with an unbalanced ) inside";
  sig.Location = "Lab";
  sig.ContactInfo = "signer@example.invalid";
  sig.DateTime = 45000.5;  // 15 March 2023, noon
  sig.PFXFileName = APfx.string();
  sig.PFXPassWord = APassword;
  sig.Visible = AVisible;
  ADoc.SetSignDoc(true);
}

// The parts of a signed file: /ByteRange, the signature's DER and the signed bytes.
class PDSigning : public ::testing::TestWithParam<TSignCase> {
protected:
  // GoogleTest makes a new fixture for each case, so cases never see each other's files.
  testsupport::TempDir Dir;

  // An encrypted copy of the sample, saved by the engine, for updates of an encrypted file.
  fs::path EncryptedInput() {
    const fs::path path = Dir / "encrypted-input.pdf";
    TkxPDBaseDoc doc;
    doc.LoadDocument(SamplePdf().string(), "");
    // Encrypts with kUserPassword and kOwnerPassword, and the test later opens the copy with the
    // first of these.
    SetEncryption(doc, TEncryption::AES_128);
    doc.SetSaveOptions("%PDF-1.7\r\n", false, true, false, false, false, false, false, false);
    doc.SaveDocument(path.string());
    return path;
  }
};

// Signs the sample in the way the case asks for, then leaves the judgement to other programs: qpdf
// for the structure, openssl for the signature over the dissected bytes, pdfsig for the file as a
// whole. At the end the file is decrypted to look at the signature's text entries.
TEST_P(PDSigning, VerifiesWithIndependentTools) {
  PD_REQUIRE_CERTIFICATES();
  PD_SKIP_WITHOUT_TOOL("qpdf");
  const TSignCase& param = GetParam();
  const fs::path input = param.LoadEncrypted ? EncryptedInput() : SamplePdf();
  const fs::path output = Dir / "signed.pdf";
  const std::string original = ReadFile(input);
  {
    // The inner scope destroys the document before the output is read back.
    TkxPDBaseDoc doc;
    doc.LoadDocument(input.string(), param.LoadEncrypted ? kUserPassword : "");
    if (!param.LoadEncrypted) SetEncryption(doc, param.Encryption);
    // The field with its placeholder has to be in the document before the save, which fills that
    // placeholder in; a save without one is refused, as the NoPlaceholder case shows.
    AddSignatureField(doc);
    FillSignature(doc, param.SubFilter, param.Visible, Certificates().Pfx(), kPfxPassword);
    doc.SaveDocument(output.string());
  }
  const std::string file = ReadFile(output);
  if (param.Visible) {
    // A full save writes its own header, ten bytes with the line end, instead of taking over that
    // of the input.
    EXPECT_EQ(file.substr(0, 10), "%PDF-1.5\r\n");
  } else {
    ASSERT_GT(file.size(), original.size());
    // An incremental save only appends, so the input must be an exact prefix of the output. This
    // also keeps signatures made on earlier revisions intact.
    EXPECT_EQ(file.substr(0, original.size()), original) << "an update must keep the loaded bytes";
  }
  const bool encrypted = param.Encryption != TEncryption::None || param.LoadEncrypted;
  const std::string password = encrypted ? kUserPassword : "";

  // An empty password is harmless for an unencrypted file, so the command is the same for all
  // cases. Exit code 0 is stricter than success alone, since qpdf returns 3 for mere warnings.
  const auto check = RunTool({"qpdf", "--check", "--password=" + password, output.string()});
  EXPECT_EQ(check.ExitCode, 0) << check.Output;

  const TSigned sig = Dissect(file);
  ASSERT_FALSE(sig.Der.empty());
  // Unencrypted entries leave /Contents its whole room.
  if (!encrypted) {
    EXPECT_EQ(sig.C, sig.B + kxSigContentsSpan);
  }
  // openssl takes the signature and the signed bytes as separate files.
  WriteFile(Dir / "sig.der", sig.Der);
  WriteFile(Dir / "data.bin", sig.Data);
  const std::string ca = Certificates().CA().string();
  if (std::string(param.SubFilter) == kxSigSubFilterDetached) {
    // A detached message does not contain what it signs, so the bytes are supplied with -content.
    // Without -binary openssl would convert line ends and the digest would no longer fit. -CAfile
    // makes the test CA the trusted root, and -purpose any lifts the default S/MIME check on the
    // certificate.
    const auto verify = RunTool({"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in",
                                 (Dir / "sig.der").string(), "-content", (Dir / "data.bin").string(), "-CAfile", ca,
                                 "-purpose", "any", "-out", "/dev/null"});
    EXPECT_EQ(verify.ExitCode, 0) << verify.Output;
    std::string tampered = sig.Data;
    // Flips the lowest bit of the middle byte. The length stays the same, so it is the digest
    // alone that no longer matches.
    tampered[tampered.size() / 2] ^= 1;
    WriteFile(Dir / "tampered.bin", tampered);
    const auto refuse = RunTool({"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in",
                                 (Dir / "sig.der").string(), "-content", (Dir / "tampered.bin").string(), "-CAfile",
                                 ca, "-purpose", "any", "-out", "/dev/null"});
    EXPECT_NE(refuse.ExitCode, 0) << "a changed byte must break the signature";
  } else {
    // The message carries the SHA-1 digest of the signed bytes as its content.
    const auto verify = RunTool({"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in",
                                 (Dir / "sig.der").string(), "-CAfile", ca, "-purpose", "any", "-out",
                                 (Dir / "content.bin").string()});
    // A fatal check, because content.bin, which openssl writes on success, is read right after it.
    ASSERT_EQ(verify.ExitCode, 0) << verify.Output;
    // In this form openssl proves only that the embedded digest was signed. The link to the file
    // is made here, by hashing the signed bytes again and comparing the result with that digest.
    const crypto::TSHA1Digest digest = crypto::SHA1(sig.Data);
    EXPECT_EQ(ReadFile(Dir / "content.bin"), std::string(digest.begin(), digest.end()));
    std::string tampered = sig.Data;
    tampered[tampered.size() / 2] ^= 1;
    // Shows that the comparison above can fail: one changed bit in the signed bytes no longer
    // gives the embedded digest.
    const crypto::TSHA1Digest other = crypto::SHA1(tampered);
    EXPECT_NE(ReadFile(Dir / "content.bin"), std::string(other.begin(), other.end()));
  }

  // A further check and not a condition for the test, so a machine without pdfsig still runs the
  // rest.
  if (testsupport::OracleAvailable("pdfsig")) {
    std::vector<std::string> args{"pdfsig"};
    if (encrypted) args.insert(args.end(), {"-upw", password});
    args.push_back(output.string());
    const auto report = RunTool(args);
    EXPECT_NE(report.Output.find("Signature is Valid"), std::string::npos) << report.Output;
    // pdfsig reports this only if the byte range reaches from the start to the end of the file,
    // leaving out just the signature value.
    EXPECT_NE(report.Output.find("Total document signed"), std::string::npos) << report.Output;
    EXPECT_NE(report.Output.find(param.SubFilter), std::string::npos) << report.Output;
  }

  // The entries the patch wrote read back as written, decrypted where the save encrypts.
  const fs::path plain = Dir / "plain.pdf";
  // QDF mode without object streams writes objects as plain, uncompressed text, which makes the
  // simple searches below possible in every case, encrypted or not.
  const auto decrypt = RunTool({"qpdf", "--decrypt", "--password=" + password, "--qdf", "--object-streams=disable",
                                output.string(), plain.string()});
  ASSERT_TRUE(decrypt.ExitCode == 0 || decrypt.ExitCode == 3) << decrypt.Output;
  const std::string text = ReadFile(plain);
  EXPECT_NE(text.find("/Reason (Approved \\(with an unbalanced \\) inside)"), std::string::npos);
  // The fraction .5 of the date value is half a day, hence 120000, and no time zone is appended.
  EXPECT_NE(text.find("/M (D:20230315120000)"), std::string::npos);
  EXPECT_NE(text.find("/Name (Test Signer)"), std::string::npos);
}

// No row combines an update with newly applied encryption: an update keeps the loaded bytes as
// they are, so those would stay unencrypted. The two rows for encrypted files therefore have None
// and true, and get their encryption from EncryptedInput.
INSTANTIATE_TEST_SUITE_P(
    Saves, PDSigning,
    ::testing::Values(TSignCase{"DetachedFull", kxSigSubFilterDetached, true, TEncryption::None, false},
                      TSignCase{"DetachedIncremental", kxSigSubFilterDetached, false, TEncryption::None, false},
                      TSignCase{"Sha1Full", kxSigSubFilterSha1, true, TEncryption::None, false},
                      TSignCase{"Sha1Incremental", kxSigSubFilterSha1, false, TEncryption::None, false},
                      TSignCase{"DetachedFullAES", kxSigSubFilterDetached, true, TEncryption::AES_128, false},
                      TSignCase{"DetachedFullRC4", kxSigSubFilterDetached, true, TEncryption::RC4_128, false},
                      TSignCase{"DetachedIncrementalEncryptedFile", kxSigSubFilterDetached, false, TEncryption::None,
                                true},
                      TSignCase{"DetachedFullEncryptedFile", kxSigSubFilterDetached, true, TEncryption::None, true}),
    [](const ::testing::TestParamInfo<TSignCase>& AInfo) { return std::string(AInfo.param.Name); });

// An update of a file whose cross-reference data is a stream: the signed update writes
// a cross-reference stream too.
TEST(PDSigningXRefStream, UpdateOfACrossReferenceStreamFileVerifies) {
  PD_REQUIRE_CERTIFICATES();
  PD_SKIP_WITHOUT_CORPUS();
  PD_SKIP_WITHOUT_TOOL("qpdf");
  const fs::path input = testsupport::CorpusDir() / "qpdf-tests" / "qpdf_qtest_qpdf_compress-objstm-xref.pdf";
  if (!fs::exists(input)) GTEST_SKIP() << "corpus file absent";
  testsupport::TempDir dir;
  const fs::path output = dir / "signed.pdf";
  {
    TkxPDBaseDoc doc;
    doc.LoadDocument(input.string(), "");
    AddSignatureField(doc);
    FillSignature(doc, kxSigSubFilterDetached, false, Certificates().Pfx(), kPfxPassword);
    doc.SaveDocument(output.string());
  }
  const std::string original = ReadFile(input);
  const std::string file = ReadFile(output);
  ASSERT_GT(file.size(), original.size());
  EXPECT_EQ(file.substr(0, original.size()), original);
  // The search starts where the appended part begins, as the word may occur in the loaded bytes. A
  // classic cross-reference table would need the trailer keyword; a cross-reference stream carries
  // those entries in its own dictionary.
  EXPECT_EQ(file.find("trailer", original.size()), std::string::npos);
  const auto check = RunTool({"qpdf", "--check", output.string()});
  EXPECT_EQ(check.ExitCode, 0) << check.Output;
  if (testsupport::OracleAvailable("pdfsig")) {
    const auto report = RunTool({"pdfsig", output.string()});
    EXPECT_NE(report.Output.find("Signature is Valid"), std::string::npos) << report.Output;
    EXPECT_NE(report.Output.find("Total document signed"), std::string::npos) << report.Output;
  }
}

// ---- Signing from outside, through the round-trip driver

struct TDriverSignCase {
  const char* Name;
  std::vector<std::string> Extra;  // further driver options
  bool Incremental;
  // Empty for an unencrypted output; the test then passes no password option to pdfsig.
  const char* Password;  // to read the output
};

class PDSigningDriver : public ::testing::TestWithParam<TDriverSignCase> {};

// Runs the signing through the command line of pdroundtrip instead of the classes. pdfsig is a
// requirement here and not an extra, because it is the only judge of the signature in this test.
TEST_P(PDSigningDriver, SignsTheSaveItWrites) {
  PD_REQUIRE_CERTIFICATES();
  PD_SKIP_WITHOUT_TOOL("pdfsig");
  if (roundtrip::DriverPath().empty()) GTEST_SKIP() << "pdroundtrip is not built";
  const TDriverSignCase& param = GetParam();
  testsupport::TempDir dir;
  const fs::path output = dir / "signed.pdf";
  // The order matters: the second run below replaces the output at index 2 and the certificate
  // password at index 6. Further options go at the end so that these positions hold.
  std::vector<std::string> args{SamplePdf().string(), param.Incremental ? "--incremental" : "--full",
                                output.string(), "--sign", Certificates().Pfx().string(), "--pfx-password",
                                kPfxPassword};
  args.insert(args.end(), param.Extra.begin(), param.Extra.end());
  const auto run = roundtrip::RunDriver(args);
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  if (param.Incremental) {
    const std::string original = ReadFile(SamplePdf());
    EXPECT_EQ(ReadFile(output).substr(0, original.size()), original);
  }
  std::vector<std::string> sig{"pdfsig"};
  // Tests the first character, so an empty password adds no option.
  if (*param.Password) sig.insert(sig.end(), {"-upw", param.Password});
  sig.push_back(output.string());
  const auto report = RunTool(sig);
  EXPECT_NE(report.Output.find("Signature is Valid"), std::string::npos) << report.Output;
  EXPECT_NE(report.Output.find("Total document signed"), std::string::npos) << report.Output;

  // A wrong certificate password fails the run and writes nothing.
  const fs::path refused = dir / "refused.pdf";
  // A copy of the arguments that just worked, with a new output path and a wrong password. The
  // password is thus the only cause left for the failure.
  std::vector<std::string> bad = args;
  bad[2] = refused.string();
  bad[6] = "wrong";
  EXPECT_EQ(roundtrip::RunDriver(bad).ExitCode, 2);
  EXPECT_FALSE(fs::exists(refused));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PDSigningDriver,
    ::testing::Values(TDriverSignCase{"Incremental", {}, true, ""},
                      TDriverSignCase{"VisibleFull", {"--visible"}, false, ""},
                      TDriverSignCase{"EncryptedFull",
                                      {"--visible", "--encrypt", "aes-128", "--user-password", kUserPassword,
                                       "--owner-password", kOwnerPassword},
                                      false, kUserPassword}),
    [](const ::testing::TestParamInfo<TDriverSignCase>& AInfo) { return std::string(AInfo.param.Name); });

// ---- Signing that cannot happen

struct TFailCase {
  // One reason for a refused signature. Each row departs from a working setup in a single point,
  // so the exception can be traced to that point.
  const char* Name;
  bool Placeholder;
  // A pointer to the member function and not a finished path, because the table is built when
  // tests are registered. Calling Certificates() there would run openssl even when none of these
  // tests is selected.
  fs::path (TCertificates::*Pfx)() const;  // null: a file that does not exist
  const char* Password;
  const char* SubFilter;
  // Empty keeps the reason that FillSignature sets.
  std::string Reason;
};

class PDSigningFailure : public ::testing::TestWithParam<TFailCase> {};

// Tries each failure four times: as a full and as an incremental save, to a new path and over an
// existing file. A failed save must neither create the first nor change the second.
TEST_P(PDSigningFailure, RaisesAndLeavesNoOutput) {
  PD_REQUIRE_CERTIFICATES();
  const TFailCase& param = GetParam();
  testsupport::TempDir dir;
  const fs::path fresh = dir / "fresh.pdf";
  const fs::path existing = dir / "existing.pdf";
  WriteFile(existing, "old bytes");
  for (bool visible : {true, false}) {
    for (const fs::path& target : {fresh, existing}) {
      // A new document for each attempt, so that nothing left from a failed save influences the
      // next one.
      TkxPDBaseDoc doc;
      doc.LoadDocument(SamplePdf().string(), "");
      if (param.Placeholder) AddSignatureField(doc);
      // No test writes missing.pfx, and the directory is new, so the path is sure not to exist.
      const fs::path pfx = param.Pfx ? (Certificates().*param.Pfx)() : dir / "missing.pfx";
      FillSignature(doc, param.SubFilter, visible, pfx, param.Password);
      if (!param.Reason.empty()) doc.GetSignature()->Reason = param.Reason;
      // The type matters: a general file or parse error reaching the caller would fail the test.
      EXPECT_THROW(doc.SaveDocument(target.string()), ExSigningError) << target;
    }
    EXPECT_FALSE(fs::exists(fresh)) << "a failed signing must leave no file";
    EXPECT_EQ(ReadFile(existing), "old bytes");
    // Only existing.pdf may be in the directory. A second regular file would be a left-over of the
    // failed save, under whatever name.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir.Path())) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u) << "no temporary file stays behind";
  }
}

// NoPrivateKey opens with the right password but contains just a certificate. SignatureTooLarge
// uses the certificate with the 8000-character comment, which the signature must embed. In
// EntriesTooLong the reason alone is as long as the whole run of blanks, so nothing is left for
// the other entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, PDSigningFailure,
    ::testing::Values(
        TFailCase{"NoPlaceholder", false, &TCertificates::Pfx, kPfxPassword, kxSigSubFilterDetached, ""},
        TFailCase{"MissingPfx", true, nullptr, kPfxPassword, kxSigSubFilterDetached, ""},
        TFailCase{"NotAPfx", true, &TCertificates::NotPfx, kPfxPassword, kxSigSubFilterDetached, ""},
        TFailCase{"WrongPassword", true, &TCertificates::Pfx, "wrong", kxSigSubFilterDetached, ""},
        TFailCase{"NoPrivateKey", true, &TCertificates::NoKeyPfx, kPfxPassword, kxSigSubFilterDetached, ""},
        TFailCase{"SignatureTooLarge", true, &TCertificates::BigPfx, kPfxPassword, kxSigSubFilterDetached, ""},
        TFailCase{"EntriesTooLong", true, &TCertificates::Pfx, kPfxPassword, kxSigSubFilterDetached,
                  std::string(kxSigPlaceholderBlanks, 'r')},
        TFailCase{"RspJoi0EwuSxsskv", true, &TCertificates::Pfx, kPfxPassword, "adbe.x509.rsa_sha1", ""}),
    [](const ::testing::TestParamInfo<TFailCase>& AInfo) { return std::string(AInfo.param.Name); });

// ---- Details of the patch

TEST(PDSigningPatch, TheLastPreparedFieldIsSignedAndEntriesAreLaidOutAsWritten) {
  PD_REQUIRE_CERTIFICATES();
  testsupport::TempDir dir;
  const fs::path output = dir / "two.pdf";
  {
    TkxPDBaseDoc doc;
    doc.LoadDocument(SamplePdf().string(), "");
    // Both fields get a placeholder, but one save makes one signature. The field prepared last
    // must receive it, and the placeholder of the other must be taken out again.
    AddSignatureField(doc, "First");
    AddSignatureField(doc, "Second");
    FillSignature(doc, kxSigSubFilterDetached, true, Certificates().Pfx(), kPfxPassword);
    // These two lines come after FillSignature because it would set both values again. A zero date
    // and an empty location stand for entries that must not be written at all.
    doc.GetSignature()->DateTime = 0;
    doc.GetSignature()->Location.clear();
    doc.SaveDocument(output.string());
  }
  const std::string file = ReadFile(output);
  // The blank after /M keeps longer names such as /MediaBox from matching.
  EXPECT_EQ(file.find("/M "), std::string::npos) << "no date, no /M";
  EXPECT_EQ(file.find("/Location"), std::string::npos);
  EXPECT_NE(file.find("/Reason (Approved \\(with an unbalanced \\) inside)"), std::string::npos);
  // One signature, and no placeholder of blanks left behind for the other field.
  EXPECT_EQ(file.find("/ByteRange"), file.rfind("/ByteRange"));
  EXPECT_EQ(file.find(std::string("/") + kxSigPlaceholderKey), std::string::npos);

  // Loads the result with the engine itself, since the text searches above cannot tell which of
  // the two fields holds the signature.
  TkxPDBaseDoc reread;
  reread.LoadDocument(output.string(), "");
  auto* fields = static_cast<TkxPDArray*>(AsDict(AsDict(reread.GetDocRoot())->LookUp("AcroForm"))->LookUp("Fields"));
  // Fatal, because both elements are accessed below.
  ASSERT_EQ(fields->GetLength(), 2);
  EXPECT_EQ(AsDict(fields->Get(0))->LookUp("V"), nullptr) << "the first field is an empty signature field again";
  TkxPDDictionary* second = AsDict(AsDict(fields->Get(1))->LookUp("V"));
  ASSERT_TRUE(second);
  // /ByteRange is present only in a filled-in signature, so this tells it from an empty
  // dictionary.
  EXPECT_NE(second->LookUp("ByteRange"), nullptr);
}

// The settings name the field to sign; a name that no field with a placeholder has
// refuses the save.
TEST(PDSigningPatch, TheSettingsNameTheFieldToSign) {
  PD_REQUIRE_CERTIFICATES();
  testsupport::TempDir dir;
  const fs::path output = dir / "named.pdf";
  {
    TkxPDBaseDoc doc;
    doc.LoadDocument(SamplePdf().string(), "");
    AddSignatureField(doc, "Only");
    FillSignature(doc, kxSigSubFilterDetached, false, Certificates().Pfx(), kPfxPassword);
    // Replaces the name after the field was prepared, so the document does have a placeholder, but
    // under another name. The save must not fall back to that one.
    doc.GetSignature()->FieldName = "Other";
    EXPECT_THROW(doc.SaveDocument(output.string()), ExSigningError) << "no field of that name";
  }
  EXPECT_FALSE(fs::exists(output));
  {
    TkxPDBaseDoc doc;
    doc.LoadDocument(SamplePdf().string(), "");
    AddSignatureField(doc, "Only");
    FillSignature(doc, kxSigSubFilterDetached, false, Certificates().Pfx(), kPfxPassword);
    // The test never sets the name, so it has to be there from preparing the field.
    EXPECT_EQ(doc.GetSignature()->FieldName, "Only");
    doc.SaveDocument(output.string());
  }
  if (testsupport::OracleAvailable("pdfsig")) {
    const auto report = RunTool({"pdfsig", output.string()});
    EXPECT_NE(report.Output.find("Field Name: Only"), std::string::npos) << report.Output;
    EXPECT_NE(report.Output.find("Signature is Valid"), std::string::npos) << report.Output;
  }
}

// Values count days from 30 December 1899, with the time as a fraction. 36526.999999 is 1 January
// 2000 plus 86399.91 seconds and must stay at 23:59:59 instead of rolling into the next day. In
// the fourth row the stored sum is only close to one second past midnight, and that second must
// not get lost. A negative value gives the same result as 0.
TEST(PDSigningPatch, DateTimeToPDDate) {
  const struct {
    double Value;
    const char* Text;
  } cases[] = {{45000.5, "D:20230315120000"},
               {0, "D:18991230000000"},
               {36526.999999, "D:20000101235959"},
               {2.0 + 1.0 / 86400, "D:19000101000001"},
               {-5, "D:18991230000000"}};
  for (const auto& c : cases) EXPECT_EQ(DateToPDFString(DateTimeToPDDate(c.Value)), c.Text) << c.Value;
}

TEST(PDSigningPatch, CertificateNameAndPasswordChecks) {
  PD_REQUIRE_CERTIFICATES();
  TkxPKCS7 pkcs7;
  const TkxCertContext cert = pkcs7.GetPFXCertWithPvtKey(Certificates().Pfx().string(), kPfxPassword);
  ASSERT_TRUE(cert);
  // The subject also has an organization, but only the common name is expected.
  EXPECT_EQ(pkcs7.GetCertificateName(*cert), "Lorvane Test Signer");
  // The file holds the CA's certificate as well. The issuer shows that the signer's certificate,
  // the one belonging to the private key, was picked.
  EXPECT_EQ(cert->GetIssuerName(), "Lorvane Test CA");
  // Written as try and catch instead of EXPECT_THROW because the message of the exception is
  // examined too.
  try {
    pkcs7.GetPFXCertWithPvtKey(Certificates().Pfx().string(), "not-the-password");
    FAIL() << "a wrong password must raise";
  } catch (const ExSigningError& e) {
    // The message never repeats the password.
    EXPECT_EQ(std::string(e.GetMessage()).find("not-the-password"), std::string::npos);
  }
}

}  // namespace
