#pragma once
// The entry point of the text search's page reading: a page's elements (text runs,
// images, paths, form-field widgets) collected by kind, and the page box they are read in.
#include <cstdint>
#include <memory>

#include "legacy/kxCstPDFDoc.h"
#include "legacy/kxDocTypes.h"
#include "legacy/search/kxContentStreamParser.h"
#include "legacy/search/kxPageElements.h"

namespace legacy {

class TkxExProPDFDocument;

// The page box used when a page has no /MediaBox at all (no page of the tree had one to
// inherit): US Letter, as viewers assume.
inline constexpr TkxPageBox cDefaultMediaBox = {0, 0, 612, 792};

// A new list with the elements of page APageNumber (1-based) of the kinds asked for by
// AKinds (cElementText, cElementImages, cElementPaths, cElementWidgets), in the order the
// content showed or drew them, the widgets after them in /Annots order. The caller owns
// the list with its elements. Text and path positions are in points from the top-left
// corner of the page as shown: of its media box, turned by its /Rotate. Text inside form
// XObjects is listed too, placed through the forms' matrices.
//
// AFonts is the font side of the content extension (loading a page's fonts, Tf, text
// decoding and glyph widths); its per-document state (the font list) outlives the call,
// so that whoever measures the text afterwards finds the fonts. Nil: strings decode to
// no text.
//
// A page number below 0 or above the page count raises EInvalidPageError "Invalid page
// number (%d)"; page 0 the list index error. Errors of the parse propagate.
std::unique_ptr<TkxPDFPageElementList> GetPageElements(TkxExProPDFDocument& ADocument, IkxContentExtension* AFonts,
                                                       int32_t APageNumber, uint8_t AKinds);

// The page's own /MediaBox (left, bottom, right, top) converted to AUnit; a page without
// one gets cDefaultMediaBox. Page numbers as for GetPageElements; a box entry that is
// not a number raises EUnexpectedObjectError "Unexpected PDF object encountered".
TkxPageBox GetPageMediaBox(const TkxCustomPDFDocument& ADocument, TkxMeasurementUnit AUnit, int32_t APageNumber);

}  // namespace legacy
