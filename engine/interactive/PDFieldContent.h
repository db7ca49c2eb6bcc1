#pragma once
// The content of form-field appearance streams: the frame, bevel and text of text
// fields, combo and list boxes and push buttons, drawn into a box of W x H with its
// origin at the lower left. Shared by the field side (a value was set) and the page
// side (a new field).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects/PDTypes.h"

namespace pdcore {

// The operators that show a text from the current text position at a font size.
using TkxFieldShow = std::function<std::string(std::u16string_view AText, int32_t AFontSize)>;

// How a field's appearance looks: colours, font and where its text goes.
struct TkxFieldLook {
  TkxPDColorValue Background;
  TkxPDColorValue Border;
  std::string FontTag;
  int32_t FontSize = 12;        // points; 0 chooses one that fits
  std::string FontColor = "0 0 0";  // rg operands
  int32_t Justification = 0;    // 0 left, 1 centred, 2 right
  // Shows text in other fonts than FontTag's (set after its Tf); unset: a literal
  // string in FontTag's font.
  TkxFieldShow Show;
};

// The width of a text in points at a font size of AFontSize.
using TkxFieldMeasure = std::function<double(std::u16string_view AText, int32_t AFontSize)>;

namespace fieldcontent {

// The operands of a colour as RGB ("r g b"); empty for a transparent colour, which
// leaves the part it would paint undrawn.
std::string ColorOperands(const TkxPDColorValue& AColor);

// AText with CR LF inserted before the word that takes a line to AMaxWidth or beyond;
// a line may end in a delimiter (space , - . : ;). CR, LF and CR LF already in the
// text end lines too.
std::u16string InsertLineBreakByWidth(std::u16string_view AText, double AMaxWidth,
                                      const std::function<double(char16_t)>& AWidthOf);
// AText split at CR, LF and CR LF.
std::vector<std::u16string> SplitLines(std::u16string_view AText);

// A single-line (AMultiLine false) or multi-line text field showing AValue.
std::string TextField(double AW, double AH, const TkxFieldLook& ALook, std::u16string_view AValue, bool AMultiLine,
                      const TkxFieldMeasure& AMeasure);
// A combo or list box showing AValue (a combo box at three quarters of the font size).
std::string ChoiceBox(double AW, double AH, const TkxFieldLook& ALook, std::u16string_view AValue, bool ACombo,
                      const TkxFieldMeasure& AMeasure);
// A bevelled push button showing ACaption centred.
std::string PushButton(double AW, double AH, const TkxFieldLook& ALook, std::u16string_view ACaption,
                       const TkxFieldMeasure& AMeasure);

// A visible signature: the background, and ALines in ALook's font at ASize (points)
// from one leading below (0, H - 2) down, one leading apart, an empty line left blank;
// H is AH taken to the nearest integer.
std::string Signature(double AW, double AH, const TkxFieldLook& ALook, const std::vector<std::u16string>& ALines,
                      int32_t ASize);

// A check box or radio item: the frame, and when AOn the symbol character ASymbol of
// the font ALook names, centred.
std::string Symbol(double AW, double AH, const TkxFieldLook& ALook, std::string_view ASymbol, bool AOn);

// The font size, colour and font name of a default-appearance string ("/Helv 10 Tf 0 g");
// false when it names no font size.
bool ParseDefaultAppearance(std::string_view ADA, int32_t& AFontSize, std::string& AColor);

}  // namespace fieldcontent
}  // namespace pdcore
