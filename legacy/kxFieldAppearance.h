#pragma once
// Normal appearance streams of text fields and combo boxes, so that a viewer shows a
// value set through the field list without regenerating appearances itself.
#include <string>

#include "legacy/kxAcroForm.h"
#include "legacy/kxUtils.h"

namespace legacy {

class TkxExPDFDocument;

// Advance width of a text and the line metrics of the field font, in points. The
// widths are those of the standard sans-serif font (monospaced for Courier names):
// there is no screen font to measure with.
double FieldTextWidth(const TFont& AFont, double ASize, std::string_view AText);
double FieldTextHeight(double ASize);
double FieldTextDescent(double ASize);

// The content of a text appearance for the layout rectangle, the value (8-bit) and the
// justification (0 left, 1 centred, 2 right). An automatic font size (0) is fixed here
// and kept in the field's font description. AResourceName is the font's resource name.
std::string BuildTextAppearance(TkxAcroFormField& AField, const std::string& AResourceName, const TkxRect& ARect,
                                const std::string& AValue, uint8_t AJustification);

// Brings one widget's normal appearance up to date for a new value (8-bit).
void UpdateTextAppearance(TkxExPDFDocument& ADoc, TkxAcroFormField& AField, TkxPDFDictObject& AWidget,
                          const std::string& AValue);

}  // namespace legacy
