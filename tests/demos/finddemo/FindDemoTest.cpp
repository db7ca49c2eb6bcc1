// finddemo's window driven through its own handlers, its message boxes answered by the
// test: matches reported one by one with line, position and page, the count at the end,
// and files that cannot be searched reported as such.
#include "demos/finddemo/Main.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/legacy/LegacyPdfBuilder.h"
#include "tests/legacy/ui/QtTestApp.h"
#include "tests/support/TestSupport.h"

namespace finddemo {
namespace {

namespace fs = std::filesystem;

// A document whose pages show the given lines in Helvetica 12, from (72, 700) down in
// steps of 14 points.
std::string DocumentWithLines(const std::vector<std::vector<std::string>>& APages) {
  // Objects 1 to 3 are the catalog, the page tree and the shared font. Page i then takes object 4
  // + 2i and its contents 5 + 2i, so two pages use 4, 5 and 6, 7.
  legacytest::TPdfBuilder b;
  const int LPages = static_cast<int>(APages.size());
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string LKids;
  // The numbers here must follow the same formula as the page objects written below, or the tree
  // would point at the wrong objects. Two pages give "4 0 R 6 0 R ".
  for (int i = 0; i < LPages; ++i) LKids += std::to_string(4 + 2 * i) + " 0 R ";
  b.Object(2, "<< /Type /Pages /Kids [ " + LKids + "] /Count " + std::to_string(LPages) + " >>");
  b.Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  for (int i = 0; i < LPages; ++i) {
    std::string LContent = "BT /F1 12 Tf 72 700 Td";
    // Td moves relative to the start of the current line, so the baselines fall at 700, 686, 672
    // and so on. The text goes into a PDF literal string without escaping, so lines must not
    // contain backslashes or unbalanced parentheses.
    for (const std::string& LLine : APages[static_cast<size_t>(i)]) LContent += " (" + LLine + ") Tj 0 -14 Td";
    LContent += " ET";
    b.Object(4 + 2 * i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                        "/Contents " + std::to_string(5 + 2 * i) + " 0 R >>");
    b.Stream(5 + 2 * i, "", LContent);
  }
  // Comes after the objects because a cross-reference table lists where each of them starts in the
  // file.
  b.XRef("/Root 1 0 R");
  return b.Data();
}

// Drives the form as a user would. Search fills the edits and boxes and clicks Button2, and the
// form reports through OnShowMessage, which collects the texts instead of opening boxes. A test
// then reads the whole run as a list, with one text per match and the count last, or a single text
// when nothing was found or the file could not be searched.
class FindDemoTest : public ::testing::Test {
protected:
  void SetUp() override {
    FForm.OnShowMessage = [this](const QString& AText) {
      FMessages.push_back(AText.toStdString());
      // A runaway report would never end: answer a bounded number of boxes.
      ASSERT_LT(FMessages.size(), 1000u);
    };
  }

  fs::path Write(const std::string& AName, const std::string& AData) {
    const fs::path LPath = FTemp / AName;
    testsupport::WriteFile(LPath, AData);
    return LPath;
  }
  std::vector<std::string> Search(const fs::path& AFile, const std::string& AText, bool ACase = false,
                                  bool AWhole = false) {
    // Drops the texts of an earlier search, so the result belongs to this one alone.
    FMessages.clear();
    FForm.Edit1->setText(QString::fromStdString(AFile.string()));
    FForm.Edit2->setText(QString::fromStdString(AText));
    FForm.cbCaseSensitive->setChecked(ACase);
    FForm.cbWholeWord->setChecked(AWhole);
    // click() runs the connected handler before it returns, so the messages have been collected by
    // the next line.
    FForm.Button2->click();
    // Returned as a copy, so a test can keep one result and compare it with that of a later
    // search.
    return FMessages;
  }

  testsupport::TempDir FTemp;
  TForm1 FForm;
  std::vector<std::string> FMessages;
};

TEST_F(FindDemoTest, TheWindowShowsItsControls) {
  EXPECT_EQ(FForm.windowTitle(), "Search Text in PDF");
  EXPECT_EQ(FForm.Label2->text(), "Filename :");
  EXPECT_EQ(FForm.Label1->text(), "Enter the text :");
  EXPECT_EQ(FForm.Button1->text(), "...");
  EXPECT_EQ(FForm.Button2->text(), "Search");
  EXPECT_EQ(FForm.cbCaseSensitive->text(), "Case-sensitive");
  EXPECT_EQ(FForm.cbWholeWord->text(), "Whole words only");
  // The designed places, moved right only as far as the captions before them need (see
  // FindDemoScreenTest).
  const int LCaptionRight = 8 + FForm.Label1->sizeHint().width();
  // The caption starts at 8 and the edit keeps at least 3 pixels from its end. A hint of 60 gives
  // 71, so the designed 80 stands, while a hint of 90 moves the edit to 101.
  EXPECT_EQ(FForm.Edit2->geometry(), QRect(std::max(80, LCaptionRight + 3), 32, 129, 21));
  EXPECT_EQ(FForm.Button2->geometry().size(), QSize(std::max(75, FForm.Button2->sizeHint().width()), 25));
  EXPECT_EQ(FForm.Button2->y(), 75);
  // Wider captions can push the button to the right, so its designed position of 216 is a lower
  // bound and not an exact value.
  EXPECT_GE(FForm.Button2->x(), 216);
  EXPECT_TRUE(FForm.Edit1->text().isEmpty());
}

TEST(FindDemoMessages, TheOccurrenceMessageHasTwoDecimals) {
  // 72.5 is padded to 72.50 and 91.999 is rounded to 92.00. The arguments are the match number,
  // its line, X, Y and the page.
  EXPECT_EQ(OccurrenceMessage(1, "the cat", 72.5, 91.999, 2).toStdString(),
            " Occurance Number : 1\r\n In: the cat\r\n At  X = 72.50 and Y = 92.00\r\n On Page: 2 ");
}

TEST_F(FindDemoTest, EveryOccurrenceIsReportedThenTheCount) {
  // The first line holds one match, the second none and the third two, so three reports and the
  // closing count make four messages.
  const fs::path LFile = Write("three.pdf", DocumentWithLines({{"the cat sat", "no match here", "cat and cat"}}));
  const auto LMessages = Search(LFile, "cat");
  ASSERT_EQ(LMessages.size(), 4u);
  // rfind with position 0 tests the start of the text only, so each number must stand at the very
  // beginning of its message.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(LMessages[static_cast<size_t>(i)].rfind(" Occurance Number : " + std::to_string(i + 1) + "\r\n", 0), 0u)
        << LMessages[static_cast<size_t>(i)];
  // A report quotes the whole line around the match, so the two matches on the third line show the
  // same text and differ in number and position.
  EXPECT_NE(LMessages[0].find("In: the cat sat\r\n"), std::string::npos);
  EXPECT_NE(LMessages[1].find("In: cat and cat\r\n"), std::string::npos);
  EXPECT_NE(LMessages[2].find("In: cat and cat\r\n"), std::string::npos);
  EXPECT_EQ(LMessages[3], "3 Matches Found ");
  // The first line stands 92 points below the top; "the " is 20.02 points wide in
  // Helvetica 12.
  QRegularExpression LPosition("X = ([0-9.]+) and Y = ([0-9.]+)");
  const auto LMatch = LPosition.match(QString::fromStdString(LMessages[0]));
  ASSERT_TRUE(LMatch.hasMatch());
  // The line starts at 72 and the match follows "the ", so X is 72 + 20.02 = 92.02, with half a
  // point allowed for font widths. Y counts down from the top of the page, 792 - 700 = 92, unlike
  // PDF coordinates, which count up from the bottom.
  EXPECT_NEAR(LMatch.captured(1).toDouble(), 92.02, 0.5);
  EXPECT_EQ(LMatch.captured(2), "92.00");
  EXPECT_NE(LMessages[0].find("On Page: 1 "), std::string::npos);
}

TEST_F(FindDemoTest, OptionsNarrowTheSearch) {
  const fs::path LFile = Write("words.pdf", DocumentWithLines({{"Concatenate the Cat"}}));
  // Without options the text matches inside "Concatenate" and at "Cat", whatever the case.
  EXPECT_EQ(Search(LFile, "cat").back(), "2 Matches Found ");
  // When nothing matches, the single message replaces the count, so the whole list is compared and
  // not just its end.
  EXPECT_EQ(Search(LFile, "CAT", true), std::vector<std::string>{"No Match Found"});
  // The "cat" inside "Concatenate" is lower case, which leaves the last word as the one match.
  EXPECT_EQ(Search(LFile, "Cat", true).back(), "1 Matches Found ");
  EXPECT_EQ(Search(LFile, "cat", false, true).back(), "1 Matches Found ");
  // "conca" begins a word but does not fill it, so the whole-word option rejects it.
  EXPECT_EQ(Search(LFile, "conca", false, true), std::vector<std::string>{"No Match Found"});
  EXPECT_EQ(Search(LFile, ""), std::vector<std::string>{"No Match Found"});
}

TEST_F(FindDemoTest, AMatchOnTheSecondPageNamesIt) {
  const fs::path LFile = Write("pages.pdf", DocumentWithLines({{"first page"}, {"second page with the word"}}));
  const auto LMessages = Search(LFile, "word");
  // The first page has no match and adds no message of its own: one report and the count are the
  // whole list.
  ASSERT_EQ(LMessages.size(), 2u);
  EXPECT_NE(LMessages[0].find("On Page: 2 "), std::string::npos) << LMessages[0];
  // Searching again reloads the file and starts from page 1 again.
  EXPECT_EQ(Search(LFile, "word"), LMessages);
}

TEST_F(FindDemoTest, FilesThatCannotBeSearchedAreReportedAsSuch) {
  // A file that cannot be opened gives exactly one message, with no count and no "No Match Found"
  // after it.
  const auto LMissing = Search(FTemp / "absent.pdf", "cat");
  ASSERT_EQ(LMissing.size(), 1u);
  EXPECT_NE(LMissing[0].find("was not found"), std::string::npos) << LMissing[0];
  EXPECT_NE(LMissing[0].find("absent.pdf"), std::string::npos);

  const auto LDamaged = Search(Write("damaged.pdf", "this is not a PDF file at all"), "cat");
  ASSERT_EQ(LDamaged.size(), 1u);
  EXPECT_NE(LDamaged[0].find("could not be loaded"), std::string::npos) << LDamaged[0];

  const auto LNoName = Search(fs::path(), "cat");
  ASSERT_EQ(LNoName.size(), 1u);
  // Leaves the wording open and checks just that a missing file name is not passed off as a search
  // without matches.
  EXPECT_NE(LNoName[0], "No Match Found");
}

TEST_F(FindDemoTest, AFileThatNeedsAPasswordIsReported) {
  // The encrypted files are made with qpdf, so the test is skipped where that tool is not
  // installed.
  PD_SKIP_WITHOUT_TOOL("qpdf");
  const fs::path LPlain = Write("plain.pdf", DocumentWithLines({{"secret cat"}}));
  const fs::path LLocked = FTemp / "locked.pdf";
  const fs::path LOwnerOnly = FTemp / "owner-only.pdf";
  // qpdf uses RC4 for 40-bit keys, and for 128-bit keys when AES is switched off as below. Its
  // newer releases refuse to write RC4 without --allow-weak-crypto.
  testsupport::RunTool({"qpdf", "--allow-weak-crypto", "--encrypt", "user", "owner", "40", "--", LPlain.string(),
                        LLocked.string()});
  testsupport::RunTool({"qpdf", "--allow-weak-crypto", "--encrypt", "", "owner", "128", "--use-aes=n", "--",
                        LPlain.string(), LOwnerOnly.string()});
  // The tool's exit code is not looked at, so the file's existence is what shows that the
  // encryption step produced something.
  ASSERT_TRUE(fs::exists(LLocked));
  const auto LMessages = Search(LLocked, "cat");
  ASSERT_EQ(LMessages.size(), 1u);
  EXPECT_NE(LMessages[0].find("needs a password"), std::string::npos) << LMessages[0];
  // The empty user password opens a file that only restricts permissions.
  ASSERT_TRUE(fs::exists(LOwnerOnly));
  EXPECT_EQ(Search(LOwnerOnly, "cat").back(), "1 Matches Found ");
}

// The sample bundled beside the program gives a first search something to find, on
// both of its pages.
TEST_F(FindDemoTest, TheBundledSampleHasMatches) {
  const fs::path LSample = fs::path(PD_FINDDEMO_PROGRAM_DIR) / "SearchSample.pdf";
  ASSERT_TRUE(fs::exists(LSample)) << "the build copies the sample beside the program";
  // The header has to name a version this reader accepts; the last search in this test shows a
  // file being refused for its version.
  EXPECT_EQ(testsupport::ReadFile(LSample).rfind("%PDF-1.4", 0), 0u);
  const auto LMessages = Search(LSample, "search", false, true);
  // Six reports and the count make seven messages. Reports 0 to 3 come from the first page and 4
  // and 5 from the second, so the check at index 3 and the one at index 4 mark the page change.
  ASSERT_EQ(LMessages.size(), 7u);
  EXPECT_EQ(LMessages.back(), "6 Matches Found ");
  EXPECT_NE(LMessages[0].find("In: Docforge search sample\r\n"), std::string::npos) << LMessages[0];
  EXPECT_NE(LMessages[3].find("On Page: 1 "), std::string::npos) << LMessages[3];
  EXPECT_NE(LMessages[4].find("On Page: 2 "), std::string::npos) << LMessages[4];
  EXPECT_EQ(Search(LSample, "Kerned words are found").back(), "1 Matches Found ");
  // The engine's sample is PDF 1.7, which this generation refuses by design.
  const auto LRefused = Search(testsupport::SourceDir() / "samples/sample.pdf", "page");
  ASSERT_EQ(LRefused.size(), 1u);
  EXPECT_NE(LRefused[0].find("Unsupported PDF Version"), std::string::npos) << LRefused[0];
}

TEST_F(FindDemoTest, TheOpenDialogFillsTheFileName) {
  QString LOffered = "chosen.pdf";
  bool LAccept = true;
  std::vector<QString> LStartNames;
  // Stands in for the file dialog: AName arrives with the name the dialog starts from and carries
  // the choice back, and the return value says whether it was accepted. LAccept is captured by
  // reference, so changing it later makes the same hook cancel.
  FForm.OnRunOpenDialog = [&](QString& AName) {
    LStartNames.push_back(AName);
    if (LAccept) AName = LOffered;
    return LAccept;
  };
  FForm.Button1->click();
  EXPECT_EQ(FForm.Edit1->text(), "chosen.pdf");
  // A cancelled dialog leaves the name it had.
  LAccept = false;
  // The typed name never reaches the dialog, which starts from its last accepted choice. After the
  // cancelled click the edit shows that choice again and "typed.pdf" is gone, so the recorded
  // start names are the empty one and "chosen.pdf".
  FForm.Edit1->setText("typed.pdf");
  FForm.Button1->click();
  EXPECT_EQ(FForm.Edit1->text(), "chosen.pdf");
  EXPECT_EQ(LStartNames, (std::vector<QString>{"", "chosen.pdf"}));
}

}  // namespace
}  // namespace finddemo
