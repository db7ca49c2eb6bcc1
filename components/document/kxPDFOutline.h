#pragma once
// The outline (bookmarks) as the document component hands it out: one wrapper per
// engine outline item, made when the application first walks to it and kept in its
// parent's child list until the document component frees the tree (Reset, a reload, a
// save, destruction). The root stands for the outline dictionary itself; its children
// are the top-level items.
//
// Wrappers belong to the tree: the application never frees them, and a deleted item's
// wrapper is freed with it, as are an item's Destination and Action when Modify
// replaces its target. The destination, action and attribute objects passed to the add
// and modify operations stay the caller's.
//
// When components share one engine document (a merge), an outline edit through one of
// them makes the others' trees stale: their wrappers then act as items without a
// document item (null, nothing), and GetBookmarkRoot gives a fresh tree.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/document/kxColors.h"
#include "components/document/kxDestinationView.h"
#include "components/document/kxPDFActions.h"
#include "components/document/kxPDFDestination.h"
#include "engine/fonts/Font.h"
#include "engine/objects/PDTypes.h"

namespace pdcore {
class TkxPDBaseObject;
class TkxPDBookmark;
struct TkxPDOutlineFlag;
}  // namespace pdcore

namespace pdcomps {

class TkxCustomPDFDocument;
class TkxPDFOutline;

enum TkxBookmarkTraversalType { bttDepthFirst };
enum TkxBookmarkTraversalDepth { btdSiblingsOnly, btdChildrenOnly, btdFullSubTree };

// The style of an item: italic and bold reach the file (/F); underline and strike-out
// have no place there.
class TkxBookmarkAttribute {
public:
  TkxBookmarkAttribute() = default;
  TkxBookmarkAttribute(pdcore::TFontStyles AFontStyle, TColor AOutlinecolor)
      : FontStyles(AFontStyle), OutlineColor(AOutlinecolor) {}

  pdcore::TFontStyles FontStyles;
  TColor OutlineColor = clBlack;
};

// What an item points to: a destination or an action, both the caller's; each converts
// to it, so the operations take either (a null pointer needs its type).
struct TkxOutlineTarget {
  TkxOutlineTarget(TkxPDFDestination* ADestination) : Destination(ADestination) {}
  TkxOutlineTarget(TkxPDFAction* AAction) : Action(AAction) {}
  TkxPDFDestination* Destination = nullptr;
  TkxPDFAction* Action = nullptr;
};

// An item's child wrappers in sibling order; owns them.
class TkxOutlineList {
public:
  TkxPDFOutline* Get(int32_t AIndex) const;
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // At AIndex, clamped to 0..Count.
  void Insert(int32_t AIndex, std::unique_ptr<TkxPDFOutline> AItem);
  // Frees the entry; nothing outside the list.
  void Delete(int32_t AIndex);

private:
  std::vector<std::unique_ptr<TkxPDFOutline>> FItems;
};

class TkxPDFOutline {
public:
  // ABookmark may be null: a wrapper without a document item, which adds, changes and
  // finds nothing.
  TkxPDFOutline(TkxCustomPDFDocument* AParentDoc, TkxPDFOutline* AParent, pdcore::TkxPDBookmark* ABookmark);
  ~TkxPDFOutline();
  TkxPDFOutline(const TkxPDFOutline&) = delete;
  TkxPDFOutline& operator=(const TkxPDFOutline&) = delete;

  // ---- Adding (the new item's wrapper, or null when nothing was added)
  //
  // A destination's page is the document's page PageNo (its coordinates are written
  // as they are, in points); EInvalidPageError when the document has no such page,
  // before anything changes. A GoTo or GoToR action goes through the document's
  // AddDestination first. A null target adds an item without one; a null attribute
  // stands for the default one. Titles the code page cannot hold are written as
  // UTF-16 text strings.
  TkxPDFOutline* AddChild(const std::u16string& Title, TkxOutlineTarget ATarget,
                          const TkxBookmarkAttribute* OutLineAttribute);
  TkxPDFOutline* AppendChild(const std::u16string& Title, TkxOutlineTarget ATarget,
                             const TkxBookmarkAttribute* OutLineAttribute) {
    return AddChild(Title, ATarget, OutLineAttribute);
  }
  // Siblings right after and right before this item; null on the root.
  TkxPDFOutline* AddNext(const std::u16string& Title, TkxOutlineTarget ATarget,
                         const TkxBookmarkAttribute* OutLineAttribute);
  TkxPDFOutline* AddPrev(const std::u16string& Title, TkxOutlineTarget ATarget,
                         const TkxBookmarkAttribute* OutLineAttribute);

  // ---- Changing: title, style, colour and target. A destination's coordinates are
  // written unchanged (PDF space, as Destination reads them); the item keeps copies of
  // the target. The sibling variants change nothing without that sibling.
  void Modify(const std::u16string& Title, TkxOutlineTarget ATarget, const TkxBookmarkAttribute* OutLineAttribute);
  void ModifyNext(const std::u16string& Title, TkxOutlineTarget ATarget, const TkxBookmarkAttribute* OutLineAttribute);
  void ModifyPrev(const std::u16string& Title, TkxOutlineTarget ATarget, const TkxBookmarkAttribute* OutLineAttribute);

  // ---- Deleting, with the subtree (wrappers included)
  void DeleteChild();
  void DeleteNext();
  void DeletePrev();

  // ---- Navigation
  TkxPDFOutline* GetParent() const { return FParent; }
  TkxPDFOutline* GetFirstChild();
  TkxPDFOutline* GetChild() { return GetFirstChild(); }
  TkxPDFOutline* GetLastChild();
  TkxPDFOutline* GetNextNode();
  TkxPDFOutline* GetNext() { return GetNextNode(); }
  TkxPDFOutline* GetPrevNode();
  TkxPDFOutline* GetPrev() { return GetPrevNode(); }
  std::u16string GetTitle() const;
  // 0 for the root, 1 for top-level items; 0 without a document item.
  int32_t GetLevel() const;
  // The position among the siblings, from 0.
  int32_t GetBookmarkIndex() const;
  // The item's page and view: its /Dest (PDF coordinates as stored) when that names a
  // page, else the page of its GoTo action (coordinates -1); null otherwise. A named
  // destination (a name or a string) is looked up in the document's /Dests and /Names
  // /Dests tree.
  TkxPDFDestination* GetDestination();
  // Where the item takes a viewer: page and view of its destination or GoTo action
  // (named ones resolved), in points on the page as shown; none for other targets.
  std::optional<TkxDestinationView> GetView() const;
  // The item's action by type (GoTo, GoToR, Launch, URI, JavaScript), else null.
  TkxPDFAction* GetAction();

  // ---- Search: this item, its later siblings and, by AMaxDepth, the children of
  // each; the first whose title matches ignoring case.
  TkxPDFOutline* GetByTitle(const std::u16string& ATitle, TkxBookmarkTraversalType ATraversalType,
                            TkxBookmarkTraversalDepth AMaxDepth);
  TkxPDFOutline* TraverseDepthFirst(TkxPDFOutline* ANode, const std::u16string& ATitle,
                                    TkxBookmarkTraversalDepth AMaxDepth);

  // Italic and bold, and the colour as DeviceRGB (a system colour resolved first).
  static void GetBookmarkProperties(const TkxBookmarkAttribute* AAttribute, pdcore::TkxPDOutlineFlag& AFlag,
                                    pdcore::TkxPDColorValue& AColor);

  // The engine item (null for a wrapper without one or of a stale tree).
  pdcore::TkxPDBookmark* GetPDBookmark() const;
  // The wrapper of an engine item of this tree, made when missing.
  TkxPDFOutline* WrapperOf(pdcore::TkxPDBookmark* AItem);
  // No outline edit through another tree over the same engine document since this
  // tree's own last one (or its making).
  bool IsCurrent() const;

private:
  // The engine item when this tree is still current, else null.
  pdcore::TkxPDBookmark* Item() const;
  TkxOutlineList& Children();
  // The wrapper of one of this item's engine children.
  TkxPDFOutline* ChildWrapper(pdcore::TkxPDBookmark* AChild);
  // A new wrapper for a new engine child at AIndex of this item's children.
  TkxPDFOutline* InsertChildWrapper(int32_t AIndex, pdcore::TkxPDBookmark* AChild);
  enum class TPlace { Child, Next, Prev };
  TkxPDFOutline* Add(TPlace APlace, const std::u16string& Title, TkxOutlineTarget ATarget,
                     const TkxBookmarkAttribute* OutLineAttribute);
  // The target is checked before anything changes.
  void PrepareTarget(TkxOutlineTarget ATarget) const;
  static void SetTarget(pdcore::TkxPDBookmark& AItem, TkxOutlineTarget ATarget);
  // Binds ADestination's engine destination to its page; EInvalidPageError without one.
  void BindPage(TkxPDFDestination& ADestination) const;
  // After an engine edit of this tree.
  void NoteEdit();
  // The engine destination of a named destination ADest (a name or a string), kept by
  // the wrapper; null when the document names no such destination.
  pdcore::TkxPDDestination* NamedDestination(pdcore::TkxPDBookmark& AItem, pdcore::TkxPDBaseObject* ADest);
  // The child wrapper at AIndex is freed after the engine deleted that child.
  void DropChildWrapper(int32_t AIndex);

  pdcore::TkxPDBookmark* FPDBookmark;
  std::unique_ptr<TkxOutlineList> FBookmarkList;
  TkxPDFOutline* FParent;
  // The root of the tree; it keeps the tree's edit count.
  TkxPDFOutline* FRoot;
  uint64_t FGeneration = 0;
  TkxCustomPDFDocument* FParentDoc;
  std::unique_ptr<TkxPDFDestination> FDestination;
  // The engine destination over a named destination's array, which Destination binds.
  std::unique_ptr<pdcore::TkxPDDestination> FNamedDestination;
  std::unique_ptr<TkxPDFAction> FOutlineAction;
};

}  // namespace pdcomps
