#include "engine/fonts/PDOwnProgram.h"

#include <cctype>

#include "platform/fonts/FontMatch.h"

namespace pdcore {

namespace {

// A face counts as bold from this weight on (semibold and heavier).
constexpr int32_t kBoldWeight = 600;
// The tags of a PostScript name that say how it was made, not what it is.
constexpr const char* kNameTags[] = {"MT", "PS", "Regular", "Bold", "Italic", "Oblique"};

// Names compared as font mappers do: case, blanks, hyphens and commas do not count.
std::string Folded(std::string_view AName) {
  std::string result;
  for (unsigned char c : AName)
    if (c != ' ' && c != '-' && c != '_' && c != ',') result += static_cast<char>(std::tolower(c));
  return result;
}

bool EndsWith(const std::string& AText, std::string_view AEnd) {
  return AText.size() > AEnd.size() && AText.compare(AText.size() - AEnd.size(), AEnd.size(), AEnd) == 0;
}

bool Contains(std::string_view AText, std::string_view AWord) { return AText.find(AWord) != std::string_view::npos; }

// Without the subset prefix: six capitals and "+".
std::string_view WithoutSubsetPrefix(std::string_view AName) {
  if (AName.size() > 7 && AName[6] == '+') {
    bool capitals = true;
    for (size_t i = 0; i < 6; ++i) capitals = capitals && AName[i] >= 'A' && AName[i] <= 'Z';
    if (capitals) return AName.substr(7);
  }
  return AName;
}

}  // namespace

bool EmbeddableProgram(const rtl::RefPtr<fonts::TFontFace>& AFace) {
  return AFace && AFace->IsScalable() && AFace->IsSfnt() && !AFace->FontData().empty();
}

TkxFontNameParts SplitFontName(std::string_view ABaseFont) {
  std::string name;
  for (char c : WithoutSubsetPrefix(ABaseFont))
    if (c != ' ') name += c;
  // "Family,Style" (the PDF form), else "Family-Style" (the PostScript form).
  size_t split = name.find(',');
  if (split == std::string::npos) split = name.rfind('-');
  TkxFontNameParts parts;
  parts.Family = name.substr(0, split);
  const std::string style = split == std::string::npos ? std::string() : name.substr(split + 1);
  parts.Bold = Contains(style, "Bold");
  parts.Italic = Contains(style, "Italic") || Contains(style, "Oblique");
  // Tags that stick to the family ("ArialMT", "TimesNewRomanPS", "ArialBold").
  for (bool stripped = true; stripped;) {
    stripped = false;
    for (const char* tag : kNameTags)
      if (EndsWith(parts.Family, tag)) {
        parts.Bold = parts.Bold || std::string_view(tag) == "Bold";
        parts.Italic = parts.Italic || std::string_view(tag) == "Italic" || std::string_view(tag) == "Oblique";
        parts.Family.erase(parts.Family.size() - std::string_view(tag).size());
        stripped = true;
      }
  }
  return parts;
}

rtl::RefPtr<fonts::TFontFace> FindOwnProgram(std::string_view ABaseFont, bool ABold, bool AItalic) {
  const TkxFontNameParts parts = SplitFontName(ABaseFont);
  if (parts.Family.empty()) return {};
  fonts::TFontRequest request;
  request.Family = parts.Family;
  request.Bold = parts.Bold || ABold;
  request.Italic = parts.Italic || AItalic;
  fonts::TFontMatch match;
  if (!fonts::FindFont(request, match)) return {};
  rtl::RefPtr<fonts::TFontFace> face = fonts::SharedFace(match.FileName, match.FaceIndex);
  if (!EmbeddableProgram(face)) return {};
  const bool ownFamily = Folded(face->FamilyName()) == Folded(parts.Family) ||
                         Folded(match.Family) == Folded(parts.Family) ||
                         Folded(face->PostScriptName()) == Folded(WithoutSubsetPrefix(ABaseFont));
  const fonts::TFontMetrics& m = face->Metrics();
  const bool ownStyle = (m.Weight >= kBoldWeight) == request.Bold && m.Italic == request.Italic;
  return ownFamily && ownStyle ? face : rtl::RefPtr<fonts::TFontFace>();
}

}  // namespace pdcore
