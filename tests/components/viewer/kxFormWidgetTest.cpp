// Filling a form in place: the viewer on the document component and the reportlab form
// (a text field "name", a check box, a radio group, a combo, a list and a text field
// "notes" with a widget on each page). Clicks, typing and Tab reach the document in the
// widgets' event order; the saved file reads back in qpdf and pypdf. Inputs and widgets
// sit over their fields' rectangles at every zoom and rotation; read-only fields,
// full fields that must not scroll, list choices and pastes behave.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QStandardPaths>
#include <QTest>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "components/document/kxPDFDoc.h"
#include "components/viewer/kxFormWidget.h"
#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxPageSurface.h"
#include "components/viewer/kxPushButton.h"
#include "tests/components/document/ComponentTestSupport.h"
#include "tests/components/viewer/ViewerTestSupport.h"
#include "tests/engine/interactive/FormTestSupport.h"

using namespace pdcomps;
namespace fs = std::filesystem;

namespace {

// Turns a field into the text used in log entries and lookups. A null field gives "?", so a
// callback without a field still leaves an entry. The qualified name comes first, the field's own
// name only when that is empty. The two "notes" widgets on pages 1 and 2 give the same text, so a
// log entry alone does not tell the page.
std::string Name(TkxPDFFormField* AField) {
  if (!AField) return "?";
  std::u16string name = AField->GetQualifiedName();
  if (name.empty()) name = AField->GetFieldName();
  return QString::fromStdU16String(name).toStdString();
}

// Each test gets a form, document and viewer of its own. The viewer's callbacks append
// "kind:field" entries to Log; a test acts through Qt events, compares Log with the expected
// order, and then reads the saved file with independent tools. Tests clear Log before the step
// they measure, because earlier steps leave entries behind.
class FormFilling : public ::testing::Test {
protected:
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("qpdf");
    PD_SKIP_WITHOUT_TOOL("python3");
    QStandardPaths::setTestModeEnabled(true);
    Source = formtest::IndependentForm(Dir, false);
    ASSERT_TRUE(Doc.LoadFromFile(comptest::U(Source), u""));
    Viewer = std::make_unique<TkxPDFViewer>();
    Viewer->resize(900, 1300);
    Viewer->show();
    // Qt gives keyboard focus only within an active window, and the hasFocus checks and
    // focus-driven commits below depend on it.
    QApplication::setActiveWindow(Viewer.get());
    Viewer->SetPDFDocument(&Doc);
    Viewer->SetActive(true);
    Viewer->SetZoom(100);
    // The callbacks are set after the document, so whatever SetPDFDocument itself reports is not
    // logged.
    Viewer->OnFormFieldFocus = [this](TkxPDFViewer*, TkxPDFFormField* AField) { Log.push_back("focus:" + Name(AField)); };
    Viewer->OnFormFieldValueChanged = [this](TkxPDFViewer*, TkxPDFFormField* AField) {
      Log.push_back("value:" + Name(AField));
    };
    Viewer->OnFormMouseActivity = [this](TkxPDFViewer*, Qt::KeyboardModifiers, TkxFormMouseActivity AActivity, int32_t,
                                         int32_t, int32_t, TkxPDFFormField* AField) {
      // Only clicks are logged. Enter and exit reports depend on pointer movement and would upset
      // the exact order comparisons.
      if (AActivity == fmaClick) Log.push_back("click:" + Name(AField));
    };
    // Field uses the page's surface without a null check, so no test may start before page 1 has
    // one.
    ASSERT_TRUE(pdcomps::testing::WaitFor([&] { return Viewer->GetPageSurfaceOf(1) != nullptr; }));
  }
  // The viewer goes first, while Doc and Log still exist. Left to member destruction, Log,
  // declared after Viewer, would be gone before the viewer whose callbacks write to it.
  void TearDown() override { Viewer.reset(); }

  TkxPageSurface* Surface(int APage) { return Viewer->GetPageSurfaceOf(APage); }
  // Finds the first widget of the page that is a W and whose field has the given name; null when
  // the page has no surface or nothing matches. Asking for the base class TkxViewerFormWidget
  // matches a field of whatever kind. Look the widget up again after Rebuild or Save instead of
  // keeping the pointer.
  template <typename W>
  W* Widget(int APage, const std::string& AName) {
    TkxPageSurface* surface = Surface(APage);
    if (!surface) return nullptr;
    for (int32_t i = 0; i < surface->GetWidgetList().GetCount(); ++i)
      if (auto* widget = dynamic_cast<W*>(surface->GetWidgetList().GetItem(i));
          widget && Name(widget->GetFormField()) == AName)
        return widget;
    return nullptr;
  }
  // The page must already have a surface. The pointer stays owned by the surface's form list, so
  // it must not be deleted or kept across a Save.
  TkxPDFFormField* Field(int APage, const std::string& AName) {
    for (const auto& field : Surface(APage)->GetFormList())
      if (Name(field.get()) == AName) return field.get();
    return nullptr;
  }
  // Widgets built again over the fields' current flags.
  void Rebuild(int APage) {
    Surface(APage)->CreateWidgets();
    Surface(APage)->UpdateWidgets();
  }
  // Runs the event loop for 30 ms so that queued focus and layout work is done before a check.
  void Settle() { QTest::qWait(30); }
  // Saved and loaded again: the viewer shows the saved file.
  fs::path Save(const std::string& AName) {
    const fs::path path = Dir / AName;
    Doc.SaveToFile(comptest::U(path), false, true);
    // Later calls use Surface(1) again, so the helper waits until it is there. It is EXPECT
    // because ASSERT returns without a value and cannot be used in a function that returns a path.
    EXPECT_TRUE(pdcomps::testing::WaitFor([&] { return Surface(1) != nullptr; }));
    return path;
  }

  testsupport::TempDir Dir;
  fs::path Source;
  TkxPDFDocument Doc;
  std::unique_ptr<TkxPDFViewer> Viewer;
  std::vector<std::string> Log;
};

// Follows one value from key press to file: typing changes only the input, leaving the input
// writes the document, and the saved file is read by two other libraries. The same steps check
// where Tab and Shift+Tab go within and across pages.
TEST_F(FormFilling, ClickTypeAndTabAcrossFieldsAndPages) {
  TkxEdit* name = Widget<TkxEdit>(1, "name");
  ASSERT_TRUE(name);
  // One widget per visible field: the push button has no widget class.
  EXPECT_TRUE(Widget<TkxCheckBox>(1, "agree") && Widget<TkxRadioGroup>(1, "color") &&
              Widget<TkxComboBox>(1, "fruit") && Widget<TkxListBox>(1, "size") && Widget<TkxEdit>(1, "notes"));
  QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
  // One click reports the focus twice, once before and once after the click itself.
  EXPECT_EQ(Log, (std::vector<std::string>{"focus:name", "click:name", "focus:name"}));
  TkxEditInput* input = name->GetInput();
  ASSERT_TRUE(input && input->isVisible());
  EXPECT_EQ(input->toPlainText(), "Ann");
  // With everything selected the typed text replaces "Ann" instead of being added to it.
  input->selectAll();
  QTest::keyClicks(input, "Zed");
  // Enter adds no line to a single-line field.
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_EQ(input->toPlainText(), "Zed");
  Log.clear();
  QTest::keyClick(input, Qt::Key_Tab);
  Settle();
  // Tab is not typed; the value goes to the document as the focus moves on.
  EXPECT_FALSE(input->isVisible());
  EXPECT_EQ(Field(1, "name")->GetValue(), u"Zed");
  TkxEdit* notes = Widget<TkxEdit>(1, "notes");
  ASSERT_TRUE(notes && notes->GetInput());
  EXPECT_TRUE(notes->GetInput()->hasFocus());
  // The old field's value is reported before the new field's focus, so a focus handler already
  // finds the document up to date.
  EXPECT_EQ(Log, (std::vector<std::string>{"value:name", "focus:notes"}));

  Log.clear();
  notes->GetInput()->selectAll();
  QTest::keyClicks(notes->GetInput(), "one");
  QTest::keyClick(notes->GetInput(), Qt::Key_Tab);
  // The last text field of page 1: on to the first of page 2.
  ASSERT_TRUE(pdcomps::testing::WaitFor([&] {
    // Page 2 may have no surface yet when Tab is pressed. Widget then returns null, and each pass
    // of the wait looks it up afresh.
    TkxEdit* next = Widget<TkxEdit>(2, "notes");
    return next && next->GetInput() && next->GetInput()->hasFocus();
  }));
  // Both entries say "notes" but concern different widgets: the value comes from page 1, the focus
  // goes to page 2. The wait above is what proves the page.
  EXPECT_EQ(Log, (std::vector<std::string>{"value:notes", "focus:notes"}));
  TkxEditInput* second = Widget<TkxEdit>(2, "notes")->GetInput();
  // The two widgets share one field, so the value typed on page 1 appears here.
  EXPECT_EQ(second->toPlainText(), "one");
  second->selectAll();
  QTest::keyClicks(second, "two");
  // Tab on the last text field of the last page comes back to the first of that page.
  Log.clear();
  QTest::keyClick(second, Qt::Key_Tab);
  Settle();
  EXPECT_TRUE(second->hasFocus());
  EXPECT_EQ(Field(2, "notes")->GetValue(), u"two");
  // The focus ends in the input it started from, and still the value is written and the focus
  // reported again.
  EXPECT_EQ(Log, (std::vector<std::string>{"value:notes", "focus:notes"}));
  // Shift+Tab from there goes back to page 1's last text field.
  Log.clear();
  QTest::keyClick(second, Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(pdcomps::testing::WaitFor([&] {
    TkxEdit* back = Widget<TkxEdit>(1, "notes");
    return back && back->GetInput() && back->GetInput()->hasFocus();
  }));
  EXPECT_EQ(Widget<TkxEdit>(1, "notes")->GetInput()->toPlainText(), "one");

  const formtest::TOracleForm oracle = formtest::ReadForm(Save("filled.pdf"));
  EXPECT_EQ(oracle.Pypdf.at("name"), "Zed") << oracle.Output;
  // One field holds one value, so the later entry, made on page 2, is the one in the file.
  EXPECT_EQ(oracle.Pypdf.at("notes"), "two") << oracle.Output;
  ASSERT_FALSE(oracle.Qpdf.at("name").empty());
  // qpdf's JSON marks a Unicode text string with the prefix "u:".
  EXPECT_EQ(oracle.Qpdf.at("name")[0].Value, "u:Zed");
  EXPECT_EQ(oracle.Qpdf.at("notes")[0].Value, "u:two");
}

// The two kinds of button report in different orders: a check box reports its value after the
// click, a radio item before it. Handlers that rely on the order need both kept.
TEST_F(FormFilling, CheckBoxAndRadioClicksInTheirEventOrder) {
  TkxCheckBox* agree = Widget<TkxCheckBox>(1, "agree");
  ASSERT_TRUE(agree);
  Log.clear();
  QTest::mouseClick(agree, Qt::LeftButton, {}, agree->rect().center());
  // Hovering may add a focus report first; the click's own order follows.
  std::vector<std::string> tail(Log.end() - std::min<ptrdiff_t>(4, Log.size()), Log.end());
  // If fewer than four entries were logged, tail holds them all and this comparison fails, rather
  // than the iterator reaching before the start of Log.
  EXPECT_EQ(tail, (std::vector<std::string>{"focus:agree", "click:agree", "value:agree", "focus:agree"}));
  EXPECT_TRUE(agree->GetChecked());
  TkxRadioGroup* color = Widget<TkxRadioGroup>(1, "color");
  ASSERT_TRUE(color && color->GetItemCount() == 3 && color->GetItem(0));
  // Item 1 is the form's preset choice, "green"; item 2 is "blue", as the saved file shows below.
  EXPECT_TRUE(color->GetItem(1)->GetChecked());
  // The selected item: nothing at all.
  Log.clear();
  QTest::mouseClick(color->GetItem(1), Qt::LeftButton, {}, color->GetItem(1)->rect().center());
  EXPECT_TRUE(Log.empty());
  QTest::mouseClick(color->GetItem(2), Qt::LeftButton, {}, color->GetItem(2)->rect().center());
  EXPECT_EQ(Log, (std::vector<std::string>{"value:color", "focus:color", "click:color"}));
  EXPECT_TRUE(color->GetItem(2)->GetChecked());
  EXPECT_FALSE(color->GetItem(1)->GetChecked());

  const formtest::TOracleForm oracle = formtest::ReadForm(Save("clicked.pdf"));
  // The name of the checked state is up to the form, so anything but "Off" counts as checked.
  EXPECT_NE(oracle.Pypdf.at("agree"), "Off") << oracle.Output;
  EXPECT_EQ(oracle.Pypdf.at("color"), "blue") << oracle.Output;
}

// The field's rectangle from qpdf, in surface pixels for the view's zoom and rotation.
QRect Expected(const std::string& ARect, double AZoom, TkxRotationAngle AAngle) {
  std::vector<double> v;
  std::stringstream in(ARect);
  for (std::string part; std::getline(in, part, ',');) v.push_back(std::stod(part));
  // Here s is pixels per point at 96 dpi: zoom 100 gives 96 / 72 = 1.333, so a 612 by 792 point
  // page measures 816 by 1056 pixels, and zoom 50 gives 408 by 528. Both w and h are the sizes
  // before rotation.
  const double s = AZoom / 100 * 96 / 72, w = 612 * s, h = 792 * s;
  // PDF counts y upwards from the page's bottom, the surface downwards from its top, so the upper
  // edge v[3] gives the smaller y. A rectangle 100,700,300,720 at zoom 100 becomes the corners
  // (133.3, 96) and (400, 122.7).
  std::vector<QPointF> corners = {{v[0] * s, (792 - v[3]) * s}, {v[2] * s, (792 - v[1]) * s}};
  for (QPointF& p : corners) {
    // The copy is needed because each new coordinate is computed from the old pair.
    const QPointF q = p;
    // With the corners above and h = 1056, a quarter turn gives (960, 133.3) and (933.3, 400): the
    // first corner is now on the right.
    if (AAngle == raCW90) p = {h - q.y(), q.x()};
    if (AAngle == raCW180) p = {w - q.x(), h - q.y()};
    if (AAngle == raCW270) p = {q.y(), w - q.x()};
  }
  // A rotation can leave the first corner right of or below the second, which would give a
  // negative size; normalized puts them in order before rounding.
  return QRectF(corners[0], corners[1]).normalized().toRect();
}

// One pixel of difference is allowed at each edge, since the viewer and Expected may round
// fractions differently.
bool Near(const QRect& AActual, const QRect& AExpected) {
  return std::abs(AActual.left() - AExpected.left()) <= 1 && std::abs(AActual.top() - AExpected.top()) <= 1 &&
         std::abs(AActual.right() - AExpected.right()) <= 1 && std::abs(AActual.bottom() - AExpected.bottom()) <= 1;
}

TEST_F(FormFilling, WidgetsAndInputsSitOverTheirFieldsAtEveryZoomAndRotation) {
  // The rectangles come from qpdf reading the source file, so an error in the component's own
  // geometry cannot cancel itself out.
  const formtest::TOracleForm oracle = formtest::ReadForm(Source);
  TkxEdit* name = Widget<TkxEdit>(1, "name");
  ASSERT_TRUE(name);
  // The text input is opened before the first zoom, so that the loop also checks an open input
  // follows its field.
  name->ActivateInput();
  for (const double zoom : {50.0, 100.0, 175.0})
    for (const TkxRotationAngle angle : {ra0, raCW90, raCW180, raCW270}) {
      SCOPED_TRACE(std::to_string(zoom) + " " + std::to_string(angle));
      Viewer->SetZoom(zoom);
      Viewer->SetRotationAngle(angle);
      Settle();
      for (const char* field : {"name", "agree", "fruit", "size"}) {
        SCOPED_TRACE(field);
        TkxViewerFormWidget* widget = Widget<TkxViewerFormWidget>(1, field);
        ASSERT_TRUE(widget);
        const QRect expected = Expected(oracle.Qpdf.at(field)[0].Rect, zoom, angle);
        EXPECT_TRUE(Near(widget->geometry(), expected)) << widget->geometry().x() << "," << widget->geometry().y()
                                                        << " " << widget->width() << "x" << widget->height();
      }
      // The lookup is repeated after each change of zoom and angle, and the input has to be there
      // still.
      name = Widget<TkxEdit>(1, "name");
      ASSERT_TRUE(name && name->GetInput());
      // The text input leaves a border of 2 pixels on every side, the same at every zoom and not
      // scaled with it. List and combo inputs cover their widgets completely.
      EXPECT_EQ(name->GetInput()->geometry(), name->geometry().adjusted(2, 2, -2, -2));
      EXPECT_EQ(Widget<TkxListBox>(1, "size")->GetInput()->geometry(), Widget<TkxListBox>(1, "size")->geometry());
      EXPECT_EQ(Widget<TkxComboBox>(1, "fruit")->GetInput()->geometry(), Widget<TkxComboBox>(1, "fruit")->geometry());
    }
}

// Every kind of field is tried by its own route: buttons by a click, the others by finding their
// inputs disabled. The saved file then confirms the preset button values.
TEST_F(FormFilling, ReadOnlyFieldsAreNotChanged) {
  for (const char* field : {"agree", "color", "fruit", "size", "name"}) Field(1, field)->SetReadOnly(true);
  Rebuild(1);
  Log.clear();
  TkxCheckBox* agree = Widget<TkxCheckBox>(1, "agree");
  QTest::mouseClick(agree, Qt::LeftButton, {}, agree->rect().center());
  EXPECT_FALSE(agree->GetChecked());
  TkxRadioGroup* color = Widget<TkxRadioGroup>(1, "color");
  QTest::mouseClick(color->GetItem(0), Qt::LeftButton, {}, color->GetItem(0)->rect().center());
  EXPECT_FALSE(color->GetItem(0)->GetChecked());
  // A search with rfind from position 0 matches only at the start of the entry. Focus and click
  // reports are allowed on read-only fields, value reports are not.
  for (const std::string& entry : Log) EXPECT_EQ(entry.rfind("value:", 0), std::string::npos) << entry;
  EXPECT_FALSE(Widget<TkxListBox>(1, "size")->GetInput()->isEnabled());
  EXPECT_FALSE(Widget<TkxComboBox>(1, "fruit")->GetInput()->isEnabled());
  Widget<TkxEdit>(1, "name")->ActivateInput();
  EXPECT_FALSE(Widget<TkxEdit>(1, "name")->GetInput()->isEnabled());
  const formtest::TOracleForm oracle = formtest::ReadForm(Save("readonly.pdf"));
  EXPECT_EQ(oracle.Pypdf.at("agree"), "Off");
  EXPECT_EQ(oracle.Pypdf.at("color"), "green");
}

TEST_F(FormFilling, AFieldThatMustNotScrollRefusesOnlyWhatWouldNotFit) {
  auto* field = static_cast<TkxPDFFormTextField*>(Field(1, "name"));
  field->SetIsDoNotScroll(true);
  Rebuild(1);
  TkxEdit* name = Widget<TkxEdit>(1, "name");
  name->ActivateInput();
  TkxEditInput* input = name->GetInput();
  input->selectAll();
  QTest::keyClick(input, Qt::Key_Delete);
  // Eighty capitals are more than the field can show, so the input keeps a first part and drops
  // the rest.
  QTest::keyClicks(input, QString(80, 'W'));
  const QString text = input->toPlainText();
  EXPECT_LT(text.size(), 80);
  // Full at the text area's edge, not short of it: one more W would not fit.
  EXPECT_TRUE(input->TextFits(text));
  EXPECT_FALSE(input->TextFits(text + "W"));
  // The width left for text is the contents without the document margin on both sides and without
  // the cursor.
  const qreal area = input->contentsRect().width() - 2 * input->document()->documentMargin() - input->cursorWidth();
  EXPECT_GT(QFontMetrics(input->font()).horizontalAdvance(text + "W"), area);
  // Together with the check above this brackets the text to the edge. If the area were 200 pixels
  // and a W 11, 18 letters would pass: 198 is more than 200 - 22, and 19 letters need 209.
  EXPECT_GT(QFontMetrics(input->font()).horizontalAdvance(text), area - 2 * QFontMetrics(input->font()).horizontalAdvance("W"));
  // What would not fit is refused, capitals and several characters at once included.
  for (const char* more : {"W", "WWW"}) {
    // keyClicks sends one event per character, so "WWW" is refused letter by letter. The event
    // built below carries four characters at once, as an input method may send them.
    QTest::keyClicks(input, more);
    EXPECT_EQ(input->toPlainText(), text) << more;
  }
  QKeyEvent several(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "MMMM");
  QApplication::sendEvent(input, &several);
  EXPECT_EQ(input->toPlainText(), text);
  // Editing keys still work in a full field, and what fits again is taken.
  QTest::keyClick(input, Qt::Key_Backspace);
  EXPECT_EQ(input->toPlainText(), text.chopped(1));
  QTest::keyClicks(input, "W");
  EXPECT_EQ(input->toPlainText(), text);
}

// Three pastes are tried: a long one into an empty box, one at the end of the full box, and one
// over a selection. Each may insert only the leading part that fits, and the clipboard must come
// out unchanged.
TEST_F(FormFilling, PasteIntoAFullFieldCutsTheTextAndKeepsTheClipboard) {
  auto* field = static_cast<TkxPDFFormTextField*>(Field(1, "notes"));
  field->SetIsMultiline(true);
  field->SetIsDoNotScroll(true);
  Rebuild(1);
  TkxEdit* notes = Widget<TkxEdit>(1, "notes");
  notes->ActivateInput();
  TkxEditInput* input = notes->GetInput();
  ASSERT_TRUE(input->GetDoNotScroll());
  // Filled to the brim by a long paste, which is cut to what the box shows.
  input->SetText("");
  QString longText;
  for (int i = 0; i < 200; ++i) longText += "word ";
  QApplication::clipboard()->setText(longText);
  input->paste();
  const QString full = input->toPlainText();
  auto* data = new QMimeData;
  data->setText("XYZW");
  // The second format is a marker: if pasting put a shortened text back on the clipboard, this
  // data would be lost. The clipboard takes ownership of the object, so the test does not delete
  // it.
  data->setData("application/x-folioworks-test", "picture");
  QApplication::clipboard()->setMimeData(data);
  EXPECT_LT(full.size(), longText.size());
  EXPECT_TRUE(input->TextFits(full));
  EXPECT_FALSE(input->TextFits(full + "WWWW"));
  // At the end of the full box the paste is cut to what still fits.
  input->moveCursor(QTextCursor::End);
  input->paste();
  QString after = input->toPlainText();
  ASSERT_TRUE(after.startsWith(full));
  // Inserting nothing also passes, since every string starts with the empty one; how much still
  // fits depends on the font.
  EXPECT_TRUE(QString("XYZW").startsWith(after.mid(full.size())));
  EXPECT_TRUE(input->TextFits(after));
  // Over a selection it replaces the selection, cut likewise.
  input->SetText(full);
  QTextCursor cursor = input->textCursor();
  cursor.setPosition(0);
  // Moving with KeepAnchor selects the first four characters, the first "word" of the pasted text.
  cursor.setPosition(4, QTextCursor::KeepAnchor);
  input->setTextCursor(cursor);
  input->paste();
  after = input->toPlainText();
  EXPECT_TRUE(after.endsWith(full.mid(4)));
  // The length on the left is what the paste put in: with 50 characters in full and 49 afterwards,
  // 49 - 46 = 3, so the text must begin with "XYZ".
  EXPECT_TRUE(QString("XYZW").startsWith(after.left(after.size() - (full.size() - 4))));
  EXPECT_TRUE(input->TextFits(after));
  const QMimeData* clipboard = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(clipboard);
  EXPECT_EQ(clipboard->text(), "XYZW");
  EXPECT_EQ(clipboard->data("application/x-folioworks-test"), "picture");
}

TEST_F(FormFilling, ListBoxesWriteThePickedOptionsOnly) {
  TkxListBox* size = Widget<TkxListBox>(1, "size");
  ASSERT_TRUE(size);
  TkxListInput* list = size->GetInput();
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->currentRow(), 1);
  // visualItemRect is in viewport coordinates, so the click has to go to the viewport and not to
  // the list itself.
  auto pick = [&](TkxListInput* AList, int ARow) {
    QTest::mouseClick(AList->viewport(), Qt::LeftButton, {}, AList->visualItemRect(AList->item(ARow)).center());
  };
  // A list choice is written when the focus leaves the list, so each check of the field comes
  // after this call.
  auto leave = [&] { Surface(1)->setFocus(Qt::OtherFocusReason); };
  Log.clear();
  pick(list, 0);
  leave();
  EXPECT_EQ(Field(1, "size")->GetValue(), u"S");
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "value:size"), 1);
  // The same choice again: not written, no event.
  Log.clear();
  list->setFocus(Qt::OtherFocusReason);
  leave();
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "value:size"), 0);
  EXPECT_EQ(formtest::ReadForm(Save("first.pdf")).Pypdf.at("size"), "S");

  // A multi-select list writes every selected option.
  static_cast<TkxPDFFormListBox*>(Field(1, "size"))->SetIsMultiSelect(true);
  Rebuild(1);
  list = Widget<TkxListBox>(1, "size")->GetInput();
  // Without this the earlier choice "S" could stay selected and be written along with the two new
  // ones.
  list->clearSelection();
  pick(list, 1);
  // In a multi-select list a plain click adds to the selection, so row 1 stays selected without a
  // modifier key.
  pick(list, 2);
  leave();
  const formtest::TOracleForm oracle = formtest::ReadForm(Save("multi.pdf"));
  EXPECT_EQ(oracle.Pypdf.at("size"), "M,L") << oracle.Output;
}

TEST_F(FormFilling, ComboWritesAChosenOptionAndNothingWithoutOne) {
  TkxComboBox* fruit = Widget<TkxComboBox>(1, "fruit");
  ASSERT_TRUE(fruit);
  TkxComboInput* combo = fruit->GetInput();
  EXPECT_EQ(combo->currentText(), "Apple");
  Log.clear();
  // The combo needs the focus first, because its choice is written when the focus moves on to the
  // surface.
  combo->setFocus(Qt::OtherFocusReason);
  combo->setCurrentIndex(1);
  Surface(1)->setFocus(Qt::OtherFocusReason);
  EXPECT_EQ(Field(1, "fruit")->GetValue(), u"Banana");
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "value:fruit"), 1);
  // Index -1 means no option is chosen. Leaving the combo in that state must keep "Banana" rather
  // than empty the field.
  combo->setCurrentIndex(-1);
  combo->setFocus(Qt::OtherFocusReason);
  Surface(1)->setFocus(Qt::OtherFocusReason);
  EXPECT_EQ(Field(1, "fruit")->GetValue(), u"Banana");
  EXPECT_EQ(formtest::ReadForm(Save("combo.pdf")).Pypdf.at("fruit"), "Banana");
}

}  // namespace

namespace {

// Two flags, hidden and invisible, each keep a widget from being built, and a viewer with
// interactive forms switched off builds none for the whole page.
TEST_F(FormFilling, HiddenFieldsAndViewersWithoutInteractiveFormsGetNoWidgets) {
  Field(1, "name")->SetAdditionalPreferences(TkxAdditionalPreferences{afpHidden});
  Field(1, "agree")->SetAdditionalPreferences(TkxAdditionalPreferences{afpInvisible});
  Rebuild(1);
  EXPECT_EQ(Widget<TkxEdit>(1, "name"), nullptr);
  EXPECT_EQ(Widget<TkxCheckBox>(1, "agree"), nullptr);
  ASSERT_TRUE(Widget<TkxEdit>(1, "notes"));
  // Focus skips the hidden field: the first text field is now "notes".
  Surface(1)->FocusFirst();
  EXPECT_EQ(Surface(1)->GetCurrentWidget(), Widget<TkxEdit>(1, "notes"));
  Viewer->SetInteractiveForms(false);
  Rebuild(1);
  EXPECT_EQ(Surface(1)->GetWidgetList().GetCount(), 0);
}

}  // namespace

namespace {

TEST_F(FormFilling, PushButtonsShowTheirCaptionsAndReportPressesOnly) {
  // The button lies on page 2, whose surface and widgets may appear only after the viewer has
  // moved there, hence the wait.
  Viewer->GoToPage(2);
  ASSERT_TRUE(pdcomps::testing::WaitFor([&] { return Widget<TkxPushButton>(2, "go") != nullptr; }));
  TkxPushButton* go = Widget<TkxPushButton>(2, "go");
  TColorButton* button = go->GetButton();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->text(), "Go");
  EXPECT_EQ(button->geometry(), go->geometry());
  // An empty roll-over caption: hovering keeps the normal one.
  static_cast<TkxPDFFormPushButton*>(Field(2, "go"))->SetRolloverCaption(u"");
  // The hover handlers are called directly, so the caption checks do not depend on where the real
  // pointer is.
  go->DoOnMouseEnter(button);
  EXPECT_EQ(button->text(), "Go");
  go->DoOnMouseLeave(button);
  static_cast<TkxPDFFormPushButton*>(Field(2, "go"))->SetRolloverCaption(u"Press");
  go->DoOnMouseEnter(button);
  EXPECT_EQ(button->text(), "Press");
  go->DoOnMouseLeave(button);
  EXPECT_EQ(button->text(), "Go");
  std::vector<std::string> activities;
  // This replaces the handler from SetUp, so clicks now go to activities and no longer to Log.
  Viewer->OnFormMouseActivity = [&](TkxPDFViewer*, Qt::KeyboardModifiers, TkxFormMouseActivity AActivity, int32_t,
                                    int32_t, int32_t, TkxPDFFormField* AField) {
    activities.push_back(std::string(AActivity == fmaClick ? "click:" : AActivity == fmaExit ? "exit:" : "enter:") +
                         Name(AField));
  };
  Log.clear();
  QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
  QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
  // A press reports the focus but no value, since a push button has none to write.
  EXPECT_EQ(Log, (std::vector<std::string>{"focus:go"}));
  ASSERT_GE(activities.size(), 2u);
  // Only the last two are compared, because an enter report may come before them. The size check
  // above keeps end() - 2 within the vector.
  const std::vector<std::string> last(activities.end() - 2, activities.end());
  EXPECT_EQ(last, (std::vector<std::string>{"click:go", "exit:go"}));
}

}  // namespace
