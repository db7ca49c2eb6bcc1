// The annotation factory: the class for a dictionary's /Subtype.
#include <string>
#include <unordered_map>

#include "engine/document/PDDocument.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/interactive/PDAnnot.h"
#include "engine/interactive/PDCaretAnnot.h"
#include "engine/interactive/PDCircleAnnot.h"
#include "engine/interactive/PDFileAttachmentAnnot.h"
#include "engine/interactive/PDFormField.h"
#include "engine/interactive/PDFreeTextAnnot.h"
#include "engine/interactive/PDLineAnnot.h"
#include "engine/interactive/PDLinkAnnot.h"
#include "engine/interactive/PDMarkUpAnnot.h"
#include "engine/interactive/PDMovieAnnot.h"
#include "engine/interactive/PDPolyLineAnnot.h"
#include "engine/interactive/PDPolygonAnnot.h"
#include "engine/interactive/PDPopUpAnnot.h"
#include "engine/interactive/PDScreenAnnot.h"
#include "engine/interactive/PDSoundAnnot.h"
#include "engine/interactive/PDSquareAnnot.h"
#include "engine/interactive/PDTextAnnot.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"

namespace pdcore {

namespace {

using TMaker = std::unique_ptr<TkxPDAnnot> (*)(TkxObject*, TkxPDElement*, TkxPDBaseObject*);

// Gives each annotation class a plain function of one common signature, so that constructors,
// whose addresses cannot be taken, can be kept in a table.
template <typename T>
std::unique_ptr<TkxPDAnnot> Make(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject) {
  return std::make_unique<T>(AParentDoc, AParentElement, ABaseObject);
}

// The table is built on the first call and shared afterwards. Keys are compared exactly, case
// included. A new kind needs a class with the three-argument constructor and a line here; a
// subtype without a line yields no object.
const std::unordered_map<std::string, TMaker>& Makers() {
  static const std::unordered_map<std::string, TMaker> makers = {
      {"Polygon", Make<TkxPDPolygonAnnot>},
      {"PolyLine", Make<TkxPDPolyLineAnnot>},
      {"Square", Make<TkxPDSquareAnnot>},
      {"Circle", Make<TkxPDCircleAnnot>},
      {"Highlight", Make<TkxPDHighlightAnnot>},
      {"Squiggly", Make<TkxPDSquigglyAnnot>},
      {"StrikeOut", Make<TkxPDStrikeOutAnnot>},
      {"Underline", Make<TkxPDUnderlineAnnot>},
      {"Caret", Make<TkxPDCaretAnnot>},
      {"FileAttachment", Make<TkxPDFileAttachmentAnnot>},
      {"Sound", Make<TkxPDSoundAnnot>},
      {"Movie", Make<TkxPDMovieAnnot>},
      {"Screen", Make<TkxPDScreenAnnot>},
      {"Popup", Make<TkxPDPopUpAnnot>},
      {"Line", Make<TkxPDLineAnnot>},
      {"Link", Make<TkxPDLinkAnnot>},
      {"Text", Make<TkxPDTextAnnot>},
      {"FreeText", Make<TkxPDFreeTextAnnot>},
  };
  return makers;
}

constexpr const char* kWidgetSubtype = "Widget";

}  // namespace

TkxMadeAnnot TkxPDAnnot::MakeAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject) {
  TkxMadeAnnot made;
  // The empty result has neither Owned nor Shared set, so Get returns null; callers have to test
  // for that.
  if (!ABaseObject) return made;
  // This default stands when there is no dictionary or no /Subtype, which sends such objects to
  // the field lookup. A /Subtype that is present but no name replaces it, so that object is not
  // taken for a widget.
  std::string subtype = kWidgetSubtype;
  if (TkxPDDictionary* dict = AsDictionary(ABaseObject))
    if (TkxPDBaseObject* value = dict->LookUp("Subtype"))
      subtype = value->IsName() ? static_cast<TkxPDName*>(value)->GetValue() : std::string();
  if (subtype == kWidgetSubtype) {
    // A widget stands for its field, which the document's field list owns.
    auto* document = dynamic_cast<TkxPDDocument*>(AParentDoc);
    // The lookup needs a TkxPDDocument; for any other parent the cast gives null and the widget
    // yields nothing.
    if (TkxPDFormField* field = document ? document->GetFormFieldByRef(ABaseObject) : nullptr) {
      // The field object is shared, not copied, so this changes it for all its users: after calls
      // for two widgets of one field, the parent element is the one passed last.
      field->SetParentElement(AParentElement);
      // Goes into Shared, never Owned, because the field list keeps ownership and a unique_ptr
      // here would delete the field a second time.
      made.Shared = field;
    }
    return made;
  }
  const auto& makers = Makers();
  // The new object belongs to the caller through Owned.
  if (auto it = makers.find(subtype); it != makers.end()) made.Owned = it->second(AParentDoc, AParentElement, ABaseObject);
  return made;
}

}  // namespace pdcore
