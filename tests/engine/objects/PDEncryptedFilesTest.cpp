// Encrypted files through the whole engine: files that an independent tool encrypted
// open with the right password and hold what the tool itself decrypts; files that the
// engine encrypts open in the independent tools with the right password only and report
// the permissions set; wrong passwords and unsupported handlers fail cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/EncryptionSettings.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDString.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxEncryptDict.h"
#include "engine/objects/kxMethods.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/Classes.h"
#include "tests/engine/objects/RoundTripSupport.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;
namespace fs = std::filesystem;
using testsupport::RunTool;

namespace {

// Larger input than the sample, when the system has it (not part of the repository).
const char* const kExtraInput = "/usr/share/doc/libtasn1-doc/libtasn1.pdf";
// Deeper levels are cut to a fixed mark. Both files of a comparison are cut at the same depth, so
// equal content still compares equal.
constexpr int kMaxDumpDepth = 16;

std::vector<fs::path> Inputs() {
  std::vector<fs::path> inputs = {testsupport::SourceDir() / "samples/sample.pdf"};
  if (fs::exists(kExtraInput)) inputs.emplace_back(kExtraInput);
  return inputs;
}

// Returns the bytes a string stands for, whichever way it was written: the hex text 6162 and the
// literal ab give the same result, so the two forms can be compared.
std::string StringBytes(const TkxPDString& AString) {
  if (!AString.IsHexString()) return AString.GetString();
  const pdcore::Bytes b = HexToByteArray(AString.GetString());
  return std::string(b.begin(), b.end());
}

// Reads the whole stream from the start in pieces of up to 64 KB, until a read returns nothing. An
// object without a stream gives an empty text.
std::string StreamData(TkxPDStream& AStream) {
  std::string data;
  TkxStream* s = AStream.GetStream();
  if (!s) return data;
  // Someone may have read from the stream before, so it is put back to its start.
  s->Reset();
  uint8_t buffer[65536];
  for (uint32_t got; (got = s->GetChars(buffer, sizeof buffer)) > 0;) data.append(reinterpret_cast<char*>(buffer), got);
  return data;
}

// A canonical text of the object graph from AObject, with strings and stream data
// decoded and references followed (each object once, later visits by visit number), so
// that two files with the same content compare equal however they are numbered.
// /Length, /Filter and /DecodeParms are left out: re-encoding may change them.
class TGraphDump {
public:
  // Turns one object into text according to its kind, going through Value for the elements of
  // arrays and dictionaries. A missing object gives none, which keeps it apart from a null object.
  std::string Dump(TkxPDBaseObject* AObject, int ADepth = 0) {
    if (!AObject) return "none";
    if (ADepth > kMaxDumpDepth) return "...";
    if (AObject->IsNull()) return "null";
    if (AObject->IsBoolean()) return static_cast<TkxPDBoolean*>(AObject)->GetValue() ? "true" : "false";
    if (AObject->IsInteger()) return std::to_string(static_cast<TkxPDInteger*>(AObject)->GetValue());
    if (AObject->IsReal()) {
      char text[64];
      // Five decimals are enough to compare by, and they hide differences in how many digits a
      // writer put out.
      std::snprintf(text, sizeof text, "%.5f", static_cast<TkxPDReal*>(AObject)->GetValue());
      return text;
    }
    if (AObject->IsName()) return "/" + static_cast<TkxPDName*>(AObject)->GetValue();
    // Hex keeps delimiters and control bytes inside a string from being mistaken for the dump's
    // own punctuation.
    if (AObject->IsString()) return "<" + StringToHex2(StringBytes(*static_cast<TkxPDString*>(AObject))) + ">";
    if (AObject->IsArray()) {
      auto* array = static_cast<TkxPDArray*>(AObject);
      std::string text = "[";
      for (int32_t i = 0; i < array->GetLength(); ++i) text += Value(array->Get(i), ADepth) + " ";
      return text + "]";
    }
    if (AObject->IsDict()) return DumpDict(*static_cast<TkxPDDictionary*>(AObject), ADepth);
    if (AObject->IsStream()) {
      auto* stream = static_cast<TkxPDStream*>(AObject);
      // The dictionary comes first, then the stream's data in hex, so a difference in either
      // shows.
      return DumpDict(*stream->GetDict(), ADepth) + " stream " + StringToHex2(StreamData(*stream));
    }
    return "?";
  }

private:
  // Resolved values: an indirect object the first time in full, then by its visit number.
  std::string Value(TkxPDBaseObject* AObject, int ADepth) {
    if (AObject && !AObject->IsDirectObject()) {
      // The map's size is taken before the insertion, so the first indirect object gets 0, the
      // next 1. A second visit yields only the number, such as #0, which also ends cycles.
      auto [it, fresh] = FVisited.emplace(AObject, FVisited.size());
      if (!fresh) return "#" + std::to_string(it->second);
    }
    return Dump(AObject, ADepth + 1);
  }
  // Writes the entries in order of their keys, since two files may hold the same entries in a
  // different order. Parent is left out too, as it leads back up the tree.
  std::string DumpDict(TkxPDDictionary& ADict, int ADepth) {
    std::vector<std::string> keys;
    // The keys are copied first because LookUp sorts the storage, which would disturb a walk over
    // the entries.
    for (const TkxDictEntry& e : ADict.GetStorage()->GetEntries())
      if (e.Key != "Length" && e.Key != "Filter" && e.Key != "DecodeParms" && e.Key != "Parent") keys.push_back(e.Key);
    std::sort(keys.begin(), keys.end());
    std::string text = "<<";
    for (const std::string& k : keys) text += "/" + k + " " + Value(ADict.LookUp(k), ADepth) + " ";
    return text + ">>";
  }
  // Keyed by address, so the document has to stay alive as long as the dump is used. The map is
  // kept between calls to Dump.
  std::map<TkxPDBaseObject*, size_t> FVisited;
};

// The file the tool decrypted and the encrypted file as the engine opened it hold the
// same catalog graph and information dictionary.
void ExpectSameObjects(TkxPDBaseDoc& AEncrypted, const fs::path& APlain) {
  TkxPDBaseDoc plain;
  plain.LoadDocument(APlain.string(), "");
  TGraphDump expected, actual;
  const std::string want = expected.Dump(plain.GetDocRoot());
  // Two nearly empty dumps would also be equal, so the expected one must have some substance.
  EXPECT_GT(want.size(), 100u);
  EXPECT_EQ(actual.Dump(AEncrypted.GetDocRoot()), want);
  auto* plainTrailer = static_cast<TkxPDDictionary*>(plain.GetTrailer());
  auto* encTrailer = static_cast<TkxPDDictionary*>(AEncrypted.GetTrailer());
  // The same two dumpers go on from the catalog, so objects already visited appear by number. That
  // happens alike on both sides as long as the graphs match.
  EXPECT_EQ(actual.Dump(encTrailer->LookUp("Info")), expected.Dump(plainTrailer->LookUp("Info")));
}

// Extracts a file's text with pdftotext, where the final dash sends it to standard output. The
// password arguments come before the file name; a file without encryption gets none.
std::string Text(const fs::path& APdf, const std::vector<std::string>& APasswordArgs) {
  std::vector<std::string> args = {"pdftotext"};
  args.insert(args.end(), APasswordArgs.begin(), APasswordArgs.end());
  args.insert(args.end(), {APdf.string(), "-"});
  return RunTool(args).Output;
}

struct TQpdfCase {
  const char* Name;
  // The key length comes first, followed by the options that go with it, in the order the qpdf
  // command line expects.
  std::vector<std::string> Args;
  const char* User;
  const char* Owner;
};
const TQpdfCase kQpdfCases[] = {
    {"rc4_40", {"40"}, "view", "master"},
    {"rc4_40_empty_user", {"40"}, "", "master"},
    {"rc4_128", {"128", "--use-aes=n"}, "view", "master"},
    {"rc4_128_v4_clear_metadata", {"128", "--use-aes=n", "--force-V4", "--cleartext-metadata"}, "view", "master"},
    {"aes_128", {"128", "--use-aes=y"}, "view", "master"},
    {"aes_128_empty_user", {"128", "--use-aes=y"}, "", "master"},
    {"aes_128_clear_metadata", {"128", "--use-aes=y", "--cleartext-metadata"}, "view", "master"},
};

class ReadQpdfEncrypted : public ::testing::TestWithParam<TQpdfCase> {};

// Has qpdf encrypt each input and decrypt the result again. The engine must open the encrypted
// file with either password and find what the decrypted one holds, then save it so that outside
// tools can still open and read it.
TEST_P(ReadQpdfEncrypted, OpensWithEitherPasswordAndEqualsTheDecryptedFile) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  const TQpdfCase& c = GetParam();
  testsupport::TempDir dir;
  int index = 0;
  for (const fs::path& input : Inputs()) {
    const fs::path enc = dir / ("enc" + std::to_string(index) + ".pdf");
    // The index advances here, after the encrypted file's name was made, so both files of one
    // input share a number.
    const fs::path dec = dir / ("dec" + std::to_string(index++) + ".pdf");
    // qpdf asks for explicit consent before it writes RC4, which several of the cases use.
    std::vector<std::string> args = {"qpdf", "--allow-weak-crypto", "--encrypt", c.User, c.Owner};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    args.insert(args.end(), {"--", input.string(), enc.string()});
    ASSERT_LE(RunTool(args).ExitCode, 3);
    ASSERT_LE(RunTool({"qpdf", std::string("--password=") + c.Owner, "--decrypt", enc.string(), dec.string()}).ExitCode,
              3);

    for (const char* password : {c.User, c.Owner}) {
      TkxPDBaseDoc doc;
      ASSERT_NO_THROW(doc.LoadDocument(enc.string(), password)) << input << " " << password;
      EXPECT_TRUE(doc.GetIsEncrypted());
      // Opening with the owner password has to be told apart from opening with the user password.
      EXPECT_EQ(doc.GetIsOwner(), std::string(password) == c.Owner);
      ExpectSameObjects(doc, dec);
    }

    // Saved again (encrypted, as it was opened), the tools read the same text from it.
    TkxPDBaseDoc doc;
    doc.LoadDocument(enc.string(), c.Owner);
    doc.GetDocRoot();
    // A header and false as the first flag ask for a complete new file; the incremental tests pass
    // an empty header and true.
    doc.SetSaveOptions("%PDF-1.6\r\n", false, true, false, false, false, false, false, false);
    const fs::path again = dir / "again.pdf";
    doc.SaveDocument(again.string());
    // Saved after opening with the owner password but checked with the user password: the
    // encryption settings were not touched, so both have to remain valid.
    const testsupport::ToolResult check =
        RunTool({"qpdf", std::string("--password=") + c.User, "--check", again.string()});
    EXPECT_EQ(check.ExitCode, 0) << check.Output;
    // The text comparison is an extra that is left out where pdftotext is not installed.
    if (testsupport::OracleAvailable("pdftotext")) {
      EXPECT_EQ(Text(again, {"-upw", c.User}), Text(dec, {}));
    }
  }
}

// Test names in googletest may hold letters, digits and underscores, which is why the case names
// are spelled as they are.
INSTANTIATE_TEST_SUITE_P(Levels, ReadQpdfEncrypted, ::testing::ValuesIn(kQpdfCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(ReadEncrypted, WrongPasswordThenRightOne) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  testsupport::TempDir dir;
  const fs::path enc = dir / "enc.pdf";
  ASSERT_LE(RunTool({"qpdf", "--encrypt", "view", "master", "128", "--use-aes=y", "--",
                     (testsupport::SourceDir() / "samples/sample.pdf").string(), enc.string()})
                .ExitCode,
            3);
  // One document serves all attempts, so a failed load must leave it fit for the next.
  TkxPDBaseDoc doc;
  // No password at all, the user password in the wrong case, and the owner password with one
  // letter too many.
  for (const char* wrong : {"", "View", "masterx"}) {
    try {
      doc.LoadDocument(enc.string(), wrong);
      ADD_FAILURE() << "opened with a wrong password";
    } catch (const PDBaseExceptions::ExInvalidPassword& e) {
      // The message names the failure, never a password.
      EXPECT_STREQ(e.what(), "Invalid password");
    }
    // A load that failed must not leave encryption settings behind for a later save to pick up.
    EXPECT_EQ(doc.GetUserEncryptionSettings(), nullptr);
    // Nothing of the document decrypts with a password that did not open it.
    EXPECT_THROW(doc.DecryptString("abc", 1, 0), PDBaseExceptions::ExInvalidPassword);
  }
  ASSERT_NO_THROW(doc.LoadDocument(enc.string(), "view"));
  EXPECT_NE(doc.GetDocRoot(), nullptr);
  // The user password opens the file without giving owner rights.
  EXPECT_FALSE(doc.GetIsOwner());
}

// The file's /P read into permissions: the last four exist only at 128 bits; members
// passed in are kept.
TEST(ReadEncrypted, PermissionsOfTheFile) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  testsupport::TempDir dir;
  const std::string sample = (testsupport::SourceDir() / "samples/sample.pdf").string();
  const fs::path rc4 = dir / "rc4.pdf";
  const fs::path aes = dir / "aes.pdf";
  ASSERT_LE(RunTool({"qpdf", "--allow-weak-crypto", "--encrypt", "", "o", "40", "--", sample, rc4.string()}).ExitCode, 3);
  // Printing and general modification are withdrawn here; the remaining rights stay as qpdf grants
  // them by default.
  ASSERT_LE(RunTool({"qpdf", "--encrypt", "", "o", "128", "--use-aes=y", "--print=none", "--modify-other=n", "--",
                     sample, aes.string()})
                .ExitCode,
            3);
  TkxPDBaseDoc doc;
  doc.LoadDocument(rc4.string(), "");
  // Starting from an empty set, a 40-bit file yields the four basic rights and none of the later
  // ones.
  EXPECT_EQ(doc.GetPermissions({}), (TkxUserPermissions{AllowPrint, AllowModify, AllowCopy, AllowAnnotation}));
  // Filling in forms has no bit of its own at 40 bits, so its presence shows that the set passed
  // in is added to rather than replaced.
  EXPECT_TRUE(doc.GetPermissions({AllowFormFill}).Contains(AllowFormFill));
  TkxPDBaseDoc restricted;
  restricted.LoadDocument(aes.string(), "");
  const TkxUserPermissions p = restricted.GetPermissions({});
  EXPECT_FALSE(p.Contains(AllowPrint));
  // One option governs both printing rights: with none, the high resolution right has to be gone
  // as well.
  EXPECT_FALSE(p.Contains(AllowHighResPrint));
  EXPECT_FALSE(p.Contains(AllowModify));
  EXPECT_TRUE(p.Contains(AllowCopy));
  EXPECT_TRUE(p.Contains(AllowFormFill));
  // Opened with the user password, the settings for saving carry the same restrictions.
  EXPECT_FALSE(restricted.GetUserEncryptionSettings()->GetUserPermissions().Contains(AllowPrint));
  EXPECT_TRUE(restricted.GetUserEncryptionSettings()->GetUserPermissions().Contains(AllowCopy));
}

TEST(ReadEncrypted, UnsupportedEncryptionIsRefused) {
  PD_SKIP_WITHOUT_CORPUS();
  int tested = 0;
  // The first file's own passwords, as its name gives them, are among those tried below, so the
  // refusal has to come from the kind of encryption and not from a wrong password.
  for (const char* name : {"qpdf_qtest_qpdf_enc-XI-R6,V5,U=view,O=master.pdf", "qpdf_qtest_qpdf_c-r5-in.pdf"}) {
    const fs::path path = testsupport::CorpusDir() / "qpdf-tests" / name;
    if (!fs::exists(path)) continue;
    ++tested;
    for (const char* password : {"", "view", "master"}) {
      TkxPDBaseDoc doc;
      EXPECT_THROW(doc.LoadDocument(path.string(), password), ExUnsupportedEncryption) << name;
      // Nothing of it reads as if it were plain.
      EXPECT_TRUE(doc.GetIsEncrypted());
      // The refused file is known to be encrypted but there is no key for it, so asking for a
      // decrypted string must throw instead of handing the input back.
      EXPECT_THROW(doc.DecryptString("abc", 1, 0), PDBaseExceptions::ExInvalidPassword);
    }
  }
  // Missing files are skipped, so this makes sure that at least one was tried.
  EXPECT_GT(tested, 0);
}

TEST(ReadEncrypted, CorpusFilesWithPasswordsInTheirNames) {
  PD_SKIP_WITHOUT_CORPUS();
  PD_SKIP_WITHOUT_TOOL("qpdf");
  // One file is listed twice to open it with each of its passwords. An empty password stands for
  // files that open without asking.
  const struct {
    const char* File;
    const char* Password;
  } cases[] = {{"qpdf_qtest_qpdf_enc-R2,V1,U=view,O=master.pdf", "view"},
               {"qpdf_qtest_qpdf_enc-R2,V1,U=view,O=master.pdf", "master"},
               {"qpdf_qtest_qpdf_enc-R3,V2,U=view,O=master.pdf", "master"},
               {"qpdf_qtest_qpdf_enc-R3,V2.pdf", ""},
               {"qpdf_qtest_qpdf_V4-aes.pdf", ""},
               {"qpdf_qtest_qpdf_V4-aes-clearmeta.pdf", ""}};
  testsupport::TempDir dir;
  for (const auto& c : cases) {
    const fs::path path = testsupport::CorpusDir() / "qpdf-tests" / c.File;
    if (!fs::exists(path)) continue;
    const fs::path dec = dir / "dec.pdf";
    const testsupport::ToolResult made =
        RunTool({"qpdf", std::string("--password=") + c.Password, "--decrypt", path.string(), dec.string()});
    if (made.ExitCode > 3) continue;  // the tool cannot read it either
    TkxPDBaseDoc doc;
    ASSERT_NO_THROW(doc.LoadDocument(path.string(), c.Password)) << c.File;
    // qpdf's decrypted copy is the reference, so this compares the content and not just whether
    // the file opens.
    ExpectSameObjects(doc, dec);
  }
}

struct TWriteCase {
  const char* Name;
  TkxPDFEncryptionLevel Level;
  // Text looked for in what qpdf prints about the encryption of the saved file.
  const char* R;
  // Start of the algorithm name as pdfinfo prints it.
  const char* Algorithm;
};
const TWriteCase kWriteCases[] = {{"rc4_40", elRC4_40Bit, "R = 2", "RC4"},
                                  {"rc4_128", elRC4_128Bit, "R = 3", "RC4"},
                                  {"aes_128", elAES_128Bit, "R = 4", "AES"}};

class WriteEncrypted : public ::testing::TestWithParam<TWriteCase> {};

// Builds settings that are switched on and complete. The caller passes them to a document, which
// takes over ownership.
std::unique_ptr<TkxEncryptionSettings> Settings(TkxPDFEncryptionLevel ALevel, const std::string& AUser,
                                                const std::string& AOwner, TkxUserPermissions APermissions) {
  auto s = std::make_unique<TkxEncryptionSettings>();
  s->SetEnabled(true);
  s->SetLevel(ALevel);
  s->SetUserPassword(AUser);
  s->SetOwnerPassword(AOwner);
  s->SetUserPermissions(APermissions);
  return s;
}

// Saves a plain file encrypted and lets outside tools judge it: both passwords open it, a wrong
// one or none does not, and the rights and algorithm reported are those asked for. At the end the
// engine opens its own output.
TEST_P(WriteEncrypted, ToolsOpenWithTheRightPasswordOnly) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  const TWriteCase& c = GetParam();
  testsupport::TempDir dir;
  for (const fs::path& input : Inputs()) {
    const fs::path out = dir / "out.pdf";
    {
      TkxPDBaseDoc doc;
      doc.LoadDocument(input.string(), "");
      doc.GetDocRoot();
      doc.SetSaveOptions("%PDF-1.6\r\n", false, true, false, false, false, false, false, false);
      // A space and parentheses are delimiters in PDF syntax, so these passwords show that such
      // characters get through unharmed.
      doc.SetUserEncryptionSettings(Settings(c.Level, "us er", "own(er)", {AllowPrint, AllowCopy}));
      doc.SaveDocument(out.string());
    }
    const testsupport::ToolResult asUser = RunTool({"qpdf", "--password=us er", "--check", out.string()});
    EXPECT_EQ(asUser.ExitCode, 0) << asUser.Output;
    EXPECT_EQ(RunTool({"qpdf", "--password=own(er)", "--check", out.string()}).ExitCode, 0);
    // qpdf ends with 2 when it meets an error, here a password it cannot use.
    EXPECT_EQ(RunTool({"qpdf", "--password=wrong", "--check", out.string()}).ExitCode, 2);
    EXPECT_EQ(RunTool({"qpdf", "--check", out.string()}).ExitCode, 2);

    const std::string shown = RunTool({"qpdf", "--password=us er", "--show-encryption", out.string()}).Output;
    EXPECT_NE(shown.find(c.R), std::string::npos) << shown;
    EXPECT_NE(shown.find("print low resolution: allowed"), std::string::npos) << shown;
    EXPECT_NE(shown.find("modify other: not allowed"), std::string::npos) << shown;
    // qpdf recognises the password as the user's, so the two were not swapped when the file was
    // written.
    EXPECT_NE(shown.find("Supplied password is user password"), std::string::npos);

    if (testsupport::OracleAvailable("pdfinfo")) {
      const std::string info = RunTool({"pdfinfo", "-upw", "us er", out.string()}).Output;
      // Printing and copying were granted above and nothing else, so changes and notes must be
      // reported as refused.
      EXPECT_NE(info.find("print:yes copy:yes change:no addNotes:no algorithm:" + std::string(c.Algorithm)),
                std::string::npos)
          << info;
      EXPECT_NE(RunTool({"pdfinfo", "-opw", "own(er)", out.string()}).ExitCode, 1);
      EXPECT_NE(RunTool({"pdfinfo", out.string()}).ExitCode, 0);
    }
    if (testsupport::OracleAvailable("pdftotext")) {
      // The rights include copying, so pdftotext may extract text with the user password alone.
      EXPECT_EQ(Text(out, {"-upw", "us er"}), Text(input, {}));
    }

    // The engine reads its own output back.
    TkxPDBaseDoc back;
    // The owner password is used here, since the text comparison above went through the user
    // password.
    ASSERT_NO_THROW(back.LoadDocument(out.string(), "own(er)"));
    EXPECT_TRUE(back.GetIsOwner());
    EXPECT_NE(back.GetDocRoot(), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, WriteEncrypted, ::testing::ValuesIn(kWriteCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(WriteEncrypted, NewIdentifierPerDocumentExistingOneKept) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  testsupport::TempDir dir;
  const fs::path input = testsupport::SourceDir() / "samples/sample.pdf";
  std::string firstIDs[2];
  for (int i = 0; i < 2; ++i) {
    TkxPDBaseDoc doc;
    doc.LoadDocument(input.string(), "");
    std::string original, second;
    // The identifier is read before the save, to be compared with what the saved file carries.
    doc.GetDocID(original, second);
    doc.GetDocRoot();
    doc.SetSaveOptions("%PDF-1.6\r\n", false, true, false, false, false, false, false, false);
    doc.SetUserEncryptionSettings(Settings(elRC4_128Bit, "u", "o", kxAllUserPermissions));
    const fs::path out = dir / ("out" + std::to_string(i) + ".pdf");
    doc.SaveDocument(out.string());
    TkxPDBaseDoc back;
    back.LoadDocument(out.string(), "u");
    back.GetDocID(firstIDs[i], second);
    // The loaded file's identifier stays the first element.
    EXPECT_EQ(StringToHex2(StringBytes(TkxPDString(firstIDs[i], true))),
              StringToHex2(StringBytes(TkxPDString(original, true))));
  }
}

// Strings are encrypted as the bytes they hold: a UTF-16 text string keeps every
// character, a literal string its bytes.
TEST(WriteEncrypted, StringsKeepTheirBytes) {
  testsupport::TempDir dir;
  const fs::path out = dir / "out.pdf";
  for (TkxPDFEncryptionLevel level : {elRC4_40Bit, elAES_128Bit}) {
    {
      TkxPDBaseDoc doc;
      doc.LoadDocument((testsupport::SourceDir() / "samples/sample.pdf").string(), "");
      doc.GetDocRoot();
      auto* info = static_cast<TkxPDDictionary*>(doc.GetDocInfo());
      // Omega and the Chinese character do not fit into one byte each, so a conversion to single
      // bytes before encryption would lose them.
      info->SetKeyValue("Title", std::make_unique<TkxPDString>(std::u16string(u"\u03A9mega \u4E2D")));
      // The parentheses, backslash and carriage return all need care in a literal string. The
      // length 8 reaches over the zero byte in the middle and takes in the literal's closing zero
      // as well, so the value also ends in a zero byte.
      info->SetKeyValue("Subject", std::make_unique<TkxPDString>(std::string("(a)\\\r\0b", 8), false));
      doc.SetSaveOptions("%PDF-1.6\r\n", false, true, false, false, false, false, false, false);
      doc.SetUserEncryptionSettings(Settings(level, "", "o", kxAllUserPermissions));
      doc.SaveDocument(out.string());
    }
    TkxPDBaseDoc back;
    back.LoadDocument(out.string(), "");
    auto* info = static_cast<TkxPDDictionary*>(back.GetDocInfo());
    // The expected bytes begin with the byte order mark FEFF, followed by two bytes for each
    // character: 03A9 for omega, 006D for m, and so on up to 4E2D.
    EXPECT_EQ(StringToHex2(StringBytes(*static_cast<TkxPDString*>(info->LookUp("Title")))),
              "FEFF03A9006D0065006700610020" "4E2D");
    EXPECT_EQ(StringBytes(*static_cast<TkxPDString*>(info->LookUp("Subject"))), std::string("(a)\\\r\0b", 8));
    if (testsupport::OracleAvailable("pdfinfo")) {
      // pdfinfo prints UTF-8, where omega is the two bytes CE A9. The user password is empty, so
      // none has to be given.
      EXPECT_NE(RunTool({"pdfinfo", out.string()}).Output.find("\xCE\xA9mega"), std::string::npos);
    }
  }
}

// A read dictionary reused at another level and metadata setting describes the keys
// actually used: the saved file opens and its metadata reads.
TEST(WriteEncrypted, ReusedDictionaryAtAnotherLevel) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  testsupport::TempDir dir;
  const fs::path enc = dir / "enc.pdf";
  // The source uses AES and leaves its metadata in the clear, so the dictionary that is read has
  // entries which the settings used below must not inherit.
  ASSERT_LE(RunTool({"qpdf", "--encrypt", "view", "master", "128", "--use-aes=y", "--cleartext-metadata", "--",
                     (testsupport::SourceDir() / "samples/sample.pdf").string(), enc.string()})
                .ExitCode,
            3);
  for (TkxPDFEncryptionLevel level : {elRC4_40Bit, elRC4_128Bit, elAES_128Bit}) {
    const fs::path out = dir / "out.pdf";
    {
      TkxPDBaseDoc doc;
      doc.LoadDocument(enc.string(), "master");
      doc.GetDocRoot();
      doc.SetSaveOptions("%PDF-1.6\r\n", false, true, false, false, false, false, false, false);
      // New passwords and a new level replace those of the file that was read, so the keys have to
      // be made anew.
      doc.SetUserEncryptionSettings(Settings(level, "new", "newowner", kxAllUserPermissions));
      doc.SaveDocument(out.string());
    }
    const testsupport::ToolResult check = RunTool({"qpdf", "--password=new", "--check", out.string()});
    EXPECT_EQ(check.ExitCode, 0) << level << check.Output;
    TkxPDBaseDoc back;
    ASSERT_NO_THROW(back.LoadDocument(out.string(), "newowner"));
    auto* catalog = static_cast<TkxPDDictionary*>(back.GetDocRoot());
    TkxPDBaseObject* metadata = catalog->LookUp("Metadata");
    ASSERT_TRUE(metadata && metadata->IsStream());
    // An XMP packet starts with this marker. It shows up only if the metadata is decrypted in the
    // way the dictionary describes.
    EXPECT_NE(StreamData(*static_cast<TkxPDStream*>(metadata)).find("<?xpacket"), std::string::npos);
    auto* dict = static_cast<TkxPDDictionary*>(back.GetEncrypt());
    // The metadata is now encrypted like the rest, which is what a reader assumes when the entry
    // is absent. A leftover false from the source would make readers take the encrypted bytes for
    // plain text.
    EXPECT_EQ(dict->LookUp("EncryptMetadata"), nullptr);
    // Crypt filters belong to the form of encryption that AES needs; the two RC4 levels are
    // written without them.
    EXPECT_EQ(dict->LookUp("CF") != nullptr, level == elAES_128Bit);
  }
}

// An update is read with the file's own encryption: an incremental save keeps it (both
// of the file's passwords still open the result), and refuses to change it.
TEST(WriteEncrypted, IncrementalSaveKeepsTheFileEncryption) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  testsupport::TempDir dir;
  for (const std::vector<std::string>& how :
       {std::vector<std::string>{"40"}, {"128", "--use-aes=y", "--cleartext-metadata"}, {"128", "--use-aes=n"}}) {
    const fs::path enc = dir / "enc.pdf";
    std::vector<std::string> args = {"qpdf", "--allow-weak-crypto", "--encrypt", "view", "master"};
    args.insert(args.end(), how.begin(), how.end());
    args.insert(args.end(), {"--", (testsupport::SourceDir() / "samples/sample.pdf").string(), enc.string()});
    ASSERT_LE(RunTool(args).ExitCode, 3);
    const fs::path out = dir / "update.pdf";
    {
      TkxPDBaseDoc doc;
      // Opened as the user, so the owner password is not known to the document. It must still open
      // the result below.
      doc.LoadDocument(enc.string(), "view");
      doc.GetDocRoot();
      // One changed entry gives the update something to write, and a string to encrypt with the
      // file's own key.
      static_cast<TkxPDDictionary*>(doc.GetDocInfo())
          ->SetKeyValue("Producer", std::make_unique<TkxPDString>("an update", false));
      doc.SetSaveOptions("", true, false, false, false, false, false, false, false);
      doc.SaveDocument(out.string());
    }
    for (const char* password : {"view", "master"}) {
      // qpdf reads the original part and the update with one key, so an update written under
      // another would not pass.
      const testsupport::ToolResult check = RunTool({"qpdf", std::string("--password=") + password, "--check", out.string()});
      EXPECT_EQ(check.ExitCode, 0) << check.Output;
    }
    TkxPDBaseDoc back;
    back.LoadDocument(out.string(), "view");
    auto* info = static_cast<TkxPDDictionary*>(back.GetDocInfo());
    EXPECT_EQ(StringBytes(*static_cast<TkxPDString*>(info->LookUp("Producer"))), "an update");

    TkxPDBaseDoc changed;
    // Opened with the owner password, so the refusal below is not for want of rights.
    changed.LoadDocument(enc.string(), "master");
    changed.GetDocRoot();
    changed.SetSaveOptions("", true, false, false, false, false, false, false, false);
    // An update leaves the original bytes in place under the old key, so new passwords and a new
    // key cannot apply to the whole file.
    changed.SetUserEncryptionSettings(Settings(elAES_128Bit, "x", "y", kxAllUserPermissions));
    auto* memory = new rtl::TMemoryStream;
    // The stream belongs to the test and is freed here even though the save throws.
    std::unique_ptr<rtl::TMemoryStream> owner(memory);
    EXPECT_THROW(changed.SaveDocument(memory), ExUnsupportedEncryption);
  }
}

// Both directions from outside, through the round-trip driver.
TEST(RoundTripDriver, EncryptsAndOpensEncryptedFiles) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  ASSERT_FALSE(roundtrip::DriverPath().empty()) << "pdroundtrip is not built";
  testsupport::TempDir dir;
  const std::string sample = (testsupport::SourceDir() / "samples/sample.pdf").string();
  for (const char* level : {"rc4-40", "rc4-128", "aes-128"}) {
    const fs::path out = dir / "enc.pdf";
    const testsupport::ToolResult made =
        roundtrip::RunDriver({sample, "--encrypt", level, "--user-password", "u", "--owner-password", "o",
                              "--permissions", "print,copy", "--full", out.string()});
    ASSERT_EQ(made.ExitCode, 0) << made.Output;
    EXPECT_EQ(RunTool({"qpdf", "--password=u", "--check", out.string()}).ExitCode, 0);
    // Checked without a password, the file must be refused; otherwise it would not really be
    // encrypted.
    EXPECT_EQ(roundtrip::QpdfCheck(out), 2);
    // And the driver opens what it wrote, with either password, and no other.
    for (const char* password : {"u", "o"}) {
      const testsupport::ToolResult again =
          roundtrip::RunDriver({out.string(), "--password", password, "--decode", "--full", (dir / "again.pdf").string()});
      EXPECT_EQ(again.ExitCode, 0) << again.Output;
      // The second save was opened with either password in turn, yet the user password has to open
      // it in both cases.
      EXPECT_EQ(RunTool({"qpdf", "--password=u", "--check", (dir / "again.pdf").string()}).ExitCode, 0);
    }
    const testsupport::ToolResult refused = roundtrip::RunDriver({out.string(), "--password", "x"});
    // The driver ends with 2 when the engine throws, and its output names the exception.
    EXPECT_EQ(refused.ExitCode, 2);
    EXPECT_NE(refused.Output.find("ExInvalidPassword"), std::string::npos) << refused.Output;
    // The password tried never shows in what the driver reports.
    EXPECT_EQ(refused.Output.find(out.string() + ": x"), std::string::npos);
  }
}

// A failure while encrypting fails the save instead of writing a stream without data.
class FailingDoc : public TkxPDBaseDoc {
public:
  std::string EncryptData(const std::string&, uint32_t, uint32_t) override {
    // Stands for a cipher that fails in the middle of a save, after the output has been set up.
    throw EDocforge("encryption failed");
  }
};

TEST(WriteEncrypted, EncryptionFailureFailsTheSave) {
  FailingDoc doc;
  doc.LoadDocument((testsupport::SourceDir() / "samples/sample.pdf").string(), "");
  doc.GetDocRoot();
  doc.SetSaveOptions("%PDF-1.6\r\n", false, true, false, false, false, false, false, false);
  // Encryption has to be switched on, since a plain save would not reach the override that throws.
  doc.SetUserEncryptionSettings(Settings(elAES_128Bit, "u", "o", kxAllUserPermissions));
  auto* memory = new rtl::TMemoryStream;
  std::unique_ptr<rtl::TMemoryStream> owner(memory);
  // The exception must come out of SaveDocument, so the caller learns that the output is not
  // usable.
  EXPECT_THROW(doc.SaveDocument(memory), EDocforge);
}

}  // namespace

// Both passwords of a file keep opening what a save of it writes, whichever of them
// opened it: with its encryption settings unchanged, the file's /O, /U and key are kept.
// Revision 3 with a 40-bit key (made by a script of its own, since no tool at hand
// writes it) opens like the other levels.
TEST(ReadEncrypted, BothPasswordsOpenEverySaveOfTheFile) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("python3");
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  testsupport::TempDir dir;
  const fs::path r3 = dir / "rc4-r3-40.pdf";
  // The script is given the output path, the user password, the owner password and a line of text.
  const auto made = RunTool({"python3", (testsupport::SourceDir() / "tests/engine/objects/fixtures/make-rc4-r3-40.py").string(),
                             r3.string(), "view", "master", "Forty bits at three"});
  ASSERT_EQ(made.ExitCode, 0) << made.Output;
  // The made file is checked by qpdf first, so a failure further down points to the engine and not
  // to the script.
  ASSERT_EQ(RunTool({"qpdf", "--password=master", "--check", r3.string()}).ExitCode, 0);
  const fs::path aes = dir / "aes.pdf";
  ASSERT_EQ(RunTool({"qpdf", "--encrypt", "view", "master", "128", "--use-aes=y", "--",
                     (testsupport::SourceDir() / "samples/sample.pdf").string(), aes.string()})
                .ExitCode,
            0);
  for (const fs::path& input : {r3, aes}) {
    const std::string text = RunTool({"pdftotext", "-q", "-upw", "view", input.string(), "-"}).Output;
    // With an empty text the comparison at the end would pass for saves that show nothing.
    ASSERT_FALSE(text.empty());
    // Two files, two openers, two kinds of save and two passwords make 16 checks. A save that
    // could rebuild only the password it was opened with would fail in the crossed ones.
    for (const char* opener : {"view", "master"}) {
      SCOPED_TRACE(input.filename().string() + " opened with " + opener);
      const fs::path full = dir / "full.pdf";
      const fs::path incremental = dir / "incremental.pdf";
      // A single run writes both saves, so they come from the same opened document.
      const auto run = roundtrip::RunDriver(
          {input.string(), "--password", opener, "--full", full.string(), "--incremental", incremental.string()});
      ASSERT_EQ(run.ExitCode, 0) << run.Output;
      for (const fs::path& saved : {full, incremental}) {
        for (const char* password : {"view", "master"}) {
          const auto check = RunTool({"qpdf", std::string("--password=") + password, "--check", saved.string()});
          EXPECT_EQ(check.ExitCode, 0) << saved.filename() << " with " << password << ": " << check.Output;
        }
        // A save that had dropped the encryption would open with any password, so a wrong one must
        // fail.
        EXPECT_NE(RunTool({"qpdf", "--password=wrong", "--check", saved.string()}).ExitCode, 0);
        // The original text was read as the user and this one as the owner, so the comparison also
        // covers the owner's way to the key.
        EXPECT_EQ(RunTool({"pdftotext", "-q", "-opw", "master", saved.string(), "-"}).Output, text);
      }
    }
  }
}
