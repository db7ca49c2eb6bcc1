#pragma once
// Drawing the appearances of a page's widget annotations through an output device,
// after the page's content streams: each widget in a 72-dpi state of its own, placed at
// its /Rect, so that the device composes it with the page's transformation when it is
// reset (ResetDevice).
#include <cstdint>
#include <string>
#include <unordered_map>

namespace pdcore {

class TkxPDAppearanceStream;
class TkxPDArray;
class TkxPDBaseObject;
class TkxPDDictionary;
class TkxPDExportDevice;
class TkxPDMatrix;
class TkxPDPage;

// The field values that the widgets of one /Annots array are drawn with, by
// AnnotDictKey: for each entry its own /V, and for each kid of an entry with /Kids the
// entry's /V, the first entry in array order deciding. A string /V gives its bytes, a
// name /V the name; any other /V, or none, gives nothing. Built in one pass, so that a
// page of many widgets is not walked once per widget.
class TkxWidgetValues {
public:
  explicit TkxWidgetValues(const TkxPDArray& AAnnots);
  // The value for the dictionary (or the array element that refers to it); empty when
  // the array names it nowhere or its field has no usable /V.
  std::string Find(const TkxPDBaseObject* AEntry) const;

private:
  std::unordered_map<uint64_t, std::string> FValues;
};

// The /V of a field dictionary as a widget state: a string's bytes (hex digits decoded),
// a name without the slash; empty for anything else.
std::string WidgetStateValue(const TkxPDDictionary& AField);

// Draws AAnnot (an annotation dictionary) on ADevice: a widget in the state AValue (empty:
// its /AS decides), unless it is hidden or invisible; a field whose widgets are its
// /Kids, each in the state its own /V names; anything else draws nothing. Fonts of the
// page are lent to appearances without fonts of their own. A widget's broken appearance
// ends that widget only.
void RenderWidgetTree(TkxPDPage& APage, TkxPDBaseObject* AAnnot, const std::string& AValue,
                      TkxPDExportDevice& ADevice);

// Draws the appearance AAppearance chose in a 72-dpi state of its own: its box, as the
// form's /Matrix turns it, fitted into its rectangle in page space, then moved by AThen
// (page space to page space) when given. Nothing without a rectangle of some area;
// a broken appearance ends itself only.
void DrawAppearance(TkxPDPage& APage, TkxPDAppearanceStream& AAppearance, TkxPDExportDevice& ADevice,
                    const TkxPDMatrix* AThen);

}  // namespace pdcore
