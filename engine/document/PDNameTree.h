#pragma once
// A name tree of the catalog's /Names dictionary. The document hands out no name-tree
// objects (its name-tree operations have no effect), so no instance is made today; the
// class keeps its kind only. Looking a key up in a tree read from a file is
// LookUpNameTree.
#include <string>
#include <string_view>

#include "engine/objects/PDElement.h"

namespace pdcore {

class TkxPDDictionary;
class TkxPDString;

enum TkxPDNameTreeType {
  nttDests, nttAppearence, nttJavaScript, nttPages, nttTemplates, nttIds, nttUrls, nttEmbeddedFiles,
  nttAlternatePresentations, nttRenditions
};
enum TkxPDNameTreeAddType { ntaReplaced, ntaCreated, ntaAlreadyExists };

class TkxPDNameTree : public TkxPDElement {
public:
  explicit TkxPDNameTree(TkxPDNameTreeType ATreeType) : FTreeType(ATreeType) {}
  ~TkxPDNameTree() override;

  TkxPDNameTreeType GetTreeType() const { return FTreeType; }

private:
  TkxPDNameTreeType FTreeType;
};

// Nodes below this depth are not searched: a tree read from a file may be hostile.
inline constexpr int32_t kxMaxNameTreeDepth = 64;

// The bytes of a name-tree key: a literal string's bytes, a hexadecimal string's
// decoded bytes (no text conversion, so keys compare as stored).
std::string NameTreeKeyBytes(const TkxPDString& AKey);

// The value stored under AKey (compared byte for byte) in the name tree whose root node
// is ARoot, references resolved; null when it is not there. Kids whose /Limits leave
// the key out are skipped, kids without /Limits are searched; every node is visited
// once, at most kxMaxNameTreeDepth deep, so loops and deep trees end.
TkxPDBaseObject* LookUpNameTree(const TkxPDDictionary* ARoot, std::string_view AKey);

}  // namespace pdcore
