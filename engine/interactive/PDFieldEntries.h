#pragma once
// Entry formats that the field classes and the field writers share: widgets and their
// appearance states, field colours in their own colour space, the form dictionary of a
// document, and marking a changed object so that an incremental save writes it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects/PDTypes.h"

namespace pdcore {

class TkxPDArray;
class TkxPDBaseDoc;
class TkxPDBaseObject;
class TkxPDDictionary;
class TkxPDString;

// A widget annotation: /Subtype /Widget, or no /Subtype and a /Rect.
bool IsWidgetDict(const TkxPDDictionary& ADict);
// The state names of a widget: the keys of its /AP /N dictionary, in key order.
std::vector<std::string> AppearanceStates(const TkxPDDictionary& AWidget);
// Names equal when the letters A to Z are taken without their case.
bool SameStateName(std::string_view A, std::string_view B);

// A colour array as the field classes read it: each number takes the component at its
// position (at most four); one number makes DeviceGray, three DeviceRGB, four
// DeviceCMYK; other counts keep the colour space. Nothing for a non-array.
void ReadFieldColor(const TkxPDBaseObject* AArray, TkxPDColorValue& AValue);
// A new direct array of the colour in its own space: one, three or four reals, none for
// a transparent colour.
std::unique_ptr<TkxPDArray> FieldColorArray(const TkxPDColorValue& AValue);

// A text string of AText: a literal string when it is plain ASCII, else UTF-16BE with
// the byte-order mark.
std::unique_ptr<TkxPDString> TextStringObject(std::u16string_view AText);

// A text string as Unicode, as ISO 32000 reads it: UTF-16BE after FE FF, UTF-8 after
// EF BB BF, else PDFDocEncoding (a hexadecimal string by its digits first).
std::u16string DecodePDFTextString(const TkxPDString& AString);

// The document's catalog dictionary and /AcroForm dictionary (AParentDoc an engine or
// base document); null when absent.
TkxPDDictionary* CatalogDictOf(TkxObject* AParentDoc);
TkxPDDictionary* FormDictOf(TkxObject* AParentDoc);
// Marks the form dictionary changed, and the catalog too when the form stands directly
// in it, so that an update writes the change.
void MarkFormChanged(TkxObject* AParentDoc, TkxPDDictionary& AForm);

}  // namespace pdcore
