/*
 * Wraps a PDF external object in a class that fits its kind and reads its entries on demand.
 * MakeXObject checks the dictionary and its /Subtype and builds the wrapper, whose base keeps the
 * underlying object, the tag and the kind. A form then takes its box, matrix, type and resources
 * from the stream's dictionary when asked and keeps what it found. Resources handed to a form take
 * precedence over its own.
 */
#include "engine/content/PDXObject.h"

#include "engine/content/PDContentObjects.h"
#include "engine/content/PDImage.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDResource.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"

namespace pdcore {

TkxPDXObject::TkxPDXObject(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AXObject,
                           std::string ATagName, TkxXObjectType ASubType)
    : FTagName(std::move(ATagName)), FSubType(ASubType) {
  FParentDoc = AParentDoc;
  FParentElement = AParentElement;
  FBaseObject = AXObject;
  BindTable(PageBaseDoc(AParentDoc));
}

TkxPDXObject::~TkxPDXObject() = default;

TkxPDStream* TkxPDXObject::GetStream() const {
  TkxPDBaseObject* object = GetBaseObject();
  // The static cast is valid only because IsStream was asked first; a plain dictionary gives null.
  return object && object->IsStream() ? static_cast<TkxPDStream*>(object) : nullptr;
}

TkxPDDictionary* TkxPDXObject::GetDict() const { return DictOf(GetBaseObject()); }

std::unique_ptr<TkxPDXObject> TkxPDXObject::MakeXObject(TkxObject* AParentDoc, TkxPDElement* AResourceElement,
                                                        TkxPDBaseObject* AXObjectDict, const std::string& ATagName,
                                                        bool AIsAppearance) {
  TkxPDDictionary* dict = DictOf(AXObjectDict);
  if (!dict) return nullptr;
  TkxPDBaseObject* subtype = dict->LookUp("Subtype");
  if (!subtype) {
    if (!AIsAppearance) return nullptr;
    return std::make_unique<TkxPDForm>(AParentDoc, AResourceElement, AXObjectDict);
  }
  if (!subtype->IsName()) return nullptr;
  // The cast relies on the IsName test above. The comparisons are case-sensitive, so "image" makes
  // nothing.
  const std::string& name = static_cast<TkxPDName*>(subtype)->GetValue();
  if (name == "Form") return std::make_unique<TkxPDForm>(AParentDoc, AResourceElement, AXObjectDict, ATagName);
  if (name == "Image") return std::make_unique<TkxPDImage>(AParentDoc, AResourceElement, AXObjectDict, ATagName);
  if (name == "PS") return std::make_unique<TkxPDPostScript>(AParentDoc, AResourceElement, AXObjectDict, ATagName);
  return nullptr;
}

// ---- Form XObjects

TkxPDForm::TkxPDForm(TkxObject* AParentDoc, TkxPDElement* AResourceElement, TkxPDBaseObject* AXObject,
                     std::string ATagName)
    : TkxPDXObject(AParentDoc, AResourceElement, AXObject, std::move(ATagName), xtForm) {}

// Defined here, where TkxPDResource is complete: the header only declares it, and the owning
// pointer needs the full type to delete it.
TkxPDForm::~TkxPDForm() = default;

TkxPDRect* TkxPDForm::GetBBox() {
  // Only a box that was found is kept. A missing one is looked up again on each call, and later
  // changes to a kept entry are not seen.
  if (FBBox) return FBBox.get();
  TkxPDStream* stream = GetStream();
  TkxPDBaseObject* box = stream && stream->GetDict() ? stream->GetDict()->LookUp("BBox") : nullptr;
  if (box && box->IsArray()) FBBox = std::make_unique<TkxPDRect>(static_cast<TkxPDArray*>(box));
  return FBBox.get();
}

int32_t TkxPDForm::GetFormType() {
  // The value -1 means both "not read yet" and "absent", so an absent entry is looked for again
  // each time.
  if (FFormType == -1 && GetStream()) ReadIntegerEntry(GetStream()->GetDict(), "FormType", FFormType);
  return FFormType;
}

TkxPDMatrix* TkxPDForm::GetMatrix() {
  if (FMatrix) return FMatrix.get();
  TkxPDStream* stream = GetStream();
  TkxPDBaseObject* matrix = stream && stream->GetDict() ? stream->GetDict()->LookUp("Matrix") : nullptr;
  if (matrix && matrix->IsArray()) FMatrix = std::make_unique<TkxPDMatrix>(matrix);
  return FMatrix.get();
}

TkxPDResource* TkxPDForm::GetResources() {
  if (FResources) return FResources;
  TkxPDStream* stream = GetStream();
  TkxPDDictionary* dict = stream ? stream->GetDict() : nullptr;
  TkxPDBaseObject* own = dict ? dict->LookUp("Resources") : nullptr;
  if (!own || !own->IsDict()) return nullptr;
  // The new element gets this form as its parent. FOwnResources owns it, while FResources only
  // points to it and can point to borrowed resources instead.
  FOwnResources = std::make_unique<TkxPDResource>(FParentDoc, this, own);
  FResources = FOwnResources.get();
  return FResources;
}

// Only the pointer is kept, so AResource must stay alive as long as the form uses it. Set before
// the first GetResources, it keeps the stream's own /Resources from being read.
void TkxPDForm::SetResources(TkxPDResource* AResource) {
  FResources = AResource;
  FResourcesInherited = true;
}

// ---- PostScript XObjects

TkxPDPostScript::TkxPDPostScript(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AXObject,
                                 std::string ATagName)
    : TkxPDXObject(AParentDoc, AParentElement, AXObject, std::move(ATagName), xtPostScript) {}

}  // namespace pdcore
