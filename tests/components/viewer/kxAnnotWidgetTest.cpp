// Annotation widgets over reportlab's links: placed over the link rectangles, a click
// goes to the destination page, and web and mail addresses open only through the
// opener, after a confirmation and only for http, https and mailto.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "components/document/kxPDFDoc.h"
#include "components/viewer/kxAnnotWidget.h"
#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxPageSurface.h"
#include "components/viewer/kxWidgetManager.h"
#include "tests/components/document/ComponentTestSupport.h"
#include "tests/components/viewer/ViewerTestSupport.h"
#include "tests/engine/interactive/AnnotTestSupport.h"

using namespace pdcomps;
namespace fs = std::filesystem;

namespace {

struct TRecordingOpener : IkxLinkOpener {
  TRecordingOpener(std::vector<std::string>& AOpened, std::vector<std::string>& AAsked, bool AAgree)
      : Opened(AOpened), Asked(AAsked), Agree(AAgree) {}
  bool Confirm(const std::u16string& AQuestion) override {
    Asked.push_back(QString::fromStdU16String(AQuestion).toStdString());
    return Agree;
  }
  void OpenUrl(const QUrl& AUrl) override { Opened.push_back(AUrl.toString().toStdString()); }
  std::vector<std::string>& Opened;
  std::vector<std::string>& Asked;
  bool Agree;
};

TEST(LinkAddresses, OnlyWebAndMailAddressesOpen) {
  struct TCase {
    std::u16string Uri;
    std::string Expected;  // empty: not opened
  };
  const std::vector<TCase> cases = {
      {u"https://example.com/a?b=1", "https://example.com/a?b=1"},
      {u"http://example.com", "http://example.com"},
      {u"HTTPS://Example.com/x", "https://example.com/x"},
      {u"mailto:someone@example.com?subject=Hi&body=Text&bcc=spy@example.com&attach=/etc/passwd",
       "mailto:someone@example.com?subject=Hi&body=Text"},
      {u"mailto:a@example.com?cc=b@example.com&To=c@example.com", "mailto:a@example.com?cc=b@example.com&to=c@example.com"},
      {u"file:///etc/passwd", ""},
      {u"/usr/bin/xterm", ""},
      {u"calc.exe", ""},
      {u"javascript:alert(1)", ""},
      {u"http://", ""},
      {u"smb://host/share", ""},
      {u"https://example.com/\nrm", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(QString::fromStdU16String(c.Uri).toStdString());
    const std::optional<QUrl> url = SafeLinkUrl(c.Uri);
    EXPECT_EQ(url ? url->toString().toStdString() : std::string(), c.Expected);
  }
}

// The question shows the address as it will open: encoded, the host in punycode, and no
// character that hides or turns text, as it stands or percent-encoded.
TEST(LinkAddresses, TheQuestionCannotBeDressed) {
  struct TCase {
    std::u16string Uri;
    std::string Shown;  // empty: refused
  };
  const std::vector<TCase> cases = {
      {u"https://a.example/%E2%80%AEgpj.exe", ""},             // right-to-left override, encoded
      {u"https://a.example/\u202Egpj.exe", ""},                // and as it stands
      {u"https://a.example/%E2%81%A6x%E2%81%A9.exe", ""},      // isolates
      {u"https://a.example/a%E2%80%A8b", ""},                  // line separator
      {u"https://a.example/a\u2029b", ""},                     // paragraph separator
      {u"https://a.example/pay%C2%ADpal", ""},                 // soft hyphen
      {u"https://a.example/x%E2%80%8By", ""},                  // zero-width space
      {u"https://\u0430pple.com/login", "https://xn--pple-43d.com/login"},  // a Cyrillic a
      {u"https://example.com/caf\u00e9?q=\u00fc", "https://example.com/caf%C3%A9?q=%C3%BC"},
      {u"https://example.com/a%2Fb", "https://example.com/a%2Fb"},
      {u"mailto:someone@example.com?subject=Hi", "mailto:someone@example.com?subject=Hi"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(QString::fromStdU16String(c.Uri).toStdString());
    const std::optional<QUrl> url = SafeLinkUrl(c.Uri);
    if (c.Shown.empty()) {
      EXPECT_FALSE(url.has_value());
      continue;
    }
    ASSERT_TRUE(url.has_value());
    const std::u16string question = LinkQuestion(*url);
    const QString text = QString::fromStdU16String(question);
    EXPECT_TRUE(text.endsWith(QString::fromStdString(c.Shown))) << text.toStdString();
    for (const char32_t ch : text.toUcs4()) EXPECT_NE(QChar::category(ch), QChar::Other_Format);
  }
}

class LinkWidgets : public ::testing::Test {
protected:
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("python3");
    QStandardPaths::setTestModeEnabled(true);
    Path = Dir / "links.pdf";
    const testsupport::ToolResult made = annottest::PythonRun("make_links.py", {Path.string()});
    ASSERT_EQ(made.ExitCode, 0) << made.Output;
    ASSERT_TRUE(Doc.LoadFromFile(comptest::U(Path), u""));
    Previous = SetLinkOpener(std::make_unique<TRecordingOpener>(Opened, Asked, true));
    Viewer = std::make_unique<TkxPDFViewer>();
    Viewer->resize(900, 900);
    Viewer->SetInteractiveAnnots(true);
    Viewer->show();
    Viewer->SetPDFDocument(&Doc);
    Viewer->SetActive(true);
    Viewer->SetZoom(100);
    ASSERT_TRUE(pdcomps::testing::WaitFor([&] { return Viewer->GetPageSurfaceOf(1) != nullptr; }));
  }
  void TearDown() override {
    Viewer.reset();
    if (Previous) SetLinkOpener(std::move(Previous));
  }
  std::vector<TkxLinkAnnotWidget*> Links(int APage) {
    std::vector<TkxLinkAnnotWidget*> links;
    TkxPageSurface* surface = Viewer->GetPageSurfaceOf(APage);
    for (int32_t i = 0; surface && i < surface->GetWidgetList().GetCount(); ++i)
      if (auto* link = dynamic_cast<TkxLinkAnnotWidget*>(surface->GetWidgetList().GetItem(i))) links.push_back(link);
    return links;
  }
  void Click(QWidget* AWidget) { QTest::mouseClick(AWidget, Qt::LeftButton, {}, AWidget->rect().center()); }

  testsupport::TempDir Dir;
  fs::path Path;
  TkxPDFDocument Doc;
  std::unique_ptr<TkxPDFViewer> Viewer;
  std::vector<std::string> Opened, Asked;
  std::unique_ptr<IkxLinkOpener> Previous;
};

TEST_F(LinkWidgets, SitOverTheLinksAndFollowThem) {
  std::vector<TkxLinkAnnotWidget*> links = Links(1);
  ASSERT_EQ(links.size(), 2u);
  const double s = 96.0 / 72;
  // reportlab's first link, (50, 700)-(200, 720) on a 792-point page.
  const QRect expected = QRectF(QPointF(50 * s, (792 - 720) * s), QPointF(200 * s, (792 - 700) * s)).toRect();
  EXPECT_NEAR(links[0]->geometry().left(), expected.left(), 1);
  EXPECT_NEAR(links[0]->geometry().top(), expected.top(), 1);
  EXPECT_NEAR(links[0]->geometry().width(), expected.width(), 1);
  EXPECT_NEAR(links[0]->geometry().height(), expected.height(), 1);
  Click(links[0]);
  EXPECT_EQ(Opened, (std::vector<std::string>{"https://example.com/a"}));
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_NE(Asked[0].find("https://example.com/a"), std::string::npos);
  Click(links[1]);
  EXPECT_EQ(Viewer->GetCurrentPageIndex(), 2);
  ASSERT_TRUE(pdcomps::testing::WaitFor([&] { return Links(2).size() == 2; }));
  Click(Links(2)[0]);
  EXPECT_EQ(Opened.back(), "mailto:someone@example.com");
}

TEST_F(LinkWidgets, ADeclinedAddressIsNotOpened) {
  SetLinkOpener(std::make_unique<TRecordingOpener>(Opened, Asked, false));
  Click(Links(1).at(0));
  EXPECT_EQ(Asked.size(), 1u);
  EXPECT_TRUE(Opened.empty());
}

TEST_F(LinkWidgets, NoAnnotationWidgetsWithInteractiveAnnotsOff) {
  Viewer->SetInteractiveAnnots(false);
  TkxPageSurface* surface = Viewer->GetPageSurfaceOf(1);
  surface->CreateWidgets();
  EXPECT_EQ(surface->GetWidgetList().GetCount(), 0);
}

}  // namespace
