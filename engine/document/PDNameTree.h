#pragma once
// A name tree of the catalog's /Names dictionary. The document hands out no name
// trees (its name-tree operations have no effect), so no instance is made today; the
// class keeps its kind only.
#include "engine/objects/PDElement.h"

namespace pdcore {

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

}  // namespace pdcore
