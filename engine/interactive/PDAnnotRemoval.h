#pragma once
// Taking annotations and form fields off a page. A field leaves the form's /Fields tree
// (its parent's /Kids included), its widgets leave the page's /Annots, and its object
// leaves the page's annotation list, the catalog's field list and the document's
// signature lists; an annotation that is no field leaves /Annots and the annotation
// list. Every entry that refers to the removed dictionary goes, so no list is left
// naming it; no object is freed, so nothing held by a caller dangles.
#include <vector>

namespace pdcore {

class TkxPDAnnot;
class TkxPDFormField;
class TkxPDPage;

// Nothing for a null field or one without a dictionary.
void RemovePageFormField(TkxPDPage& APage, TkxPDFormField* AField);
// A form field goes as RemovePageFormField takes it; nothing for a null annotation.
void RemovePageAnnot(TkxPDPage& APage, TkxPDAnnot* AAnnot);
// Several at once, each as the two above take it, with one pass over each list: the
// work grows with the page's annotations, not with their square. With
// ARemoveEmptiedParents a field above the removed ones whose /Kids they leave empty
// goes too (and so on upwards), as flattening wants: the form keeps no field of no kids.
void RemovePageAnnots(TkxPDPage& APage, const std::vector<TkxPDAnnot*>& AAnnots, bool ARemoveEmptiedParents = false);

}  // namespace pdcore
