/*
 * Saves documents through the legacy PDF writer and checks the result from outside: in the raw
 * bytes, through qpdf and pdfinfo, or by loading the file again. The usual path is to build or
 * load a document, set options on it, save it and inspect the output. File names, status messages,
 * identifiers, compression, encryption, form flags, the settings dialog and failed saves are
 * covered this way. The dialog factory and the shell open handler are global to the process, so a
 * test that sets them has to clear them again.
 */
#include "legacy/kxPDFWriter.h"

#include <gtest/gtest.h>

#include "legacy/kxFilters.h"
#include "legacy/kxPDFDoc.h"
#include "legacy/kxPDFResStrs.h"
#include "tests/legacy/LegacyPdfBuilder.h"
#include "tests/legacy/LegacySaveSupport.h"
#include "tests/support/TestSupport.h"

using namespace legacy;
using legacytest::Contains;
using legacytest::LoadBytes;
using legacytest::QpdfClean;
using legacytest::QpdfJson;
using legacytest::SampleForm;
using legacytest::SaveQuietly;
using legacytest::TPdfBuilder;

namespace {

// A page whose content is plain text, an LZW image with parameters, a JPEG-tagged
// stream and an outline; information entries as a reader expects them.
std::string RichDocument() {
  // The lines step up by 3 points, so the last one (i = 199) sits at y = 20 + 199 * 3 = 617. The
  // compression test looks for exactly that line.
  std::string LText;
  for (int i = 0; i < 200; ++i) LText += "BT /F1 10 Tf 20 " + std::to_string(20 + i * 3) + " Td (Line " + std::to_string(i) + ") Tj ET\n";
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 8 0 R /PageMode /UseOutlines >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>");
  b.Object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> /XObject << /I 6 0 R >> >> >>");
  b.Stream(4, "", LText);
  b.Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  // A 2x1 grey image, LZW-coded with the early change of the default parameters.
  b.Stream(6, "/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 "
              "/Filter /LZWDecode /DecodeParms << /EarlyChange 1 >>",
           std::string("\x80\x0B\x60\x50\x22\x0C\x0C\x85\x01", 9));
  // Three ways of writing a string: a literal with escaped parentheses, hex UTF-16BE after the
  // FEFF mark (it decodes to "Ada L"), and plain literals. There is no /Producer, so a producer
  // seen after saving comes from the writer.
  b.Object(7, "<< /Title (Report \\(draft\\)) /Author <FEFF0041006400610020004C> /Subject (S) /Keywords (k1 k2) "
              "/Creator (unit test) /CreationDate (D:20200102030405Z) /ModDate (D:20210102030405Z) >>");
  b.Object(8, "<< /Type /Outlines /First 9 0 R /Last 9 0 R /Count 1 >>");
  b.Object(9, "<< /Title (Chapter) /Parent 8 0 R /Dest [3 0 R /Fit] >>");
  // Both halves of the identifier are equal here, so a second half that differs after a save must
  // have been made by the writer.
  b.XRef("/Root 1 0 R /Info 7 0 R /ID [<00112233445566778899AABBCCDDEEFF> <00112233445566778899AABBCCDDEEFF>]");
  return b.Data();
}

// The trailer is given neither /ID nor /Info, which leaves it to the writer to make the
// identifiers.
std::string Simple(int APages) {
  TPdfBuilder b = legacytest::SimpleDocument(APages);
  b.XRef("/Root 1 0 R");
  return b.Data();
}

// Leaves out -upw when the password is empty. The exit code is dropped, so a failed run shows up
// in the callers as expected text that is not found.
std::string PdfInfo(const std::filesystem::path& APath, const std::string& APassword = {}) {
  std::vector<std::string> LArgs{"pdfinfo"};
  if (!APassword.empty()) {
    LArgs.push_back("-upw");
    LArgs.push_back(APassword);
  }
  LArgs.push_back(APath.string());
  return testsupport::RunTool(LArgs).Output;
}

// Returns the two hex strings of the file's last /ID entry without their angle brackets, or an
// empty vector when the entry is not found. The offset 7 is the length of "/ID [ <", so a1 lands
// on the first hex digit.
std::vector<std::string> TrailerIDs(const std::string& AFile) {
  // "/ID [ <hex> <hex> ]" as the writer puts it into the trailer.
  const size_t LAt = AFile.rfind("/ID [ <");
  if (LAt == std::string::npos) return {};
  const size_t a1 = LAt + 7, a2 = AFile.find('>', a1);
  const size_t b1 = AFile.find('<', a2) + 1, b2 = AFile.find('>', b1);
  if (a2 == std::string::npos || b2 == std::string::npos) return {};
  return {AFile.substr(a1, a2 - a1), AFile.substr(b1, b2 - b1)};
}

// Answers with a fixed result instead of showing a window. It notes the document during ShowModal
// because the document is attached just for that call: GetDocument gives null again afterwards.
class TDialog : public TkxBaseDlg {
public:
  explicit TDialog(int32_t AResult) : FResult(AResult) {}
  int32_t ShowModal() override {
    Shown = GetDocument();
    return FResult;
  }
  TkxPDFDocument* Shown = nullptr;

private:
  int32_t FResult;
};

}  // namespace

// The extension is matched without regard to case and is added, not swapped in: "out.PDF" stays as
// it is, while "out.txt" becomes "out.txt.pdf".
TEST(kxPDFWriterTest, FileNamesGetThePdfExtension) {
  testsupport::TempDir LDir;
  struct Case {
    const char* Given;
    const char* Written;
  } LCases[] = {{"out", "out.pdf"}, {"out.PDF", "out.PDF"}, {"out.txt", "out.txt.pdf"}, {"a.b.pdf", "a.b.pdf"}};
  for (const Case& c : LCases) {
    TkxPDFDocument LDoc;
    ASSERT_TRUE(LoadBytes(LDoc, Simple(1)));
    std::vector<std::string> LStatus;
    LDoc.OnStatusMessage = [&](TkxCustomPDFDocument*, const std::string& s) { LStatus.push_back(s); };
    SaveQuietly(LDoc, LDir / c.Given);
    EXPECT_TRUE(std::filesystem::exists(LDir / c.Written)) << c.Given;
    // The count and the positions are both fixed. The first message already carries the completed
    // file name, so the extension is settled before reporting starts, and the outline step is
    // reported even though this document has no outline.
    ASSERT_EQ(LStatus.size(), 6u);
    EXPECT_EQ(LStatus.front(), "Saving File " + (LDir / c.Written).string());
    EXPECT_EQ(LStatus[1], "Building Outlines...");
    EXPECT_EQ(LStatus.back(), "Save Complete");
  }
}

TEST(kxPDFWriterTest, SavedFileIsCompleteAndKeepsInformation) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  testsupport::TempDir LDir;
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, RichDocument()));
  std::vector<int32_t> LProgress;
  LDoc.OnIOProgress = [&](TkxCustomPDFDocument*, int32_t p) { LProgress.push_back(p); };
  const auto LOut = LDir / "rich.pdf";
  SaveQuietly(LDoc, LOut);
  EXPECT_TRUE(QpdfClean(LOut));
  ASSERT_FALSE(LProgress.empty());
  // Intermediate values are left open; the last one reported has to be 100.
  EXPECT_EQ(LProgress.back(), 100);
  const std::string LInfo = PdfInfo(LOut);
  // pdfinfo pads its labels to a fixed column, so the runs of spaces are part of the match. The
  // title must come back without its backslashes and the author decoded from UTF-16.
  for (const char* s : {"Title:           Report (draft)", "Author:          Ada L", "Subject:         S",
                        "Keywords:        k1 k2", "Creator:         unit test", "Producer:        Lorvane Folioworks V2.5",
                        "Pages:           1"})
    EXPECT_TRUE(Contains(LInfo, s)) << s << "\n" << LInfo;
  // pdfinfo prints the date in its own format and the local time zone, so just the label is
  // compared.
  EXPECT_TRUE(Contains(LInfo, "CreationDate:")) << LInfo;
  const std::string LFile = testsupport::ReadFile(LOut);
  EXPECT_TRUE(Contains(LFile, "/Outlines ")) << "outline root rebuilt";
  EXPECT_TRUE(Contains(LFile, "/PageMode /UseOutlines"));
  // The source page had /Parent 2 0 R. The writer numbers objects anew, and the page tree root
  // comes out as object 3.
  EXPECT_TRUE(Contains(LFile, "/Parent 3 0 R"));
  // The cross-reference section has to begin at object 0 and use CR LF line ends.
  EXPECT_TRUE(Contains(LFile, "\r\nxref\r\n0 ") || Contains(LFile, "xref\r\n0 "));
  // The document keeps its identity and gets a fresh second identifier.
  const auto LIDs = TrailerIDs(LFile);
  ASSERT_EQ(LIDs.size(), 2u);
  EXPECT_EQ(LIDs[0], "00112233445566778899AABBCCDDEEFF");
  // 16 bytes written as hex give 32 digits.
  EXPECT_EQ(LIDs[1].size(), 32u);
  EXPECT_NE(LIDs[1], LIDs[0]);
  // Saving twice writes two complete files.
  SaveQuietly(LDoc, LDir / "again.pdf");
  EXPECT_TRUE(QpdfClean(LDir / "again.pdf"));
  // The second identifier belongs to one save, not to the document, so even an unchanged document
  // gets another one the next time.
  EXPECT_NE(TrailerIDs(testsupport::ReadFile(LDir / "again.pdf"))[1], LIDs[1]);
  // The outline survives a reload.
  TkxPDFDocument LAgain;
  ASSERT_TRUE(LAgain.LoadFromFile(LOut.string()));
  ASSERT_TRUE(LAgain.Outlines && LAgain.Outlines->First);
}

// Both files are saved from the same document object, because the identifier made by the first
// save is kept there for the second one to reuse.
TEST(kxPDFWriterTest, DocumentWithoutIdentifierGetsRandomOnes) {
  testsupport::TempDir LDir;
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, Simple(2)));
  SaveQuietly(LDoc, LDir / "a.pdf");
  SaveQuietly(LDoc, LDir / "b.pdf");
  const auto a = TrailerIDs(testsupport::ReadFile(LDir / "a.pdf"));
  const auto b = TrailerIDs(testsupport::ReadFile(LDir / "b.pdf"));
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].size(), 32u);
  EXPECT_EQ(a[0], b[0]);  // the identifier made by the first save stays the document's
  EXPECT_NE(a[1], b[1]);
  // The "Building Outlines..." step must not leave an empty outline root in the file of a document
  // that has none.
  EXPECT_FALSE(Contains(testsupport::ReadFile(LDir / "a.pdf"), "/Outlines"));
}

// Flate at each level, and RunLength, which has no level: whatever the level says (the
// settings dialog gives it "None") its streams are RunLength-encoded. qpdf decodes every
// stream to what it was.
TEST(kxPDFWriterTest, CompressionChoicesMeanWhatTheySay) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  testsupport::TempDir LDir;
  std::map<int, uintmax_t> LFlateSizes;
  // Pairs of method and level: method 0 is Flate, method 1 is RunLength.
  const std::pair<uint8_t, uint8_t> CChoices[] = {{0, clNone}, {0, clFastest}, {0, clNormal},
                                                  {0, clMaximum}, {1, clNone}, {1, clNormal}};
  for (const auto& [LMethod, LLevel] : CChoices) {
    SCOPED_TRACE("method " + std::to_string(LMethod) + ", level " + std::to_string(LLevel));
    TkxPDFDocument LDoc;
    ASSERT_TRUE(LoadBytes(LDoc, RichDocument()));
    LDoc.CompressDocument(LMethod, LLevel);
    // std::to_string takes the uint8_t values as int, so the name holds digits, and each choice
    // gets a file of its own.
    const auto LOut = LDir / ("c" + std::to_string(LMethod) + std::to_string(LLevel) + ".pdf");
    SaveQuietly(LDoc, LOut);
    EXPECT_TRUE(QpdfClean(LOut));
    const std::string LFile = testsupport::ReadFile(LOut);
    // The size is noted before the early continue below, since the size comparison at the end
    // needs the uncompressed file as well.
    if (LMethod == 0) LFlateSizes[LLevel] = LFile.size();
    if (LMethod == 0 && LLevel == clNone) {
      EXPECT_FALSE(Contains(LFile, "/FlateDecode"));
      continue;
    }
    // An LZW stream gets the method in front, its parameters staying with LZW.
    const std::string LName = LMethod == 1 ? "/RunLengthDecode" : "/FlateDecode";
    // The page content had no filter and gets a single name, whereas the LZW image has to become
    // an array. Decoding runs from left to right, so the filter applied last stands first.
    EXPECT_TRUE(Contains(LFile, "/Filter " + LName));
    EXPECT_TRUE(Contains(LFile, "/Filter [ " + LName + " /LZWDecode ]"));
    // Parameters pair up with filters by position. The new filter has none, and the null in its
    // place keeps /EarlyChange with the LZW filter in second place.
    EXPECT_TRUE(Contains(LFile, "/DecodeParms [ null <<"));
    // The page content was object 4 in the source and is object 5 after the renumbering.
    const auto LShown = testsupport::RunTool({"qpdf", "--show-object=5", "--filtered-stream-data", LOut.string()});
    EXPECT_TRUE(Contains(LShown.Output, "BT /F1 10 Tf 20 617 Td (Line 199) Tj ET")) << LShown.Output.substr(0, 200);
  }
  // The first comparison is strict because 200 similar lines must shrink. Between the levels
  // equality is allowed, as a higher level need not gain anything on so small a file.
  EXPECT_LT(LFlateSizes[clFastest], LFlateSizes[clNone]);
  EXPECT_LE(LFlateSizes[clMaximum], LFlateSizes[clFastest]);
}

// A stream that is already Flate-encoded or tagged as JPEG is not compressed again, but the ASCII
// encoding is still put around it.
TEST(kxPDFWriterTest, CompressionLeavesCompressedStreamsAlone) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  testsupport::TempDir LDir;
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>");
  b.Object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>");
  const std::string LFlate = TkxFlateFilter().EncodeString("BT ET", 2);
  b.Stream(4, "/Filter /FlateDecode", LFlate);
  b.Stream(5, "/Filter /DCTDecode", "not really a jpeg");
  // Nothing in the page tree refers to stream 5. It hangs on this dictionary, which the trailer
  // names as /Info.
  b.Object(6, "<< /Ref 5 0 R >>");
  b.XRef("/Root 1 0 R /Info 6 0 R");
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, b.Data()));
  LDoc.CompressDocument(0, clMaximum);
  LDoc.ASCIIEncode->Enabled = true;
  LDoc.ASCIIEncode->Filter = 1;
  SaveQuietly(LDoc, LDir / "z.pdf");
  // The tagged "JPEG" is no image, so only the content stream is decoded to compare.
  bool LFound = false;
  // The writer renumbers, so the content stream is searched for among objects 4 to 9 by its
  // decoded text.
  for (int n = 4; n < 10 && !LFound; ++n)
    LFound = testsupport::RunTool({"qpdf", "--show-object=" + std::to_string(n), "--filtered-stream-data",
                                   (LDir / "z.pdf").string()}).Output == "BT ET";
  EXPECT_TRUE(LFound);
  const std::string LFile = testsupport::ReadFile(LDir / "z.pdf");
  // ASCII85 is applied last and therefore stands first in the array, where a reader undoes it
  // first.
  EXPECT_TRUE(Contains(LFile, "/Filter [ /ASCII85Decode /FlateDecode ]"));
  EXPECT_TRUE(Contains(LFile, "/Filter [ /ASCII85Decode /DCTDecode ]"));
  EXPECT_FALSE(Contains(LFile, "/FlateDecode /FlateDecode"));
}

// Each level is tested with both passwords, with a wrong one, and by reading the form value back
// through qpdf and through the legacy reader.
TEST(kxPDFWriterTest, EncryptedSavesOpenWithTheirPasswords) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  testsupport::TempDir LDir;
  for (TkxPDFEncryptionLevel LLevel : {el40bit, el128bit}) {
    TkxPDFDocument LDoc;
    ASSERT_TRUE(LDoc.LoadFromFile(SampleForm().string()));
    LDoc.SetFormFieldValue("name", u"Secret Agent");
    LDoc.Encryption->SetEnabled(true);
    LDoc.Encryption->SetLevel(LLevel);
    LDoc.Encryption->SetOwnerPassword("owner pw");
    LDoc.Encryption->SetUserPassword("user");
    const auto LOut = LDir / (LLevel == el40bit ? "rc4-40.pdf" : "rc4-128.pdf");
    SaveQuietly(LDoc, LOut);
    EXPECT_TRUE(QpdfClean(LOut, "user")) << int(LLevel);
    EXPECT_TRUE(QpdfClean(LOut, "owner pw")) << int(LLevel);
    EXPECT_NE(testsupport::RunTool({"qpdf", "--password=wrong", "--check", LOut.string()}).ExitCode, 0);
    const std::string LShow = testsupport::RunTool({"qpdf", "--password=user", "--show-encryption", LOut.string()}).Output;
    // Revision 2 of the standard security handler goes with 40-bit keys, revision 3 with 128-bit
    // keys.
    EXPECT_TRUE(Contains(LShow, LLevel == el40bit ? "R = 2" : "R = 3")) << LShow;
    const std::string LFile = testsupport::ReadFile(LOut);
    const auto LIDs = TrailerIDs(LFile);
    ASSERT_EQ(LIDs.size(), 2u);
    // Unlike a plain save, which renews the second identifier, an encrypted one writes the same
    // value twice.
    EXPECT_EQ(LIDs[0], LIDs[1]);
    // The field value must not be readable in the raw bytes. The plain save further down does
    // contain it, which shows that this search would find it.
    EXPECT_FALSE(Contains(LFile, "Secret Agent"));
    EXPECT_TRUE(Contains(PdfInfo(LOut, "user"), "Folioworks sample form")) << PdfInfo(LOut, "user");
    const std::string LJson = testsupport::RunTool({"qpdf", "--password=user", "--json", "--json-key=acroform",
                                                    LOut.string()}).Output;
    // The "u:" in front is how qpdf marks a Unicode string in its JSON; the value itself is what
    // was set before the save.
    EXPECT_TRUE(Contains(LJson, "\"value\": \"u:Secret Agent\"")) << int(LLevel);

    // The legacy reader opens it again with the user password.
    TkxPDFDocument LAgain;
    LAgain.OnPassword = [](TkxCustomPDFDocument*, std::string& p, bool& c, int32_t tries) {
      p = "user";
      c = tries == 0;
    };
    ASSERT_TRUE(LAgain.LoadFromFile(LOut.string()));
    EXPECT_EQ(LAgain.GetFormFieldValue(0), "Secret Agent");

    // A later save takes the settings as they are then.
    LDoc.Encryption->SetUserPassword("changed");
    // The same document is saved again without a reload, so the earlier encrypted save must have
    // left its objects in memory usable.
    SaveQuietly(LDoc, LDir / "changed.pdf");
    EXPECT_TRUE(QpdfClean(LDir / "changed.pdf", "changed"));
    // Switching encryption off is enough for a plain file; the passwords stay set and have no
    // effect.
    LDoc.Encryption->SetEnabled(false);
    SaveQuietly(LDoc, LDir / "plain.pdf");
    EXPECT_TRUE(QpdfClean(LDir / "plain.pdf"));
    EXPECT_TRUE(Contains(testsupport::ReadFile(LDir / "plain.pdf"), "Secret Agent"));
  }
}

// The save argument decides the flag in the form dictionary: set to true, set to false, or not
// touched. A null Expected means the entry must be missing from the file.
TEST(kxPDFWriterTest, NeedAppearancesStates) {
  testsupport::TempDir LDir;
  struct Case {
    TkxNeedAppearanceState State;
    const char* Expected;
  } LCases[] = {{nasSetTrue, "/NeedAppearances true"}, {nasSetFalse, "/NeedAppearances false"}, {nasLeave, nullptr}};
  for (const Case& c : LCases) {
    // Loading afresh for each state keeps a flag set by one save from showing up in the next.
    TkxPDFDocument LDoc;
    ASSERT_TRUE(LDoc.LoadFromFile(SampleForm().string()));
    SaveQuietly(LDoc, LDir / "n.pdf", c.State);
    const std::string LFile = testsupport::ReadFile(LDir / "n.pdf");
    if (c.Expected) {
      EXPECT_TRUE(Contains(LFile, c.Expected));
    } else {
      EXPECT_FALSE(Contains(LFile, "/NeedAppearances"));
    }
  }
  // Without an AcroForm nothing is added.
  TkxPDFDocument LPlain;
  ASSERT_TRUE(LoadBytes(LPlain, Simple(1)));
  SaveQuietly(LPlain, LDir / "p.pdf", nasSetTrue);
  EXPECT_FALSE(Contains(testsupport::ReadFile(LDir / "p.pdf"), "NeedAppearances"));
}

// Goes through the ways a save can meet the dialog: the document's own one, one from the
// registered factory, none to be had, and dialog switched off.
TEST(kxPDFWriterTest, SettingsDialogDecidesWhetherToSave) {
  testsupport::TempDir LDir;
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LDoc.LoadFromFile(SampleForm().string()));
  // Keeps the shell handler out of play until the last part of the test.
  LDoc.OpenAfterSave = false;
  TDialog LCancel(mrCancel);
  LDoc.SetupDialog = &LCancel;
  // nasSetTrue matters here: the check on the form dictionary below shows that a cancelled save
  // has not set the flag in memory, so the dialog is asked before the document is changed.
  LDoc.SaveToFile((LDir / "c.pdf").string(), nasSetTrue);
  EXPECT_EQ(LCancel.Shown, &LDoc);
  EXPECT_EQ(LCancel.GetDocument(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(LDir / "c.pdf"));
  EXPECT_FALSE(Contains(ObjectText(LDoc.Objects->ResolveDict(LDoc.Catalog->AcroForm.get()), nullptr), "NeedAppearances"));
  TDialog LOk(mrOk);
  LDoc.SetupDialog = &LOk;
  LDoc.SaveToFile((LDir / "o.pdf").string(), nasLeave);
  EXPECT_TRUE(std::filesystem::exists(LDir / "o.pdf"));

  // The registered built-in dialog is used when no dialog is set.
  int LCreated = 0;
  SetSettingsDialogFactory([&] {
    ++LCreated;
    return std::make_unique<TDialog>(mrCancel);
  });
  LDoc.SetupDialog = nullptr;
  LDoc.SaveToFile((LDir / "f.pdf").string(), nasLeave);
  // The factory is global and its lambda refers to the local LCreated, so it has to be removed
  // before this test ends.
  SetSettingsDialogFactory(nullptr);
  EXPECT_EQ(LCreated, 1);
  EXPECT_FALSE(std::filesystem::exists(LDir / "f.pdf"));

  // Without a dialog of its own and with none registered (no user interface linked), a
  // save that is to show the dialog says so and writes nothing; so does a factory that
  // gives no dialog.
  for (const bool LFactoryGivesNone : {false, true}) {
    // The first round runs with no factory at all, the second with one that returns an empty
    // pointer. Both must end in the same exception and message.
    if (LFactoryGivesNone) SetSettingsDialogFactory([] { return std::unique_ptr<TkxBaseDlg>(); });
    try {
      LDoc.SaveToFile((LDir / "n.pdf").string(), nasLeave);
      ADD_FAILURE() << "saved without the dialog";
    } catch (const ESetupDialogUnavailable& e) {
      EXPECT_STREQ(e.what(), resstrs::SSetupDialogUnavailable);
    }
    // Needed for the second round, and harmless after the first, where nothing was registered.
    SetSettingsDialogFactory(nullptr);
    EXPECT_FALSE(std::filesystem::exists(LDir / "n.pdf"));
  }

  // Opening after the save goes to the shell handler.
  std::string LOpened;
  SetShellOpenHandler([&](const std::string& f) { LOpened = f; });
  LDoc.ShowSetupDialog = false;
  LDoc.OpenAfterSave = true;
  LDoc.SaveToFile((LDir / "s").string(), nasLeave);
  SetShellOpenHandler(nullptr);
  // The handler receives the name as written, with the extension added: "s" was asked for and
  // "s.pdf" is opened.
  EXPECT_EQ(LOpened, (LDir / "s.pdf").string());
}

TEST(kxPDFWriterTest, FailedSaveKeepsTheExistingFile) {
  testsupport::TempDir LDir;
  const auto LTarget = LDir / "keep.pdf";
  testsupport::WriteFile(LTarget, "the user's file");
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.Object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>");
  // A filter has to be a name or an array of names. With compression on, the writer must add its
  // own filter to this entry, which a number does not allow, so the save fails on the way.
  b.Stream(4, "/Filter 12", "BT ET");
  b.XRef("/Root 1 0 R");
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, b.Data()));
  LDoc.CompressDocument(0, clNormal);
  try {
    SaveQuietly(LDoc, LTarget);
    ADD_FAILURE();
  } catch (const kxCstPDFDoc::EUnexpectedObjectError& e) {
    EXPECT_STREQ(e.what(), "Unexpected filter object, found (12)");
  }
  EXPECT_EQ(testsupport::ReadFile(LTarget), "the user's file");
  // One directory entry means that just the user's file is there: the failed save has left no
  // partial or temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(LDir.Path()), std::filesystem::directory_iterator()), 1);
  EXPECT_THROW(SaveQuietly(LDoc, LDir / "no" / "such" / "dir.pdf"), rtl::Exception);
}

// Text is written as UTF-16BE after the FE FF mark, and bytes that are special inside a PDF
// literal are escaped: "(" becomes 00 5C 28. The lengths 7 and 4 are given because the strings
// contain zero bytes, at which a plain C string would end.
TEST(kxPDFWriterTest, EncodeTextString) {
  TkxPDFDocument LDoc;
  EXPECT_EQ(LDoc.EncodeTextString(u"A(", 2), std::string("\xFE\xFF\x00\x41\x00\\(", 7));
  LDoc.Encryption->SetEnabled(true);
  const std::string LEncrypted = LDoc.EncodeTextString(u"A", 2);
  // No save has happened yet, so encoding a string with encryption enabled must itself see to it
  // that the encryptor exists.
  EXPECT_TRUE(LDoc.Encryptor != nullptr);
  EXPECT_NE(LEncrypted, std::string("\xFE\xFF\x00\x41", 4));
}

// Files that qpdf objects to before the save, or that the legacy reader does not load, are passed
// over. An exception from the save itself is not caught and fails the test.
TEST(kxPDFWriterTest, CorpusFilesSurviveASave) {
  PD_SKIP_WITHOUT_CORPUS();
  PD_SKIP_WITHOUT_TOOL("qpdf");
  testsupport::TempDir LDir;
  int LSaved = 0;
  for (const auto& LFile : testsupport::CorpusFiles()) {
    // Counts files actually saved, not files looked at, which bounds the running time on a large
    // corpus.
    if (LSaved >= 60) break;
    if (!QpdfClean(LFile)) continue;
    TkxPDFDocument LDoc;
    try {
      if (!LDoc.LoadFromFile(LFile.string())) continue;
    } catch (const rtl::Exception&) {
      continue;
    }
    const auto LOut = LDir / "out.pdf";
    SaveQuietly(LDoc, LOut);
    EXPECT_TRUE(QpdfClean(LOut)) << LFile.filename();
    const auto LPages = testsupport::RunTool({"qpdf", "--show-npages", LOut.string()});
    EXPECT_EQ(LPages.Output, std::to_string(LDoc.GetPageCount()) + "\n") << LFile.filename();
    ++LSaved;
  }
  // Keeps the test from passing when nearly everything was skipped.
  EXPECT_GT(LSaved, 20);
}
