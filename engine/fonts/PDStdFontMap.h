#pragma once
// Names of the standard fonts: the aliases under which documents name them (Arial for
// Helvetica and so on), and the installed system fonts that stand in for them.
#include <array>
#include <string_view>

namespace pdcore {

struct TkxStdFontMapEntry {
  const char* AlternateName;
  const char* ProperName;
};
using TkxStdFontMapTable = std::array<TkxStdFontMapEntry, 49>;

// In this order: a reader takes the first row whose alternate or proper name matches.
extern const TkxStdFontMapTable StdFontMapTable;
// The first row whose alternate or proper name equals AName exactly; null when none.
const TkxStdFontMapEntry* FindStdFontAlias(std::string_view AName);

struct TkxStdToSystemFont {
  const char* StandardName;
  const char* SystemName;
};
// The 14 standard names, in the order of BuiltInFonts, with the system font names that
// stand in for them.
extern const std::array<TkxStdToSystemFont, 14> StdToSystemFontTable;
// The system font name of the row whose standard name equals AName; null when none.
const char* FindSystemFontName(std::string_view AName);

}  // namespace pdcore
