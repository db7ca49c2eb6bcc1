/*
 * Serves the glyph-name tables as shared references. The first request copies all eight static
 * tables into strings, and later ones index that same set. An enumerator is itself the table
 * index, so its order must match that of the source tables.
 */
#include "engine/fonts/PDEncoding.h"

#include "engine/fonts/PDFontTables.h"

namespace pdcore {

namespace {

constexpr int kPDFDocTable = 7;  // after the seven tables of TkxEncodingType

TkxEncodingArray MakeTable(int AIndex) {
  TkxEncodingArray table;
  for (size_t code = 0; code < table.size(); ++code) table[code] = fonttables::cEncodingGlyphNames[AIndex][code];
  return table;
}

const TkxEncodingArray& Table(int AIndex) {
  // C++ initialises a local static once, even if threads race to the first call; the references
  // handed out stay valid until program exit.
  static const std::array<TkxEncodingArray, 8> tables = [] {
    std::array<TkxEncodingArray, 8> all;
    for (int i = 0; i < 8; ++i) all[i] = MakeTable(i);
    return all;
  }();
  return tables[AIndex];
}

}  // namespace

const TkxEncodingArray& GetEncoding(TkxEncodingType AType) { return Table(AType); }

const TkxEncodingArray& PDFDocEncoding() { return Table(kPDFDocTable); }

const TkxEncodingArray* FindEncoding(std::string_view AName) {
  if (AName == "WinAnsiEncoding") return &WinAnsiEncoding();
  if (AName == "MacRomanEncoding") return &MacRomanEncoding();
  if (AName == "MacExpertEncoding") return &MacExpertEncoding();
  if (AName == "StandardEncoding") return &StandardEncoding();
  if (AName == "PDFDocEncoding") return &PDFDocEncoding();
  return nullptr;
}

}  // namespace pdcore
