#pragma once
// What one node of the page tree passes on to the nodes and pages below it: media box,
// crop box, resources and rotation, each the node's own entry or else what the nearest
// ancestor has. The page tree makes one element per /Pages node and per page while it
// reads the tree; each element keeps its parent's element alive, so a page's chain of
// ancestors lives as long as the page does.
#include <cstdint>
#include <memory>

#include "engine/document/PDRect.h"
#include "engine/objects/PDElement.h"
#include "platform/rtl/RefPtr.h"

namespace pdcore {

class TkxPDResource;
class TkxPDDictionary;

class TkxPDInheritedProperty : public TkxPDElement, public rtl::TRefCounted {
public:
  // Takes the parent's resolved boxes, rotation and resources now, unless the node has
  // its own; AParentElement is the parent node's element (or null for the root).
  TkxPDInheritedProperty(TkxObject* AParentDoc, TkxPDInheritedProperty* AParentElement,
                         TkxPDBaseObject* AInheritedObj);
  ~TkxPDInheritedProperty() override;

  // The node's own box, else the nearest ancestor's; null when none has one. The
  // element keeps the rectangle.
  TkxPDRect* GetMediaBox();
  TkxPDRect* GetCropBox();
  // The node's own resources, else the nearest ancestor's; null when none. The element
  // keeps them (or shares its parent's).
  TkxPDResource* GetResource();
  // The node's own integer /Rotate (read on every call), else the inherited one, else 0.
  int32_t GetRotate();

  // Form-field keys of the node's dictionary: /FT and /Ff on every call; /V, /DV and /T
  // cached once found. The objects belong to the dictionary.
  TkxPDBaseObject* GetFormFieldType();
  TkxPDBaseObject* GetFormFieldFlag();
  TkxPDBaseObject* GetFormFieldValue();
  TkxPDBaseObject* GetFormFieldDefaultValue();
  TkxPDBaseObject* GetFormFiledName();

  // The number of elements made with this one as their parent, counted down by each
  // child that goes; returns the count left.
  int32_t DecReference() { return --FRef; }
  int32_t GetReferenceCount() const { return FRef; }

private:
  TkxPDDictionary* Node() const;
  TkxPDBaseObject* OwnEntry(const char* AKey) const;
  // The node's own entry when it is of the kind that counts (a box array, a resources
  // dictionary); a damaged entry counts as absent, so the ancestor's value stands.
  bool HasOwnBox(const char* AKey) const;
  bool HasOwnResources() const;
  TkxPDRect* OwnBox(const char* AKey, std::unique_ptr<TkxPDRect>& ABox);

  // Holds the parent's element for as long as this one lives.
  rtl::RefPtr<TkxPDInheritedProperty> FParentHold;
  int32_t FRef = 0;
  // FResource is FOwnResource when the node has resources of its own, else the
  // parent's (kept alive through FParentHold).
  std::unique_ptr<TkxPDResource> FOwnResource;
  TkxPDResource* FResource = nullptr;
  std::unique_ptr<TkxPDRect> FMediaBox;
  std::unique_ptr<TkxPDRect> FCropBox;
  int32_t FRotate = 0;
  TkxPDBaseObject* FFormFieldValue = nullptr;
  TkxPDBaseObject* FFormFieldDefaultValu = nullptr;
  TkxPDBaseObject* FFormFieldName = nullptr;
};

using TkxPDInheritedPropertyRef = rtl::RefPtr<TkxPDInheritedProperty>;

}  // namespace pdcore
