/*
 * Settles the kind of a composite font once, at construction, from the descendant CIDFont's
 * Subtype and the form of program embedded through its descriptor, both reached through
 * GetDescendantFont.
 */
#include "engine/fonts/PDType0Font.h"

#include "engine/document/PDObjectUtils.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"

namespace pdcore {

TkxPDType0Font::TkxPDType0Font(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AFontDict)
    : TkxPDFont(AParentDoc, AParentElement, AFontDict) {
  TkxPDDictionary* descendant = GetDescendantFont();
  TkxPDBaseObject* subtypeObj = descendant ? descendant->LookUp("Subtype") : nullptr;
  const std::string subtype = subtypeObj && subtypeObj->IsName() ? static_cast<TkxPDName*>(subtypeObj)->GetValue() : "";
  const std::string program = EmbeddedProgramSubtype(GetFontDescriptor());
  // A CIDFontType0 descendant with an embedded OpenType program gives CIDType0COT. With no program
  // of a listed form it stays plain CIDType0. A missing descendant leaves subtype empty and ends
  // at UnknowType.
  if (subtype == "CIDFontType0")
    FFontType = program == "OpenType" ? CIDType0COT : program == "CIDFontType0C" ? CIDType0C : CIDType0;
  else if (subtype == "CIDFontType2")
    FFontType = program == "OpenType" ? CIDType2OT : CIDType2;
  else
    FFontType = UnknowType;
}

TkxPDDictionary* TkxPDType0Font::GetDescendantFont() const {
  TkxPDArray* descendants = LookUpArray(GetFontDict(), "DescendantFonts");
  return descendants ? AsDictionary(descendants->Get(0)) : nullptr;
}

// In a composite font the descriptor hangs on the descendant, not on the Type0 dictionary.
TkxPDDictionary* TkxPDType0Font::GetDescriptorOwner() const { return GetDescendantFont(); }

}  // namespace pdcore
