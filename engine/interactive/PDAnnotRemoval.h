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
// Several fields of the page, as RemovePageFormField takes each, with one walk of the
// form's /Fields tree and of the page's /Annots for all of them.
void RemovePageFormFields(TkxPDPage& APage, const std::vector<TkxPDFormField*>& AFields);
// A form field goes as RemovePageFormField takes it; nothing for a null annotation.
void RemovePageAnnot(TkxPDPage& APage, TkxPDAnnot* AAnnot);

}  // namespace pdcore
