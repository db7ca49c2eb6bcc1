// Form fields through the engine document: look-ups by page, removal from the form and
// the page, and fields added through the document.
#include <gtest/gtest.h>

#include "engine/document/PDCatalog.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/interactive/PDFormField.h"
#include "engine/interactive/PDSignatureField.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDString.h"
#include "tests/engine/document/DocumentTestSupport.h"

using namespace pdcore;
using pagetest::LoadText;
using testsupport::TempDir;

namespace {

// /Length counts just the bytes of AText, not the line breaks that frame the data: "<a/>" gives
// /Length 4. size() is a byte count, as the format wants, so text outside ASCII would be measured
// correctly too.
std::string XmlStream(const std::string& AText) {
  return "<< /Length " + std::to_string(AText.size()) + " >>\nstream\n" + AText + "\nendstream";
}

// Page 1: a text field with two widgets (kids) and a check box; page 2: a text field.
// With AXfa the form carries template and datasets packets naming the fields.
std::string FormPdf(bool AXfa = false) {
  // The packets are objects 10 and 11 of the list below. Both are written with or without AXfa;
  // when it is false, no entry of the form refers to them.
  const std::string xfa = AXfa ? " /XFA [(template) 10 0 R (datasets) 11 0 R]" : "";
  // The strings are referred to by their place in the list, counted from 1: 5 is the text field, 6
  // and 7 its widgets, 8 the check box and 9 the field of page 2. An object put in the middle
  // would shift every reference after it, so new ones belong at the end.
  return pagetest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 8 0 R 9 0 R]" + xfa + " >> >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [6 0 R 7 0 R 8 0 R] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [9 0 R] >>",
      "<< /FT /Tx /T (Name) /Kids [6 0 R 7 0 R] /V (Ann) >>",
      "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /Rect [10 10 100 30] /P 3 0 R >>",
      "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /Rect [10 40 100 60] /P 3 0 R >>",
      "<< /Type /Annot /Subtype /Widget /FT /Btn /T (Agree) /Rect [10 70 30 90] /P 3 0 R /V /Off >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Other) /Rect [10 10 100 30] /P 4 0 R >>",
      XmlStream("<template><subform><field name=\"Agree\"/><field name=\"Other\"/></subform></template>"),
      XmlStream("<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data><form>"
                "<Agree>Off</Agree><Other>x</Other></form></xfa:data></xfa:datasets>"),
  });
}

// The cast is unchecked: the argument must be an array that exists, so callers pass the result of
// LookUp only for keys the form or page is known to have.
int32_t Length(TkxPDBaseObject* AArray) { return static_cast<TkxPDArray*>(AArray)->GetLength(); }

TEST(DocumentFormsTest, FieldsByPageIndexAndName) {
  TempDir dir;
  auto doc = LoadText(dir, "form.pdf", FormPdf());
  // Field indexes count from 1 and count fields, not widgets. Page 1 lists three annotations, but
  // 6 and 7 share parent 5, so index 1 is "Name", index 2 is "Agree" and index 3 is already past
  // the end.
  ASSERT_NE(doc->GetFormField(1, 1), nullptr);
  // The field of both widgets, once.
  EXPECT_EQ(doc->GetFormField(1, 1)->GetFormFieldType(), ftText);
  EXPECT_EQ(doc->GetFormField(1, 1)->GetFieldName(), "Name");
  EXPECT_EQ(doc->GetFormField(1, 2)->GetFormFieldType(), ftCheckBox);
  EXPECT_EQ(doc->GetFormField(1, 2)->GetFieldName(), "Agree");
  EXPECT_EQ(doc->GetFormField(1, 2)->GetValue(), u"Off");
  // Both look-ups must give the same object, not two wrappers of one field, so the pointers are
  // compared.
  EXPECT_EQ(doc->GetFormField(2, "Other"), doc->GetFormField(2, 1));
  // A look-up by name stays within its page: "Other" exists, but on page 2.
  EXPECT_EQ(doc->GetFormField(1, "Other"), nullptr);
  EXPECT_EQ(doc->GetFormField(1, 0), nullptr);
  EXPECT_EQ(doc->GetFormField(1, 3), nullptr);
}

TEST(DocumentFormsTest, RemovingAFieldTakesItOutOfTheFormAndThePage) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  TempDir dir;
  auto doc = LoadText(dir, "form.pdf", FormPdf());
  doc->RemoveFormField(1, "Agree");
  TkxPDDictionary* form = static_cast<TkxPDDictionary*>(doc->GetCatalog()->GetCatalogDict()->LookUp("AcroForm"));
  // /Fields began as [5 8 9] and loses 8; the page's /Annots goes from three entries to two. The
  // form dictionary is fetched once and used to the end, so removal has to edit it in place.
  EXPECT_EQ(Length(form->LookUp("Fields")), 2);
  EXPECT_EQ(Length(static_cast<TkxPDDictionary*>(doc->GetPage(1)->GetBaseObject())->LookUp("Annots")), 2);
  EXPECT_EQ(doc->GetFormField(1, "Agree"), nullptr);
  EXPECT_EQ(doc->GetFormField(1, 2), nullptr);

  // A field leaves /Fields and takes both its widgets off the page; the object stays
  // valid for whoever holds it.
  TkxPDFormField* name = doc->GetFormField(1, 1);
  doc->RemoveFormField(1, 1);
  EXPECT_EQ(Length(form->LookUp("Fields")), 1);
  EXPECT_EQ(Length(static_cast<TkxPDDictionary*>(doc->GetPage(1)->GetBaseObject())->LookUp("Annots")), 0);
  EXPECT_EQ(doc->GetFormField(1, 1), nullptr);
  // The pointer was taken before the removal and is read after it, so removing a field must not
  // destroy its object while the document lives.
  EXPECT_EQ(name->GetFieldName(), "Name");

  doc->RemoveFormField(2, 1);
  EXPECT_EQ(Length(form->LookUp("Fields")), 0);
  EXPECT_EQ(Length(static_cast<TkxPDDictionary*>(doc->GetPage(2)->GetBaseObject())->LookUp("Annots")), 0);
  doc->RemoveFormField(2, 1);  // nothing left: nothing happens
  // The file has two pages. Removing from a page that does not exist is silently ignored, while
  // AddFormField throws for one.
  doc->RemoveFormField(5, 1);
  pagetest::SaveFull(*doc, dir / "out.pdf");
  EXPECT_TRUE(pagetest::QpdfCheckClean(dir / "out.pdf"));
}

TEST(DocumentFormsTest, RemovingByNameAlsoRemovesTheXfaNodes) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  TempDir dir;
  auto doc = LoadText(dir, "xfa.pdf", FormPdf(true));
  doc->RemoveFormField(1, "Agree");
  pagetest::SaveFull(*doc, dir / "out.pdf");
  ASSERT_TRUE(pagetest::QpdfCheckClean(dir / "out.pdf"));
  // The QDF form holds streams uncompressed and objects outside object streams, which lets the
  // searches below work on plain bytes. qpdf exits with 3 on warnings, so 0 also means there were
  // none.
  ASSERT_EQ(testsupport::RunTool({"qpdf", "--qdf", "--object-streams=disable", (dir / "out.pdf").string(),
                                  (dir / "qdf.pdf").string()})
                .ExitCode,
            0);
  const std::string text = testsupport::ReadFile(dir / "qdf.pdf");
  // The two packets name a field differently: the template in a name attribute, the datasets in an
  // element tag. One search for each shows that both were edited.
  EXPECT_EQ(text.find("name=\"Agree\""), std::string::npos);
  EXPECT_EQ(text.find("<Agree>"), std::string::npos);
  // The neighbour in each packet must survive, its value included, so that cutting out too much is
  // noticed as well.
  EXPECT_NE(text.find("name=\"Other\""), std::string::npos);
  EXPECT_NE(text.find("<Other>x</Other>"), std::string::npos);
}

TEST(DocumentFormsTest, AddedFieldsJoinThePageAndAMissingPageChangesNothing) {
  TempDir dir;
  auto doc = LoadText(dir, "form.pdf", FormPdf());
  ASSERT_EQ(doc->GetFormField(1, 3), nullptr);
  TkxPDSignatureField field;
  field.SetFieldName("Sig");
  field.GetSignature()->PFXFileName = "cert.pfx";
  // The highest object number shows whether the refused call below created any object.
  const uint32_t last = doc->GetLastObjectNumber();
  // Page 7 does not exist. The call has to fail before it marks the document for signing or
  // allocates an object, as the next two checks require.
  EXPECT_THROW(doc->AddFormField(&field, 7), EDocforge);
  EXPECT_FALSE(doc->GetBaseDoc()->GetSignDoc());
  EXPECT_EQ(doc->GetLastObjectNumber(), last);

  // The refused call left the field usable, so the same one is added again. The document keeps a
  // field object of its own, as the pointer comparison below shows, and the local one stays with
  // the caller.
  doc->AddFormField(&field, 1);
  EXPECT_TRUE(doc->GetBaseDoc()->GetSignDoc());
  TkxPDFormField* added = doc->GetFormField(1, "Sig");
  ASSERT_NE(added, nullptr);
  EXPECT_NE(added, &field);
  EXPECT_EQ(added->GetFormFieldType(), ftSignature);
  EXPECT_EQ(doc->GetFormField(1, 3), added);
  EXPECT_EQ(doc->GetFormFieldByRef(added->GetBaseObject()), added);
}

// A new field's full name is its own: one that a field has already (terminal or not,
// the name decoded as a text string) is refused, and nothing is added.
TEST(DocumentFormsTest, ANewFieldMayNotRepeatAFullName) {
  TempDir dir;
  auto doc = LoadText(dir, "form.pdf", FormPdf());
  // The check box's name as UTF-16: "Agree" all the same.
  static_cast<TkxPDDictionary*>(doc->GetBaseDoc()->GetObject(8))
      ->SetKeyValue("T", std::make_unique<TkxPDString>(std::string("\xFE\xFF\0A\0g\0r\0e\0e", 12), false));
  TkxPDDictionary* form = static_cast<TkxPDDictionary*>(doc->GetCatalog()->GetAcroFormFieldDict());
  const uint32_t last = doc->GetLastObjectNumber();
  // "Name" is the field whose widgets are its kids. "Agree" is now stored as 12 bytes, a two-byte
  // mark and five two-byte characters, and matches only once decoded. "Other" is on page 2
  // although the new field is meant for page 1, so the whole form is searched.
  for (const char* taken : {"Name", "Agree", "Other"}) {
    TkxPDSignatureField field;
    field.SetFieldName(taken);
    EXPECT_THROW(doc->AddFormField(&field, 1), ExBadFormField) << taken;
  }
  // Adding through AddSignature is bound by the same rule. After these four refusals the object
  // count, /Fields and the page's fields must be as before.
  EXPECT_THROW(doc->AddSignature("", "", 1, TkxPDRect(0, 0, 0, 0), "Name", "", "", "", 0, {}, {}, nullptr),
               ExBadFormField);
  EXPECT_EQ(doc->GetLastObjectNumber(), last);
  EXPECT_EQ(Length(form->LookUp("Fields")), 3);
  EXPECT_EQ(doc->GetPage(1)->GetFormFieldCount(), 2);

  // The second signature of one name is refused; another name is a new field.
  doc->AddSignature("", "", 1, TkxPDRect(0, 0, 0, 0), "Signature1", "", "", "", 0, {}, {}, nullptr);
  EXPECT_THROW(doc->AddSignature("", "", 1, TkxPDRect(0, 0, 0, 0), "Signature1", "", "", "", 0, {}, {}, nullptr),
               ExBadFormField);
  TkxPDSignatureField other;
  // "Name" and "Other" are both taken, but the full name "Name.Other" is not, and only full names
  // are compared. The count goes from 3 to 5: Signature1 and this one.
  other.SetFieldName("Name.Other");
  doc->AddFormField(&other, 1);
  EXPECT_EQ(Length(form->LookUp("Fields")), 5);
}

}  // namespace
