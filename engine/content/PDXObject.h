#pragma once
// External objects that content streams paint with "Do": images, form XObjects and
// PostScript XObjects. MakeXObject picks the class from the object's /Subtype.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/document/PDMatrix.h"
#include "engine/document/PDRect.h"
#include "engine/objects/PDElement.h"

namespace pdcore {

class TkxPDResource;
class TkxPDStream;
class TkxPDDictionary;

enum TkxXObjectType { xtImage, xtForm, xtPostScript };

class TkxPDXObject : public TkxPDElement {
public:
  ~TkxPDXObject() override;

  // A new XObject for AXObjectDict (a stream, or a dictionary) found under the resource
  // name ATagName of the resource element AResourceElement: /Subtype Image gives an
  // image, Form a form XObject, PS a PostScript XObject, any other name nothing; an
  // object without /Subtype gives a form only when it is an appearance stream
  // (AIsAppearance), with an empty tag, else nothing. The caller owns the result.
  static std::unique_ptr<TkxPDXObject> MakeXObject(TkxObject* AParentDoc, TkxPDElement* AResourceElement,
                                                   TkxPDBaseObject* AXObjectDict, const std::string& ATagName,
                                                   bool AIsAppearance = false);

  // The resource name the XObject was listed under; empty when none was given.
  const std::string& GetTagName() const { return FTagName; }
  void SetTagName(std::string AValue) { FTagName = std::move(AValue); }
  // Byte-for-byte comparison with the resource name.
  bool IsName(const std::string& ATagName) const { return FTagName == ATagName; }
  TkxXObjectType GetSubType() const { return FSubType; }
  void SetSubType(TkxXObjectType AValue) { FSubType = AValue; }
  virtual bool IsImage() const { return false; }
  virtual bool IsForm() const { return false; }
  virtual bool IsPostScript() const { return false; }
  // The XObject's stream (owned by the object table or its container); null for a
  // dictionary.
  TkxPDStream* GetStream() const;
  // The dictionary of the stream, or the dictionary itself.
  TkxPDDictionary* GetDict() const;

protected:
  TkxPDXObject(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AXObject, std::string ATagName,
               TkxXObjectType ASubType);

private:
  std::string FTagName;
  TkxXObjectType FSubType;
};

// A form XObject: a content stream with /BBox, /FormType, /Matrix and /Resources, read
// when first asked for.
class TkxPDForm : public TkxPDXObject {
public:
  TkxPDForm(TkxObject* AParentDoc, TkxPDElement* AResourceElement, TkxPDBaseObject* AXObject,
            std::string ATagName = "");
  ~TkxPDForm() override;

  bool IsForm() const override { return true; }
  // /BBox of a stream; null when absent.
  TkxPDRect* GetBBox();
  // /FormType; -1 when absent.
  int32_t GetFormType();
  // /Matrix; null when absent.
  TkxPDMatrix* GetMatrix();
  // Those set with SetResources, else an element over the stream's own /Resources,
  // made once and owned by the form; null when there are none.
  TkxPDResource* GetResources();
  // The form uses AResource (the resources through which it was found), which it does
  // not free.
  void SetResources(TkxPDResource* AResource);
  bool GetIsInheritedResources() const { return FResourcesInherited; }

private:
  int32_t FFormType = -1;
  std::unique_ptr<TkxPDRect> FBBox;
  std::unique_ptr<TkxPDMatrix> FMatrix;
  std::unique_ptr<TkxPDResource> FOwnResources;
  TkxPDResource* FResources = nullptr;
  bool FResourcesInherited = false;
};

// A PostScript XObject: only its type and tag; "Do" skips it.
class TkxPDPostScript : public TkxPDXObject {
public:
  TkxPDPostScript(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AXObject,
                  std::string ATagName = "");
  bool IsPostScript() const override { return true; }
};

}  // namespace pdcore
