#pragma once
// What the navigation elements (actions, destinations, outlines, page entries) need of
// the engine document and its pages, in one place: the base document behind a parent
// document, pages by reference, a page's dictionary and height, and new indirect
// objects.
#include "engine/document/PDObjectUtils.h"
#include <cstdint>
#include <memory>

namespace pdcore {

class TkxObject;
class TkxPDBaseDoc;
class TkxPDBaseObject;
class TkxPDDictionary;
class TkxPDPage;

// The page of the engine document whose dictionary has the reference's object number;
// null when there is none or the parent document is no engine document.
TkxPDPage* NavPageByRef(TkxObject* AParentDoc, TkxPDBaseObject* APageRef);
// The engine document of a page; null for a null page.
TkxObject* NavPageDoc(const TkxPDPage* APage);
// The catalog dictionary of the engine document; null when there is none or the parent
// document is no engine document.
TkxPDDictionary* NavCatalogDict(TkxObject* AParentDoc);
// The page's dictionary; null for a null page.
TkxPDBaseObject* NavPageObject(const TkxPDPage* APage);
// The page's height in points; 0 for a null page.
double NavPageHeight(const TkxPDPage* APage);
// A new indirect object of the base document: the next object number of its loaded
// file's table (which becomes the last), generation 0, owned by the object table from
// now on. PDBaseExceptions::ExInvalidObject when the document has no loaded file to
// number objects in.
TkxPDBaseObject* NavAddIndirect(TkxPDBaseDoc* ADoc, std::unique_ptr<TkxPDBaseObject> AObject);
// A new empty indirect dictionary, made as NavAddIndirect makes objects.
TkxPDDictionary* NavNewIndirectDict(TkxPDBaseDoc* ADoc);
// The next object number; it becomes the last.
uint32_t NavNextObjectNumber(TkxPDBaseDoc* ADoc);

}  // namespace pdcore
