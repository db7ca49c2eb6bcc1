// Showing a page with its annotations off draws its signature fields only: the walk
// reads the form's field tree, never fetches the page's other annotations (typeset
// manuals carry thousands of links per index page, each of which would stay in the
// object table), and draws nothing when the document has no form or no signature field.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/content/PDXObject.h"
#include "engine/document/PDDocument.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDCollection.h"
#include "tests/engine/document/PageTestSupport.h"
#include "tests/engine/interactive/WidgetRenderingSupport.h"

using namespace pdcore;
using testsupport::TempDir;

namespace {

// Object numbers: the links on the page from kFirstLink, the appearances from 20.
constexpr uint32_t kFirstLink = 40;
constexpr int kLinks = 50;

// Records the object number of each appearance drawn.
class TDrawnDevice : public testsupport::TCommandLogDevice {
public:
  std::vector<uint32_t> Drawn;
  void DrawFormXObject(TkxPDState* AState, TkxPDForm* AForm) override {
    if (AForm && AForm->GetBaseObject()) Drawn.push_back(AForm->GetBaseObject()->GetObjNumber());
    TCommandLogDevice::DrawFormXObject(AState, AForm);
  }
};

std::string Appearance() {
  return pagetest::StreamObject("1 0 0 rg 0 0 20 10 re f", "/Type /XObject /Subtype /Form /BBox [0 0 20 10]");
}

// One page with a small content, whose /Annots list kLinks links, then AAnnots; the
// catalog gets AForm.
std::string Page(const std::string& AAnnots, const std::map<uint32_t, std::string>& AObjects, const std::string& AForm) {
  std::map<uint32_t, std::string> objects = AObjects;
  std::string annots;
  for (int i = 0; i < kLinks; ++i) {
    const uint32_t link = kFirstLink + static_cast<uint32_t>(i);
    objects[link] = "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /Dest [3 0 R /Fit] >>";
    annots += std::to_string(link) + " 0 R ";
  }
  objects[1] = "<< /Type /Catalog /Pages 2 0 R " + AForm + " >>";
  objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [" + annots + AAnnots +
               "] >>";
  objects[4] = pagetest::StreamObject("0 0 1 rg 2 2 6 6 re f");
  return pagetest::BuildNumberedPdf(objects);
}

struct TWalk {
  std::vector<uint32_t> Drawn;
  int LinksFetched = 0;
};

TWalk ShowWithoutAnnotations(const std::string& APdf) {
  TempDir dir;
  auto doc = pagetest::LoadText(dir, "case.pdf", APdf);
  TDrawnDevice device;
  widgettest::DisplayPage(*doc, device, 1, false);
  TWalk walk{device.Drawn, 0};
  const TkxPDCollection& table = *doc->GetBaseDoc()->GetCollection();
  for (int i = 0; i < kLinks; ++i)
    if (table.GetObject(kFirstLink + static_cast<uint32_t>(i))) ++walk.LinksFetched;
  return walk;
}

}  // namespace

TEST(WidgetSignatureWalkTest, OnlySignatureFieldsOfTheFormAreFetchedAndDrawn) {
  const std::string signature =
      "<< /Type /Annot /Subtype /Widget /FT /Sig /T (s) /Rect [40 10 60 20] /AP << /N 20 0 R >> >>";
  const std::string text = "<< /Type /Annot /Subtype /Widget /FT /Tx /T (t) /Rect [70 10 90 20] /AP << /N 21 0 R >> >>";
  struct TCase {
    const char* Name;
    std::string Annots;
    std::map<uint32_t, std::string> Objects;
    std::string Form;
    std::vector<uint32_t> Drawn;
  };
  const TCase cases[] = {
      {"no form: a signature widget alone is no signature field", "10 0 R", {{10, signature}}, "", {}},
      {"a form without signature fields", "11 0 R", {{11, text}}, "/AcroForm << /Fields [11 0 R] >>", {}},
      {"a form with /SigFlags and no field", "", {}, "/AcroForm << /Fields [] /SigFlags 3 >>", {}},
      {"a signature field and a text field", "10 0 R 11 0 R", {{10, signature}, {11, text}},
       "/AcroForm << /Fields [10 0 R 11 0 R] /SigFlags 3 >>", {20}},
      // Found under a parent of the tree, listed twice in the tree: drawn once.
      {"a signature field below a parent", "10 0 R", {{10, signature}, {12, "<< /T (p) /Kids [10 0 R 10 0 R] >>"}},
       "/AcroForm << /Fields [12 0 R] >>", {20}},
      // A direct widget on the page cannot be a field of the form's tree.
      {"a direct signature widget", signature + " 10 0 R", {{10, signature}}, "/AcroForm << /Fields [10 0 R] >>",
       {20}},
  };
  for (const TCase& c : cases) {
    std::map<uint32_t, std::string> objects = c.Objects;
    objects[20] = Appearance();
    objects[21] = Appearance();
    const TWalk walk = ShowWithoutAnnotations(Page(c.Annots, objects, c.Form));
    EXPECT_EQ(walk.Drawn, c.Drawn) << c.Name;
    EXPECT_EQ(walk.LinksFetched, 0) << c.Name;
  }
}

// The keys are read once and read again when the form's fields change: a signature
// field added after a display is known to the next one, and a removed field is gone.
TEST(WidgetSignatureWalkTest, SignatureFieldKeysFollowAddedAndRemovedFields) {
  TempDir dir;
  auto doc = pagetest::LoadText(
      dir, "case.pdf",
      Page("11 0 R", {{11, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (t) /Rect [70 10 90 20] >>"}},
           "/AcroForm << /Fields [11 0 R] >>"));
  EXPECT_TRUE(doc->GetSignatureFieldKeys().empty());
  // No certificate is read before a save.
  doc->AddSignature("unused.pfx", "", 1, TkxPDRect(), "Approval", "", "", "", 45000.5, kxAllSigDisplayOptions,
                    TkxPDColorValue(), nullptr);
  ASSERT_EQ(doc->GetSignatureFieldKeys().size(), 1u);
  doc->RemoveFormField(1, "Approval");
  EXPECT_TRUE(doc->GetSignatureFieldKeys().empty());
}
