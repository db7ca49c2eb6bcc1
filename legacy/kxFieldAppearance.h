#pragma once
// Normal appearance streams of text fields and combo boxes, so that a viewer shows a
// value set through the field list without regenerating appearances itself.
#include <array>
#include <string>
#include <string_view>

#include "legacy/kxAcroForm.h"
#include "legacy/kxUtils.h"

namespace legacy {

class TkxExPDFDocument;

// Advance widths of the 8-bit codes of a field's font, per 1000 units of its size: the
// font dictionary's own /Widths when it has them (what every viewer places the text
// with), otherwise the installed face that stands for the font (TkxPDFFont, bold and
// italic included), otherwise the standard sans-serif widths (monospaced for Courier).
class TkxFieldFontWidths {
public:
  TkxFieldFontWidths(const TkxPDFObjectStore& AStore, const TkxPDFDictObject* AFontDict, const TFont& AFont);
  // In points at ASize.
  double TextWidth(double ASize, std::string_view AText) const;

private:
  std::array<double, 256> FWidths{};
};

// The line metrics of the field font, in points at ASize.
double FieldTextHeight(double ASize);
double FieldTextDescent(double ASize);

// The content of a text appearance for the layout rectangle, the value (8-bit) and the
// justification (0 left, 1 centred, 2 right), measured with AWidths. An automatic font
// size (0) is fixed here and kept in the field's font description. AResourceName is the
// font's resource name.
std::string BuildTextAppearance(TkxAcroFormField& AField, const std::string& AResourceName,
                                const TkxFieldFontWidths& AWidths, const TkxRect& ARect, const std::string& AValue,
                                uint8_t AJustification);

// Brings one widget's normal appearance up to date for a new value (8-bit).
void UpdateTextAppearance(TkxExPDFDocument& ADoc, TkxAcroFormField& AField, TkxPDFDictObject& AWidget,
                          const std::string& AValue);

}  // namespace legacy
