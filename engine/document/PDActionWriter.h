#pragma once
// The one routine that turns an action object into a new PDF action dictionary, in the
// variant of its caller: outline items, the catalog's document actions and the page's
// actions (and, through the page, annotations and form fields).
//
// Destinations give Top and Bottom as distances below the page's top edge; the writer
// turns them into PDF user space with the reference page's height. It converts copies:
// the action's destination keeps its values, so writing an action twice writes the same
// numbers.
#include <memory>

#include "engine/objects/PDTypes.h"

namespace pdcore {

class TkxPDAction;
class TkxPDArray;
class TkxPDBaseDoc;
class TkxPDBaseObject;
class TkxPDDestination;
class TkxPDDictionary;
class TkxPDPage;

// Every variant writes every kind in full (a form action reduced to /Type would be lost).
enum TkxActionDictVariant {
  // Outline items: GoTo converted with the destination's page, GoToR not converted.
  advOutlineItem,
  // The catalog: GoTo and GoToR converted with the destination's page.
  advCatalog,
  // The page (and its annotations and fields): GoTo converted with the destination's
  // page (the calling page's when it names none), GoToR with the calling page.
  advPage
};

class TkxPDActionWriter {
public:
  // A new direct dictionary for AAction. ACallingPage is the page of advPage (null for
  // the other variants). A destination without a page keeps its numbers unconverted and
  // refers to the page object it was read from, else to null. ADoc is the document the
  // dictionary goes into (it resolves and renumbers its references on save); null takes
  // the action's, else the page's.
  // Types without entries of their own are written as a copy of the dictionary the
  // action wraps, when it wraps one, else with /Type alone.
  static std::unique_ptr<TkxPDDictionary> CreateActionDict(TkxPDAction& AAction, TkxActionDictVariant AVariant,
                                                           const TkxPDPage* ACallingPage = nullptr,
                                                           TkxPDBaseDoc* ADoc = nullptr);

  // The /D array of an action: [p /Name numbers] with FitR as Left Bottom Right Top; p is
  // APageEntry (taken over). AConvertHeight > 0 turns Top and Bottom into user space.
  static std::unique_ptr<TkxPDArray> CreateActionDestArray(TkxPDDestination& ADest,
                                                           std::unique_ptr<TkxPDBaseObject> APageEntry,
                                                           double AConvertHeight, TkxPDBaseDoc* ADoc);
  // The /Dest array of an outline item: [page /Name numbers] with FitR as Left Top Right
  // Bottom; with AConvert, Top and Bottom are turned into user space with the
  // destination page's height (a copy is converted, never the destination). Null when
  // the display option is None.
  static std::unique_ptr<TkxPDArray> CreateOutlineDestArray(TkxPDDestination& ADest, bool AConvert,
                                                            TkxPDBaseDoc* ADoc);

  // The reference to the destination's page for element 0: the page's dictionary, else
  // the page object the destination was read from, else null.
  static std::unique_ptr<TkxPDBaseObject> PageEntryOf(TkxPDDestination& ADest);
};

}  // namespace pdcore
