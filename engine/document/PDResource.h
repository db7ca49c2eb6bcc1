#pragma once
// A page's or form's resource dictionary, turned on demand into the objects that draw
// with it: fonts, colour spaces, graphics states, patterns, shadings and XObjects. Each
// kind is read into a list on first use, found by the name a content stream uses, and
// enumerable by index. New resources are named here too.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/objects/PDElement.h"

namespace pdcore {

class TkxPDFont;
class TkxPDXObject;
class TkxPDColorSpace;
class TkxPDGState;
class TkxPDPattern;
class TkxPDDictionary;
enum TkxPatternType : int;

enum TkxPDResourceType {
  resExtGState, resColorSpace, resPattern, resShading, resXObject, resFont, resProcSet, resProperties
};

using TkxPDFontList = std::vector<std::unique_ptr<TkxPDFont>>;

// A new resource name is drawn again while it is taken; after this many draws the
// number counts up instead, which always ends on a free name.
inline constexpr int32_t kxMaxResourceNameDraws = 64;

class TkxPDResource : public TkxPDElement {
public:
  TkxPDResource(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  ~TkxPDResource() override;

  // Fonts, then colour spaces, are brought up to date and dropped; the next look-up
  // reads them again.
  void Update() override;

  // Found by resource name (without the slash), exactly. The element keeps ownership.
  TkxPDFont* LookUpFont(const std::string& AName);
  TkxPDXObject* LookUpXObject(const std::string& AName);
  TkxPDColorSpace* LookUpColorSpace(const std::string& AName);
  TkxPDGState* LookUpGState(const std::string& AName);
  // Searches patterns and shadings alike; APatternType is not used.
  TkxPDPattern* LookUpPattern(const std::string& AName, TkxPatternType APatternType);

  // By 0-based index; null outside the list and for empty slots.
  TkxPDFont* GetFont(int32_t AIndex);
  TkxPDXObject* GetXObject(int32_t AIndex);
  TkxPDGState* GetGState(int32_t AIndex);
  TkxPDColorSpace* GetColorSpace(int32_t AIndex);
  int32_t GetFontCount();
  int32_t GetXObjectCount();
  int32_t GetGStateCount();
  int32_t GetColorSpaceCount();
  // Null when there are no fonts.
  TkxPDFontList* GetFontList();

  // The first loaded font whose PostScript name is APostScriptName; null otherwise.
  TkxPDFont* GetFontByName(const std::string& APostScriptName);

  // A new name for a resource of that kind: the kind's prefix and a random number,
  // never one that the dictionary of that kind already holds.
  std::string GetResourceName(TkxPDResourceType AResourceType);

  // Uses AFontList (owned by the caller, who keeps it alive) in place of the element's
  // own list; the element's own list, if any, stays until the element goes.
  void SetFontResource(TkxPDFontList* AFontList);

  // Add to the lists, which own what they take; none writes the dictionary (the page's
  // AddResource does). Each returns the object's 0-based index.
  int32_t AddFont(std::unique_ptr<TkxPDFont> AFont);
  int32_t AddColorSpace(std::unique_ptr<TkxPDColorSpace> AColorSpace);
  int32_t AddExtGState(std::unique_ptr<TkxPDGState> AGState);
  // Takes ownership of AXObject unless that very object is listed already, in which
  // case only its index is returned.
  int32_t AddXObject(TkxPDXObject* AXObject);
  // Does nothing; returns 0.
  int32_t AddPattern(TkxPDPattern* APattern);

  // The dictionary key of a resource kind ("Font", "XObject", ...).
  static const char* ResourceKey(TkxPDResourceType AResourceType);
  // The name prefix of a resource kind ("DGFnt", "DGXbj", ...).
  static const char* ResourcePrefix(TkxPDResourceType AResourceType);

private:
  TkxPDDictionary* Dict() const;
  // The resolved sub-dictionary AKey; null when missing or not a dictionary.
  TkxPDDictionary* SubDict(const char* AKey) const;
  void LoadFonts();
  void LoadXObjects();
  void LoadColorSpaces();
  void LoadGStates();
  void LoadPatterns();
  void LoadShadings();

  int32_t FFontCount = 0;
  TkxPDFontList* FFontList = nullptr;
  std::unique_ptr<TkxPDFontList> FOwnFontList;
  std::unique_ptr<std::vector<std::unique_ptr<TkxPDXObject>>> FXObjectList;
  std::unique_ptr<std::vector<std::unique_ptr<TkxPDColorSpace>>> FColorSpaceList;
  std::unique_ptr<std::vector<std::unique_ptr<TkxPDGState>>> FGStateList;
  std::unique_ptr<std::vector<std::unique_ptr<TkxPDPattern>>> FPatternList;
  std::unique_ptr<std::vector<std::unique_ptr<TkxPDPattern>>> FShadingList;
  // Resource name to the position of the first object with it, per list; a hit is
  // checked against the object's tag, a miss searches the list.
  using TkxNameIndex = std::unordered_map<std::string, int32_t>;
  TkxNameIndex FFontIndex, FXObjectIndex, FColorSpaceIndex, FGStateIndex, FPatternIndex, FShadingIndex;
  std::unordered_map<const TkxPDXObject*, int32_t> FXObjectPositions;
  bool FCanFreeFont = true;
};

}  // namespace pdcore
