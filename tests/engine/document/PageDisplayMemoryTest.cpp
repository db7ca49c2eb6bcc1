// What showing pages leaves behind: a page read from the page tree lets go of the
// contents and resources (fonts, forms, patterns) its display built, so that showing a
// long document page by page keeps the heap flat; what a caller made before the display
// stays; and the objects a display fetches (patterns, shadings, forms whose resources
// point back at the page's) all go with their document.
#include <gtest/gtest.h>
#include <malloc.h>

#include <memory>
#include <string>

#include "engine/content/PDTextExport.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDResource.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDObjectArena.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "tests/engine/document/PageTestSupport.h"

using namespace pdcore;

namespace {

// Pages in the long document, those shown before the heap is first measured, and what
// the heap may grow by over the rest: a page that kept its font, resources and contents
// would hold a few kilobytes, hundreds of pages far more than the bound.
constexpr int kLongPages = 400;
constexpr int kWarmPages = 50;
constexpr size_t kMaxHeapGrowthBytes = 256 * 1024;

// Object numbers of LongPdf: the catalog, the tree, the shared font, then for page i its
// page, resources and contents.
constexpr uint32_t kFontNum = 3;
constexpr uint32_t kFirstPageObj = 4;
constexpr uint32_t kObjectsPerPage = 3;

std::string LongPdf(int APages) {
  std::map<uint32_t, std::string> objects;
  std::string kids;
  for (int i = 0; i < APages; ++i) {
    const uint32_t page = kFirstPageObj + kObjectsPerPage * static_cast<uint32_t>(i);
    objects[page] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources " + std::to_string(page + 1) +
                    " 0 R /Contents " + std::to_string(page + 2) + " 0 R >>";
    // Each page has resources of its own, as typeset documents do, over one font object.
    objects[page + 1] = "<< /Font << /F1 3 0 R >> >>";
    objects[page + 2] = pagetest::TextStream("Page " + std::to_string(i + 1));
    kids += std::to_string(page) + " 0 R ";
  }
  objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(APages) + " >>";
  objects[kFontNum] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
  return pagetest::BuildNumberedPdf(objects);
}

std::unique_ptr<TkxPDDocument> LoadBytes(rtl::TMemoryStream& AInput, const std::string& APdf) {
  AInput.Write(APdf.data(), static_cast<int64_t>(APdf.size()));
  AInput.SetPosition(0);
  auto doc = std::make_unique<TkxPDDocument>();
  doc->LoadDocument(&AInput, false, false);
  return doc;
}

std::string ShowText(TkxPDDocument& ADoc, int32_t APage) {
  TkxWideStringList lines(true);
  {
    TkxTextExport device(&lines, false);
    ADoc.DisplayPage(&device, APage, 72, 72, 0, true, true, false, false);
  }
  std::string text;
  for (int i = 0; i < lines.GetCount(); ++i) text += rtl::WideToUtf8(lines.Get(i));
  return text;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

}  // namespace

TEST(PageDisplayMemory, ShowingPageAfterPageKeepsTheHeapFlat) {
  rtl::TMemoryStream input;
  std::unique_ptr<TkxPDDocument> doc = LoadBytes(input, LongPdf(kLongPages));
  ASSERT_EQ(doc->GetPageCount(), kLongPages);
  size_t warm = 0;
  for (int32_t number = 1; number <= kLongPages; ++number) {
    ASSERT_NE(ShowText(*doc, number).find("Page " + std::to_string(number)), std::string::npos) << number;
    TkxPDPage* page = doc->GetPage(number);
    ASSERT_TRUE(page->GetInheritedProp());
    const TkxPDPage::TDisplayCaches held = page->GetDisplayCaches();
    EXPECT_FALSE(held.Contents) << number;
    EXPECT_FALSE(held.Resource) << number;
    if (number == kWarmPages) warm = HeapInUse();
  }
  const size_t after = HeapInUse();
  EXPECT_LE(after, warm + kMaxHeapGrowthBytes) << "grew by " << (after - warm) << " bytes over "
                                               << (kLongPages - kWarmPages) << " pages";
  // Shown again, each page reads what it needs anew.
  EXPECT_NE(ShowText(*doc, 7).find("Page 7"), std::string::npos);
}

TEST(PageDisplayMemory, WhatACallerMadeBeforeTheDisplayStays) {
  rtl::TMemoryStream input;
  std::unique_ptr<TkxPDDocument> doc = LoadBytes(input, LongPdf(3));
  TkxPDPage* page = doc->GetPage(2);
  TkxPDResource* resources = page->GetResource();
  TkxPDContents* contents = page->GetContents();
  ASSERT_TRUE(resources && contents);
  TkxPDFont* font = resources->LookUpFont("F1");
  ASSERT_TRUE(font);
  EXPECT_NE(ShowText(*doc, 2).find("Page 2"), std::string::npos);
  EXPECT_EQ(page->GetResource(), resources);
  EXPECT_EQ(page->GetContents(), contents);
  EXPECT_EQ(resources->LookUpFont("F1"), font);
  // Resources only: the contents the display built go, the resources stay.
  TkxPDPage* second = doc->GetPage(1);
  TkxPDResource* secondResources = second->GetResource();
  EXPECT_NE(ShowText(*doc, 1).find("Page 1"), std::string::npos);
  EXPECT_EQ(second->GetResource(), secondResources);
  EXPECT_FALSE(second->GetDisplayCaches().Contents);
  // Contents only: their streams still point at the resources the display built, which
  // stay with them.
  TkxPDPage* other = doc->GetPage(3);
  TkxPDContents* otherContents = other->GetContents();
  EXPECT_NE(ShowText(*doc, 3).find("Page 3"), std::string::npos);
  EXPECT_EQ(other->GetContents(), otherContents);
  EXPECT_TRUE(other->GetDisplayCaches().Resource);
  EXPECT_NE(ShowText(*doc, 3).find("Page 3"), std::string::npos);
}

namespace {

// The render fuzzer's page: its forms and one tiling pattern draw with the page's own
// resource dictionary (object 5), so displaying them reaches it again.
std::string PatternPdf(const std::string& AContent) {
  return pagetest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Resources 5 0 R /Contents 4 0 R >>",
      pagetest::StreamObject(AContent),
      "<< /XObject << /Fm1 6 0 R >> /Pattern << /P0 7 0 R /P1 8 0 R /P2 9 0 R >> "
      "/Shading << /Sh0 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 30] /Function 10 0 R >> >> >>",
      pagetest::StreamObject("0 0 50 50 re f /P0 cs /P0 scn 10 10 60 60 re f /Fm1 Do",
                             "/Subtype /Form /BBox [0 0 80 80] /Resources 5 0 R"),
      pagetest::StreamObject("0 0 0.5 0.5 re f",
                             "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1 "
                             "/Resources << >>"),
      pagetest::StreamObject("0 0 5 5 re f /P1 cs /P1 scn 0 0 5 5 re f /Sh0 sh",
                             "/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] /XStep 12 /YStep 12 "
                             "/Resources 5 0 R"),
      "<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Function 10 0 R >> >>",
      "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 0.5 0] /N 1 >>",
  });
}

}  // namespace

TEST(PageDisplayMemory, ObjectsADisplayFetchesGoWithTheDocument) {
  const char* const kContents[] = {
      "/Sh0 sh", "0 sh", "/P1 cs /P1 scn 0 0 50 50 re f", "/P2 cs /P2 scn 0 0 50 50 re f", "/Fm1 Do",
      "/Pattern cs /P0 scn 0 0 9 9 re f /Sh0 sh /Fm1 Do",
  };
  for (const char* content : kContents) {
    SCOPED_TRACE(content);
    rtl::TMemoryStream input;
    std::unique_ptr<TkxPDDocument> doc = LoadBytes(input, PatternPdf(content));
    ShowText(*doc, 1);
    ShowText(*doc, 1);
    // One block of the file's objects taken out of the table keeps its arena alive past
    // the document: then the arena must hold that block alone.
    auto* tree = static_cast<TkxPDDictionary*>(doc->GetPage(1)->GetPageDict()->LookUp("Parent"));
    ASSERT_TRUE(tree && tree->IsDict());
    int32_t count = -1;
    for (int32_t i = 0; i < tree->GetLength(); ++i)
      if (tree->GetKey(i) == "Count") count = i;
    ASSERT_GE(count, 0);
    std::unique_ptr<TkxPDBaseObject> held = tree->SetValue(count, std::make_unique<TkxPDInteger>(1));
    TkxObjectArena* arena = TkxObjectArena::Of(held.get());
    ASSERT_TRUE(arena);
    doc.reset();
    EXPECT_EQ(arena->GetLiveBlocks(), 1u);
  }
}
