// File-attachment widgets over a hand-made PDF: an opened attachment goes, under a plain
// name and only after a confirmation naming it, its extension and its type, into a
// private folder with owner-only modes; only types that show data are opened; saving
// writes without opening and replaces nothing unasked; removing hides the widget and
// drops the annotation from the document.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QMenu>
#include <QTest>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "components/document/kxPDFDoc.h"
#include "components/viewer/kxAnnotWidget.h"
#include "components/viewer/kxAttachmentOpener.h"
#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxPageSurface.h"
#include "tests/components/document/ComponentTestSupport.h"
#include "tests/components/viewer/ViewerTestSupport.h"
#include "tests/engine/document/PageTestSupport.h"

using namespace pdcomps;
namespace fs = std::filesystem;

namespace {

// Turns UTF-16 text into a std::string, so that names can be compared, streamed and printed by
// gtest as readable text.
std::string Utf8(const std::u16string& AText) { return QString::fromStdU16String(AText).toStdString(); }

TEST(AttachmentNames, OnlyAPlainFileNameIsLeft) {
  // Folders end at a slash, a backslash or a colon, leading dots go, and control characters such
  // as \x01 are dropped without leaving a blank. A name with nothing left after that, such as
  // "..." or "folder/", gives an empty string and no substitute name.
  const std::vector<std::pair<std::u16string, std::u16string>> cases = {
      {u"a\\b\\c.txt", u"c.txt"},       {u"../x.doc", u"x.doc"},     {u"C:evil.txt", u"evil.txt"},
      {u"..hidden.txt", u"hidden.txt"}, {u"re\x01port\n.txt", u"report.txt"}, {u"\x1b.profile", u"profile"},
      {u"photo\u202Etxt.exe", u"phototxt.exe"}, {u"...", u""},                    {u"folder/", u""},           {u"", u""},
      // White space that would push the extension out of sight is one blank.
      {u"report.pdf                                        .exe", u"report.pdf .exe"},
      {u"  a\t \u00a0\u3000b  .txt  ", u"a b .txt"},
      // Zero-width and invisible marks, and tag characters, are dropped.
      {u"in\u200Bvoice\u2060.pdf\u200D", u"invoice.pdf"}, {u"doc\U000E0041.pdf", u"doc.pdf"},
      {u"a\u2028b.txt", u"a b.txt"}};
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(Utf8(name));
    EXPECT_EQ(Utf8(OpenableAttachmentName(name)), Utf8(expected));
  }
}

// Replacement text is not scanned again: %n becomes "%t%n.pdf", and the %t inside it stays
// although t has a value of its own. "%%" is no escape here and keeps both signs.
TEST(AttachmentNames, TheQuestionFillsItsPlaceholdersOnce) {
  // A name holding a place-holder keeps it as it is.
  EXPECT_EQ(Utf8(FillQuestion(u"Name: %n, type: %t, %%", {{u'n', u"%t%n.pdf"}, {u't', u"PDF"}})),
            "Name: %t%n.pdf, type: PDF, %%");
  // An unknown letter and a lone percent sign at the end pass through unchanged.
  EXPECT_EQ(Utf8(FillQuestion(u"%e|%x|%", {{u'e', u".exe"}})), ".exe|%x|%");
  // The extension runs from the last dot and includes it, so the earlier ".pdf" does not count. A
  // dot that begins the name starts no extension.
  EXPECT_EQ(Utf8(AttachmentExtension(u"report.pdf .exe")), ".exe");
  EXPECT_EQ(Utf8(AttachmentExtension(u".profile")), "");
  EXPECT_EQ(Utf8(AttachmentExtension(u"notes")), "");
}

// Only types that show data open: pictures, sound, video, plain text, PDF and office
// files without macros, when the name and the content agree.
TEST(AttachmentTypes, OnlyTypesThatShowDataOpen) {
  struct TCase {
    std::u16string Name;
    std::string Bytes;
    bool ShowsOnlyData;
  };
  // The length is given because the bytes hold NULs, where a conversion from a plain literal would
  // stop. The same ten bytes serve letter.docx and addon.xpi, so between those rows the name alone
  // decides the result.
  const std::string zip("PK\x03\x04\x14\0\0\0\x08\0", 10);
  const std::vector<TCase> cases = {
      {u"notes.txt", "hello\n", true},
      {u"picture.png", std::string("\x89PNG\r\n\x1a\n", 8), true},
      {u"photo.jpg", std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11), true},
      {u"report.pdf", "%PDF-1.4\n", true},
      {u"song.mp3", std::string("ID3\x03\0\0\0\0\0\0", 10), true},
      {u"table.csv", "a,b\n1,2\n", true},
      {u"letter.docx", zip, true},
      {u"sheet.xlsx", zip, true},
      {u"slides.odp", zip, true},
      {u"run.sh", "echo hi\n", false},
      {u"launcher.desktop", "[Desktop Entry]\nExec=sh\n", false},
      {u"tool", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0", 18), false},
      {u"innocent.txt", "#!/bin/sh\nrm -rf ~\n", false},
      {u"setup.exe", "MZ\x90\0", false},
      {u"script.py", "print(1)\n", false},
      {u"page.js", "alert(1)\n", false},
      // Installers, extensions and scripts the desktop runs or installs.
      {u"app.flatpakref", "[Flatpak Ref]\nName=x\n", false},
      {u"addon.xpi", zip, false},
      {u"extension.oxt", zip, false},
      {u"effect.kwinscript", zip, false},
      {u"macros.docm", zip, false},
      {u"macros.xlsm", zip, false},
      {u"page.html", "<html><script>x()</script></html>", false},
      {u"drawing.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><script>x()</script></svg>", false},
      {u"install", "echo hi\n", false},
      // The name says data, the content does not.
      {u"notes.txt", std::string("\x7f" "ELF\x02\x01\x01\0", 8), false},
      {u"picture.png", "<html><script>x()</script></html>", false},
  };
  for (const TCase& c : cases) {
    // Some names occur twice with different content, such as notes.txt, so the trace adds the
    // first eight bytes to tell the rows apart.
    SCOPED_TRACE(Utf8(c.Name) + " " + c.Bytes.substr(0, 8));
    EXPECT_EQ(AttachmentType(c.Name, std::vector<uint8_t>(c.Bytes.begin(), c.Bytes.end())).ShowsOnlyData,
              c.ShowsOnlyData);
  }
}

// Stands in for the user and the desktop: each call is recorded, and the answers come from Agree
// and SaveAs, which a test may change between two calls. No dialog blocks the run and no program
// is started.
struct TRecordingOpener : IkxAttachmentOpener {
  bool Confirm(const std::u16string& AQuestion) override {
    Asked.push_back(Utf8(AQuestion));
    return Agree;
  }
  void Inform(const std::u16string& AMessage) override { Told.push_back(Utf8(AMessage)); }
  void OpenFile(const std::string& APath) override { Opened.push_back(APath); }
  std::optional<std::string> AskSaveFileName(const std::u16string& AProposedName) override {
    Proposed.push_back(Utf8(AProposedName));
    return SaveAs;
  }
  // Answers the question before opening as well as the one before replacing a file.
  bool Agree = true;
  // Without a value it means that the user cancelled the file dialog.
  std::optional<std::string> SaveAs;
  std::vector<std::string> Asked, Told, Opened, Proposed;
};

// One page with an attachment per (name, bytes), stacked down the page.
std::string AttachmentsPdf(const std::vector<std::pair<std::string, std::string>>& AFiles) {
  // Each file takes three numbers from 10 up: the first gets annotation 10, file specification 11
  // and data 12, the second 13 to 15. Names go into a PDF literal string unescaped, so the caller
  // must double a backslash and keep parentheses balanced.
  std::map<uint32_t, std::string> objects;
  uint32_t next = 10;
  std::string annots;
  int top = 760;
  for (const auto& [name, bytes] : AFiles) {
    const uint32_t annot = next++, spec = next++, data = next++;
    objects[annot] = "<< /Type /Annot /Subtype /FileAttachment /Rect [50 " + std::to_string(top - 30) + " 80 " +
                     std::to_string(top) + "] /C [1 0 0] /FS " + std::to_string(spec) + " 0 R >>";
    objects[spec] = "<< /Type /Filespec /F (" + name + ") /EF << /F " + std::to_string(data) + " 0 R >> >>";
    objects[data] = pagetest::StreamObject(bytes, "/Type /EmbeddedFile");
    annots += std::to_string(annot) + " 0 R ";
    // The icons are 30 points high, so a step of 50 leaves 20 between them and a click hits one
    // widget: the first spans 730 to 760, the second 680 to 710.
    top -= 50;
  }
  // The literal references 2 0 R and 3 0 R hold only while kPagesNum is 2 and kFirstPageNum is 3.
  objects[pagetest::kCatalogNum] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[pagetest::kPagesNum] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  objects[pagetest::kFirstPageNum] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots + "] >>";
  return pagetest::BuildNumberedPdf(objects);
}

class AttachmentWidgets : public ::testing::Test {
protected:
  void SetUp() override {
    Path = Dir / "attachments.pdf";
    // Four backslashes here are two in the PDF and one in the parsed name, which is a\b\c.txt. The
    // tests pick widgets by this order: 0 is the text file, 1 the script, 2 the file to save.
    testsupport::WriteFile(Path, AttachmentsPdf({{"a\\\\b\\\\c.txt", "hello\n"},
                                                 {"run.sh", "echo hi\n"},
                                                 {"notes.txt", "saved bytes\n"}}));
    ASSERT_TRUE(Doc.LoadFromFile(comptest::U(Path), u""));
    auto opener = std::make_unique<TRecordingOpener>();
    // The plain pointer is taken before ownership moves away, so that tests can still set answers
    // and read the records.
    Opener = opener.get();
    Previous = SetAttachmentOpener(std::move(opener));
    Viewer = std::make_unique<TkxPDFViewer>();
    Viewer->resize(900, 900);
    Viewer->SetInteractiveAnnots(true);
    Viewer->show();
    Viewer->SetPDFDocument(&Doc);
    Viewer->SetActive(true);
    Viewer->SetZoom(100);
    // The tests index the list without checking its size, so none starts before the three widgets
    // exist.
    ASSERT_TRUE(pdcomps::testing::WaitFor([&] { return Attachments().size() == 3; }));
  }
  void TearDown() override {
    // The viewer goes first, while the recorder is still installed. Putting the earlier opener
    // back then releases the recorder, and Opener must not be used after that.
    Viewer.reset();
    SetAttachmentOpener(std::move(Previous));
  }
  // Gives an empty list while page 1 has no surface, which lets SetUp poll it. The list is built
  // anew on each call.
  std::vector<TkxAttachmentAnnotWidget*> Attachments() {
    std::vector<TkxAttachmentAnnotWidget*> found;
    TkxPageSurface* surface = Viewer->GetPageSurfaceOf(1);
    for (int32_t i = 0; surface && i < surface->GetWidgetList().GetCount(); ++i)
      if (auto* widget = dynamic_cast<TkxAttachmentAnnotWidget*>(surface->GetWidgetList().GetItem(i)))
        found.push_back(widget);
    return found;
  }
  static mode_t Mode(const std::string& APath) {
    // lstat does not follow a symbolic link, so a link in place of the file would show its own
    // mode. The mask drops the file type and keeps the permission bits with setuid, setgid and
    // sticky.
    struct stat info {};
    EXPECT_EQ(::lstat(APath.c_str(), &info), 0) << APath;
    return info.st_mode & 07777;
  }

  testsupport::TempDir Dir;
  fs::path Path;
  TkxPDFDocument Doc;
  std::unique_ptr<TkxPDFViewer> Viewer;
  TRecordingOpener* Opener = nullptr;
  std::unique_ptr<IkxAttachmentOpener> Previous;
};

TEST_F(AttachmentWidgets, TheSecondSetServesAttachmentsWithTheMenu) {
  TkxAttachmentAnnotWidget* widget = Attachments()[0];
  EXPECT_NE(dynamic_cast<TkxFileAnnotation*>(widget), nullptr);
  // The tooltip shows the name as stored, folders included, whereas opening reduces it to c.txt.
  EXPECT_EQ(widget->toolTip().toStdString(), "a\\b\\c.txt");
  std::vector<std::string> captions;
  for (QAction* action : widget->GetMenu()->actions()) captions.push_back(action->text().toStdString());
  EXPECT_EQ(captions, (std::vector<std::string>{"Open &File", "&Save Embedded File to Disk", "&Remove Attachment"}));
}

TEST_F(AttachmentWidgets, OpenWritesAPrivateCopyAfterConfirmation) {
  TkxAttachmentAnnotWidget* widget = Attachments()[0];
  // The double click must finish the whole path before it returns, since the checks below do not
  // run the event loop.
  QTest::mouseDClick(widget, Qt::LeftButton, {}, widget->rect().center());
  ASSERT_EQ(Opener->Asked.size(), 1u);
  EXPECT_NE(Opener->Asked[0].find("Name: c.txt\nExtension: .txt\n"), std::string::npos) << Opener->Asked[0];
  EXPECT_NE(Opener->Asked[0].find("text/plain"), std::string::npos) << Opener->Asked[0];
  ASSERT_EQ(Opener->Opened.size(), 1u);
  const fs::path first = Opener->Opened[0];
  EXPECT_EQ(first.filename(), "PDFAttachment_c.txt");
  EXPECT_EQ(testsupport::ReadFile(first), "hello\n");
  // Owner-only modes on both file and folder keep other users of the machine from reading the copy
  // or listing its name.
  EXPECT_EQ(Mode(first.string()), 0600u);
  EXPECT_EQ(Mode(first.parent_path().string()), 0700u);
  // A second opening makes a second copy and leaves the first alone.
  const std::string second = widget->DoOnOpenAttachment(nullptr);
  // The call returns the path it wrote, or an empty string when nothing was opened, as the
  // declined call below shows.
  EXPECT_NE(second, first.string());
  EXPECT_EQ(fs::path(second).parent_path(), first.parent_path());
  EXPECT_EQ(testsupport::ReadFile(first), "hello\n");
  // Declined: nothing written, nothing opened.
  Opener->Agree = false;
  EXPECT_EQ(widget->DoOnOpenAttachment(nullptr), "");
  // Two openings came from the double click and the second call; the declined one adds none. The
  // folder count then shows that it left no file behind either.
  EXPECT_EQ(Opener->Opened.size(), 2u);
  EXPECT_EQ(std::distance(fs::directory_iterator(first.parent_path()), fs::directory_iterator()), 2);
}

TEST_F(AttachmentWidgets, AScriptIsNeverOpened) {
  // Agree is still true, so the refusal comes from the type and not from the user: no question is
  // asked, and one message names the file.
  EXPECT_EQ(Attachments()[1]->DoOnOpenAttachment(nullptr), "");
  EXPECT_TRUE(Opener->Asked.empty());
  EXPECT_TRUE(Opener->Opened.empty());
  ASSERT_EQ(Opener->Told.size(), 1u);
  EXPECT_NE(Opener->Told[0].find("run.sh"), std::string::npos) << Opener->Told[0];
}

TEST_F(AttachmentWidgets, SaveWritesWithoutOpeningAndReplacesOnlyWhenAsked) {
  TkxAttachmentAnnotWidget* widget = Attachments()[2];
  const fs::path target = Dir / "kept.txt";
  Opener->SaveAs = target.string();
  EXPECT_EQ(widget->DoOnSaveAttachment(nullptr), target.string());
  EXPECT_EQ(Opener->Proposed, (std::vector<std::string>{"notes.txt"}));
  EXPECT_EQ(testsupport::ReadFile(target), "saved bytes\n");
  // The target did not exist yet, so this save had nothing to confirm.
  EXPECT_TRUE(Opener->Asked.empty());
  testsupport::WriteFile(target, "mine");
  Opener->Agree = false;
  EXPECT_EQ(widget->DoOnSaveAttachment(nullptr), "");
  ASSERT_EQ(Opener->Asked.size(), 1u);
  // The question names the file about to be replaced, kept.txt, not the attachment's own name
  // notes.txt.
  EXPECT_NE(Opener->Asked[0].find("kept.txt"), std::string::npos);
  EXPECT_EQ(testsupport::ReadFile(target), "mine");
  Opener->Agree = true;
  EXPECT_EQ(widget->DoOnSaveAttachment(nullptr), target.string());
  EXPECT_EQ(testsupport::ReadFile(target), "saved bytes\n");
  // Cancelled: nothing.
  Opener->SaveAs.reset();
  EXPECT_EQ(widget->DoOnSaveAttachment(nullptr), "");
  // Covers the four save calls above: none of them passed a file on to be opened.
  EXPECT_TRUE(Opener->Opened.empty());
}

TEST_F(AttachmentWidgets, RemoveHidesTheWidgetAndDropsTheAnnotation) {
  TkxAttachmentAnnotWidget* widget = Attachments()[1];
  ASSERT_EQ(Doc.GetAnnotations(1)->GetCount(), 3);
  // The widget is hidden but must still exist when the call returns, because the next line reads
  // it. The annotation list is fetched again so that the count reflects the document after the
  // removal.
  widget->DoOnRemoveAttachment(nullptr);
  EXPECT_TRUE(widget->isHidden());
  EXPECT_EQ(Doc.GetAnnotations(1)->GetCount(), 2);
}

}  // namespace
