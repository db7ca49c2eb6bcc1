/*
 * Chooses between writing one of the standard fonts by name and embedding a font program.
 * ChooseWrittenFace first reduces the face and style to a standard name through StandardFontOf,
 * then takes the description's own stream or file, the standard font, or an installed program, in
 * that order of precedence. Whatever yields no embeddable program ends at a standard name, so the
 * result carries either a Program or a StandardName.
 */
#include "engine/fonts/PDWrittenFace.h"

#include "engine/fonts/FontProcessor.h"
#include "engine/fonts/PDBuiltInFontMap.h"
#include "engine/fonts/PDOwnProgram.h"
#include "engine/fonts/PDStdFontMap.h"
#include "platform/fonts/FontMatch.h"

namespace pdcore {

namespace {

// The name is compared without spaces, so "Courier New" and "CourierNew" reach the alias table as
// the same key.
std::string WithoutSpaces(std::string_view AName) {
  std::string result;
  for (char c : AName)
    if (c != ' ') result += c;
  return result;
}

// The standard name of a face without style: the alias table's, else one of the 14
// names, else a bare standard family.
std::string StandardNameOf(const std::string& AName) {
  if (const TkxStdFontMapEntry* alias = FindStdFontAlias(AName)) return alias->ProperName;
  if (TkxBuiltInFont::MakeBuiltInFont(AName)) return AName;
  if (AName == "Times") return "Times-Roman";
  return std::string();
}

rtl::RefPtr<fonts::TFontFace> OwnProgram(const TkxFont& ADescription) {
  int32_t error = 0;
  rtl::RefPtr<fonts::TFontFace> face = TkxFontProcessor::FaceOf(ADescription, error);
  // A program that opens but may not be embedded counts as absent, just like one that fails to
  // open.
  return error == 0 && EmbeddableProgram(face) ? face : rtl::RefPtr<fonts::TFontFace>();
}

// The installed program of the description's family and style, or of a family that
// fontconfig or the engine names as its alias; null when only a substitute is installed.
rtl::RefPtr<fonts::TFontFace> InstalledProgram(const TkxFont& ADescription, std::string& AIdentity) {
  fonts::TFontRequest request;
  request.Family = ADescription.GetName();
  request.Bold = ADescription.GetStyle().Contains(fsBold);
  request.Italic = ADescription.GetStyle().Contains(fsItalic);
  fonts::TFontMatch match;
  // FindFont can succeed with a mere substitute. FamilyFound tells a real match of the family from
  // that, and without the test an unrelated face would be embedded.
  if (request.Family.empty() || !fonts::FindFont(request, match) || !match.FamilyFound) return {};
  rtl::RefPtr<fonts::TFontFace> face = fonts::SharedFace(match.FileName, match.FaceIndex);
  if (!EmbeddableProgram(face)) return {};
  // The face index is part of the identity because one collection file holds several faces.
  // AIdentity is written only on success.
  AIdentity = "program:" + match.FileName + '#' + std::to_string(match.FaceIndex);
  return face;
}

}  // namespace

std::string StandardFamilyOf(std::string_view AStandardName) {
  const size_t dash = AStandardName.find('-');
  // Without a dash, find gives npos and substr keeps the whole name: "Times-Bold" gives "Times",
  // "Symbol" stays "Symbol".
  return std::string(AStandardName.substr(0, dash));
}

TFontStyles StandardStyleOf(std::string_view AStandardName) {
  TFontStyles style;
  if (AStandardName.find("Bold") != std::string_view::npos) style.Include(fsBold);
  if (AStandardName.find("Italic") != std::string_view::npos || AStandardName.find("Oblique") != std::string_view::npos)
    style.Include(fsItalic);
  return style;
}

std::string StandardFontOf(std::string_view AFace, TFontStyles AStyle) {
  const std::string proper = StandardNameOf(WithoutSpaces(AFace));
  if (proper.empty()) return proper;
  const std::string family = StandardFamilyOf(proper);
  // Symbol and ZapfDingbats come in one style only.
  if (family != "Courier" && family != "Helvetica" && family != "Times") return proper;
  // A style in the name adds to the one asked for: "Helvetica-Bold" with fsItalic gives
  // "Helvetica-BoldOblique".
  const TFontStyles carried = StandardStyleOf(proper);
  const bool bold = AStyle.Contains(fsBold) || carried.Contains(fsBold);
  const bool italic = AStyle.Contains(fsItalic) || carried.Contains(fsItalic);
  if (family == "Times") return bold && italic ? "Times-BoldItalic" : bold ? "Times-Bold" : italic ? "Times-Italic" : "Times-Roman";
  if (!bold && !italic) return family;
  return family + "-" + (bold ? "Bold" : "") + (italic ? "Oblique" : "");
}

TkxWrittenFace ChooseWrittenFace(const TkxFont& ADescription) {
  TkxWrittenFace written;
  const std::string standard = StandardFontOf(ADescription.GetName(), ADescription.GetStyle());
  // A description with its own stream or file does not go on to the installed fonts when that
  // program is unusable. It drops to the standard name below.
  if (ADescription.GetStream() || !ADescription.GetFileName().empty()) {
    written.Program = OwnProgram(ADescription);
    if (written.Program) {
      // A program from a stream leaves Identity empty, so that it is not taken for another one.
      if (!ADescription.GetFileName().empty()) written.Identity = "file:" + ADescription.GetFileName();
      return written;
    }
  } else if (!standard.empty() && !ADescription.GetEmbedProgram()) {
    written.StandardName = standard;
  } else {
    written.Program = InstalledProgram(ADescription, written.Identity);
    if (written.Program) return written;
  }
  // Reached without a program. A face with no standard equivalent becomes Helvetica in the style
  // asked for.
  if (written.StandardName.empty())
    written.StandardName = !standard.empty() ? standard : StandardFontOf("Helvetica", ADescription.GetStyle());
  written.Identity = "standard:" + written.StandardName;
  return written;
}

}  // namespace pdcore
