#pragma once
// How a form field looks in its in-place input, from what the file says of it: the
// background of its appearance characteristics (/MK /BG) and the font size of its
// default appearance (/DA), so that the input shows what the page shows.
#include <QColor>
#include <optional>

namespace pdcomps {

class TkxPDFFormField;

// /MK /BG as a colour (grey, RGB or CMYK); white when there is none or it is empty
// (transparent).
QColor FieldBackground(const TkxPDFFormField& AField);
// The font size the default appearance names: the nearest /DA of the field and its
// parents, else the form's; 0 for an automatic size; none when no /DA names a size.
std::optional<double> FieldAppearanceFontSize(const TkxPDFFormField& AField);
// The size an automatic font size takes in a box AHeight points high, as the field's
// appearance is drawn: the largest that fits between 4 and 12 points.
double AutoFontSize(double AHeight);

}  // namespace pdcomps
