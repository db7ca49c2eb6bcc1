#include "engine/interactive/PDAnnot.h"

#include "engine/document/PDRect.h"
#include "engine/interactive/PDFileAttachmentAnnot.h"
#include "engine/interactive/PDFormField.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"

namespace pdcore {

namespace {

constexpr const char* kSubtypeNames[] = {
    "Text",      "Link",     "FreeText",  "Line",       "Square",      "Circle", "Polygon",
    "PolyLine",  "Highlight", "Underline", "Squiggly",  "StrikeOut",   "Stamp",  "Caret",
    "Ink",       "Popup",    "FileAttachment", "Sound", "Movie",       "Widget", "Screen",
    "PrinterMark", "TrapNet", "Watermark", "3D"};
constexpr int kSubtypeCount = static_cast<int>(sizeof kSubtypeNames / sizeof kSubtypeNames[0]);
static_assert(kSubtypeCount == annot3D + 1);

// Field attributes inherit through /Parent; a hostile chain (or a loop) ends here.
constexpr int kMaxFieldDepth = 64;

TkxPDDictionary* AsDict(TkxPDBaseObject* AObject) {
  return AObject && AObject->IsDict() ? static_cast<TkxPDDictionary*>(AObject) : nullptr;
}

// The widget's field, or one of its ancestors, names a field type.
bool HasFieldType(TkxPDDictionary* ADict) {
  for (int depth = 0; ADict && depth < kMaxFieldDepth; ++depth) {
    if (ADict->LookUp("FT")) return true;
    ADict = AsDict(ADict->LookUp("Parent"));
  }
  return false;
}

// The field dictionary that carries /FT, with the field flags met on the way up.
TkxPDDictionary* FieldOf(TkxPDDictionary* ADict, int32_t& AFlags) {
  AFlags = 0;
  bool flagsFound = false;
  for (int depth = 0; ADict && depth < kMaxFieldDepth; ++depth) {
    if (!flagsFound)
      if (TkxPDBaseObject* ff = ADict->LookUp("Ff"); ff && ff->IsInteger()) {
        AFlags = static_cast<TkxPDInteger*>(ff)->GetValue();
        flagsFound = true;
      }
    if (ADict->LookUp("FT")) return ADict;
    ADict = AsDict(ADict->LookUp("Parent"));
  }
  return nullptr;
}

}  // namespace

const char* AnnotSubtypeName(TkxPDAnnotType AType) {
  const int index = static_cast<int>(AType);
  return index >= 0 && index < kSubtypeCount ? kSubtypeNames[index] : "";
}

TkxPDAnnot::TkxPDAnnot() = default;

TkxPDAnnot::TkxPDAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject) {
  FParentDoc = AParentDoc;
  FParentElement = AParentElement;
  FBaseObject = ABaseObject;
  if (ABaseObject)
    if (auto* dict = AsDict(ABaseObject)) BindTable(dict->GetParentDoc());
}

TkxPDAnnot::~TkxPDAnnot() = default;

TkxPDDictionary* TkxPDAnnot::GetDict() const { return FBaseObject ? AsDict(GetBaseObject()) : nullptr; }

std::unique_ptr<TkxPDAnnot> TkxPDAnnot::MakeAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                                  TkxPDBaseObject* AAnnotDict) {
  TkxPDDictionary* dict = AsDict(AAnnotDict);
  if (!dict) return nullptr;
  TkxPDBaseObject* subtype = dict->LookUp("Subtype");
  if (subtype && subtype->IsName("FileAttachment"))
    return std::make_unique<TkxPDFileAttachmentAnnot>(AParentDoc, AParentElement, dict);
  if (HasFieldType(dict)) {
    int32_t flags = 0;
    TkxPDDictionary* field = FieldOf(dict, flags);
    TkxFormFieldType type;
    // The widget stands for its field; a kid widget of a field whose /FT sits higher
    // up is typed by that ancestor.
    if (field && TkxPDFormField::FieldTypeOf(*field, flags, type)) {
      TkxFormFieldVals vals;
      vals.FfFlag = flags;
      std::unique_ptr<TkxPDFormField> result =
          TkxPDFormField::MakeFormField(AParentDoc, AParentElement, dict, vals);
      if (result) return result;
    }
  }
  return std::make_unique<TkxPDAnnot>(AParentDoc, AParentElement, dict);
}

TkxPDAnnotType TkxPDAnnot::GetType() {
  TkxPDDictionary* dict = GetDict();
  if (!dict) return FAnnotType;
  TkxPDBaseObject* subtype = dict->LookUp("Subtype");
  if (!subtype || !subtype->IsName()) return FAnnotType;
  const std::string& name = static_cast<TkxPDName*>(subtype)->GetValue();
  for (int i = 0; i < kSubtypeCount; ++i)
    if (name == kSubtypeNames[i]) {
      FAnnotType = static_cast<TkxPDAnnotType>(i);
      break;
    }
  return FAnnotType;
}

TkxPDRect* TkxPDAnnot::GetRect() {
  if (!FPDFRect) {
    TkxPDDictionary* dict = GetDict();
    TkxPDBaseObject* rect = dict ? dict->LookUp("Rect") : nullptr;
    if (rect && rect->IsArray() && static_cast<TkxPDArray*>(rect)->GetLength() >= 4)
      FPDFRect = std::make_unique<TkxPDRect>(static_cast<TkxPDArray*>(rect));
    else
      FPDFRect = std::make_unique<TkxPDRect>();
  }
  return FPDFRect.get();
}

}  // namespace pdcore
