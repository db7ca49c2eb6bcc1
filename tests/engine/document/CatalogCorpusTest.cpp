// The catalog and its parts over the real files of the corpus: nothing the files hold
// may crash or hang them, and the form fields' full names agree with qpdf's.
#include <gtest/gtest.h>

#include <map>
#include <algorithm>

#include "engine/document/PDCatalog.h"
#include "engine/document/PDDocInfo.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDResource.h"
#include "engine/document/PDViewerPref.h"
#include "engine/document/PDXFADocument.h"
#include "engine/fonts/PDFont.h"
#include "engine/interactive/PDFormField.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "platform/rtl/Classes.h"
#include "platform/xml/XmlDocument.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;

namespace {

// Searches the raw bytes of the file, so a key that occurs only inside a compressed stream is not
// seen. One hit is enough.
bool Mentions(const std::string& AData, std::initializer_list<const char*> AKeys) {
  for (const char* key : AKeys)
    if (AData.find(key) != std::string::npos) return true;
  return false;
}

// qpdf's terminal fields: object number to full name, for names in plain ASCII. In each
// field of the JSON the field's own "object" is the first one after "fullname".
std::map<uint32_t, std::string> QpdfFieldNames(const std::filesystem::path& APath) {
  // The output is searched as text and not parsed. If it holds no field names, the map is simply
  // empty.
  const std::string json = testsupport::RunTool({"qpdf", "--json=2", "--json-key=acroform", APath.string()}).Output;
  const std::string kName = "\"fullname\": \"", kObject = "\"object\": \"";
  std::map<uint32_t, std::string> names;
  for (size_t at = json.find(kName); at != std::string::npos; at = json.find(kName, at + 1)) {
    const size_t start = at + kName.size();
    // Stops at the first quote, even an escaped one. A name holding a quote is thus cut just after
    // a backslash, and the test for plain names below drops it.
    const size_t end = json.find('"', start);
    const size_t object = json.find(kObject, start);
    if (end == std::string::npos || object == std::string::npos) break;
    const std::string name = json.substr(start, end - start);
    // A backslash marks a JSON escape, which this search does not decode, so such names are left
    // out.
    const bool plain = name.find('\\') == std::string::npos &&
                       std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    // stoul stops at the first character that is no digit, so "12 0 R" gives 12. emplace keeps the
    // first name when an object number comes up again.
    if (plain) names.emplace(static_cast<uint32_t>(std::stoul(json.substr(object + kObject.size()))), name);
  }
  return names;
}

}  // namespace

// Most getters are called only to show that they return, so their results are dropped. Only the
// full names of the form fields are compared, with those from qpdf.
TEST(CatalogCorpus, CatalogPartsOfRealFiles) {
  PD_SKIP_WITHOUT_CORPUS();
  int files = 0, compared = 0;
  for (const auto& path : testsupport::CorpusFiles()) {
    const std::string data = testsupport::ReadFile(path);
    if (!Mentions(data, {"/AcroForm", "/XFA", "/ViewerPreferences", "/PageMode", "/PageLayout"})) continue;
    TkxPDDocument doc;
    try {
      doc.LoadDocument(path.string(), false);
    } catch (const rtl::Exception&) {
      continue;  // damaged or encrypted beyond what these parts are about
    }
    TkxPDCatalog* catalog = doc.GetCatalog();
    if (!catalog) continue;
    ++files;
    // Adds the file name to the failures reported in this round of the loop.
    SCOPED_TRACE(path.filename().string());
    catalog->GetPageLayout();
    catalog->GetPageMode();
    TkxPDViewerPref* prefs = catalog->GetViewerPref();
    prefs->GetHideToolBar();
    prefs->GetDisplayDocTitle();
    catalog->GetMetadata();
    // Broken XML in a real file is accepted here; any other exception still fails the test. The
    // creation date below is treated the same way, for conversion errors.
    try {
      catalog->GetPDXFADoc();
    } catch (const xml::EXMLDocError&) {
    }
    if (TkxPDDocInfo* info = doc.GetDocInfo()) {
      info->GetTitle();
      info->GetAuthor();
      try {
        info->GetCreateDate();
      } catch (const rtl::EConvertError&) {
      }
    }
    if (TkxPDPage* page = doc.GetPage(1)) {
      // The cast is valid only for a dictionary, so the type is checked first and anything else
      // counts as a page without resources.
      auto* pageDict = page->GetBaseObject() && page->GetBaseObject()->IsDict()
                           ? static_cast<TkxPDDictionary*>(page->GetBaseObject())
                           : nullptr;
      if (TkxPDBaseObject* resources = pageDict ? pageDict->LookUp("Resources") : nullptr) {
        TkxPDResource resource(&doc, page, resources);
        for (int32_t i = 0; i < resource.GetFontCount(); ++i) {
          if (TkxPDFont* font = resource.GetFont(i)) {
            font->IsBold();
            font->GetEmbeddedFontStream();
          }
        }
        resource.GetColorSpaceCount();
        resource.GetXObjectCount();
        resource.GetGStateCount();
      }
    }

    // Called for its walk of the form, before the list is read on the next line.
    catalog->GetAcroFormField(nullptr);
    if (!testsupport::OracleAvailable("qpdf") || catalog->GetFormFieldList().empty()) continue;
    for (const auto& [number, name] : QpdfFieldNames(path)) {
      TkxPDIndirectRef ref(number, 0);
      TkxPDFormField* field = catalog->GetAcroFormField(&ref);
      // A widget can lead to the field above it, whose object number differs. Names are compared
      // only when both sides mean the same object.
      if (!field || field->GetBaseObject()->GetObjNumber() != number) continue;
      EXPECT_EQ(field->GetFullQualifiedName(), name) << "object " << number;
      ++compared;
    }
  }
  // Files and fields can drop out through the many continue statements. These lower bounds keep a
  // run that checked almost nothing from passing.
  EXPECT_GT(files, 50);
  EXPECT_GT(compared, 50);
}
