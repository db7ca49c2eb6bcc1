// In-place text inputs over the fields of a form: the field's own background (/MK /BG,
// else white), a font that fits the field's height (its /DA size, an automatic size
// shrunk to the box) so that no letter is cut in a 17.5-point field, Tab selecting a
// prefilled value, a limit inherited from the parent field kept, and a value the
// document refuses reported and never shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <QTest>
#include <string>
#include <vector>

#include "components/document/kxPDFDoc.h"
#include "components/viewer/kxFieldLook.h"
#include "components/viewer/kxFormWidget.h"
#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxPageSurface.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/interactive/PDFormField.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDBaseObject.h"
#include "tests/components/document/ComponentTestSupport.h"
#include "tests/components/viewer/ViewerTestSupport.h"

using namespace pdcomps;
namespace fs = std::filesystem;

namespace {

class FieldInputs : public ::testing::Test {
protected:
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("python3");
    QStandardPaths::setTestModeEnabled(true);
    std::string problem;
    ASSERT_TRUE(pdcomps::testing::MakeFixture("make_input_fields.py", {Pdf.string()}, problem)) << problem;
    ASSERT_TRUE(Doc.LoadFromFile(comptest::U(Pdf), u""));
    Viewer.resize(900, 1100);
    Viewer.show();
    QApplication::setActiveWindow(&Viewer);
    Viewer.SetPDFDocument(&Doc);
    Viewer.SetZoomType(sztActualSize);
    Viewer.SetActive(true);
    ASSERT_TRUE(pdcomps::testing::WaitFor([&] { return Viewer.GetPageSurfaceOf(1) != nullptr; }));
  }
  TkxEdit* Edit(const char* AName) {
    TkxPageSurface* surface = Viewer.GetPageSurfaceOf(1);
    for (int32_t i = 0; surface && i < surface->GetWidgetList().GetCount(); ++i)
      if (auto* edit = dynamic_cast<TkxEdit*>(surface->GetWidgetList().GetItem(i));
          edit && edit->GetFormField()->GetFieldName() == QString(AName).toStdU16String())
        return edit;
    return nullptr;
  }
  TkxEditInput* Open(const char* AName) {
    TkxEdit* edit = Edit(AName);
    if (!edit) return nullptr;
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    return edit->GetInput();
  }

  testsupport::TempDir Dir;
  fs::path Pdf = Dir / "inputs.pdf";
  TkxPDFDocument Doc;
  TkxPDFViewer Viewer;
};

TEST_F(FieldInputs, InputsTakeTheFieldsBackgroundNotTheViewersGrey) {
  struct TCase {
    const char* Name;
    QColor Expected;
  };
  for (const TCase& c : {TCase{"small", QColor(255, 255, 204)}, TCase{"auto", Qt::white},
                         TCase{"grey", QColor(191, 191, 191)}, TCase{"clear", Qt::white}}) {
    TkxEditInput* input = Open(c.Name);
    ASSERT_NE(input, nullptr) << c.Name;
    EXPECT_EQ(input->palette().color(QPalette::Base), c.Expected) << c.Name;
    // As drawn: a corner of the text area, away from the frame and the text.
    const QImage drawn = input->viewport()->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(drawn.width() - 3, drawn.height() - 3), c.Expected) << c.Name;
  }
}

TEST_F(FieldInputs, AFontFitsTheFieldsHeightAtEveryZoom) {
  for (double zoom : {100.0, 200.0, 50.0}) {
    Viewer.SetZoom(zoom);
    for (const char* name : {"small", "auto"}) {
      TkxEditInput* input = Open(name);
      ASSERT_NE(input, nullptr) << name;
      const int area = input->contentsRect().height() - 2 * static_cast<int>(input->document()->documentMargin());
      const QFontMetricsF metrics(input->font());
      // The whole line, ascenders and descenders, inside the text area.
      EXPECT_LE(metrics.height(), area) << name << " at " << zoom;
      EXPECT_TRUE(input->TextFits("Hgjy")) << name << " at " << zoom;
      // Not needlessly small: the /DA size (12 points), or the automatic 11, unless the
      // box holds less.
      const double points = std::string(name) == "small" ? 12 : AutoFontSize(17.5);
      const int wanted = static_cast<int>(points * 96 / 72 * zoom / 100);
      EXPECT_EQ(input->font().pixelSize(), std::min(wanted, FittingPixelSize(input->font(), area)))
          << name << " at " << zoom;
    }
  }
}

TEST_F(FieldInputs, TabIntoAPrefilledFieldSelectsItsValue) {
  TkxEditInput* small = Open("small");
  ASSERT_NE(small, nullptr);
  // A click keeps the caret: nothing is selected.
  EXPECT_FALSE(small->textCursor().hasSelection());
  QTest::keyClick(small, Qt::Key_Tab);
  TkxEdit* next = Edit("auto");
  ASSERT_TRUE(next && next->GetInput() && next->GetInput()->hasFocus());
  EXPECT_EQ(next->GetInput()->textCursor().selectedText(), "Auto");
  QTest::keyClicks(next->GetInput(), "New");
  EXPECT_EQ(next->GetInput()->toPlainText(), "New");
}

TEST_F(FieldInputs, AValueTheDocumentRefusesIsReportedAndNotShown) {
  std::vector<std::u16string> refused, changed;
  std::u16string reason;
  Viewer.OnFormFieldValueRefused = [&](TkxPDFViewer*, TkxPDFFormField*, const std::u16string& AValue,
                                       const std::u16string& AReason) {
    refused.push_back(AValue);
    reason = AReason;
  };
  Viewer.OnFormFieldValueChanged = [&](TkxPDFViewer*, TkxPDFFormField* AField) { changed.push_back(AField->GetValue()); };
  TkxEditInput* part = Open("part");
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->toPlainText(), "abc");
  // The limit sits on the field's parent: the input holds to it as well.
  part->moveCursor(QTextCursor::End);
  QTest::keyClicks(part, "defg");
  EXPECT_EQ(part->toPlainText(), "abcd");
  Viewer.setFocus();
  TkxEdit* edit = Edit("part");
  EXPECT_EQ(edit->GetFormField()->GetValue(), u"abcd");
  EXPECT_EQ(changed, (std::vector<std::u16string>{u"abcd"}));
  // The document narrows the limit while an input is open (another part of the program
  // changed it): the input does not know, and the document refuses the value when the
  // focus leaves.
  part = Open("part");
  ASSERT_NE(part, nullptr);
  pdcore::TkxPDDictionary* parent = pdcore::LookUpDict(edit->GetFormField()->GetPDFormField()->GetDict(), "Parent");
  ASSERT_NE(parent, nullptr);
  parent->SetKeyValue("MaxLen", std::make_unique<pdcore::TkxPDInteger>(2));
  part->setPlainText("xyz");
  Viewer.setFocus();
  EXPECT_EQ(refused, (std::vector<std::u16string>{u"xyz"}));
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(changed.size(), 1u);
  EXPECT_EQ(edit->GetFormField()->GetValue(), u"abcd");
  // Shown again, the input holds what the document holds.
  part = Open("part");
  EXPECT_EQ(part->toPlainText(), "abcd");
}

}  // namespace
