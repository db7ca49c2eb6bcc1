// The widget registry: the five registration rules, unregistering, lookups by the last
// matching entry, the reverse lookup, the factories and the standard registrations; the
// base widget's placement and the list that frees its widgets; region-selector settings.
#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "components/document/kxPDFFileAttachment.h"
#include "components/document/kxPDFLinkAnnotation.h"
#include "components/document/kxPDFNoteAnnotations.h"
#include "components/document/kxPDFShapeAnnotations.h"
#include "components/viewer/kxAnnotWidget.h"
#include "components/viewer/kxFormWidget.h"
#include "components/viewer/kxPushButton.h"
#include "components/viewer/kxViewerWidgets.h"
#include "components/viewer/kxWidgetManager.h"
#include "tests/legacy/ui/QtTestApp.h"

using namespace pdcomps;

namespace {

// Registers field, annotation and widget classes and checks which widget class the registry then
// picks, creates or gives up. The field classes form an inheritance chain beside a sibling, and
// the widget classes are bare template instances, so a result can be told by its type alone.
// Entries flattens a registry into type pairs, which lets a test compare content and order at
// once. The rule tests use managers of their own, while the standard registrations go through the
// global WidgetManager, which that test shuts down and must fill again before it ends.
class TFieldA : public TkxPDFFormTextField {};
class TFieldB : public TFieldA {};
class TFieldC : public TkxPDFFormTextField {};

// N is not used in the body. It makes TWidget<1>, TWidget<2> and TWidget<3> separate types, which
// typeid and dynamic_cast can tell apart.
template <int N>
class TWidget : public TkxPDFViewerWidget {
public:
  using TkxPDFViewerWidget::TkxPDFViewerWidget;
};
using W1 = TWidget<1>;
using W2 = TWidget<2>;
using W3 = TWidget<3>;

// The registry as (widget, document class) type pairs.
std::vector<std::pair<std::type_index, std::type_index>> Entries(const TkxWidgetManager& AManager) {
  std::vector<std::pair<std::type_index, std::type_index>> entries;
  const auto& registry = AManager.GetFormRegistry();
  for (size_t i = 0; i < registry.GetCount(); ++i)
    entries.emplace_back(registry.WidgetAt(i).Type, registry.DocumentAt(i).Type);
  return entries;
}

using TPairs = std::vector<std::pair<std::type_index, std::type_index>>;

TEST(WidgetManager, RegistrationRules) {
  // Registrations run in the order given, and Expected is the whole registry afterwards, position
  // by position.
  struct TCase {
    const char* Name;
    std::vector<std::pair<TkxWidgetClass, TkxFormFieldClass>> Registrations;
    TPairs Expected;
  };
  const auto a = FormFieldClassOf<TFieldA>(), b = FormFieldClassOf<TFieldB>();
  const auto w1 = WidgetClassOf<W1>(), w2 = WidgetClassOf<W2>();
  // The document class decides about replacing, the widget class does not. In the second case
  // TFieldA is found at index 0, so W3 takes the place of W1 there and W2 stays at index 1. In the
  // last case W1 stands in entry 0 and TFieldB in entry 1, so the new pair becomes a third entry
  // and TFieldB is then listed twice.
  const std::vector<TCase> cases = {
      {"neither registered: appended", {{w1, a}, {w2, b}}, {{typeid(W1), typeid(TFieldA)}, {typeid(W2), typeid(TFieldB)}}},
      {"document class known: its widget replaced in place",
       {{w1, a}, {w2, b}, {WidgetClassOf<W3>(), a}},
       {{typeid(W3), typeid(TFieldA)}, {typeid(W2), typeid(TFieldB)}}},
      {"widget class known: appended for the new class", {{w1, a}, {w1, b}}, {{typeid(W1), typeid(TFieldA)}, {typeid(W1), typeid(TFieldB)}}},
      {"the same pair again: unchanged", {{w1, a}, {w1, a}}, {{typeid(W1), typeid(TFieldA)}}},
      {"both known in different entries: appended",
       {{w1, a}, {w2, b}, {w1, b}},
       {{typeid(W1), typeid(TFieldA)}, {typeid(W2), typeid(TFieldB)}, {typeid(W1), typeid(TFieldB)}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new manager for each case keeps the registrations of one case out of the next.
    TkxWidgetManager manager;
    for (const auto& [widget, field] : c.Registrations) manager.RegisterFormWidget(widget, field);
    EXPECT_EQ(Entries(manager), c.Expected);
  }
}

TEST(WidgetManager, UnregisteringRemovesTheFirstEntryOnly) {
  TkxWidgetManager manager;
  manager.RegisterFormWidget(WidgetClassOf<W1>(), FormFieldClassOf<TFieldA>());
  manager.RegisterFormWidget(WidgetClassOf<W1>(), FormFieldClassOf<TFieldB>());
  // W1 stands at index 0 for TFieldA and at index 1 for TFieldB. Removing the first entry moves
  // the second down to index 0, which the lookups below expect.
  manager.UnRegisterFormWidget(WidgetClassOf<W1>());
  EXPECT_EQ(Entries(manager), (TPairs{{typeid(W1), typeid(TFieldB)}}));
  manager.UnRegisterFormWidget(WidgetClassOf<W2>());  // absent: nothing
  // Lookups return the entry's index, or -1 when the class is not registered.
  EXPECT_EQ(manager.LookupFormWidget(WidgetClassOf<W1>()), 0);
  EXPECT_EQ(manager.LookupFormField(FormFieldClassOf<TFieldA>()), -1);
  EXPECT_EQ(manager.LookupFormField(FormFieldClassOf<TFieldB>()), 0);
  // The form registry still holds an entry here, yet the annotation gets index 0: the two
  // registries count separately.
  manager.RegisterAnnotWidget(WidgetClassOf<W2>(), AnnotClassOf<TkxPDFAnnotation>());
  EXPECT_EQ(manager.LookupAnnotWidget(WidgetClassOf<W2>()), 0);
  EXPECT_EQ(manager.LookupAnnot(AnnotClassOf<TkxPDFAnnotation>()), 0);
  manager.UnRegisterAnnotWidget(WidgetClassOf<W2>());
  EXPECT_EQ(manager.LookupAnnot(AnnotClassOf<TkxPDFAnnotation>()), -1);
}

TEST(WidgetManager, TheLastMatchingEntryServesAnObject) {
  // A base and a derived class both registered: the order of registration decides.
  TkxWidgetManager baseFirst;
  baseFirst.RegisterFormWidget(WidgetClassOf<W1>(), FormFieldClassOf<TkxPDFFormTextField>());
  baseFirst.RegisterFormWidget(WidgetClassOf<W2>(), FormFieldClassOf<TFieldA>());
  TFieldB derived;
  TFieldC other;
  TkxPDFFormCheckBox box;
  // A TFieldB is also a TFieldA and a TkxPDFFormTextField, so both entries match and the later
  // one, W2, wins. A TFieldC matches just the base entry and gets W1.
  EXPECT_EQ(baseFirst.getFormWidgetClass(derived).Type, typeid(W2));
  EXPECT_EQ(baseFirst.getFormWidgetClass(other).Type, typeid(W1));
  // An object that no entry matches yields an empty class, which tests as false.
  EXPECT_FALSE(baseFirst.getFormWidgetClass(box));
  TkxWidgetManager derivedFirst;
  derivedFirst.RegisterFormWidget(WidgetClassOf<W2>(), FormFieldClassOf<TFieldA>());
  // The same two pairs in the other order: the base class now comes last and hides the TFieldA
  // entry. A widget for a derived class must therefore be registered after the one for its base.
  derivedFirst.RegisterFormWidget(WidgetClassOf<W1>(), FormFieldClassOf<TkxPDFFormTextField>());
  EXPECT_EQ(derivedFirst.getFormWidgetClass(derived).Type, typeid(W1));
  // The reverse lookup, by the widget's class.
  W2 widget(std::monostate{}, nullptr, nullptr);
  EXPECT_EQ(baseFirst.getFormFieldClass(widget).Type, typeid(TFieldA));
  W3 unknown(std::monostate{}, nullptr, nullptr);
  EXPECT_FALSE(baseFirst.getFormFieldClass(unknown));
}

TEST(WidgetManager, FactoriesPlaceAndParentTheirWidgets) {
  TkxWidgetManager manager;
  manager.RegisterFormWidget(WidgetClassOf<W1>(), FormFieldClassOf<TkxPDFFormTextField>());
  // Declared before the widgets created for it, so their own pointers free them first and Qt takes
  // them off the owner's child list. In the other order the owner would delete them as its
  // children, and the pointers would delete them again.
  QWidget owner;
  TkxPDFFormTextField field;
  // The corners are swapped on purpose. The smaller values 10 and 40 give the position, and the
  // differences 30 - 10 and 80 - 40 give a size of 20 by 40.
  field.SetRect({30, 80, 10, 40});
  auto widget = manager.CreateFormWidget(&owner, nullptr, &field);
  ASSERT_TRUE(widget);
  EXPECT_EQ(widget->parentWidget(), &owner);
  EXPECT_EQ(widget->PageElementAs<TkxPDFFormField>(), &field);
  // Placed by the smaller corner with a positive size; the rectangle reads back as given.
  EXPECT_EQ(widget->geometry(), QRect(10, 40, 20, 40));
  EXPECT_EQ(widget->GetRect().Left, 30);
  TkxPDFFormCheckBox box;
  EXPECT_FALSE(manager.CreateFormWidget(&owner, nullptr, &box));

  // Contents: a text element only with a text widget, an image element with the image
  // widget, paths never.
  TkxPDFTextElement text;
  TkxPDFImageElement image;
  TkxPDFPathElement path;
  EXPECT_FALSE(manager.CreateContentWidget(&owner, nullptr, &text));
  EXPECT_FALSE(manager.CreateContentWidget(&owner, nullptr, &image));
  // The same image element was refused just above. Setting ImageWidget is enough to have it
  // served, and text stays refused until TextWidget is set as well.
  manager.ImageWidget = WidgetClassOf<W2>();
  auto shown = manager.CreateContentWidget(&owner, nullptr, &image);
  ASSERT_TRUE(shown);
  EXPECT_NE(dynamic_cast<W2*>(shown.get()), nullptr);
  EXPECT_EQ(shown->parentWidget(), &owner);
  EXPECT_FALSE(manager.CreateContentWidget(&owner, nullptr, &text));
  EXPECT_FALSE(manager.CreateContentWidget(&owner, nullptr, &path));
  manager.TextWidget = WidgetClassOf<W3>();
  EXPECT_TRUE(manager.CreateContentWidget(&owner, nullptr, &text));
}

TEST(WidgetManager, InitRegistersTheStandardWidgetsOnceInTheirOrder) {
  // The registry is global to the process and may already be filled, so the test first brings it
  // back to null.
  ShutdownWidgetManager();
  EXPECT_EQ(WidgetManager, nullptr);
  InitWidgetManager();
  // The second call meets a filled registry, and the lists compared below show that it leaves no
  // extra entries.
  InitWidgetManager();
  ASSERT_NE(WidgetManager, nullptr);
  EXPECT_EQ(Entries(*WidgetManager), (TPairs{{typeid(TkxEdit), typeid(TkxPDFFormTextField)},
                                             {typeid(TkxCheckBox), typeid(TkxPDFFormCheckBox)},
                                             {typeid(TkxPushButton), typeid(TkxPDFFormPushButton)},
                                             {typeid(TkxRadioGroup), typeid(TkxPDFFormRadioButton)},
                                             {typeid(TkxListBox), typeid(TkxPDFFormListBox)},
                                             {typeid(TkxComboBox), typeid(TkxPDFFormComboBox)}}));
  // The second square, circle and attachment widgets replace the first in place.
  const auto& annots = WidgetManager->GetAnnotRegistry();
  TPairs annotEntries;
  for (size_t i = 0; i < annots.GetCount(); ++i) annotEntries.emplace_back(annots.WidgetAt(i).Type, annots.DocumentAt(i).Type);
  EXPECT_EQ(annotEntries, (TPairs{{typeid(TkxSquareAnnotation), typeid(TkxPDFSquareAnnotation)},
                                  {typeid(TkxLinkAnnotWidget), typeid(TkxPDFLinkAnnotation)},
                                  {typeid(TkxFileAnnotation), typeid(TkxPDFFileAttachment)},
                                  {typeid(TkxFreeTextAnnotWidget), typeid(TkxPDFFreeTextAnnotation)},
                                  {typeid(TkxCircleAnnotation), typeid(TkxPDFCircleAnnotation)}}));
  // The free functions reach the same registry.
  RegisterFormWidget(WidgetClassOf<W1>(), FormFieldClassOf<TFieldC>());
  // The six standard form widgets hold indices 0 to 5, so a new pair is appended at 6.
  EXPECT_EQ(WidgetManager->LookupFormField(FormFieldClassOf<TFieldC>()), 6);
  ShutdownWidgetManager();
  // Registering through a free function creates the manager when there is none, but without the
  // standard widgets. That is why the form registry is empty afterwards.
  RegisterTextWidget(WidgetClassOf<W3>());
  ASSERT_NE(WidgetManager, nullptr);
  EXPECT_EQ(WidgetManager->GetFormRegistry().GetCount(), 0u);
  EXPECT_EQ(WidgetManager->TextWidget.Type, typeid(W3));
  ShutdownWidgetManager();
  // Puts the standard registrations back for tests that run later in the same process.
  InitWidgetManager();
}

TEST(WidgetManager, TheListFreesWidgetsItLoses) {
  TkxViewerWidgetList list;
  // A QPointer turns null when its object is destroyed, so the test can see that a widget was
  // freed without touching its memory.
  QPointer<QWidget> deleted(new W1(std::monostate{}, nullptr, nullptr));
  QPointer<QWidget> extracted(new W1(std::monostate{}, nullptr, nullptr));
  // The unique_ptr hands ownership to the list. The pointers kept in this test only watch from
  // here on and must not delete anything.
  list.Add(std::unique_ptr<TkxPDFViewerWidget>(static_cast<W1*>(deleted.data())));
  list.Add(std::unique_ptr<TkxPDFViewerWidget>(static_cast<W1*>(extracted.data())));
  // The widget is gone once this statement ends, so a raw pointer to it must not be used
  // afterwards. The other widget keeps index 0, where Delete then finds it.
  list.Extract(static_cast<W1*>(extracted.data()));
  EXPECT_TRUE(extracted.isNull());
  EXPECT_EQ(list.GetCount(), 1);
  list.Delete(0);
  EXPECT_TRUE(deleted.isNull());
}

TEST(RegionSelectorSettings, FrameColourAndLabelPrefixStoredOnlyWhenChanged) {
  TkxRegionSelectorSettings settings;
  EXPECT_EQ(settings.GetColor(), 0xFFFF00u);
  EXPECT_EQ(settings.GetFrameColor(), TkxRegionSelectorSettings::cDefaultFrameColor);
  // New settings report nothing to store: the frame colour still equals cDefaultFrameColor and the
  // label prefix has not been set. Each setter below turns its own flag on.
  EXPECT_FALSE(settings.IsFrameColorStored());
  EXPECT_FALSE(settings.IsLabelPrefixStored());
  EXPECT_TRUE(settings.GetLabelFont().italic());
  EXPECT_EQ(settings.GetLabelFontColor(), 0x808080u);
  settings.SetLabelPrefix(u"");
  EXPECT_TRUE(settings.IsLabelPrefixStored());
  settings.SetFrameColor(0xFFFFFF);
  EXPECT_TRUE(settings.IsFrameColorStored());
}

}  // namespace
