#pragma once
// The document's view of the catalog's /Pages tree: read once, depth-first, into a flat
// list of pages in reading order with a parallel list of references to their
// dictionaries. Every page operation works on these lists; Update writes them back as
// the root's /Kids, so a saved tree has one level.
//
// Page numbers are 1-based and are checked against the pages actually found, never
// against a /Count that may claim more.
//
// A deletion empties the page's slot and leaves the gap: closing it at once would move
// every later page, which makes deleting many pages quadratic. Counting, getting and
// deleting pages work across the gaps in O(log n); any other operation, and the save,
// closes them first; meanwhile a page's GetPageNum asks the tree.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/document/PDInheritedProperty.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"
#include "engine/document/PDSlotIndex.h"
#include "engine/objects/PDElement.h"

namespace pdcore {

class TkxPDDictionary;
class TkxPDIndirectRef;

enum TkxPageInsertFlages { InsertBookmarks, InsertThreads, InsertAll };
using TkxRequestPagesEvent = std::function<void(TkxObject* Document, TkxObject* Page, bool& Cancel)>;

// /Pages nodes nested deeper than this are not read (their pages are skipped).
inline constexpr int32_t kxMaxPageTreeDepth = 256;

class TkxPDPageTree : public TkxPDElement {
public:
  // ABaseObject is the root /Pages dictionary as the catalog's /Pages resolves;
  // AParentElement the catalog. Nothing is read yet.
  TkxPDPageTree(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  ~TkxPDPageTree() override;

  // Before a save: every page's Update, then the root gets the flat /Kids and /Count,
  // each page its resolved inherited /MediaBox, /CropBox, /Resources and /Rotate.
  void Update() override;

  // The number of pages found (the tree is read first).
  int32_t GetCount();
  // The page at 1-based AIndex; null outside 1 to GetCount. The tree keeps the page.
  TkxPDPage* GetPage(int32_t AIndex);
  TkxPDBaseObject* GetPageBaseObject(int32_t APageNumber);
  // The page whose dictionary has APageRef's object number (a reference or the
  // dictionary itself); null when none.
  TkxPDPage* GetPageByIndRef(TkxPDBaseObject* APageRef);
  // A blank page with that media box at position AAfterPage (1 to GetCount + 1); null
  // for other positions.
  TkxPDPage* CreatePage(int32_t AAfterPage, const TkxPDRect* AMediaBox);
  void DeletePage(int32_t APageNumber);
  void DeletePages(int32_t AFirstPage, int32_t ALastPage);
  // Copies APage (of another document) into this one after page AAfterPage (0: before
  // the first). ACopier, when given, is shared by the pages of one insertion.
  void InsertPage(int32_t AAfterPage, TkxPDPage* APage, TkxPageInsertFlages AInserFlags,
                  TkxPDObjectCopier* ACopier = nullptr);
  // ASourceDoc is an engine document (TkxPDDocument).
  void InsertPages(int32_t AAfterPage, TkxObject* ASourceDoc, int32_t ASourceStartPage, int32_t ANumOfPages,
                   TkxPageInsertFlages AInsertFlags);
  // Copies the source pages listed (numbers from 1, in that order, repeats allowed) after
  // page AAfterPage through one copier, so that what they share is copied once. Numbers
  // the source lacks are skipped; AProgress, when set, hears (done, total) per page.
  void InsertPageList(int32_t AAfterPage, TkxObject* ASourceDoc, const std::vector<int32_t>& ASourcePages,
                      const std::function<void(int32_t, int32_t)>& AProgress = {});
  void MovePage(int32_t AMoveToAfterPage, int32_t APageToMove);
  void ReplacePages(int32_t AStartPage, TkxObject* ASourceDoc, int32_t ASourceStartPage, int32_t ANumOfPages,
                    bool AMergeTextAnnots);
  // Makes sure the pages are read; the event is not raised.
  void RequestPages(int32_t AStartPages, int32_t ANumOfPages, const TkxRequestPagesEvent& ARequestPagesEvent);
  void StitchPages(int32_t AStitchToPage, int32_t AStitchFromPage);
  void StitchPagesSideBySide(int32_t AStitchToPage, int32_t AStitchFromPage);
  // Adds the fonts, graphics states, colour spaces and XObjects of page AFromPage's
  // resources to page AToPage.
  void CopyResource(int32_t AFromPage, int32_t AToPage);
  // Not wired: sharing XObjects by resource name alone would merge different images of
  // different pages. Does nothing.
  void RemoveDuplicates() {}

  // Always empty: no operation of the tree fills it.
  TkxPDInheritedProperty* GetInheritedProperty() const { return nullptr; }
  bool GetIsChanged() const { return FIsChanged; }
  // APage's number now: AStored when there are no gaps or the page is not in the list.
  int32_t CurrentNumberOf(const TkxPDPage& APage, int32_t AStored) const;

private:
  void ReadTree();
  TkxPDDictionary* Root() const;
  TkxPDBaseDoc* BaseDoc() const;
  uint32_t NewObjectNumber() const;
  // The slot of the page with dictionary number ANumber, or -1.
  int64_t IndexOfNumber(uint32_t ANumber) const;
  void InsertAt(int32_t AIndex, std::unique_ptr<TkxPDPage> APage, uint32_t AObjNum, uint32_t AGenNum);
  // The list slot of page APageNumber (1 to GetCount).
  size_t SlotOf(int32_t APageNumber) const;
  // The page number of the page in slot ASlot.
  int32_t PageNumberOf(size_t ASlot) const;
  // Frees the page element and reference in ASlot and leaves the slot empty.
  void EmptySlot(size_t ASlot);
  // Closes the gaps deletions left: the lists hold the pages alone again, numbered.
  void Compact();
  // The tree read and without gaps: what every operation that shifts pages needs.
  void Settle();
  // Page numbers and the number index from position AFrom on.
  void RenumberFrom(int32_t AFrom);
  // A copied page belongs under the root from the start.
  void SetParentOf(TkxPDPage& APage) const;
  // Writes the resolved inherited attributes into the page's own dictionary.
  void ResolveInherited(TkxPDPage& APage);
  // A new content stream holding AText (the object table owns it).
  TkxPDBaseObject* NewContentStream(const std::string& AText);

  std::vector<std::unique_ptr<TkxPDPage>> FPageList;
  std::vector<std::unique_ptr<TkxPDIndirectRef>> FPageRefs;
  // Dictionary object number of each page to its slot; rebuilt lazily after a change
  // that shifts slots (a deletion only drops its entry).
  mutable std::unordered_map<uint32_t, size_t> FPageIndex;
  mutable bool FPageIndexValid = false;
  // The used slots while deletions have left FHoles gaps; empty without gaps.
  TkxPDSlotIndex FSlots;
  size_t FHoles = 0;
  bool FTreeRead = false;
  // Reading the tree gave pages listed more than once objects of their own.
  bool FPagesCopied = false;
  // The pages the tree gave when it was read.
  int32_t FReadPageCount = 0;
  int32_t FPageNumber = 0;
  bool FIsChanged = false;
};

}  // namespace pdcore
