#pragma once
// Small one-page documents for the page-element tests: a page with a Helvetica font
// /F1, the content given, and further objects numbered from 10.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "legacy/kxPDFDoc.h"
#include "legacy/search/kxGetPageElements.h"
#include "legacy/search/kxSearchFonts.h"
#include "platform/rtl/Classes.h"
#include "tests/legacy/LegacyPdfBuilder.h"

namespace elementstest {

struct TTestPage {
  TTestPage() = default;
  TTestPage(std::string AContent) : Content(std::move(AContent)) {}  // NOLINT: implicit on purpose
  std::string Content;
  // Entries added to the page's /Resources (beside /Font << /F1 4 0 R >>).
  std::string Resources;
  // Entries added to the page dictionary.
  std::string PageEntries;
  std::string MediaBox = "[0 0 612 792]";  // empty: none
  // Objects 10 and up: number → body (a dictionary, or "STREAM dict-entries\ndata").
  std::map<int, std::string> Objects;
  // Entries added to the catalog.
  std::string CatalogEntries;
};

inline std::string BuildPdf(const TTestPage& APage) {
  legacytest::TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R " + APage.CatalogEntries + " >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  const std::string box = APage.MediaBox.empty() ? std::string() : "/MediaBox " + APage.MediaBox;
  b.Object(3, "<< /Type /Page /Parent 2 0 R " + box + " /Resources << /Font << /F1 4 0 R >> " +
                  APage.Resources + " >> /Contents 5 0 R " + APage.PageEntries + " >>");
  b.Object(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  b.Stream(5, "", APage.Content);
  for (const auto& [n, body] : APage.Objects) {
    if (body.rfind("STREAM ", 0) == 0) {
      const size_t nl = body.find('\n');
      b.Stream(n, body.substr(7, nl - 7), body.substr(nl + 1));
    } else {
      b.Object(n, body);
    }
  }
  b.XRef("/Root 1 0 R");
  return b.Data();
}

// A loaded document with the fonts of the text search.
struct TLoadedDoc {
  std::unique_ptr<legacy::TkxPDFDocument> Doc = std::make_unique<legacy::TkxPDFDocument>();
  legacy::TkxSearchFonts Fonts;

  bool Load(const std::string& AData) {
    rtl::TMemoryStream data;
    data.WriteBuffer(AData.data(), static_cast<int64_t>(AData.size()));
    data.SetPosition(0);
    return Doc->LoadFromStream(data);
  }
  std::unique_ptr<legacy::TkxPDFPageElementList> Elements(uint8_t AKinds, int32_t APage = 1) {
    return legacy::GetPageElements(*Doc, &Fonts, APage, AKinds);
  }
};

inline std::unique_ptr<TLoadedDoc> LoadPage(const TTestPage& APage) {
  auto d = std::make_unique<TLoadedDoc>();
  EXPECT_TRUE(d->Load(BuildPdf(APage)));
  return d;
}

template <class T>
std::vector<T*> ElementsOf(const legacy::TkxPDFPageElementList& AList) {
  std::vector<T*> out;
  for (const auto& e : AList)
    if (auto* t = dynamic_cast<T*>(e.get())) out.push_back(t);
  return out;
}

}  // namespace elementstest
