#pragma once
// Base of the document-model classes, each of which wraps a PDF object.
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDBaseObject.h"

namespace pdcore {

class TkxPDElement : public TkxObject {
public:
  ~TkxPDElement() override = default;
  TkxPDElement(const TkxPDElement&) = delete;
  TkxPDElement& operator=(const TkxPDElement&) = delete;

  // Writes the element's state back into its PDF objects.
  virtual void Update() {}

  // The wrapped object belongs to the object table or to its container, never to the
  // element. PDBaseExceptions::ExInvalidObject once the base document has freed the
  // table the element is bound to (a save does): the document must be loaded again.
  TkxPDBaseObject* GetBaseObject() const;
  // False once the element's object table is gone; an unbound element stays valid.
  bool IsValid() const { return !FTableToken || FTableToken->IsAlive(); }
  // The engine document the element belongs to.
  TkxObject* GetParentDoc() const { return FParentDoc; }
  TkxPDElement* GetParentElement() const { return FParentElement; }
  bool GetChanged() const { return FChanged; }
  // Binds this element to the object table that AOwner is bound to: an element that a
  // model element makes over its objects (a font of a resource dictionary) refuses use,
  // like its owner, once that table is gone.
  void ShareTableWith(const TkxPDElement& AOwner) { FTableToken = AOwner.FTableToken; }

protected:
  // Subclasses fill the fields in their constructors, and bind the element to the
  // object table of the base document whose objects it wraps.
  TkxPDElement() = default;
  void BindTable(TkxPDBaseDoc* ABaseDoc) { FTableToken = ABaseDoc ? ABaseDoc->GetTableToken() : TkxObjectTableToken(); }
  // Raises ExInvalidObject when the bound table is gone; for subclasses that reach
  // FBaseObject or objects below it directly.
  void CheckValid() const;

  TkxPDBaseObject* FBaseObject = nullptr;
  TkxObject* FParentDoc = nullptr;
  TkxPDElement* FParentElement = nullptr;
  bool FChanged = false;
  TkxObjectTableToken FTableToken;
};

}  // namespace pdcore
