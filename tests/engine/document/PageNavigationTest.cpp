// The page's own operations for its actions, transition, thumbnail, annotations, form
// fields, attachments and signature placeholder, as the document component calls them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/document/PDAction.h"
#include "engine/document/PDDestination.h"
#include "engine/document/PDGoToActions.h"
#include "engine/document/PDModelException.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDURIAction.h"
#include "engine/interactive/PDFileAttachmentAnnot.h"
#include "engine/interactive/PDFormField.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/interactive/PDSignatureField.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/kxSigner.h"
#include "platform/rtl/Classes.h"
#include "tests/engine/document/NavigationTestPdf.h"

using namespace pdcore;
using navtest::ObjectText;
using navtest::TNavDoc;

namespace {

// Runs a page object's own operations on small PDFs built in memory and checks each result through
// the live page dictionary, through the objects the page hands back or, for actions and
// transitions, through a saved copy read by qpdf and mutool. Changes go in through the page's
// setters and are compared as serialized text. Several tests also depend on state kept between
// calls: the page holds on to its parsed action and annotation list until they are freed, and the
// document's signature lists refer to the same field objects.
std::string PageEntry(TkxPDPage* APage, const char* AKey) { return ObjectText(APage->GetPageDict()->LookUp(AKey)); }

TEST(PageNavigation, ActionsGoThroughThePage) {
  // The two pages become objects 3 and 4. Object 20 is a page dictionary that /Kids doesn't list,
  // so it is wrapped by hand further down. Its /AA is itself an action with /S, not a set of /O
  // and /C entries.
  TNavDoc file(pagetest::MakePdf(2, "", {{20, "<< /Type /Page /Parent 2 0 R /AA << /S /URI /URI (http://a) >> >>"}}));
  TkxPDPage* page = file.Doc.GetPage(1);
  // Destinations of the page's actions are converted with the height of the page they
  // lead to, not with this page's.
  page->SetMediaBox(0, 0, 612, 500);
  // The 100 is measured down from the top of the target page: page 2 is 792 high, so /FitH gets
  // 792 - 100 = 692. With this page's height of 500 it would be 400.
  TkxPDRect rect(0, 100, 0, 0);
  TkxPDGoToAction back(
      std::make_unique<TkxPDDestination>(&file.Doc, file.Doc.GetPage(2), TkxPageDisplayOptions::FitHeight, &rect));
  EXPECT_EQ(ObjectText(page->CreateActionDict(back).get()), "<</Type /Action /S /GoTo /D [4 0 R /FitH 692]>>");
  // Writing the action twice writes the same numbers.
  EXPECT_EQ(ObjectText(page->CreateActionDict(back).get()), "<</Type /Action /S /GoTo /D [4 0 R /FitH 692]>>");

  TkxPDURIAction open("http://open");
  page->AddAction(open, atBeforePageOpen);
  page->AddAction(back, atAfterPageClose);
  EXPECT_EQ(PageEntry(page, "AA"),
            "<</O <</Type /Action /S /URI /URI (http://open) /IsMap false>> /C " +
                ObjectText(page->CreateActionDict(back).get()) + ">>");
  EXPECT_EQ(page->GetActions(), nullptr);  // /AA holds only /O and /C
  // Only /O goes. The /C action has to stay, because the saved file is searched for its /FitH 692
  // below.
  page->RemoveAction(atBeforePageOpen);
  EXPECT_EQ(PageEntry(page, "AA").find("/O "), std::string::npos);

  // The action read from /AA is kept until FreeResources.
  TkxPDPage other(&file.Doc, nullptr, file.Object(20));
  auto* first = dynamic_cast<TkxPDURIAction*>(other.GetActions());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetURI(), "http://a");
  auto aa = std::make_unique<TkxPDDictionary>(file.Doc.GetBaseDoc());
  aa->Add("S", TkxPDName::FromDecoded("URI"));
  aa->Add("URI", std::make_unique<TkxPDString>("http://b", false));
  // This changes the dictionary behind the page's back. GetActions would still return the action
  // already read, so FreeResources has to come before the next call, and the first pointer isn't
  // used after it.
  other.GetPageDict()->SetKeyValue("AA", std::move(aa));
  other.FreeResources();
  auto* second = dynamic_cast<TkxPDURIAction*>(other.GetActions());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetURI(), "http://b");

  page->AddAction(open, atBeforePageOpen);
  const auto out = file.Save("actions.pdf");
  pagetest::ExpectQpdfCheckClean(out);
  const std::string shown = pagetest::MutoolShow(out, "Root/Pages/Kids/1/AA");
  EXPECT_NE(shown.find("/URI (http://open)"), std::string::npos) << shown;
  EXPECT_NE(shown.find("/FitH 692"), std::string::npos) << shown;
  const std::string json = navtest::Compact(pagetest::QpdfJson(out, "qpdf"));
  // In qpdf's JSON an unquoted 692 is a number, and "4 0 R" shows that the destination still
  // points to page 2 by reference after the save.
  EXPECT_NE(json.find("\"/D\":[\"4 0 R\",\"/FitH\",692]"), std::string::npos) << json;
}

TEST(PageNavigation, TransitionDurationAndThumbnailGoThroughThePage) {
  // Object 20 has a name where /Dur needs a number, for the failing read below. Page 1 has no /Dur
  // at all, which reads as 0 instead of throwing.
  TNavDoc file(pagetest::MakePdf(1, "", {{20, "<< /Type /Page /Parent 2 0 R /Dur /Long >>"}}));
  TkxPDPage* page = file.Doc.GetPage(1);
  EXPECT_EQ(page->GetDuration(), 0);
  page->SetPageTransitionEffect(1.0f, teDissolve);
  // The second call replaces the dissolve completely: /Trans holds just the wipe, with /Di 180 for
  // right to left, and /Dur takes the same 2.5.
  page->SetPageTransitionEffect(2.5f, teWipeRightToLeft);
  EXPECT_EQ(PageEntry(page, "Trans"), "<</Type /Trans /D 2.5 /S /Wipe /Di 180>>");
  EXPECT_EQ(PageEntry(page, "Trans"), ObjectText(TkxPDPage::GetTransitionDict(2.5f, teWipeRightToLeft).get()));
  EXPECT_EQ(PageEntry(page, "Dur"), "2.5");
  EXPECT_EQ(page->GetDuration(), 2);  // a real /Dur reads back, halves to even
  // Setting the duration alone leaves /Trans in place, so the saved page shows both /Dur 7 and the
  // wipe.
  page->SetDuration(7);
  EXPECT_EQ(page->GetDuration(), 7);
  TkxPDPage bad(&file.Doc, nullptr, file.Object(20));
  EXPECT_THROW(bad.GetDuration(), PDModelException::ExBadPage);

  rtl::TMemoryStream image;
  // Four RGB pixels, 2 x 2 x 3 = 12 bytes. The explicit length is needed because the data contains
  // zero bytes, which would otherwise end the string early.
  const std::string rgb("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
  image.Write(rgb.data(), static_cast<int64_t>(rgb.size()));
  page->AddThumbnail(image, 2.0L, 2.0L);
  TkxPDBaseObject* thumb = page->GetPageDict()->LookUp("Thumb");
  ASSERT_TRUE(thumb && thumb->IsStream());
  // LookUp above follows the reference to the stream, while LookupRefObj returns the entry itself.
  // A PDF stream must be an indirect object, so the entry has to be a reference.
  EXPECT_TRUE(page->GetPageDict()->LookupRefObj("Thumb")->IsIndirectRef());

  const auto out = file.Save("transition.pdf");
  pagetest::ExpectQpdfCheckClean(out);
  const std::string shown = pagetest::MutoolShow(out, "Root/Pages/Kids/1");
  EXPECT_NE(shown.find("/Dur 7"), std::string::npos) << shown;
  EXPECT_NE(shown.find("/S /Wipe"), std::string::npos) << shown;
  const std::string thumbShown = pagetest::MutoolShow(out, "Root/Pages/Kids/1/Thumb");
  EXPECT_NE(thumbShown.find("/Width 2"), std::string::npos) << thumbShown;
  EXPECT_NE(thumbShown.find("/ColorSpace /DeviceRGB"), std::string::npos) << thumbShown;
}

// Page 1: a text field, a file attachment, a link, a signature field and the text
// field once more; page 2 has no /Annots, page 3 an empty one.
std::string AnnotatedPdf() {
  // Objects are numbered by position from 1: pages 3 to 5, text field 6, file attachment 7, link
  // 8, signature field 9 and the embedded file 10.
  return pagetest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [6 0 R 9 0 R] >> >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [6 0 R 7 0 R 8 0 R 9 0 R 6 0 R] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [] >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Name) /Rect [10 10 100 30] /P 3 0 R >>",
      "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 10 10] /FS << /Type /Filespec /F (a.txt) /EF << /F 10 0 R "
      ">> >> >>",
      "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] >>",
      "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Sig) /Rect [0 0 0 0] /P 3 0 R >>",
      pagetest::StreamObject("attached", "/Type /EmbeddedFile"),
  });
}

TEST(PageAnnotations, ListsFieldsAndAttachmentsOfThePage) {
  testsupport::TempDir dir;
  auto doc = pagetest::LoadText(dir, "annots.pdf", AnnotatedPdf());
  TkxPDPage* page = doc->GetPage(1);
  TkxPDPageAnnots* annots = page->GetAnnots();
  ASSERT_NE(annots, nullptr);
  EXPECT_EQ(page->GetAnnots(), annots);
  EXPECT_EQ(annots->GetAnnots().size(), 4u);  // the repeated entry is skipped
  // Form fields count from 1 and attachments from 0. Out-of-range indexes give null on either
  // side, and field names match case-sensitively.
  ASSERT_EQ(page->GetFormFieldCount(), 2);
  EXPECT_EQ(page->GetFormField(1)->GetFieldName(), "Name");
  EXPECT_EQ(page->GetFormField(2)->GetFormFieldType(), ftSignature);
  EXPECT_EQ(page->GetFormField(0), nullptr);
  EXPECT_EQ(page->GetFormField(3), nullptr);
  EXPECT_EQ(page->GetFormField("Sig"), page->GetFormField(2));
  EXPECT_EQ(page->GetFormField("sig"), nullptr);
  ASSERT_EQ(page->GetAttachmentCount(), 1);
  ASSERT_NE(page->GetAttachment(0), nullptr);
  EXPECT_EQ(page->GetAttachment(0)->GetFileName(), "a.txt");
  EXPECT_EQ(page->GetAttachment(1), nullptr);
  EXPECT_EQ(page->GetAttachment(-1), nullptr);
  // The document asks the page: one list, one owner.
  EXPECT_EQ(doc->GetFormField(1, 1), page->GetFormField(1));
  EXPECT_EQ(doc->GetFormField(1, "Sig"), page->GetFormField(2));

  for (int number : {2, 3}) {
    TkxPDPage* plain = doc->GetPage(number);
    // A missing /Annots gives no list and an empty one gives an empty list, yet the lookups below
    // answer the same for both.
    EXPECT_EQ(plain->GetAnnots() == nullptr, number == 2) << number;
    EXPECT_EQ(plain->GetFormFieldCount(), 0) << number;
    EXPECT_EQ(plain->GetFormField(1), nullptr) << number;
    EXPECT_EQ(plain->GetFormField("Name"), nullptr) << number;
    EXPECT_EQ(plain->GetAttachment(0), nullptr) << number;
  }
}

TEST(PageAnnotations, FreeingTheListDropsTheDocumentsSignatureLists) {
  testsupport::TempDir dir;
  auto doc = pagetest::LoadText(dir, "annots.pdf", AnnotatedPdf());
  TkxPDPage* page = doc->GetPage(1);
  ASSERT_EQ(doc->GetSigFields()->GetCount(), 1);
  // The document's list points to the page's own field object, so it can't outlive the page's
  // annotation list.
  EXPECT_EQ(doc->GetSigFields()->GetItem(0), page->GetFormField(2));
  EXPECT_EQ(doc->GetSignatureCount(), 1);
  // With the signature field gone from /Annots, lists built again find none.
  page->FreeAnnotList();
  page->FreeAnnotList();  // nothing left to free
  auto* annots = static_cast<TkxPDArray*>(page->GetPageDict()->LookUp("Annots"));
  // Index 3 is the reference to object 9. /AcroForm still names that field, so the zero counts
  // below show that the lists are built from the page's annotations.
  annots->Remove(3);
  EXPECT_EQ(doc->GetSigFields()->GetCount(), 0);
  EXPECT_EQ(doc->GetSignatureCount(), 0);
  // FreeResources frees the list as well.
  annots->Add(std::make_unique<TkxPDIndirectRef>(9, 0));
  // The empty signature lists built just above must be dropped here too, or the re-added field
  // would stay unseen. It now comes last in /Annots but is still the second field, since the
  // repeated text field is skipped.
  page->FreeResources();
  ASSERT_EQ(doc->GetSigFields()->GetCount(), 1);
  EXPECT_EQ(doc->GetSigFields()->GetItem(0), page->GetFormField(2));
  EXPECT_EQ(page->GetFormField(2)->GetFieldName(), "Sig");
}

TEST(PageAnnotations, SignatureDictionaryCarriesTheVisibleFlag) {
  testsupport::TempDir dir;
  auto doc = pagetest::LoadText(dir, "annots.pdf", AnnotatedPdf());
  TkxPDPage* page = doc->GetPage(1);
  const uint32_t last = doc->GetLastObjectNumber();
  TkxPDSignature signature;
  signature.Reason = "Why";
  for (bool visible : {true, false}) {
    signature.Visible = visible;
    const auto ref = page->CreateSigDict(signature);
    ASSERT_NE(ref, nullptr);
    // Each call adds exactly one object, so the visible pass gets last + 1 and the invisible one
    // last + 2.
    EXPECT_EQ(ref->GetObjNumber(), last + (visible ? 1 : 2));
    auto* dict = static_cast<TkxPDDictionary*>(doc->GetBaseDoc()->GetObject(ref->GetObjNumber()));
    ASSERT_TRUE(dict && dict->IsDict());
    EXPECT_NE(dict->LookUp(kxSigPlaceholderKey), nullptr);
    // The base document reports the signature from the latest call: the flag changes with each
    // pass while the reason stays the same.
    EXPECT_EQ(doc->GetBaseDoc()->GetSignature()->Visible, visible);
    EXPECT_EQ(doc->GetBaseDoc()->GetSignature()->Reason, "Why");
  }
}

}  // namespace
