#pragma once
// Which font the engine writes for a description of text: the standard font of its face
// and style (Courier New bold: Courier-Bold), or, when the description asks for
// embedding or the face has no standard equivalent, the installed program of that
// family and style, embedded under its own name. Only a face that no alias and no
// installed font knows falls back to Helvetica of the same style. Text is measured with
// the font chosen here, so that what a viewer shows is as wide as what was measured.
#include <string>
#include <string_view>

#include "engine/fonts/Font.h"
#include "platform/fonts/FontFace.h"
#include "platform/rtl/RefPtr.h"

namespace pdcore {

struct TkxWrittenFace {
  // The standard font written (one of the 14 names); empty when a program is written.
  std::string StandardName;
  // The program embedded; null for a standard font.
  rtl::RefPtr<fonts::TFontFace> Program;
  // Descriptions with the same identity write the same dictionary (with the same
  // encoding); empty when the program is the caller's own stream, which may differ.
  std::string Identity;
};

TkxWrittenFace ChooseWrittenFace(const TkxFont& ADescription);

// The standard font of a face (a standard name, a standard family, or one of their
// aliases, spaces ignored) in a style: the style the name carries joined to AStyle.
// Empty when the face has no standard equivalent.
std::string StandardFontOf(std::string_view AFace, TFontStyles AStyle);
// The family of a standard font by which installed fonts are looked up ("Times" for
// Times-Bold), and whether the standard name is a bold or italic one.
std::string StandardFamilyOf(std::string_view AStandardName);
TFontStyles StandardStyleOf(std::string_view AStandardName);

}  // namespace pdcore
