#pragma once
// The form-field widgets of a page as page elements: one element per annotation of the
// page, with the field's kind, partial name and value, the widget's rectangle and the
// colour and font of its text.
#include <cstdint>
#include <string>
#include <string_view>

#include "legacy/kxCstPDFDoc.h"
#include "legacy/kxUtils.h"
#include "legacy/search/kxContentStreamParser.h"
#include "legacy/search/kxPageElements.h"

namespace legacy {

class TkxExProPDFDocument;
class TkxPDFArrayObject;
class TkxPDFDictObject;
class TkxPDFObject;

// Annotations of one page taken at most, kids of one widget, and /Parent links followed.
inline constexpr int32_t cMaxPageAnnotations = 100000;
inline constexpr int32_t cMaxWidgetKids = 10000;
inline constexpr int32_t cMaxParentChain = 64;

// Appends the widget elements of page APageNumber to AList. AFonts (may be nil) loads
// the fonts of /DR and appearance resources.
void GetPageWidgetElements(TkxExProPDFDocument& ADocument, IkxContentExtension* AFonts, int32_t APageNumber,
                           TkxPDFPageElementList& AList);

// Completes the element of a widget kid without an appearance stream: rectangle in the
// page parse's flipped space, text colour and font. AAnnotIndex counts the page's
// annotations from 0.
void FillWidgetElement(TkxExProPDFDocument& ADocument, int32_t APageNumber, int32_t AAnnotIndex,
                       const TkxPDFDictObject& AKid, uint8_t AKind, TkxPDFFormElement& AElement);

// The kind byte (cFieldKindPushButton … cFieldKindSignature) of /FT (slash included) and /Ff.
uint8_t FieldKindOf(std::string_view AFieldType, int32_t AFlags);
// /FT of the nearest ancestor through /Parent that has one (its name text, slash
// included), empty when none.
std::string FindParentFieldType(TkxCustomPDFDocument& ADocument, const TkxPDFDictObject& AField);
// The four numbers of a /Rect (integers or reals; others and missing entries 0).
TkxRect ReadRect(TkxCustomPDFDocument& ADocument, const TkxPDFArrayObject* ARect);
// A /MK colour array as a system colour (red in the low byte); 0 for nil and for arrays
// of other than one or three numbers.
TColor ColorFromArray(TkxCustomPDFDocument& ADocument, const TkxPDFArrayObject* AColor);
// "0 0 1 rg", "0.5 g": the numbers before the operator as colour bytes, first in the
// low byte; 0 when there is no operator.
TColor ParseColorOperator(std::string_view AText);
// The face used for a default-appearance font name.
std::string MapDAFontFace(std::string_view AName);

}  // namespace legacy
