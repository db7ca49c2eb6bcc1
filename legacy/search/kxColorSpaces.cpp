/*
 * Reduces a named colour space from a page's resources to the device family that fixes its operand
 * count. ResolveColorSpace walks from the page dictionary to the space's array and decides by the
 * family name at its head; ICC profiles, direct or behind a /Separation, go through ICCFamily. An
 * empty result means the space was not recognised.
 */
#include "legacy/search/kxColorSpaces.h"

#include <memory>

#include "legacy/kxCstPDFDoc.h"
#include "legacy/kxPDFObjects.h"

namespace legacy {

namespace {

// A fetched object belongs to AOwned, so the result is valid only while AOwned lives. A direct
// object is returned as it is.
const TkxPDFObject* Fetched(TkxCustomPDFDocument& ADocument, const TkxPDFObject* AObject,
                            std::unique_ptr<TkxPDFObject>& AOwned) {
  if (const auto* ref = AsKind<TkxPDFIndirectReference>(AObject)) {
    AOwned = ADocument.FetchObjectCopy(*ref);
    return AOwned.get();
  }
  return AObject;
}

std::string NameText(const TkxPDFObject* AObject) {
  const auto* name = AsKind<TkxPDFNameObject>(AObject);
  return name ? name->Text : std::string();
}

// An /ICCBased stream: its /Alternate, else its component count.
std::string ICCFamily(TkxCustomPDFDocument& ADocument, const TkxPDFObject* AStream) {
  std::unique_ptr<TkxPDFObject> owned;
  const auto* stream = AsKind<TkxPDFStreamObject>(Fetched(ADocument, AStream, owned));
  if (!stream) return {};
  // An /Alternate that is present decides alone: if it is not one of the three device names, /N is
  // not consulted.
  if (const TkxPDFObject* alt = stream->Dict->GetValue("/Alternate")) {
    const std::string name = NameText(alt);
    if (name == "/DeviceRGB" || name == "/DeviceGray" || name == "/DeviceCMYK") return name.substr(1);
    return {};
  }
  const auto* n = AsKind<TkxPDFIntegerObject>(stream->Dict->GetValue("/N"));
  const int32_t count = n ? n->Value : 0;
  // A missing /N, like a count other than 1 or 3, ends as DeviceCMYK.
  return count == 1 ? "DeviceGray" : count == 3 ? "DeviceRGB" : "DeviceCMYK";
}

}  // namespace

std::string ResolveColorSpace(TkxCustomPDFDocument& ADocument, const TkxPDFDictObject* AOwner,
                              std::string_view AName, bool& ASeparation) {
  ASeparation = false;
  if (!AOwner) return {};
  // Declared at function level because the pointers below may refer to objects these own.
  std::unique_ptr<TkxPDFObject> ownedResources, ownedSpaces, ownedArray;
  TkxPDFDictObject* resources = ADocument.ResolveDictObj(AOwner->GetValue("/Resources"), false, ownedResources);
  TkxPDFDictObject* spaces = resources ? ADocument.ResolveDictObj(resources->GetValue("/ColorSpace"), false, ownedSpaces) : nullptr;
  const TkxPDFObject* entry = spaces ? spaces->GetValue(AName) : nullptr;
  if (!entry || !entry->IsReference()) return {};
  const auto* array = AsKind<TkxPDFArrayObject>(Fetched(ADocument, entry, ownedArray));
  if (!array || array->Count() == 0) return {};
  const std::string family = NameText(array->GetItem(0));
  if (family == "/ICCBased") return ICCFamily(ADocument, array->GetItem(1));
  if (family == "/CalRGB") return "DeviceRGB";
  if (family == "/CalGray") return "DeviceGray";
  if (family != "/Separation") return {};
  // Set before the alternate is examined, so it stays true even when the result is empty.
  ASeparation = true;
  const TkxPDFObject* alternate = array->GetItem(2);
  if (NameText(alternate) == "/DeviceCMYK") return "DeviceCMYK";
  if (!alternate || !alternate->IsReference()) return {};
  std::unique_ptr<TkxPDFObject> ownedAlternate;
  const auto* altArray = AsKind<TkxPDFArrayObject>(Fetched(ADocument, alternate, ownedAlternate));
  if (!altArray || !AsKind<TkxPDFNameObject>(altArray->GetItem(0))) return {};
  if (NameText(altArray->GetItem(0)) == "/ICCBased") return ICCFamily(ADocument, altArray->GetItem(1));
  // An alternate array led by another name counts as DeviceRGB.
  return "DeviceRGB";
}

}  // namespace legacy
