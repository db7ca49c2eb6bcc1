// The engine document's page, merge, catalog-setting and font operations: most hand
// the work to the page tree, the catalog or a page.
#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "engine/document/PDCatalog.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDResource.h"
#include "engine/fonts/FontProcessor.h"
#include "engine/fonts/PD8bitFont.h"
#include "engine/fonts/PDFontObjectReaders.h"
#include "engine/fonts/PDOwnProgram.h"
#include "engine/fonts/PDTextMeasure.h"
#include "platform/fonts/FontFace.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

namespace {

// Removes the first occurrence of AWord, compared without regard to case.
void RemoveFirstNoCase(std::string& AText, const std::string& AWord) {
  // The parameter is an unsigned char because std::tolower is undefined for negative values, which
  // a plain char would give for bytes above 127.
  auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  // The text is lowered byte by byte into a copy of the same length, so a position found in the
  // copy is also the position in AText, whose remaining letters keep their case.
  std::string text(AText.size(), '\0');
  std::transform(AText.begin(), AText.end(), text.begin(), lower);
  std::string word(AWord.size(), '\0');
  std::transform(AWord.begin(), AWord.end(), word.begin(), lower);
  if (const size_t at = text.find(word); at != std::string::npos) AText.erase(at, AWord.size());
}

// The platform font name of a PDF font name: no blanks, "-" or ",", and without the
// first "Bold" and "Italic".
std::string PlatformFontName(std::string AName) {
  // The separators go first, then one occurrence of each style word: "Arial-BoldItalicMT" becomes
  // "ArialBoldItalicMT", then "ArialItalicMT" and at last "ArialMT". Other letters, such as the
  // "MT" here, stay part of the name.
  std::erase_if(AName, [](char c) { return c == ' ' || c == '-' || c == ','; });
  RemoveFirstNoCase(AName, "Bold");
  RemoveFirstNoCase(AName, "Italic");
  return AName;
}

}  // namespace

// ---- Pages

TkxPDPageTree* TkxPDDocument::PageTree() { return FCatalog ? FCatalog->GetPageTree() : nullptr; }

// Index counts from 1, as the loops over GetPageCount in this class do. The result is null when
// the document has no catalog or no page tree, so callers have to check it.
TkxPDPage* TkxPDDocument::GetPage(int32_t Index) {
  TkxPDPageTree* tree = PageTree();
  return tree ? tree->GetPage(Index) : nullptr;
}

// Without a page tree the count is 0, so that loops from 1 to the count do not run and AppendPages
// passes 0 as the page to insert after.
int32_t TkxPDDocument::GetPageCount() {
  TkxPDPageTree* tree = PageTree();
  return tree ? tree->GetCount() : 0;
}

TkxPDBaseObject* TkxPDDocument::GetPageBaseObject(int32_t PageNumber) {
  TkxPDPageTree* tree = PageTree();
  return tree ? tree->GetPageBaseObject(PageNumber) : nullptr;
}

TkxPDPage* TkxPDDocument::GetPageByIndRef(TkxPDBaseObject* APageRef) {
  TkxPDPageTree* tree = PageTree();
  return tree ? tree->GetPageByIndRef(APageRef) : nullptr;
}

// MediaBox comes in as a reference and is handed on by address, so the tree gets a real box from
// here and not a null pointer. Null comes back when there is no page tree.
TkxPDPage* TkxPDDocument::CreatePage(int32_t AfterPage, const TkxPDRect& MediaBox) {
  TkxPDPageTree* tree = PageTree();
  return tree ? tree->CreatePage(AfterPage, &MediaBox) : nullptr;
}

// Without a page tree this, like the other page edits below, does nothing and reports nothing; a
// caller that has to know can compare GetPageCount before and after.
void TkxPDDocument::DeletePage(int32_t PageNumber) {
  if (TkxPDPageTree* tree = PageTree()) tree->DeletePage(PageNumber);
}

void TkxPDDocument::DeletePages(int32_t FirstPage, int32_t LastPage) {
  if (TkxPDPageTree* tree = PageTree()) tree->DeletePages(FirstPage, LastPage);
}

void TkxPDDocument::MovePage(int32_t MoveToAfterPage, int32_t PageToMove) {
  if (TkxPDPageTree* tree = PageTree()) tree->MovePage(MoveToAfterPage, PageToMove);
}

void TkxPDDocument::ReplacePages(int32_t StartPage, TkxPDDocument* SourceDoc, int32_t SourceStartPage,
                                 int32_t NumOfPages, bool /*MergeTextAnnots*/) {
  if (TkxPDPageTree* tree = PageTree()) tree->ReplacePages(StartPage, SourceDoc, SourceStartPage, NumOfPages, false);
}

void TkxPDDocument::RequestPages(int32_t StartPage, int32_t NumOfPages, const TkxRequestPagesEvent& RequestPagesEvent) {
  if (TkxPDPageTree* tree = PageTree()) tree->RequestPages(StartPage, NumOfPages, RequestPagesEvent);
}

void TkxPDDocument::Stitch(int32_t AStitchToPage, int32_t AStitchFromPage) {
  if (TkxPDPageTree* tree = PageTree()) tree->StitchPages(AStitchToPage, AStitchFromPage);
}

void TkxPDDocument::StitchPagesSideBySide(int32_t AStitchToPage, int32_t AStitchFromPage) {
  if (TkxPDPageTree* tree = PageTree()) tree->StitchPagesSideBySide(AStitchToPage, AStitchFromPage);
}

void TkxPDDocument::InsertPages(int32_t AfterPage, TkxPDDocument* SourceDoc, int32_t SourceStartPage,
                                int32_t NumOfPages, TkxPageInsertFlages InsertFlags) {
  TkxPDPageTree* tree = PageTree();
  // Both documents need a catalog: this one for the tree that receives the pages, the source for
  // the pages to copy. If either is missing, the call ends without a change.
  if (!tree || !SourceDoc || !SourceDoc->FCatalog) return;
  // The copies bring their form fields and layers along (see PDMergeCarryOver).
  tree->InsertPages(AfterPage, SourceDoc, SourceStartPage, NumOfPages, InsertFlags);
}

void TkxPDDocument::InsertPageList(int32_t AfterPage, TkxPDDocument* SourceDoc, const std::vector<int32_t>& SourcePages,
                                   const std::function<void(int32_t, int32_t)>& AProgress) {
  TkxPDPageTree* tree = PageTree();
  // The same conditions as in InsertPages. When they fail, AProgress is not called from here
  // either, so a caller must not wait for a last progress report.
  if (!tree || !SourceDoc || !SourceDoc->FCatalog) return;
  tree->InsertPageList(AfterPage, SourceDoc, SourcePages, AProgress);
}

void TkxPDDocument::AppendPages(TkxPDDocument* SourceDoc, int32_t SourceStartPage, int32_t NumOfPages,
                                TkxPageInsertFlages InsertFlags) {
  // The current page count is the number of the last page, so inserting after it appends: with 5
  // pages the first new page becomes page 6. The null check of SourceDoc is left to InsertPages.
  InsertPages(GetPageCount(), SourceDoc, SourceStartPage, NumOfPages, InsertFlags);
}

void TkxPDDocument::MergeDocs(TkxPDDocument* SourceDoc, TkxPageInsertFlages InsertFlags) {
  // The check cannot be left to InsertPages here, since SourceDoc is already used for its page
  // count while the arguments are built.
  if (!SourceDoc) return;
  // The whole source is the range from page 1 with its full count: 3 pages merged into a document
  // of 5 go in after page 5.
  InsertPages(GetPageCount(), SourceDoc, 1, SourceDoc->GetPageCount(), InsertFlags);
}

// ---- Catalog-level settings

void TkxPDDocument::AddAction(TkxPDAction* AAction, TkxDocActionTrigger ATriggerType) {
  // The catalog takes the action by reference, so a null action has to be stopped before it is
  // dereferenced.
  if (FCatalog && AAction) FCatalog->AddAction(*AAction, ATriggerType);
}

void TkxPDDocument::RemoveAction(TkxDocActionTrigger ATriggerType) {
  if (FCatalog) FCatalog->RemoveAction(ATriggerType);
}

TkxPDBookmark* TkxPDDocument::GetBookmarkRoot() { return FCatalog ? FCatalog->GetBookmarkRoot() : nullptr; }

// The two overloads differ only in what the bookmark leads to, a destination or an action. A
// literal null for that argument would fit both, so such a caller has to give the pointer a type.
TkxPDBookmark* TkxPDDocument::CreateBookmarkRoot(const std::string& Title, TkxPDDestination* ADestination,
                                                 TkxPDOutlineFlag& AOutlineFlag) {
  return FCatalog ? FCatalog->CreateNewBookmark(Title, ADestination, AOutlineFlag) : nullptr;
}

TkxPDBookmark* TkxPDDocument::CreateBookmarkRoot(const std::string& Title, TkxPDAction* Action,
                                                 TkxPDOutlineFlag& AOutlineFlag) {
  return FCatalog ? FCatalog->CreateNewBookmark(Title, Action, AOutlineFlag) : nullptr;
}

// lmNone is also the answer for a document without a catalog, so it does not prove that a catalog
// exists. GetPageMode does the same with pmNone.
TkxPDLayoutMode TkxPDDocument::GetLayoutMode() { return FCatalog ? FCatalog->GetPageLayout() : lmNone; }

void TkxPDDocument::SetLayoutMode(TkxPDLayoutMode Mode) {
  if (FCatalog) FCatalog->SetPageLayout(Mode);
}

TkxPDPageMode TkxPDDocument::GetPageMode() { return FCatalog ? FCatalog->GetPageMode() : pmNone; }

void TkxPDDocument::SetPageMode(TkxPDPageMode Mode) {
  if (FCatalog) FCatalog->SetPageMode(Mode);
}

// ---- Fonts in use

TkxPDFontList* TkxPDDocument::GetFontList(int32_t APageNum) {
  // Each step may yield null, the page, its resource or the list, and a null at one step ends the
  // chain. Callers treat null as a page without fonts.
  TkxPDPage* page = GetPage(APageNum);
  TkxPDResource* resource = page ? page->GetResource() : nullptr;
  return resource ? resource->GetFontList() : nullptr;
}

const std::vector<TkxPDFont*>& TkxPDDocument::GetFontList() {
  // The member is emptied and filled again by every call, so the returned reference shows the new
  // content after the next call, and a loop over it must not call this method again.
  FkxPDFontList.clear();
  const int32_t count = GetPageCount();
  for (int32_t page = 1; page <= count; ++page)
    if (TkxPDFontList* fonts = GetFontList(page))
      for (const auto& font : *fonts)
        if (font) FkxPDFontList.push_back(font.get());
  return FkxPDFontList;
}

// Fonts are reported through the document's OnEnumFontEvent, page by page, so a font found in the
// lists of several pages is reported once for each of them. FirstPage and LastPage are both
// included.
void TkxPDDocument::EnumFonts(int32_t FirstPage, int32_t LastPage, const TkxPDEnumFontEvent& /*AFontEnumEvent*/) {
  if (!OnEnumFontEvent) return;
  bool goOn = true;
  for (int32_t page = FirstPage; page <= LastPage && goOn; ++page) {
    TkxPDFontList* fonts = GetFontList(page);
    if (!fonts) continue;
    for (const auto& font : *fonts) {
      // goOn is tested before each font and again before each page, so a handler that clears it
      // gets no further call.
      if (!goOn) break;
      if (!font) continue;
      std::string name = font->GetName();
      OnEnumFontEvent(font.get(), name, goOn);
    }
  }
}

std::vector<std::string> TkxPDDocument::EmbedUsedTrueTypeFonts() {
  // An empty name with no styles is the request for every font; see the second half of the
  // qualifies test in the overload below.
  return EmbedUsedTrueTypeFonts(std::string(), TFontStyles(), etFull);
}

std::vector<std::string> TkxPDDocument::EmbedUsedTrueTypeFonts(const std::string& AFontName, TFontStyles AFontStyles,
                                                               TkxPDFFontEmbeddingType AEmbedType) {
  std::vector<std::string> unembedded;
  if (AEmbedType == etNone) return unembedded;
  // A copy: embedding adds objects, and the list is rebuilt by every request. A font
  // used on several pages is listed once per page: its descriptor is filled once.
  const std::vector<TkxPDFont*> fonts = GetFontList();
  // Keyed by descriptor and not by font object, because different font objects may share one
  // descriptor.
  std::unordered_set<const TkxPDDictionary*> done;
  for (TkxPDFont* font : fonts) {
    // A font that already carries its program is left alone, so a second run does not embed it
    // again.
    if (font->GetFontType() != TrueType || font->GetEmbeddedFontStream()) continue;
    TFontStyles style;
    if (font->IsItalic()) style = TFontStyles{fsItalic};
    if (font->IsBold()) style = TFontStyles{fsBold};
    // The name is compared after PlatformFontName, so callers pass the stripped form and give the
    // style apart: a font "Arial-BoldMT" that reports itself bold is matched by "ArialMT" with
    // fsBold. The comparison is case-sensitive.
    const bool qualifies = (PlatformFontName(font->GetName()) == AFontName && style == AFontStyles) ||
                           (AFontName.empty() && AFontStyles == TFontStyles());
    if (!qualifies || AEmbedType != etFull || !dynamic_cast<TkxPD8bitFont*>(font)) continue;
    TkxPDDictionary* fontDict = AsDictionary(font->GetBaseObject());
    TkxPDDictionary* descriptor = fontDict ? AsDictionary(fontDict->LookUp("FontDescriptor")) : nullptr;
    TkxPDBaseDoc* doc = GetBaseDoc();
    // The insert stands last so that only a usable descriptor is recorded. It is recorded before
    // the program is looked for, so a descriptor whose search fails is not tried again for a later
    // font.
    if (!descriptor || !doc || !done.insert(descriptor).second) continue;
    // Only the font's own program is embedded: a substitute's program under the font's
    // name would show other glyphs than the ones the text was made with.
    const std::string* baseFont = NameOf(fontDict->LookUp("BaseFont"));
    // The BaseFont entry has priority, and the font's own name stands in when the entry is missing
    // or is no name. The same string is what the caller gets back if no program is found.
    const std::string name = baseFont ? *baseFont : font->GetName();
    const rtl::RefPtr<fonts::TFontFace> program = FindOwnProgram(name, font->IsBold(), font->IsItalic());
    if (!program) {
      // Fonts with different descriptors can have the same name; the search keeps each name once,
      // in the order of first use.
      if (std::find(unembedded.begin(), unembedded.end(), name) == unembedded.end()) unembedded.push_back(name);
      continue;
    }
    const std::vector<uint8_t>& data = program->FontData();
    EmbedFontProgram(*doc, *descriptor, data, program->IsTrueType());
    rtl::TMemoryStream copy;
    copy.Write(data.data(), static_cast<int64_t>(data.size()));
    // The font object gets the program too, not just the descriptor, so that the
    // GetEmbeddedFontStream test above can see it as embedded from now on.
    font->SetEmbeddedFontStream(&copy);
    descriptor->SetIsChanged(true);
  }
  return unembedded;
}

}  // namespace pdcore
