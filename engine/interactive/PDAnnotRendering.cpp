#include "engine/interactive/PDAnnotRendering.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <unordered_set>

#include "engine/document/PDCatalog.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDMatrix.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"
#include "engine/interactive/PDAnnot.h"
#include "engine/interactive/PDAppearanceStream.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/interactive/PDWidgetRendering.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"

namespace pdcore {

namespace {

// Annotation flags (/F bits) that decide whether an annotation is drawn.
constexpr int32_t kInvisibleFlag = 1;
constexpr int32_t kHiddenFlag = 2;
constexpr int32_t kPrintFlag = 4;
constexpr int32_t kNoRotateFlag = 16;
constexpr int32_t kNoViewFlag = 32;

constexpr const char* kWidgetSubtype = "Widget";
// A pop-up only shows its parent's text in the viewer's own window; it has no
// appearance of its own to draw, even where a file gives it one.
constexpr const char* kPopupSubtype = "Popup";
// Kinds of the later standard that the annotation classes do not name.
constexpr const char* kLaterStandardSubtypes[] = {"Redact", "Projection", "RichMedia"};

int32_t FlagsOf(const TkxPDDictionary& AAnnot) {
  int32_t flags = 0;
  return ReadIntegerEntry(&AAnnot, "F", flags) ? flags : 0;
}

bool IsStandardSubtype(const std::string& ASubtype) {
  for (int32_t type = 0; type <= static_cast<int32_t>(annot3D); ++type)
    if (ASubtype == AnnotSubtypeName(static_cast<TkxPDAnnotType>(type))) return true;
  for (const char* name : kLaterStandardSubtypes)
    if (ASubtype == name) return true;
  return false;
}

// A dictionary with a /Subtype name other than Widget; entries without one are fields.
bool IsOtherAnnotation(const TkxPDDictionary& ADict, std::string& ASubtype) {
  return ReadNameEntry(&ADict, "Subtype", ASubtype) && ASubtype != kWidgetSubtype;
}

// Whether the page draws an annotation of this kind by its appearance at all.
bool DrawnKind(const TkxPDDictionary& AAnnot) {
  std::string subtype;
  return !ReadNameEntry(&AAnnot, "Subtype", subtype) || subtype != kPopupSubtype;
}

// The state whose appearance is drawn: none for a single appearance stream; /AS for a
// set of states, which must name one of them (an annotation that is no widget has no
// field value to fall back on). False when there is nothing to draw.
bool ChosenState(const TkxPDDictionary& AAnnot, std::string& AState) {
  const TkxPDDictionary* ap = LookUpDict(&AAnnot, "AP");
  TkxPDBaseObject* normal = ap ? ap->LookUp("N") : nullptr;
  if (!normal) return false;
  if (AsStream(normal)) return true;
  const TkxPDDictionary* states = AsDictionary(normal);
  return states && ReadNameEntry(&AAnnot, "AS", AState) && AsStream(states->LookUp(AState));
}

// Undoes the page's turn about the rectangle's upper left corner, which stays where the
// page puts it, so that the appearance stands upright on the device.
TkxPDMatrix Upright(const TkxPDRect& ARect, int32_t ARotate) {
  const double x = std::min(ARect.GetLeft(), ARect.GetRight()), y = std::max(ARect.GetTop(), ARect.GetBottom());
  double c = 1, s = 0;
  switch ((ARotate % 360 + 360) % 360) {
    case 90: c = 0; s = 1; break;
    case 180: c = -1; s = 0; break;
    case 270: c = 0; s = -1; break;
    default: break;
  }
  // Counter-clockwise in page space by the clockwise turn of the page.
  TkxPDMatrix m;
  m.SetValues(c, s, -s, c, x - c * x + s * y, y - s * x - c * y);
  return m;
}

void DrawOther(TkxPDPage& APage, TkxPDDictionary& AAnnot, TkxPDExportDevice& ADevice, const TkxAnnotDrawing& AWhat) {
  std::string state;
  if (!DrawnKind(AAnnot) || !AnnotFlagsAllowDrawing(AAnnot, AWhat.Printing) || !ChosenState(AAnnot, state)) return;
  TkxPDAppearanceStream appearance(APage.GetParentDoc(), &AAnnot, state);
  const TkxPDRect* rect = appearance.GetDestRect();
  if (!rect) return;
  const bool upright = (FlagsOf(AAnnot) & kNoRotateFlag) && AWhat.Rotate % 360 != 0;
  const TkxPDMatrix turn = upright ? Upright(*rect, AWhat.Rotate) : TkxPDMatrix();
  DrawAppearance(APage, appearance, ADevice, upright ? &turn : nullptr);
}

}  // namespace

bool AnnotFlagsAllowDrawing(const TkxPDDictionary& AAnnot, bool APrinting) {
  const int32_t flags = FlagsOf(AAnnot);
  if (flags & kHiddenFlag) return false;
  if (flags & kInvisibleFlag) {
    std::string subtype;
    if (!ReadNameEntry(&AAnnot, "Subtype", subtype) || !IsStandardSubtype(subtype)) return false;
  }
  return APrinting ? (flags & kPrintFlag) != 0 : (flags & kNoViewFlag) == 0;
}

bool DrawsAnnotAppearance(const TkxPDDictionary& AAnnot, bool APrinting) {
  std::string state;
  return DrawnKind(AAnnot) && AnnotFlagsAllowDrawing(AAnnot, APrinting) && ChosenState(AAnnot, state);
}

void RenderPageAnnotations(TkxPDPage& APage, TkxPDExportDevice& ADevice, const TkxAnnotDrawing& AWhat) {
  if (AWhat.Widgets == TkxWidgetDrawing::None && !AWhat.Others) return;
  TkxPDArray* annots = LookUpArray(APage.GetPageDict(), "Annots");
  if (!annots) return;
  auto* document = dynamic_cast<TkxPDDocument*>(APage.GetParentDoc());
  // Values come from the fields only when the document has an interactive form.
  TkxPDCatalog* catalog = document ? document->GetCatalog() : nullptr;
  const bool form = catalog && AsDictionary(catalog->GetAcroFormFieldDict());
  // The form's merged signature fields, by AnnotDictKey; none without a document.
  const std::unordered_set<uint64_t>* signatures =
      AWhat.Widgets == TkxWidgetDrawing::Signatures && document ? &document->GetSignatureFieldKeys() : nullptr;
  // Made when the first widget is drawn.
  std::unique_ptr<TkxWidgetValues> values;
  std::string subtype;
  for (int32_t i = 0; i < annots->GetLength(); ++i) {
    // Signature fields merged with their widget, each drawn with its own value; a direct
    // entry cannot be a field of the form's tree.
    TkxPDBaseObject* element = annots->GetRefObj(i);
    const bool signature = signatures && element && !element->IsDirectObject() &&
                           signatures->count(AnnotDictKey(element));
    // With nothing else to draw, other entries are not even fetched.
    if (AWhat.Widgets != TkxWidgetDrawing::All && !signature && !AWhat.Others) continue;
    TkxPDDictionary* entry = AsDictionary(annots->Get(i));
    if (!entry) continue;
    if (IsOtherAnnotation(*entry, subtype)) {
      if (!AWhat.Others) continue;
      try {
        DrawOther(APage, *entry, ADevice, AWhat);
      } catch (const std::exception&) {
        // An annotation whose appearance cannot be read is left out.
      }
    } else if (AWhat.Widgets == TkxWidgetDrawing::All) {
      if (form && !values) values = std::make_unique<TkxWidgetValues>(*annots);
      RenderWidgetTree(APage, entry, values ? values->Find(annots->GetRefObj(i)) : std::string(), ADevice);
    } else if (signature) {
      RenderWidgetTree(APage, entry, WidgetStateValue(*entry), ADevice);
    }
  }
}

}  // namespace pdcore
