#pragma once
// External objects of resource dictionaries: images, form XObjects and PostScript
// XObjects, as the document model meets them. This is the part the model uses: the
// factory, the resource name, the kind, and a form's resources. Drawing them belongs
// to the content interpreter, which is not built yet.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/objects/PDElement.h"

namespace pdcore {

class TkxPDResource;
class TkxPDStream;

enum TkxPDXObjectKind { xkImage, xkForm, xkPostScript };

class TkxPDXObject : public TkxPDElement {
public:
  ~TkxPDXObject() override;

  // A new XObject for AStream found under the resource name ATagName of the resource
  // element AResource: /Subtype Image gives an image, Form a form XObject, PS a
  // PostScript XObject, any other subtype nothing; a stream without /Subtype gives a
  // form only when AResource is an appearance stream's resources (AIsAppearance), else
  // nothing. The caller owns the result.
  static std::unique_ptr<TkxPDXObject> MakeXObject(TkxObject* AParentDoc, TkxPDElement* AResource,
                                                   TkxPDBaseObject* AStream, const std::string& ATagName,
                                                   bool AIsAppearance = false);

  // The resource name the XObject was found under.
  const std::string& GetTagName() const { return FTagName; }
  void SetTagName(std::string AValue) { FTagName = std::move(AValue); }
  // Byte-for-byte comparison with the resource name.
  bool IsName(const std::string& AName) const { return FTagName == AName; }
  virtual bool IsForm() const { return false; }
  TkxPDXObjectKind GetKind() const { return FKind; }
  // The XObject's stream (owned by the object table or its container).
  TkxPDStream* GetStream() const;

protected:
  TkxPDXObject(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AStream,
               std::string ATagName, TkxPDXObjectKind AKind);

private:
  std::string FTagName;
  TkxPDXObjectKind FKind;
};

class TkxPDForm : public TkxPDXObject {
public:
  TkxPDForm(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AStream, std::string ATagName);
  ~TkxPDForm() override;

  bool IsForm() const override { return true; }
  // The form's resources: those set with SetResources, else an element over the
  // stream's own /Resources, made once and owned by the form; null when there are none.
  TkxPDResource* GetResources();
  // The form uses AResource (the resources of the page or form that uses it), which it
  // does not free.
  void SetResources(TkxPDResource* AResource);
  // The resources were handed in, not made by the form.
  bool GetIsInheritedResources() const { return FInheritedResources; }

private:
  std::unique_ptr<TkxPDResource> FOwnResources;
  TkxPDResource* FResources = nullptr;
  bool FInheritedResources = false;
};

}  // namespace pdcore
