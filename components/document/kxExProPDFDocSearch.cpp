// Text search over the text collector's lines and character boxes.
#include <cmath>

#include "components/document/kxExProPDFDoc.h"
#include "engine/content/PDSearchDev.h"
#include "engine/document/PDDocument.h"
#include "engine/render/PDDocumentRender.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/RtlMath.h"

namespace pdcomps {

namespace {

// Points to the interface's pixels.
constexpr double kxPointsToSearchPixels = kxInterfacePixelsPerInch / 72.0;

// All four edges at zero mean that a character has no box. A box with no width or height elsewhere
// on the page still counts as one.
bool IsZero(const pdcore::TkxIntRect& ARect) {
  return ARect.Left == 0 && ARect.Top == 0 && ARect.Right == 0 && ARect.Bottom == 0;
}

// Joins a character's box to the rectangle; characters without a box change nothing.
void Join(TRect& ARect, bool& AStarted, const pdcore::TkxIntRect& ABox) {
  // A zero box let through here would pull Left and Top to 0 and stretch the result to the page's
  // corner.
  if (IsZero(ABox)) return;
  // The first real box is copied, since the starting rectangle holds no area that may take part in
  // the union. After that the edges only move outwards: boxes from 10 to 20 and from 18 to 30 give
  // 10 to 30.
  if (!AStarted) {
    ARect = {ABox.Left, ABox.Top, ABox.Right, ABox.Bottom};
    AStarted = true;
    return;
  }
  ARect.Left = std::min(ARect.Left, ABox.Left);
  ARect.Top = std::min(ARect.Top, ABox.Top);
  ARect.Right = std::max(ARect.Right, ABox.Right);
  ARect.Bottom = std::max(ARect.Bottom, ABox.Bottom);
}

int32_t ToPixels(int32_t APoints) {
  return static_cast<int32_t>(rtl::PascalRound(static_cast<double>(APoints) * kxPointsToSearchPixels));
}

// Each edge is rounded on its own, so the width in pixels can differ by one from the scaled width
// rounded as a whole.
TRect ToPixels(const TRect& ARect) {
  return {ToPixels(ARect.Left), ToPixels(ARect.Top), ToPixels(ARect.Right), ToPixels(ARect.Bottom)};
}

}  // namespace

// SearchFirst and SearchAll make one set for the whole run and hand it to each page they read. It
// is given a pointer to the document's font list, so it should not be kept longer than the
// document.
std::unique_ptr<pdcore::TkxGlyphBoxes> TkxExProPDFDocument::NewGlyphBoxes() {
  return std::make_unique<pdcore::TkxGlyphBoxes>(FPDDoc ? &FPDDoc->FontList() : nullptr);
}

// Sends the page through the normal display path to a device that collects its text into the list.
// Line i of the result, with a character position counted from 1, is what lineGetCharRect needs to
// find a box, so the list must be kept while boxes are still wanted. Without a document the list
// is empty, not null.
std::unique_ptr<pdcore::TkxWideStringList> TkxExProPDFDocument::PageTextLines(int32_t APageNum,
                                                                               pdcore::TkxGlyphBoxes* ABoxes) {
  auto lines = std::make_unique<pdcore::TkxWideStringList>(true);
  if (!FPDDoc) return lines;
  CheckedPage(APageNum);
  pdcore::GetFonts(*FPDDoc);
  pdcore::TkxSearchDevice device(lines.get());
  device.SetFontList(&FPDDoc->FontList());
  if (ABoxes) device.SetGlyphBoxes(ABoxes);
  // At 72 dpi the device's coordinates are points from the top left of the page as shown
  // (its visible box: the crop box within the media box), as the viewer places them.
  FPDDoc->DisplayPage(&device, APageNum, 72, 72, 0, false, false, false, false);
  return lines;
}

// Finds the hits in lines already collected and appends one element per hit. SearchText must not
// be empty: with a length of 0 the start position would not move past a hit. Callers check this
// beforehand. A hit is looked for within one line, so text that runs over into the next line is
// not found.
void TkxExProPDFDocument::SearchLines(const pdcore::TkxWideStringList& ALines, int32_t APageNum,
                                      const std::u16string& SearchText, TkxSearchTypes AOptions,
                                      TkxSearchStringList& SearchList) const {
  const int32_t length = static_cast<int32_t>(SearchText.size());
  for (int i = 0; i < ALines.GetCount(); ++i) {
    const std::u16string line = ALines.Get(i);
    for (int32_t start = 1;;) {
      // Positions count from 1 and 0 means no further hit. Searching "abab" for "ab" gives 1, goes
      // on from 3, gives 3, goes on from 5 and stops.
      const int32_t pos = SearchInStr(SearchText, line, start, AOptions);
      if (pos == 0) break;
      auto element = std::make_unique<TkxSearchElement>();
      element->FPageNum = APageNum;
      element->FIndex = pos;
      element->FText = line;
      TRect rect;
      bool started = false;
      for (int32_t c = pos; c < pos + length; ++c) {
        pdcore::TkxIntRect box;
        // The hit's rectangle is the union of its characters' boxes. It is turned into pixels only
        // once complete, so rounding happens a single time.
        if (pdcore::lineGetCharRect(&ALines, i, c, box)) Join(rect, started, box);
      }
      element->FRect = ToPixels(rect);
      SearchList.AddObject(line, std::move(element));
      // Hits do not overlap.
      start = pos + length;
    }
  }
}

// Appends to SearchList without clearing it, which lets SearchAll gather several pages in one
// list. An empty text returns before the page number is checked.
void TkxExProPDFDocument::SearchPageInto(int32_t APageNum, const std::u16string& SearchText, TkxSearchTypes AOptions,
                                         TkxSearchStringList& SearchList, pdcore::TkxGlyphBoxes* ABoxes) {
  if (!FPDDoc || SearchText.empty()) return;
  const std::unique_ptr<pdcore::TkxWideStringList> lines = PageTextLines(APageNum, ABoxes);
  SearchLines(*lines, APageNum, SearchText, AOptions, SearchList);
}

void TkxExProPDFDocument::SearchInPage(int32_t PageNum, const std::u16string& SearchText, TkxSearchTypes AOptions,
                                       TkxSearchStringList& SearchList) {
  SearchPageInto(PageNum, SearchText, AOptions, SearchList, nullptr);
}

// Starts a new search and keeps its text, options and page for SearchNext. The element returned
// belongs to FSearchList, so it is valid only until a further search replaces that list.
TkxSearchElement* TkxExProPDFDocument::SearchFirst(const std::u16string& SearchText, TkxSearchTypes AOptions,
                                                   int32_t PageNum) {
  const int32_t count = GetPageCount();
  // Of 10 pages, PageNum 4 searches page 4 alone, 0 starts at page 1 and scans on, and -1 or 11
  // search page 1 alone.
  FCurrentSearchPage = PageNum <= 0 || PageNum > count ? 1 : PageNum;
  FSearchStr = SearchText;
  FSearchOptions = AOptions;
  FSearchList = std::make_unique<TkxSearchStringList>();
  FNoHitElement.reset();
  FSearchStarted = true;
  // The state is renewed before this return, so results of an earlier search are gone even when
  // there is nothing to search.
  if (!FPDDoc || count == 0) return nullptr;
  const std::unique_ptr<pdcore::TkxGlyphBoxes> boxes = NewGlyphBoxes();
  SearchPageInto(FCurrentSearchPage, FSearchStr, FSearchOptions, *FSearchList, boxes.get());
  // From page 0 on, the search moves on until a page has hits.
  while (PageNum == 0 && FSearchList->GetCount() == 0 && FCurrentSearchPage < count)
    SearchPageInto(++FCurrentSearchPage, FSearchStr, FSearchOptions, *FSearchList, boxes.get());
  if (FSearchList->GetCount() == 0) return nullptr;
  TkxSearchElement* first = FSearchList->GetObject(0);
  first->FSearchIndex = 0;
  return first;
}

// Steps through the hits of the current page, then reads one further page per call. A page without
// hits yields a placeholder rather than null; null means the last page is done or no search is
// under way.
TkxSearchElement* TkxExProPDFDocument::SearchNext(TkxSearchElement* aCurrentSearchElement) {
  if (!FSearchStarted || !FSearchList || !aCurrentSearchElement) return nullptr;
  // Read before anything is replaced: the element passed in may belong to the list or be the
  // placeholder, and both can be destroyed further down.
  const int32_t index = aCurrentSearchElement->FSearchIndex;
  if (index + 1 < FSearchList->GetCount()) {
    TkxSearchElement* next = FSearchList->GetObject(index + 1);
    if (next) {
      next->FSearchIndex = index + 1;
      return next;
    }
  }
  if (!FPDDoc || FCurrentSearchPage >= GetPageCount()) return nullptr;
  ++FCurrentSearchPage;
  auto list = std::make_unique<TkxSearchStringList>();
  SearchPageInto(FCurrentSearchPage, FSearchStr, FSearchOptions, *list, nullptr);
  FSearchList = std::move(list);
  if (FSearchList->GetCount() > 0) {
    TkxSearchElement* first = FSearchList->GetObject(0);
    first->FSearchIndex = 0;
    return first;
  }
  // A page without hits: an element that names only the page, and one empty entry, so
  // that the next call moves on again.
  FSearchList->Add(std::u16string());
  // The list now counts one entry, so index 0 + 1 is not below 1 and the next call goes to the
  // following page.
  auto placeholder = std::make_unique<TkxSearchElement>();
  placeholder->FPageNum = FCurrentSearchPage;
  FNoHitElement = std::move(placeholder);
  return FNoHitElement.get();
}

void TkxExProPDFDocument::SearchAll(const std::u16string& SearchText, TkxSearchTypes AOptions,
                                    const TkxSearchEvent& SearchEvent, int32_t StartPage) {
  if (!FPDDoc) return;
  const std::unique_ptr<pdcore::TkxGlyphBoxes> boxes = NewGlyphBoxes();
  // The event also comes for pages without hits. The list lives for one turn of the loop, so a
  // handler must copy what it wants to keep.
  for (int32_t page = std::max(StartPage, 1); page <= GetPageCount(); ++page) {
    TkxSearchStringList list;
    SearchPageInto(page, SearchText, AOptions, list, boxes.get());
    bool proceed = true;
    if (SearchEvent) SearchEvent(this, list, page, proceed);
    if (!proceed) break;
  }
}

void TkxExProPDFDocument::SearchAll(const std::u16string& SearchText, TkxSearchTypes AOptions,
                                    TkxSearchStringList& SearchList, int32_t StartPage) {
  if (!FPDDoc) return;
  const std::unique_ptr<pdcore::TkxGlyphBoxes> boxes = NewGlyphBoxes();
  for (int32_t page = std::max(StartPage, 1); page <= GetPageCount(); ++page)
    SearchPageInto(page, SearchText, AOptions, SearchList, boxes.get());
}

void TkxExProPDFDocument::SearchAll(const std::vector<std::u16string>& SearchTexts, TkxSearchTypes AOptions,
                                    TkxSearchStringList& SearchList, int32_t StartPage) {
  if (!FPDDoc) return;
  // Each page is read once; its hits are kept per text, so that the list comes out
  // grouped by text, then by page.
  std::vector<TkxSearchStringList> perText(SearchTexts.size());
  const std::unique_ptr<pdcore::TkxGlyphBoxes> boxes = NewGlyphBoxes();
  // For the texts A and B, both found on pages 1 and 2, the order becomes A1, A2, B1, B2. Empty
  // texts are skipped but keep their slot, so that t matches in both vectors.
  for (int32_t page = std::max(StartPage, 1); page <= GetPageCount(); ++page) {
    const std::unique_ptr<pdcore::TkxWideStringList> lines = PageTextLines(page, boxes.get());
    for (size_t t = 0; t < SearchTexts.size(); ++t)
      if (!SearchTexts[t].empty()) SearchLines(*lines, page, SearchTexts[t], AOptions, perText[t]);
  }
  // The elements belong to the lists in perText, which end with this method, so the caller's list
  // receives copies.
  for (TkxSearchStringList& hits : perText)
    for (int32_t i = 0; i < hits.GetCount(); ++i) SearchList.AddObject(hits.GetString(i), hits.GetObject(i)->Copy());
}

void TkxExProPDFDocument::GetText(int32_t PageNum, const TRect& aRegion, TkxSearchStringList& AResultList) {
  if (!FPDDoc) return;
  // The region goes from the interface's pixels to points, outwards.
  const double scale = 72.0 / kxInterfacePixelsPerInch;
  const double left = std::floor(aRegion.Left * scale), top = std::floor(aRegion.Top * scale);
  const double right = std::ceil(aRegion.Right * scale), bottom = std::ceil(aRegion.Bottom * scale);
  const std::unique_ptr<pdcore::TkxWideStringList> lines = PageTextLines(PageNum, nullptr);
  for (int i = 0; i < lines->GetCount(); ++i) {
    const std::u16string line = lines->Get(i);
    pdcore::TkxIntRect first;
    if (line.empty() || !pdcore::lineGetCharRect(lines.get(), i, 1, first)) continue;
    // The first character's box decides for the whole line. With a region from 10 to 30, a line
    // from 12 to 24 lies inside and one from 8 to 40 spans it; one from 5 to 15 is neither and is
    // left out. The comparisons are strict, so a line starting exactly at 10 is not inside.
    const bool inside = top < first.Top && first.Bottom < bottom;
    const bool spans = first.Top < top && bottom < first.Bottom;
    if (!inside && !spans) continue;
    std::u16string text;
    TRect rect;
    bool started = false;
    for (int32_t c = 1; c <= static_cast<int32_t>(line.size()); ++c) {
      pdcore::TkxIntRect box;
      if (!pdcore::lineGetCharRect(lines.get(), i, c, box) || IsZero(box)) continue;
      // The same rule across the page, for each character. Only characters that pass enter the
      // text and the rectangle, so both describe the same part of the line.
      const bool within = left < box.Left && box.Right < right;
      const bool across = box.Left < left && right < box.Right;
      if (!within && !across) continue;
      text += line[static_cast<size_t>(c - 1)];
      Join(rect, started, box);
    }
    if (text.empty()) continue;
    auto element = std::make_unique<TkxSearchElement>();
    element->FPageNum = PageNum;
    element->FRect = ToPixels(rect);
    AResultList.AddObject(text, std::move(element));
  }
}

int32_t TkxExProPDFDocument::SearchAndReplace(const std::u16string& SearchText, const std::u16string& AReplaceHTMLText,
                                              int32_t AStartPage, TkxSearchTypes ASearchOptions) {
  if (!FPDDoc) return 0;
  // From the start page on (0: from the first), as SearchAll searches: a start page
  // without hits does not end the replacing.
  int32_t count = 0;
  for (int32_t page = std::max(AStartPage, 1); page <= GetPageCount(); ++page) {
    // The page's hits are all found before the page changes.
    TkxSearchStringList hits;
    SearchPageInto(page, SearchText, ASearchOptions, hits, nullptr);
    for (int32_t i = 0; i < hits.GetCount(); ++i) {
      const TRect rect = hits.GetObject(i)->GetBoundingRect();
      // The old text is covered first and the new text written on top from the hit's left upper
      // corner; the other way round the mask would hide the replacement.
      MaskRect(page, rect, 0xFFFFFF);
      TextOut(AReplaceHTMLText, rtl::Utf8ToWide(std::to_string(page)), rect.Left, rect.Top);
      ++count;
    }
  }
  return count;
}

}  // namespace pdcomps
