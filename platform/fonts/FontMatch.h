#pragma once
// Finding an installed font file by family, style and language, over fontconfig, in
// place of the system font mapper: a family that is not installed is substituted by the
// closest installed one, then by a fixed list of widely installed families.
#include <string>

namespace fonts {

struct TFontRequest {
  std::string Family;    // "Arial", "DejaVu Sans"; empty asks for the default family
  bool Bold = false;
  bool Italic = false;
  bool FixedPitch = false;  // prefer a monospaced face when the family is not installed
  std::string Language;  // fontconfig language ("ru", "ja", "zh-cn"); empty for any
};

struct TFontMatch {
  std::string FileName;
  int FaceIndex = 0;
  std::string Family;          // the family actually found
  bool FamilyFound = false;    // the requested family (or an alias of it) is installed
  bool CoversLanguage = true;  // the face supports the requested language
};

// Fills AMatch with the best installed scalable font for ARequest; false when no font
// at all could be found. Results are cached per request (the look-up is slow).
bool FindFont(const TFontRequest& ARequest, TFontMatch& AMatch);

// Families tried, in order, when fontconfig gives no usable scalable file.
inline constexpr const char* cFallbackFamilies[] = {"DejaVu Sans", "Liberation Sans", "Nimbus Sans"};

}  // namespace fonts
