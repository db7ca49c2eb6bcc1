/*
 * Turns the sub-dictionaries of a resource dictionary into objects, one list per kind, and finds
 * them again by name or index. The look-ups first call the loader of their kind, which returns at
 * once when its list exists; a name index beside the list then shortens the search. The lists own
 * their objects, but the font list may instead be a caller's, which a false FCanFreeFont marks.
 * Update drops fonts and colour spaces, so that the next access loads them afresh from the
 * dictionary.
 */
#include "engine/document/PDResource.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "engine/content/PDColorSpace.h"
#include "engine/content/PDGState.h"
#include "engine/content/PDPattern.h"
#include "engine/content/PDXObject.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/fonts/PDFont.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/kxMethods.h"

namespace pdcore {

namespace {

struct TResourceKind {
  const char* Key;
  const char* Prefix;
};

// In the order of TkxPDResourceType.
constexpr TResourceKind kResourceKinds[] = {
    {"ExtGState", "DGGS"}, {"ColorSpace", "DGCS"}, {"Pattern", "DGPtrn"}, {"Shading", "DGShd"},
    {"XObject", "DGXbj"},  {"Font", "DGFnt"},      {"ProcSet", "DGProS"}, {"Properties", "DGProp"},
};

// Below 0x7FFFFFFF, as the class library's generator draws.
constexpr uint32_t kResourceNameRange = 0x7FFFFFFF;

// The process's generator for resource names, seeded from the clock on first use.
uint32_t DrawResourceNumber() {
  // One generator serves all resources, so successive calls continue a single sequence. The engine
  // yields 1 to 2147483646, which the modulo leaves unchanged; 0 is reached only when
  // GetResourceName counts up past the top.
  static std::minstd_rand generator(
      static_cast<std::minstd_rand::result_type>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return static_cast<uint32_t>(generator() % kResourceNameRange);
}

template <typename T>
T* ItemAt(const std::unique_ptr<std::vector<std::unique_ptr<T>>>& AList, int32_t AIndex) {
  if (!AList || AIndex < 0 || AIndex >= static_cast<int32_t>(AList->size())) return nullptr;
  return (*AList)[static_cast<size_t>(AIndex)].get();
}

template <typename T>
int32_t CountOf(const std::unique_ptr<std::vector<std::unique_ptr<T>>>& AList) {
  return AList ? static_cast<int32_t>(AList->size()) : 0;
}

// These overloads hide that some classes name their accessor GetTag and others GetTagName, so that
// Append and FindNamed work for every listed kind.
std::string TagOf(const TkxPDFont& AItem) { return AItem.GetTag(); }
std::string TagOf(const TkxPDXObject& AItem) { return AItem.GetTagName(); }
std::string TagOf(const TkxPDColorSpace& AItem) { return AItem.GetTagName(); }
std::string TagOf(const TkxPDGState& AItem) { return AItem.GetTag(); }
std::string TagOf(const TkxPDPattern& AItem) { return AItem.GetTag(); }

template <typename T>
int32_t Append(std::unique_ptr<std::vector<std::unique_ptr<T>>>& AList, std::unordered_map<std::string, int32_t>& AIndex,
               std::unique_ptr<T> AItem) {
  if (!AList) AList = std::make_unique<std::vector<std::unique_ptr<T>>>();
  const auto position = static_cast<int32_t>(AList->size());
  // The tag must be read before the move empties AItem. A null item gets a slot but no index
  // entry, and emplace keeps the earlier position when a tag occurs twice, so the first object
  // wins.
  if (AItem) AIndex.emplace(TagOf(*AItem), position);
  AList->push_back(std::move(AItem));
  return position;
}

// The first non-empty object of AList tagged AName.
template <typename T>
T* FindNamed(const std::vector<std::unique_ptr<T>>* AList, const std::unordered_map<std::string, int32_t>& AIndex,
             const std::string& AName) {
  if (!AList) return nullptr;
  // The index is only a short cut. If the object at the stored position is null or carries another
  // tag by now, the scan below decides, which also finds an object whose tag changed after it was
  // listed.
  if (auto it = AIndex.find(AName); it != AIndex.end() && it->second < static_cast<int32_t>(AList->size())) {
    T* hit = (*AList)[static_cast<size_t>(it->second)].get();
    if (hit && TagOf(*hit) == AName) return hit;
  }
  for (const auto& item : *AList)
    if (item && TagOf(*item) == AName) return item.get();
  return nullptr;
}

}  // namespace

TkxPDResource::TkxPDResource(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject) {
  FParentDoc = AParentDoc;
  FParentElement = AParentElement;
  FBaseObject = ABaseObject;
  BindTable(AsBaseDoc(AParentDoc));
}

TkxPDResource::~TkxPDResource() = default;

const char* TkxPDResource::ResourceKey(TkxPDResourceType AResourceType) {
  // AResourceType indexes the table directly and must be one of the enumerators: resFont is 5 and
  // gives "Font".
  return kResourceKinds[static_cast<size_t>(AResourceType)].Key;
}

const char* TkxPDResource::ResourcePrefix(TkxPDResourceType AResourceType) {
  return kResourceKinds[static_cast<size_t>(AResourceType)].Prefix;
}

TkxPDDictionary* TkxPDResource::Dict() const { return FBaseObject ? AsDictionary(GetBaseObject()) : nullptr; }

TkxPDDictionary* TkxPDResource::SubDict(const char* AKey) const { return LookUpDict(Dict(), AKey); }

// ---- Fonts

void TkxPDResource::LoadFonts() {
  // A list handed in through SetFontResource also stops here, so the dictionary's own fonts are
  // not read while it is in use.
  if (FFontList) return;
  TkxPDDictionary* fonts = SubDict("Font");
  if (!fonts) return;
  FOwnFontList = std::make_unique<TkxPDFontList>();
  FFontList = FOwnFontList.get();
  FCanFreeFont = true;
  FFontIndex.clear();
  for (int32_t i = 0; i < fonts->GetLength(); ++i) {
    // A font that cannot be made leaves no slot, so list positions may differ from dictionary
    // positions: if the second of three entries fails, the third is found at index 1.
    if (std::unique_ptr<TkxPDFont> font = TkxPDFont::MakeFont(FParentDoc, this, fonts->GetKey(i), fonts->GetValue(i))) {
      font->ShareTableWith(*this);
      FFontIndex.emplace(font->GetTag(), static_cast<int32_t>(FFontList->size()));
      FFontList->push_back(std::move(font));
    }
  }
}

TkxPDFont* TkxPDResource::LookUpFont(const std::string& AName) {
  LoadFonts();
  // A list handed in by its owner may change behind the element's back: no index.
  static const TkxNameIndex kNoIndex;
  return FindNamed(FFontList, FCanFreeFont ? FFontIndex : kNoIndex, AName);
}

TkxPDFont* TkxPDResource::GetFont(int32_t AIndex) {
  // GetFontCount has to run before FFontList is tested, because it is the call that loads the
  // list.
  if (AIndex < 0 || AIndex >= GetFontCount() || !FFontList) return nullptr;
  if (AIndex >= static_cast<int32_t>(FFontList->size())) return nullptr;
  return (*FFontList)[static_cast<size_t>(AIndex)].get();
}

int32_t TkxPDResource::GetFontCount() {
  LoadFonts();
  // Taken from the list on each call, since a caller's list may have grown or shrunk since the
  // last one.
  if (FFontList) FFontCount = static_cast<int32_t>(FFontList->size());
  return FFontCount;
}

TkxPDFontList* TkxPDResource::GetFontList() { return GetFontCount() != 0 ? FFontList : nullptr; }

TkxPDFont* TkxPDResource::GetFontByName(const std::string& APostScriptName) {
  if (!Dict()) return nullptr;
  const int32_t count = GetFontCount();
  for (int32_t i = 0; i < count; ++i)
    if (TkxPDFont* font = GetFont(i); font && font->GetName() == APostScriptName) return font;
  return nullptr;
}

void TkxPDResource::SetFontResource(TkxPDFontList* AFontList) {
  // With the flag cleared, AddFont appends to the caller's list, which then owns the font, and
  // makes no index entry for it.
  FCanFreeFont = false;
  FFontList = AFontList;
}

// Each Add reads the dictionary's own entries first, so that they stay found after it.
int32_t TkxPDResource::AddFont(std::unique_ptr<TkxPDFont> AFont) {
  LoadFonts();
  // Still null after LoadFonts means that there is no Font sub-dictionary; the added font then
  // starts a list of the element's own.
  if (!FFontList) {
    FOwnFontList = std::make_unique<TkxPDFontList>();
    FFontList = FOwnFontList.get();
    FFontIndex.clear();
  }
  const auto position = static_cast<int32_t>(FFontList->size());
  if (AFont && FCanFreeFont) FFontIndex.emplace(AFont->GetTag(), position);
  FFontList->push_back(std::move(AFont));
  return position;
}

// ---- XObjects

void TkxPDResource::LoadXObjects() {
  if (FXObjectList) return;
  // The list is created before the sub-dictionary is looked up, so a missing XObject entry is
  // looked up only once. Colour spaces do the same, whereas fonts, graphics states, patterns and
  // shadings stay without a list and look again at the next call.
  FXObjectList = std::make_unique<std::vector<std::unique_ptr<TkxPDXObject>>>();
  TkxPDDictionary* xobjects = SubDict("XObject");
  if (!xobjects) return;
  for (int32_t i = 0; i < xobjects->GetLength(); ++i) {
    std::unique_ptr<TkxPDXObject> xobject;
    if (TkxPDBaseObject* value = xobjects->GetValue(i)) {
      xobject = TkxPDXObject::MakeXObject(FParentDoc, this, value, xobjects->GetKey(i));
      // A form without resources of its own draws with those of its user.
      if (xobject && xobject->IsForm()) {
        auto* form = static_cast<TkxPDForm*>(xobject.get());
        if (!form->GetResources()) form->SetResources(this);
      }
    }
    // Recorded before the move, while the pointer is still at hand; the current size is the
    // position Append is about to use. An entry that yields no object still takes a slot, so the
    // list keeps the dictionary's order and numbering.
    if (xobject) FXObjectPositions.emplace(xobject.get(), static_cast<int32_t>(FXObjectList->size()));
    Append(FXObjectList, FXObjectIndex, std::move(xobject));
  }
}

TkxPDXObject* TkxPDResource::LookUpXObject(const std::string& AName) {
  LoadXObjects();
  return FindNamed(FXObjectList.get(), FXObjectIndex, AName);
}

TkxPDXObject* TkxPDResource::GetXObject(int32_t AIndex) {
  LoadXObjects();
  return ItemAt(FXObjectList, AIndex);
}

int32_t TkxPDResource::GetXObjectCount() {
  LoadXObjects();
  return CountOf(FXObjectList);
}

int32_t TkxPDResource::AddXObject(TkxPDXObject* AXObject) {
  LoadXObjects();
  // Without this check an object already listed would get a second unique_ptr and be deleted
  // twice. Null is never recorded, so each call with null adds another empty slot.
  if (auto it = FXObjectPositions.find(AXObject); it != FXObjectPositions.end()) return it->second;
  const int32_t position = Append(FXObjectList, FXObjectIndex, std::unique_ptr<TkxPDXObject>(AXObject));
  if (AXObject) FXObjectPositions.emplace(AXObject, position);
  return position;
}

// ---- Colour spaces

void TkxPDResource::LoadColorSpaces() {
  if (FColorSpaceList) return;
  FColorSpaceList = std::make_unique<std::vector<std::unique_ptr<TkxPDColorSpace>>>();
  TkxPDDictionary* spaces = SubDict("ColorSpace");
  if (!spaces) return;
  for (int32_t i = 0; i < spaces->GetLength(); ++i)
    Append(FColorSpaceList, FColorSpaceIndex, TkxPDColorSpace::MakeColorSpace(spaces->GetValue(i), spaces->GetKey(i)));
}

TkxPDColorSpace* TkxPDResource::LookUpColorSpace(const std::string& AName) {
  LoadColorSpaces();
  return FindNamed(FColorSpaceList.get(), FColorSpaceIndex, AName);
}

TkxPDColorSpace* TkxPDResource::GetColorSpace(int32_t AIndex) {
  LoadColorSpaces();
  return ItemAt(FColorSpaceList, AIndex);
}

int32_t TkxPDResource::GetColorSpaceCount() {
  LoadColorSpaces();
  return CountOf(FColorSpaceList);
}

int32_t TkxPDResource::AddColorSpace(std::unique_ptr<TkxPDColorSpace> AColorSpace) {
  LoadColorSpaces();
  return Append(FColorSpaceList, FColorSpaceIndex, std::move(AColorSpace));
}

// ---- Graphics states

void TkxPDResource::LoadGStates() {
  if (FGStateList) return;
  TkxPDDictionary* states = SubDict("ExtGState");
  if (!states) return;
  FGStateList = std::make_unique<std::vector<std::unique_ptr<TkxPDGState>>>();
  // Each entry yields an object, so a loaded state has the same index as its dictionary entry.
  for (int32_t i = 0; i < states->GetLength(); ++i)
    Append(FGStateList, FGStateIndex,
           std::make_unique<TkxPDGState>(FParentDoc, this, states->GetValue(i), states->GetKey(i)));
}

TkxPDGState* TkxPDResource::LookUpGState(const std::string& AName) {
  LoadGStates();
  return FindNamed(FGStateList.get(), FGStateIndex, AName);
}

TkxPDGState* TkxPDResource::GetGState(int32_t AIndex) {
  LoadGStates();
  return ItemAt(FGStateList, AIndex);
}

int32_t TkxPDResource::GetGStateCount() {
  LoadGStates();
  return CountOf(FGStateList);
}

int32_t TkxPDResource::AddExtGState(std::unique_ptr<TkxPDGState> AGState) {
  LoadGStates();
  return Append(FGStateList, FGStateIndex, std::move(AGState));
}

// ---- Patterns and shadings

void TkxPDResource::LoadPatterns() {
  if (FPatternList) return;
  TkxPDDictionary* patterns = SubDict("Pattern");
  if (!patterns) return;
  FPatternList = std::make_unique<std::vector<std::unique_ptr<TkxPDPattern>>>();
  // Entries that make no pattern are left out rather than kept as empty slots; the shadings below
  // follow the same rule.
  for (int32_t i = 0; i < patterns->GetLength(); ++i)
    if (auto pattern = TkxPDPattern::MakePattern(FParentDoc, this, patterns->GetKey(i), patterns->GetValue(i)))
      Append(FPatternList, FPatternIndex, std::move(pattern));
}

void TkxPDResource::LoadShadings() {
  if (FShadingList) return;
  TkxPDDictionary* shadings = SubDict("Shading");
  if (!shadings) return;
  // Shadings are held as patterns too, which lets LookUpPattern return either kind through one
  // type.
  FShadingList = std::make_unique<std::vector<std::unique_ptr<TkxPDPattern>>>();
  for (int32_t i = 0; i < shadings->GetLength(); ++i)
    if (auto shading = TkxPDPattern::MakeShaddingPattern(FParentDoc, this, shadings->GetKey(i), shadings->GetValue(i)))
      Append(FShadingList, FShadingIndex, std::move(shading));
}

TkxPDPattern* TkxPDResource::LookUpPattern(const std::string& AName, TkxPatternType) {
  LoadPatterns();
  LoadShadings();
  // A name present in both sub-dictionaries gives the pattern, not the shading.
  if (TkxPDPattern* pattern = FindNamed(FPatternList.get(), FPatternIndex, AName)) return pattern;
  return FindNamed(FShadingList.get(), FShadingIndex, AName);
}

int32_t TkxPDResource::AddPattern(TkxPDPattern*) { return 0; }

// ---- Names and updates

std::string TkxPDResource::GetResourceName(TkxPDResourceType AResourceType) {
  const std::string prefix = ResourcePrefix(AResourceType);
  // Names are checked against the dictionary alone, and the result is not reserved: an object
  // added only to a list does not block its name. Without a sub-dictionary the first draw is
  // returned, for example DGFnt12345 for a font.
  TkxPDDictionary* taken = SubDict(ResourceKey(AResourceType));
  uint32_t number = DrawResourceNumber();
  std::string name = prefix + IntegerToString(number);
  for (int32_t draws = 1; taken && taken->LookupRefObj(name); ++draws) {
    // Counting up from the last draw ends: the dictionary holds finitely many names.
    number = draws < kxMaxResourceNameDraws ? DrawResourceNumber() : (number + 1) % kResourceNameRange;
    name = prefix + IntegerToString(number);
  }
  return name;
}

void TkxPDResource::Update() {
  if (FFontList) {
    for (const auto& font : *FFontList)
      if (font) font->Update();
    // LoadFonts reads again only once this pointer is null. Fonts of the element's own list are
    // destroyed here, so pointers obtained from it end with this call; a caller's list is merely
    // let go, and the element returns to its own fonts.
    FFontList = nullptr;
    FOwnFontList.reset();
    FFontIndex.clear();
    FCanFreeFont = true;
  }
  if (FColorSpaceList) {
    for (const auto& space : *FColorSpaceList)
      if (space) space->Update();
    FColorSpaceList.reset();
    FColorSpaceIndex.clear();
  }
}

}  // namespace pdcore
