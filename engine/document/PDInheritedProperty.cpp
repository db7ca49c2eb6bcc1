/*
 * Resolves the page attributes a node has itself or gets from its ancestors. The constructor
 * copies the parent's results for what the node lacks, and since the parent did the same when it
 * was made, one step up reaches the whole chain. Parents must therefore be made before their
 * children, and a later change in a parent's boxes does not reach existing children. Form-field
 * lookups look at the node alone.
 */
#include "engine/document/PDInheritedProperty.h"

#include "engine/document/PDPage.h"
#include "engine/document/PDResource.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

TkxPDInheritedProperty::TkxPDInheritedProperty(TkxObject* AParentDoc, TkxPDInheritedProperty* AParentElement,
                                               TkxPDBaseObject* AInheritedObj)
    : FParentHold(AParentElement) {
  FParentDoc = AParentDoc;
  FParentElement = AParentElement;
  FBaseObject = AInheritedObj;
  BindTable(PageBaseDoc(AParentDoc));
  if (!AParentElement) return;
  // FRef counts child elements and is separate from the reference held by FParentHold, which is
  // what keeps the parent alive.
  ++AParentElement->FRef;
  if (!HasOwnBox("MediaBox")) {
    // A clone, so that each element owns its rectangle.
    if (TkxPDRect* box = AParentElement->GetMediaBox()) FMediaBox = box->Clone();
  }
  if (!HasOwnBox("CropBox")) {
    if (TkxPDRect* box = AParentElement->GetCropBox()) FCropBox = box->Clone();
  }
  // Taken even when the node has its own /Rotate, because GetRotate puts that over it: 90 from the
  // parent and an own 180 give 180, while a non-integer own entry leaves 90.
  FRotate = AParentElement->GetRotate();
  // Shared, not copied: the pointer stays valid because FParentHold keeps the parent.
  if (!HasOwnResources()) FResource = AParentElement->GetResource();
}

TkxPDInheritedProperty::~TkxPDInheritedProperty() {
  FResource = nullptr;
  FOwnResource.reset();
  if (FParentHold) FParentHold->DecReference();
  // FParentHold releases the parent, which goes when no other element holds it.
}

TkxPDDictionary* TkxPDInheritedProperty::Node() const {
  TkxPDBaseObject* node = GetBaseObject();
  return node && node->IsDict() ? static_cast<TkxPDDictionary*>(node) : nullptr;
}

TkxPDBaseObject* TkxPDInheritedProperty::OwnEntry(const char* AKey) const {
  TkxPDDictionary* node = Node();
  return node ? node->LookUp(AKey) : nullptr;
}

bool TkxPDInheritedProperty::HasOwnBox(const char* AKey) const {
  TkxPDBaseObject* own = OwnEntry(AKey);
  return own && own->IsArray();
}

bool TkxPDInheritedProperty::HasOwnResources() const {
  TkxPDBaseObject* own = OwnEntry("Resources");
  return own && own->IsDict();
}

TkxPDRect* TkxPDInheritedProperty::OwnBox(const char* AKey, std::unique_ptr<TkxPDRect>& ABox) {
  // A box inherited in the constructor already fills ABox, so the array is looked up only for a
  // node with its own box or with none at all.
  if (!ABox) {
    TkxPDBaseObject* own = OwnEntry(AKey);
    if (own && own->IsArray()) ABox = std::make_unique<TkxPDRect>(static_cast<TkxPDArray*>(own));
  }
  return ABox.get();
}

TkxPDRect* TkxPDInheritedProperty::GetMediaBox() { return OwnBox("MediaBox", FMediaBox); }

TkxPDRect* TkxPDInheritedProperty::GetCropBox() { return OwnBox("CropBox", FCropBox); }

TkxPDResource* TkxPDInheritedProperty::GetResource() {
  if (!FResource) {
    if (HasOwnResources()) {
      FOwnResource = std::make_unique<TkxPDResource>(FParentDoc, FParentElement, OwnEntry("Resources"));
      FResource = FOwnResource.get();
    }
  }
  return FResource;
}

int32_t TkxPDInheritedProperty::GetRotate() {
  TkxPDBaseObject* own = OwnEntry("Rotate");
  if (own && own->IsInteger()) FRotate = static_cast<TkxPDInteger*>(own)->GetValue();
  return FRotate;
}

TkxPDBaseObject* TkxPDInheritedProperty::GetFormFieldType() { return OwnEntry("FT"); }

TkxPDBaseObject* TkxPDInheritedProperty::GetFormFieldFlag() { return OwnEntry("Ff"); }

TkxPDBaseObject* TkxPDInheritedProperty::GetFormFieldValue() {
  if (!FFormFieldValue) FFormFieldValue = OwnEntry("V");
  return FFormFieldValue;
}

TkxPDBaseObject* TkxPDInheritedProperty::GetFormFieldDefaultValue() {
  // Looked up on every call, unlike /V and /T; the last object found is returned when the entry is
  // absent.
  if (TkxPDBaseObject* value = OwnEntry("DV")) FFormFieldDefaultValu = value;
  return FFormFieldDefaultValu;
}

TkxPDBaseObject* TkxPDInheritedProperty::GetFormFiledName() {
  if (!FFormFieldName) FFormFieldName = OwnEntry("T");
  return FFormFieldName;
}

}  // namespace pdcore
