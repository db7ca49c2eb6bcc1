/*
 * Finds a key by walking the tree with an explicit stack of nodes and depths instead of recursion.
 * MayHold prunes kids by their /Limits, and the set of seen nodes ends loops. Stored keys are
 * compared as the bytes NameTreeKeyBytes gives, so both spellings of a string match alike.
 */
#include "engine/document/PDNameTree.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/document/PDObjectUtils.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxMethods.h"

namespace pdcore {

// Out of line so that the class's virtual table has one home.
TkxPDNameTree::~TkxPDNameTree() = default;

std::string NameTreeKeyBytes(const TkxPDString& AKey) {
  if (!AKey.IsHexString()) return AKey.GetString();
  const Bytes bytes = HexToByteArray(AKey.GetString());
  return std::string(bytes.begin(), bytes.end());
}

namespace {

const TkxPDString* AsString(const TkxPDBaseObject* AObject) {
  return AObject && AObject->IsString() ? static_cast<const TkxPDString*>(AObject) : nullptr;
}

// Whether the node's /Limits could hold AKey; a node without usable limits could.
bool MayHold(const TkxPDDictionary& ANode, std::string_view AKey) {
  const TkxPDArray* limits = LookUpArray(&ANode, "Limits");
  const TkxPDString* first = limits ? AsString(limits->Get(0)) : nullptr;
  const TkxPDString* last = limits ? AsString(limits->Get(1)) : nullptr;
  if (!first || !last) return true;
  // Both ends are inclusive and compared as bytes: limits "B" and "D" admit "D" but not "a".
  return NameTreeKeyBytes(*first) <= AKey && AKey <= NameTreeKeyBytes(*last);
}

}  // namespace

TkxPDBaseObject* LookUpNameTree(const TkxPDDictionary* ARoot, std::string_view AKey) {
  if (!ARoot) return nullptr;
  std::vector<std::pair<const TkxPDDictionary*, int32_t>> pending{{ARoot, 0}};
  std::unordered_set<const TkxPDDictionary*> seen{ARoot};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    // Keys and values alternate, so a last key without a value is ignored.
    if (const TkxPDArray* names = LookUpArray(node, "Names"))
      for (int32_t i = 0; i + 1 < names->GetLength(); i += 2)
        if (const TkxPDString* key = AsString(names->Get(i)); key && NameTreeKeyBytes(*key) == AKey)
          return names->Get(i + 1);
    // The root has depth 0; the kids of a node at depth 64 are not read.
    const TkxPDArray* kids = depth < kxMaxNameTreeDepth ? LookUpArray(node, "Kids") : nullptr;
    // Pushed last to first, so that the stack hands the kids back in stored order.
    for (int32_t i = kids ? kids->GetLength() - 1 : -1; i >= 0; --i) {
      const TkxPDDictionary* kid = AsDictionary(kids->Get(i));
      if (kid && MayHold(*kid, AKey) && seen.insert(kid).second) pending.emplace_back(kid, depth + 1);
    }
  }
  return nullptr;
}

}  // namespace pdcore
