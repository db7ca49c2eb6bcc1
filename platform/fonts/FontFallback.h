#pragma once
// The installed fonts that text falls back to when its own font lacks a glyph: one entry
// per family, in fontconfig's order of preference for the default sans-serif font, made
// once per process and only read afterwards.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fonts {

struct TInstalledFont {
  std::string Family;
  std::string FileName;
  int FaceIndex = 0;
};

class TInstalledFonts {
public:
  static const TInstalledFonts& Get();
  TInstalledFonts(const TInstalledFonts&) = delete;
  TInstalledFonts& operator=(const TInstalledFonts&) = delete;

  size_t Count() const { return FFonts.size(); }
  const TInstalledFont& operator[](size_t AIndex) const { return FFonts[AIndex]; }
  // Whether entry AIndex has a glyph for every code point, by its character set.
  bool Covers(size_t AIndex, std::u32string_view ACodePoints) const;
  // The first entry from AFrom on that covers every code point; Count() when none does.
  size_t NextCovering(size_t AFrom, std::u32string_view ACodePoints) const;

private:
  TInstalledFonts();
  ~TInstalledFonts();
  std::vector<TInstalledFont> FFonts;
  std::vector<void*> FCharSets;  // FcCharSet, one per entry, owned
};

}  // namespace fonts
