#pragma once
// Composite (Type0) fonts: the kind comes from the descendant CIDFont.
#include "engine/fonts/PDFont.h"

namespace pdcore {

class TkxPDType0Font : public TkxPDFont {
public:
  TkxPDType0Font(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AFontDict);

  // The first /DescendantFonts dictionary; null when there is none.
  TkxPDDictionary* GetDescendantFont() const;

protected:
  TkxPDDictionary* GetDescriptorOwner() const override;
};

}  // namespace pdcore
