// The annotation seam: the factory's choice of class, annotation kinds, rectangles and
// the form-field names and values the document model reads.
#include <gtest/gtest.h>

#include "engine/document/PDDocument.h"
#include "engine/document/PDRect.h"
#include "engine/interactive/PDAnnot.h"
#include "engine/interactive/PDFileAttachmentAnnot.h"
#include "engine/interactive/PDFormField.h"
#include "engine/interactive/PDSignatureField.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "platform/rtl/CodePage.h"
#include "tests/engine/document/PageTestSupport.h"

using namespace pdcore;
using testsupport::TempDir;

namespace {


std::unique_ptr<TkxPDDictionary> AnnotDict(const char* ASubtype) {
  auto dict = std::make_unique<TkxPDDictionary>();
  dict->Add("Type", std::make_unique<TkxPDName>("Annot"));
  dict->Add("Subtype", std::make_unique<TkxPDName>(ASubtype));
  return dict;
}

TEST(AnnotTest, TypeFollowsTheSubtype) {
  const std::pair<const char*, TkxPDAnnotType> kinds[] = {
      {"Text", annotText},           {"Link", annotLink},       {"FreeText", annotFreeText},
      {"Highlight", annotHighlight}, {"Popup", annotPopup},     {"FileAttachment", annotFileAttachment},
      {"Widget", annotWidget},       {"Watermark", annotWatermark}, {"3D", annot3D}};
  for (const auto& [name, type] : kinds) {
    auto dict = AnnotDict(name);
    TkxPDAnnot annot(nullptr, nullptr, dict.get());
    EXPECT_EQ(annot.GetType(), type) << name;
    EXPECT_STREQ(AnnotSubtypeName(type), name);
  }
  auto unknown = AnnotDict("Unheard");
  TkxPDAnnot annot(nullptr, nullptr, unknown.get());
  annot.SetType(annotInk);
  EXPECT_EQ(annot.GetType(), annotInk);  // an unknown subtype keeps the stored kind
}

TEST(AnnotTest, FactoryChoosesTheClass) {
  auto attachment = AnnotDict("FileAttachment");
  EXPECT_NE(dynamic_cast<TkxPDFileAttachmentAnnot*>(TkxPDAnnot::MakeAnnot(nullptr, nullptr, attachment.get()).get()),
            nullptr);

  auto text = AnnotDict("Widget");
  text->Add("FT", std::make_unique<TkxPDName>("Tx"));
  auto field = TkxPDAnnot::MakeAnnot(nullptr, nullptr, text.get());
  ASSERT_NE(dynamic_cast<TkxPDFormField*>(field.get()), nullptr);
  EXPECT_EQ(static_cast<TkxPDFormField*>(field.get())->GetFormFieldType(), ftText);

  // A kid widget is typed by its parent field's /FT and /Ff.
  auto parent = std::make_unique<TkxPDDictionary>();
  parent->Add("FT", std::make_unique<TkxPDName>("Btn"));
  parent->Add("Ff", std::make_unique<TkxPDInteger>(kxFfRadio));
  auto kid = AnnotDict("Widget");
  kid->Add("Parent", std::move(parent));
  auto radio = TkxPDAnnot::MakeAnnot(nullptr, nullptr, kid.get());
  ASSERT_NE(dynamic_cast<TkxPDFormField*>(radio.get()), nullptr);
  EXPECT_EQ(static_cast<TkxPDFormField*>(radio.get())->GetFormFieldType(), ftRadio);

  auto sig = AnnotDict("Widget");
  sig->Add("FT", std::make_unique<TkxPDName>("Sig"));
  EXPECT_NE(dynamic_cast<TkxPDSignatureField*>(TkxPDAnnot::MakeAnnot(nullptr, nullptr, sig.get()).get()), nullptr);

  auto plainWidget = AnnotDict("Widget");
  auto plain = TkxPDAnnot::MakeAnnot(nullptr, nullptr, plainWidget.get());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(dynamic_cast<TkxPDFormField*>(plain.get()), nullptr);

  const TkxPDName notADict("x");
  EXPECT_EQ(TkxPDAnnot::MakeAnnot(nullptr, nullptr, const_cast<TkxPDName*>(&notADict)), nullptr);
}

TEST(AnnotTest, FieldKindsFromFtAndFf) {
  const struct {
    const char* FT;
    int32_t Ff;
    TkxFormFieldType Type;
  } cases[] = {{"Tx", 0, ftText},         {"Btn", 0, ftCheckBox},       {"Btn", kxFfRadio, ftRadio},
               {"Btn", kxFfPushButton, ftButton}, {"Ch", 0, ftListBox}, {"Ch", kxFfCombo, ftComboBox},
               {"Sig", 0, ftSignature}};
  for (const auto& c : cases) {
    TkxPDDictionary dict;
    dict.Add("FT", std::make_unique<TkxPDName>(c.FT));
    if (c.Ff) dict.Add("Ff", std::make_unique<TkxPDInteger>(c.Ff));
    auto field = TkxPDFormField::MakeFormField(nullptr, nullptr, &dict, TkxFormFieldVals());
    ASSERT_NE(field, nullptr) << c.FT;
    EXPECT_EQ(field->GetFormFieldType(), c.Type) << c.FT << " " << c.Ff;
    EXPECT_EQ(field->Clone()->GetFormFieldType(), c.Type);
  }
  TkxPDDictionary none;
  EXPECT_EQ(TkxPDFormField::MakeFormField(nullptr, nullptr, &none, TkxFormFieldVals()), nullptr);
  TkxPDDictionary unknown;
  unknown.Add("FT", std::make_unique<TkxPDName>("Xx"));
  EXPECT_EQ(TkxPDFormField::MakeFormField(nullptr, nullptr, &unknown, TkxFormFieldVals()), nullptr);
}

TEST(AnnotTest, FieldNamesAndValuesDecodeTheirStrings) {
  const struct {
    std::unique_ptr<TkxPDBaseObject> T;
    std::unique_ptr<TkxPDBaseObject> V;
    std::string Name;
    std::u16string Value;
  } cases[] = {
      {std::make_unique<TkxPDString>("plain", false), std::make_unique<TkxPDName>("Yes"), "plain", u"Yes"},
      {std::make_unique<TkxPDString>("4869", true), std::make_unique<TkxPDString>("4869", true), "Hi", u"Hi"},
      {std::make_unique<TkxPDString>(u"\u00C5sa"), std::make_unique<TkxPDString>(u"\u03A9"), "\xC5sa", u"\u03A9"},
      {std::make_unique<TkxPDString>(std::string("\xFE\xFF\x00\x41", 4), false),
       std::make_unique<TkxPDString>(std::string("\xFE\xFF\x04\x1F", 4), false), "A", u"\u041F"},
  };
  for (const auto& c : cases) {
    TkxPDDictionary dict;
    dict.Add("FT", std::make_unique<TkxPDName>("Tx"));
    dict.Add("T", c.T->Clone());
    dict.Add("V", c.V->Clone());
    auto field = TkxPDFormField::MakeFormField(nullptr, nullptr, &dict, TkxFormFieldVals());
    EXPECT_EQ(field->GetFieldName(), c.Name);
    EXPECT_EQ(field->GetValue(), c.Value);
  }
  TkxPDFormField blank(ftText);
  blank.SetFieldName("kept");
  EXPECT_EQ(blank.GetFieldName(), "kept");
  EXPECT_EQ(blank.GetValue(), u"");
}

TEST(AnnotTest, BackgroundColourGoesIntoTheAppearanceCharacteristics) {
  TkxPDDictionary dict;
  dict.Add("FT", std::make_unique<TkxPDName>("Tx"));
  auto field = TkxPDFormField::MakeFormField(nullptr, nullptr, &dict, TkxFormFieldVals());
  TkxPDColorValue colour;
  colour.ColorSpace = TkxPDColorSpaceType::DeviceRGB;
  colour.Value = {0.25, 0.5, 1, 0};
  field->SetBackGroundColor(colour);
  auto* mk = static_cast<TkxPDDictionary*>(dict.LookUp("MK"));
  ASSERT_TRUE(mk && mk->IsDict());
  auto* bg = static_cast<TkxPDArray*>(mk->LookUp("BG"));
  ASSERT_TRUE(bg && bg->IsArray());
  ASSERT_EQ(bg->GetLength(), 3);
  EXPECT_DOUBLE_EQ(static_cast<TkxPDReal*>(bg->Get(1))->GetValue(), 0.5);
  TkxPDFormField blank(ftText);
  blank.SetBackGroundColor(colour);
  EXPECT_EQ(blank.GetBackGroundColor().Value[2], 1);
}

TEST(AnnotTest, RectangleIsBoundToRect) {
  auto dict = AnnotDict("Square");
  auto rect = std::make_unique<TkxPDArray>();
  for (int v : {10, 20, 110, 220}) rect->Add(std::make_unique<TkxPDInteger>(v));
  dict->Add("Rect", std::move(rect));
  TkxPDAnnot annot(nullptr, nullptr, dict.get());
  TkxPDRect* r = annot.GetRect();
  EXPECT_EQ(r->GetRight(), 110);
  EXPECT_EQ(annot.GetRect(), r);
  r->SetRight(300);
  TkxPDBaseObject* right = static_cast<TkxPDArray*>(dict->LookUp("Rect"))->Get(2);
  ASSERT_TRUE(right->IsNumber());
  EXPECT_DOUBLE_EQ(right->IsReal() ? static_cast<TkxPDReal*>(right)->GetValue()
                                   : static_cast<TkxPDInteger*>(right)->GetValue(),
                   300);
  TkxPDAnnot blank;
  EXPECT_FALSE(blank.GetRect()->GetIsValid());
}

}  // namespace
