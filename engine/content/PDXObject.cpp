#include "engine/content/PDXObject.h"

#include "engine/document/PDPage.h"
#include "engine/document/PDResource.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"

namespace pdcore {

TkxPDXObject::TkxPDXObject(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AStream,
                           std::string ATagName, TkxPDXObjectKind AKind)
    : FTagName(std::move(ATagName)), FKind(AKind) {
  FParentDoc = AParentDoc;
  FParentElement = AParentElement;
  FBaseObject = AStream;
  BindTable(PageBaseDoc(AParentDoc));
}

TkxPDXObject::~TkxPDXObject() = default;

TkxPDStream* TkxPDXObject::GetStream() const {
  TkxPDBaseObject* object = GetBaseObject();
  return object && object->IsStream() ? static_cast<TkxPDStream*>(object) : nullptr;
}

std::unique_ptr<TkxPDXObject> TkxPDXObject::MakeXObject(TkxObject* AParentDoc, TkxPDElement* AResource,
                                                        TkxPDBaseObject* AStream, const std::string& ATagName,
                                                        bool AIsAppearance) {
  if (!AStream || !AStream->IsStream()) return nullptr;
  TkxPDDictionary* dict = static_cast<TkxPDStream*>(AStream)->GetDict();
  TkxPDBaseObject* subtype = dict ? dict->LookUp("Subtype") : nullptr;
  if (!subtype) {
    if (!AIsAppearance) return nullptr;
    return std::make_unique<TkxPDForm>(AParentDoc, AResource, AStream, ATagName);
  }
  if (!subtype->IsName()) return nullptr;
  const std::string& name = static_cast<TkxPDName*>(subtype)->GetValue();
  if (name == "Form") return std::make_unique<TkxPDForm>(AParentDoc, AResource, AStream, ATagName);
  if (name == "Image")
    return std::unique_ptr<TkxPDXObject>(new TkxPDXObject(AParentDoc, AResource, AStream, ATagName, xkImage));
  if (name == "PS")
    return std::unique_ptr<TkxPDXObject>(new TkxPDXObject(AParentDoc, AResource, AStream, ATagName, xkPostScript));
  return nullptr;
}

TkxPDForm::TkxPDForm(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AStream,
                     std::string ATagName)
    : TkxPDXObject(AParentDoc, AParentElement, AStream, std::move(ATagName), xkForm) {}

TkxPDForm::~TkxPDForm() = default;

TkxPDResource* TkxPDForm::GetResources() {
  if (FResources) return FResources;
  TkxPDStream* stream = GetStream();
  TkxPDDictionary* dict = stream ? stream->GetDict() : nullptr;
  TkxPDBaseObject* own = dict ? dict->LookUp("Resources") : nullptr;
  if (!own || !own->IsDict()) return nullptr;
  FOwnResources = std::make_unique<TkxPDResource>(FParentDoc, this, own);
  FResources = FOwnResources.get();
  return FResources;
}

void TkxPDForm::SetResources(TkxPDResource* AResource) {
  FResources = AResource;
  FInheritedResources = true;
}

}  // namespace pdcore
