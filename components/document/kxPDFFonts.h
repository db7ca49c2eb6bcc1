#pragma once
// The document's fonts as the component hands them out: read-only wrappers of the
// engine's font objects, and the lists of them for the document or one page. A wrapper
// does not own its font; it reads neutral values once a save, a reload or Reset has
// freed the engine's fonts.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/document/kxFont.h"
#include "components/document/kxPDFWatermarks.h"
#include "engine/fonts/Font.h"

namespace pdcore {
class TkxPDFont;
}

namespace pdcomps {

// The engine's description of a component font: name (8-bit), size, style, colour.
pdcore::TkxFont EngineFont(const TFont& AFont);

// Width (of 8-bit text) and line height in points of the font that the engine writes
// for the description (a standard font, or an installed program), made once per
// description and thread: choosing the font and reading its widths costs far more than
// measuring a text.
double MeasuredWidth(const pdcore::TkxFont& AFont, const std::string& AText);
double MeasuredHeight(const pdcore::TkxFont& AFont);
// False when no face could be opened for the written font's heights.
bool CanMeasure(const pdcore::TkxFont& AFont);

class TkxPDFFont {
public:
  virtual ~TkxPDFFont() = default;
};

class TkxPDFFontObject : public TkxPDFFont {
public:
  TkxPDFFontObject() = default;
  TkxPDFFontObject(pdcore::TkxPDFont* AFont, std::weak_ptr<const void> AAlive)
      : FPDFont(AFont), FAlive(std::move(AAlive)) {}

  std::u16string GetFontName() const;
  // The engine's kind by its name ("TrueType", "Type3", ...).
  std::string GetFontType() const;
  bool GetIsBold() const;
  bool GetIsItalic() const;
  std::string GetEncodingName() const;
  // The /BaseFont name as written (subset prefix kept), for every kind of font.
  std::string GetBaseFont() const;
  TkxFontEmbedding GetEmbeddingType() const;
  // Null when the font is gone.
  pdcore::TkxPDFont* GetPDFont() const { return FAlive.expired() ? nullptr : FPDFont; }

private:
  pdcore::TkxPDFont* FPDFont = nullptr;
  std::weak_ptr<const void> FAlive;
};

// Owns its wrappers.
class TkxPDFFontList {
public:
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  // rtl::EListError outside the list.
  TkxPDFFontObject* GetItem(int32_t AIndex) const;
  TkxPDFFontObject* operator[](int32_t AIndex) const { return GetItem(AIndex); }
  void Add(std::unique_ptr<TkxPDFFontObject> AItem) { FItems.push_back(std::move(AItem)); }

private:
  std::vector<std::unique_ptr<TkxPDFFontObject>> FItems;
};

}  // namespace pdcomps
