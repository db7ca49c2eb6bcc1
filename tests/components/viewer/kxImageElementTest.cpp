// Image widgets over the content fixture's images (a colour JPEG, a grey JPEG and a
// flate picture): built first on a surface with AllowImageCopy and not without it, laid
// over each image, selected by clicks only in the select tool on an unrotated view, and
// copying and saving the picture as a bitmap.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/viewer/kxAttachmentOpener.h"
#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxPageElementWidget.h"
#include "components/viewer/kxPageSurface.h"
#include "components/viewer/kxWidgetManager.h"
#include "tests/components/document/ContentTestSupport.h"
#include "tests/components/viewer/ViewerTestSupport.h"

using namespace pdcomps;
namespace fs = std::filesystem;

namespace {

class ImageWidgets : public ::testing::Test {
protected:
  void SetUp() override {
    Pdf = contenttest::FixturePdf();
    ASSERT_FALSE(Pdf.empty()) << "reportlab did not write the fixture";
    ASSERT_TRUE(Doc.LoadFromFile(Pdf.u16string(), u""));
    Viewer = std::make_unique<TkxPDFViewer>();
    Viewer->resize(900, 900);
    Viewer->SetAllowImageCopy(true);
    Viewer->SetInteractiveAnnots(true);
    Viewer->SetViewerMode(vmSelect);
    Viewer->show();
    Viewer->SetPDFDocument(&Doc);
    Viewer->SetActive(true);
    Viewer->SetZoom(100);
    Viewer->GoToPage(contenttest::kImagesPage);
    ASSERT_TRUE(pdcomps::testing::WaitFor([&] { return Images().size() == 3; }));
  }
  std::vector<TkxImageElement*> Images(TPageIndex APage = contenttest::kImagesPage) {
    std::vector<TkxImageElement*> found;
    TkxPageSurface* surface = Viewer->GetPageSurfaceOf(APage);
    for (int32_t i = 0; surface && i < surface->GetWidgetList().GetCount(); ++i)
      if (auto* widget = dynamic_cast<TkxImageElement*>(surface->GetWidgetList().GetItem(i))) found.push_back(widget);
    return found;
  }
  void Click(QWidget* AWidget, Qt::MouseButton AButton = Qt::LeftButton) {
    QTest::mouseClick(AWidget, AButton, {}, AWidget->rect().center());
  }

  fs::path Pdf;
  testsupport::TempDir Dir;
  TkxPDFDocument Doc;
  std::unique_ptr<TkxPDFViewer> Viewer;
};

TEST_F(ImageWidgets, ComeFirstOverEachImageAndOnlyWithAllowImageCopy) {
  EXPECT_EQ(WidgetManager->ImageWidget.Type, typeid(TkxImageElement));
  TkxPageSurface* surface = Viewer->GetPageSurfaceOf(contenttest::kImagesPage);
  for (int32_t i = 0; i < 3; ++i) EXPECT_NE(dynamic_cast<TkxImageElement*>(surface->GetWidgetList().GetItem(i)), nullptr);
  // reportlab's colour image at (50, 600) sized 200 x 100 points on a 792-point page,
  // less the two-pixel margin at the top left.
  const double s = 96.0 / 72;
  const QRect placed = Images()[0]->geometry();
  EXPECT_NEAR(placed.left(), 50 * s - 2, 2);
  EXPECT_NEAR(placed.top(), (792 - 700) * s - 2, 2);
  EXPECT_NEAR(placed.width(), 200 * s + 2, 2);
  EXPECT_NEAR(placed.height(), 100 * s + 2, 2);
  Viewer->SetAllowImageCopy(false);
  surface->CreateWidgets();
  EXPECT_TRUE(Images().empty());
}

TEST_F(ImageWidgets, ClicksSelectOnlyInTheSelectToolUnrotated) {
  TkxImageElement* image = Images()[0];
  Click(image);
  EXPECT_TRUE(image->IsSelected());
  EXPECT_EQ(image->Brush().color(), ToQColor(clSkyBlue));
  EXPECT_EQ(image->Pen().width(), 3);
  Click(image);
  EXPECT_FALSE(image->IsSelected());
  // A right click on an unselected image shows no menu; on a selected one it deselects.
  Click(image, Qt::RightButton);
  EXPECT_FALSE(image->GetPopUpActive());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  Click(image);
  Click(image, Qt::RightButton);
  EXPECT_FALSE(image->IsSelected());
  EXPECT_TRUE(image->GetPopUpActive());
  EXPECT_EQ(QApplication::activePopupWidget(), image->GetPopUp());
  image->GetPopUp()->close();
  // The hand tool disables the widgets; a rotated view selects nothing.
  Viewer->SetViewerMode(vmHand);
  Viewer->GetPageSurfaceOf(contenttest::kImagesPage)->UpdateWidgets();
  EXPECT_FALSE(image->isEnabled());
  EXPECT_FALSE(image->GetPopUpActive());
  Viewer->SetViewerMode(vmSelect);
  Viewer->SetRotationAngle(raCW90);
  ASSERT_TRUE(pdcomps::testing::WaitFor([&] { return Images().size() == 3; }));
  image = Images()[0];
  image->DoOnMouseDown(image, Qt::LeftButton, {}, 1, 1);
  EXPECT_FALSE(image->IsSelected());
}

TEST_F(ImageWidgets, TheMenuSwitchesToolsAndResetsTheViewer) {
  TkxImageElement* image = Images()[0];
  std::vector<std::string> captions;
  for (QAction* action : image->GetPopUp()->actions())
    captions.push_back(action->isSeparator() ? "-" : action->text().toStdString());
  EXPECT_EQ(captions, (std::vector<std::string>{"Copy Image", "Save Image", "Clear Selection", "-", "Select Tool",
                                                "Hand Tool", "Zoom Tool", "Snapshot Tool", "Highlight Tool", "-",
                                                "Reset Viewer", "Rotate Clockwise", "Zoom in", "Zoom out", "-",
                                                "Print"}));
  EXPECT_TRUE(image->GetPopUp()->actions()[4]->isChecked());
  image->GetPopUp()->actions()[6]->trigger();
  EXPECT_EQ(Viewer->GetViewerMode(), vmZoom);
  EXPECT_TRUE(image->GetPopUp()->actions()[6]->isChecked());
  EXPECT_FALSE(image->GetPopUp()->actions()[4]->isChecked());
  image->GetPopUp()->actions()[4]->trigger();
  EXPECT_EQ(Viewer->GetViewerMode(), vmSelect);
  Viewer->SetZoom(150);
  Viewer->SetRotationAngle(raCW90);
  ASSERT_TRUE(pdcomps::testing::WaitFor([&] { return Images().size() == 3; }));
  Images()[0]->ResetViewer(nullptr);
  EXPECT_EQ(Viewer->GetZoomType(), sztActualSize);
  EXPECT_EQ(Viewer->GetRotationAngle(), ra0);
}

TEST_F(ImageWidgets, CopyAndSaveGiveTheImageAsABitmap) {
  // pdfimages -list: the colour JPEG is 64 x 32, the flate picture 20 x 10.
  TkxImageElement* jpeg = Images()[0];
  jpeg->CopyImage(nullptr);
  const QImage first = QApplication::clipboard()->image();
  EXPECT_EQ(first.size(), QSize(64, 32));
  jpeg->CopyImage(nullptr);
  EXPECT_EQ(QApplication::clipboard()->image(), first);
  const fs::path saved = Dir / "picture.bmp";
  testsupport::WriteFile(saved, "old");
  jpeg->SaveImageTo(saved.string());
  const std::string bytes = testsupport::ReadFile(saved);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  QImage back;
  ASSERT_TRUE(back.load(QString::fromStdString(saved.string()), "BMP"));
  EXPECT_EQ(back.size(), QSize(64, 32));
  Images()[2]->SaveImageTo(saved.string());
  ASSERT_TRUE(back.load(QString::fromStdString(saved.string()), "BMP"));
  EXPECT_EQ(back.size(), QSize(20, 10));
  // A save into a folder that does not exist fails and writes nothing.
  EXPECT_THROW(jpeg->SaveImageTo((Dir / "missing" / "x.bmp").string()), rtl::EFCreateError);
}

// "Save Image" settles the file's name (".bmp" added to a name without an extension)
// before it asks about replacing, so the file asked about is the file written.
struct TSaveCase {
  const char* Name;
  const char* Typed;     // what the user typed in the dialog
  const char* Existing;  // a file that stands in the folder, or null
  bool Agree;            // the answer to a question
  const char* Written;   // the file the bitmap is in afterwards, or null
  bool Asked;
};

class ImageSaveTest : public ImageWidgets, public ::testing::WithParamInterface<TSaveCase> {};

struct TSaveOpener : IkxAttachmentOpener {
  bool Confirm(const std::u16string& AQuestion) override {
    Asked.push_back(QString::fromStdU16String(AQuestion).toStdString());
    return Agree;
  }
  void Inform(const std::u16string&) override {}
  void OpenFile(const std::string&) override {}
  std::optional<std::string> AskSaveFileName(const std::u16string&) override { return Typed; }
  std::string Typed;
  bool Agree = false;
  std::vector<std::string> Asked;
};

TEST_P(ImageSaveTest, TheNameIsSettledBeforeTheQuestion) {
  const TSaveCase& c = GetParam();
  auto opener = std::make_unique<TSaveOpener>();
  TSaveOpener& asked = *opener;
  opener->Typed = (Dir / c.Typed).string();
  opener->Agree = c.Agree;
  std::unique_ptr<IkxAttachmentOpener> previous = SetAttachmentOpener(std::move(opener));
  if (c.Existing) testsupport::WriteFile(Dir / c.Existing, "mine");
  Images()[0]->SaveImage(nullptr);
  EXPECT_EQ(asked.Asked.size(), c.Asked ? 1u : 0u) << c.Name;
  if (c.Asked && !asked.Asked.empty()) {
    EXPECT_NE(asked.Asked[0].find(std::string("\"") + c.Existing + "\""), std::string::npos) << asked.Asked[0];
  }
  if (c.Existing && (!c.Written || std::string(c.Written) != c.Existing)) {
    EXPECT_EQ(testsupport::ReadFile(Dir / c.Existing), "mine") << c.Name;
  }
  if (c.Written) {
    EXPECT_EQ(testsupport::ReadFile(Dir / c.Written).substr(0, 2), "BM") << c.Name;
  }
  SetAttachmentOpener(std::move(previous));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageSaveTest,
    ::testing::Values(TSaveCase{"a new name gets .bmp", "report", nullptr, false, "report.bmp", false},
                      TSaveCase{"report.bmp exists: asked, declined", "report", "report.bmp", false, nullptr, true},
                      TSaveCase{"report.bmp exists: asked, replaced", "report", "report.bmp", true, "report.bmp", true},
                      TSaveCase{"report without .bmp is not the file", "report", "report", false, "report.bmp", false},
                      TSaveCase{"a name with its extension stays", "picture.image", "picture.image", true,
                                "picture.image", true}),
    testsupport::TNamedCase());

}  // namespace
