#pragma once
// The metrics of the 14 standard fonts: ascent, descent, bounding box, default encoding
// and the advance width of every glyph, in glyph units (thousandths of the em).
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/document/PDRect.h"
#include "engine/fonts/PDEncoding.h"
#include "engine/fonts/PDFontTables.h"
#include "engine/objects/kxObject.h"

namespace pdcore {

inline constexpr std::array<const char*, 14> BuiltInFonts = {
    "Courier", "Courier-Bold", "Courier-BoldOblique", "Courier-Oblique", "Helvetica", "Helvetica-Bold",
    "Helvetica-BoldOblique", "Helvetica-Oblique", "Symbol", "Times-Bold", "Times-BoldItalic", "Times-Italic",
    "Times-Roman", "ZapfDingbats"};

class TkxBuiltInFont : public TkxObject {
public:
  explicit TkxBuiltInFont(std::string AName);
  ~TkxBuiltInFont() override = default;
  TkxBuiltInFont(const TkxBuiltInFont&) = delete;
  TkxBuiltInFont& operator=(const TkxBuiltInFont&) = delete;

  // The standard font of that exact name (case-sensitive); null for any other name.
  static std::unique_ptr<TkxBuiltInFont> MakeBuiltInFont(std::string_view AFontName);

  const std::string& GetName() const { return FName; }
  double GetAscent() const { return FAscent; }
  double GetDescent() const { return FDescent; }
  // (Left, Top, Right, Bottom) hold left, bottom, right, top, as a PDF box's elements.
  const TkxPDRect& GetBBox() const { return *FBBox; }
  const std::string& GetEncodingName() const { return FEncodingName; }
  // The glyph's advance; -1 for an empty name or one the font does not have.
  double GetWidth(std::string_view AChar) const;

  TkxEncodingArray FDefaultBaseEnc;

private:
  std::string FName;
  double FAscent = 0;
  double FDescent = 0;
  std::unique_ptr<TkxPDRect> FBBox;
  const fonttables::TkxBuiltInFontWidthTable* FWidths = nullptr;
  std::string FEncodingName;
};

}  // namespace pdcore
