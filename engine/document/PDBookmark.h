#pragma once
// The outline (bookmarks): a tree of outline item dictionaries under the catalog's
// /Outlines. An item wraps one dictionary, the root included; children are loaded on
// demand into the item's list, and every edit changes the dictionaries in place.
//
// Loading stops at a dictionary that is already part of the loaded tree (a /Next, /Prev
// or /First that loops back) and below kxMaxOutlineDepth levels, so hostile files give a
// finite tree. Insertions and deletions keep /Count of the parent and of every open
// ancestor right: an open item counts its visible descendants, a closed one (negative
// /Count) the descendants that opening it would show.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/PDElement.h"
#include "engine/objects/PDTypes.h"

namespace pdcore {

class TkxPDAction;
class TkxPDArray;
class TkxPDDestination;
class TkxPDDictionary;
class TkxPDBookmark;

// Outline levels below this are not loaded.
inline constexpr int32_t kxMaxOutlineDepth = 256;

struct TkxPDOutlineFlag {
  bool Italic = false;
  bool Bold = false;
  bool Underline = false;
  bool StrikeOut = false;
};

enum TkxOutlineTaversalType { ottDepthFirst };
enum TkxOutlineTraversalDepth { otdSiblingsOnly, otdChildrenOnly, otdFullSubtree };

// The loaded children of an item, in /Next order; owns them.
class TkxBookmarkList {
public:
  TkxPDBookmark* Get(int32_t AIndex) const;
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  void Add(std::unique_ptr<TkxPDBookmark> AItem);
  // At AIndex (clamped to 0..Count).
  void Insert(int32_t AIndex, std::unique_ptr<TkxPDBookmark> AItem);
  // Frees the item at AIndex; nothing outside the range.
  void Delete(int32_t AIndex);

private:
  std::vector<std::unique_ptr<TkxPDBookmark>> FItems;
};

// The dictionaries of one loaded tree, shared by its items.
struct TkxOutlineLoadSet;

class TkxPDBookmark : public TkxPDElement {
public:
  TkxPDBookmark();
  TkxPDBookmark(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  ~TkxPDBookmark() override;

  // ---- Navigation
  TkxPDBookmark* GetParent();
  TkxPDBookmark* GetFirstChild();
  TkxPDBookmark* GetNext();
  TkxPDBookmark* GetPrev();
  // Loads all children.
  TkxPDBookmark* GetLastChild();
  // Null beyond the last child.
  TkxPDBookmark* GetChild(int32_t AIndex);
  bool HasChildren() { return GetFirstChild() != nullptr; }
  // Loads all children; returns null.
  TkxPDBookmark* FillAllBookmarks();
  int32_t GetIndent() const { return FLevel; }
  int32_t GetLevel() const { return FLevel; }
  int32_t GetBookmarkIndex() const { return FIndex; }
  // Both dictionaries have the same object and generation number.
  bool IsSame(TkxPDBookmark* ABookmark) const;
  // /Count when it is an integer, else the last one read.
  int32_t GetCount();
  // The loaded children.
  TkxBookmarkList* GetBookmarkList() const { return FBookmarkList.get(); }

  // ---- Contents
  const std::u16string& GetTitle();
  void SetTitle(const std::u16string& AValue);
  TkxPDOutlineFlag GetFlags();
  void SetFlags(const TkxPDOutlineFlag& AValue);
  // True when /C is an array; AColor receives the stored colour either way.
  bool GetColor(TkxPDColorValue& AColor);
  void SetColor(const TkxPDColorValue& AValue);
  // The item keeps the destination.
  TkxPDDestination* GetDestination();
  // Takes ownership; /Dest is written with the values as they are, /A removed (and
  // the action read from it freed).
  void SetDestination(std::unique_ptr<TkxPDDestination> AValue);
  TkxPDAction* GetAction();
  // Takes ownership; /A and /Dest are replaced by a new indirect action dictionary (the
  // destination read before is freed).
  void SetAction(std::unique_ptr<TkxPDAction> AValue);
  // PDModelException::ExBadAction when the /A removed was no dictionary.
  void RemoveAction();

  // ---- Editing: new items (the title is an 8-bit string, written as a literal string)
  TkxPDBookmark* AddNewChild(const std::string& Title, TkxPDDestination* ADestination,
                             const TkxPDOutlineFlag& AOutlineFlag);
  TkxPDBookmark* AddNewChild(const std::string& Title, TkxPDAction* Action, const TkxPDOutlineFlag& AOutlineFlag);
  TkxPDBookmark* AddNewNext(const std::string& Title, TkxPDDestination* ADestination,
                            const TkxPDOutlineFlag& AOutlineFlag);
  TkxPDBookmark* AddNewNext(const std::string& Title, TkxPDAction* Action, const TkxPDOutlineFlag& AOutlineFlag);
  TkxPDBookmark* AddNewPrev(const std::string& Title, TkxPDDestination* ADestination,
                            const TkxPDOutlineFlag& AOutlineFlag);
  TkxPDBookmark* AddNewPrev(const std::string& Title, TkxPDAction* Action, const TkxPDOutlineFlag& AOutlineFlag);
  // The destination and the action stay the caller's; the new item is this item's tree's.
  TkxPDBookmark* InsertNewChild(const std::string& Title, TkxPDDestination* ADestination,
                                const TkxPDOutlineFlag& AOutlineFlag, TkxPDAction* Action);
  // Null on an item without parent.
  TkxPDBookmark* InsertNewNext(const std::string& Title, TkxPDDestination* ADestination,
                               const TkxPDOutlineFlag& AOutlineFlag, TkxPDAction* Action);
  TkxPDBookmark* InsertNewPrev(const std::string& Title, TkxPDDestination* ADestination,
                               const TkxPDOutlineFlag& AOutlineFlag, TkxPDAction* Action);
  // Link existing items, dictionaries only.
  void AddChild(TkxPDBookmark* NewChild);
  void AddNext(TkxPDBookmark* NewNext);
  void AddPrev(TkxPDBookmark* NewPrev);
  // True when an item was unlinked (and freed).
  bool DeleteChild(int32_t AIndex);
  bool DeleteNext();
  bool DeletePrev();
  void UnLink();
  // The /Dest array of a new item, Top and Bottom turned into user space with the
  // destination page's height (the destination keeps its values); null for None.
  std::unique_ptr<TkxPDArray> CreateDestArray(TkxPDDestination& ADestination);
  // Writes AAction as a new indirect action dictionary and sets /A of AItemDict to it.
  void AddAction(TkxPDAction& AAction, TkxPDDictionary& AItemDict);

  // ---- Search
  // From this item, its later siblings and (by AMaxDepth) their children: the first
  // whose title equals Name ignoring case; null for other traversal types.
  TkxPDBookmark* GetByTitle(const std::u16string& Name, TkxOutlineTaversalType TraversalType,
                            TkxOutlineTraversalDepth MaxDepth);
  TkxPDBookmark* TraverseDepthFirst(TkxPDBookmark* B, const std::u16string& Name, TkxOutlineTraversalDepth MaxDepth);
  // ABookmark and its later siblings up to AMaxLevel: the first whose title equals Name
  // (8-bit, compared case-sensitively).
  TkxPDBookmark* TraverseNGetBookMark(TkxPDBookmark* ABookmark, const std::string& Name, int32_t AMaxLevel);

  // ---- Declared without behaviour
  TkxPDBookmark* AddNewSibling(const std::u16string&) { return nullptr; }
  void AddSubTree(TkxPDBookmark*, const std::u16string&) {}

private:
  TkxPDDictionary* Dict() const;
  TkxPDBaseDoc* BaseDoc() const;
  // A new item over ADict loaded into this item's tree, or null when ADict is no
  // dictionary, already in the tree or too deep.
  std::unique_ptr<TkxPDBookmark> LoadItem(TkxPDBaseObject* ADict, TkxPDElement* AParentElement, int32_t AIndex,
                                          int32_t ALevel);
  // The shared steps of the three insertions: the new dictionary with /Parent and
  // /Title, and the common tail on it.
  TkxPDDictionary* NewItemDict(TkxPDBookmark* AParentItem, const std::string& Title);
  void FinishNewItem(TkxPDDictionary& ANew, TkxPDDestination* ADestination, const TkxPDOutlineFlag& AOutlineFlag,
                     TkxPDAction* Action);
  // Adds ADelta visible items below AParentDict and carries it up through open items.
  void AdjustCounts(TkxPDDictionary* AParentDict, int32_t ADelta);
  // The catalog's /Outlines dictionary unless it is AExcept; null without one.
  TkxPDDictionary* DocumentOutlines(const TkxPDDictionary* AExcept) const;
  // What an item adds to its parent's count: itself and its visible descendants.
  static int32_t VisibleWeight(TkxPDDictionary* AItemDict);
  // The items of AList from AFrom on get their position as FIndex.
  static void Renumber(TkxBookmarkList& AList, int32_t AFrom);
  TkxBookmarkList& Children();
  bool TitleMatches(const std::u16string& Name);

  TkxPDBookmark* FParent = nullptr;
  TkxPDBookmark* FPrev = nullptr;
  TkxPDBookmark* FNext = nullptr;
  TkxPDBookmark* FFirstChild = nullptr;
  TkxPDBookmark* FLastChild = nullptr;
  std::unique_ptr<TkxPDAction> FAction;
  int32_t FCount = 0;
  TkxPDOutlineFlag FOutlineFlags;
  TkxPDColorValue FColor;
  std::u16string FTitle;
  std::unique_ptr<TkxPDDestination> FDestination;
  int32_t FLevel = 0;
  int32_t FIndex = 0;
  std::shared_ptr<TkxOutlineLoadSet> FLoadSet;
  std::unique_ptr<TkxBookmarkList> FBookmarkList;
  bool FTitleFound = false;
};

}  // namespace pdcore
