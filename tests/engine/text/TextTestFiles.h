#pragma once
// Shared helpers of the text collector's tests: one-page fixtures with an embedded
// font whose widths are the program's own, the characters and boxes of our lines, and
// the comparison with MuPDF's structured-text quads.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/content/PDTextExport.h"
#include "engine/document/PDDocument.h"
#include "platform/fonts/FontFace.h"
#include "platform/rtl/CodePage.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/support/MuPdfTrace.h"
#include "tests/support/TestSupport.h"

namespace texttest {

inline const std::string kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Object numbers of the fixtures' fonts: /F a simple TrueType font, /C a composite one.
inline constexpr uint32_t kSimpleFont = 20;
inline constexpr uint32_t kCompositeFont = 24;
inline constexpr uint32_t kType3Font = 30;
inline constexpr uint32_t kFirstFreeObject = 40;

inline std::string ProgramStream() {
  const std::string bytes = testsupport::ReadFile(kFontFile);
  return pagetest::StreamObject(bytes, "/Length1 " + std::to_string(bytes.size()));
}

inline std::string Descriptor(uint32_t AProgram) {
  return "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox [-1021 -463 1793 1232] "
         "/ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 729 /StemV 80 /FontFile2 " +
         std::to_string(AProgram) + " 0 R >>";
}

// The font objects every fixture carries: /F (WinAnsi codes 32 to 126 with the
// program's widths), /C (Identity-H over glyph indices, with /W and a ToUnicode CMap
// for the same characters) and /T3 (a Type 3 font of squares for "a" and "b").
inline std::map<uint32_t, std::string> FontObjects() {
  const rtl::RefPtr<fonts::TFontFace> face = fonts::TFontFace::Load(kFontFile);
  const double unit = 1000.0 / face->Metrics().UnitsPerEm;
  std::string widths, cidWidths, toUnicode;
  for (char32_t c = 32; c <= 126; ++c) {
    const uint32_t glyph = face->GlyphIndex(c);
    const long width = std::lround(face->AdvanceWidth(glyph) * unit);
    widths += std::to_string(width) + " ";
    cidWidths += std::to_string(glyph) + " [" + std::to_string(width) + "] ";
    char line[64];
    std::snprintf(line, sizeof line, "<%04X> <%04X>\n", glyph, static_cast<unsigned>(c));
    toUnicode += line;
  }
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Test-UCS def "
      "1 begincodespacerange <0000> <FFFF> endcodespacerange\n95 beginbfchar\n" +
      toUnicode + "endbfchar\nendcmap CMapName currentdict /CMap defineresource pop end end";
  const std::string square = "1000 0 0 0 800 800 d1 0 0 800 800 re f";
  return {
      {kSimpleFont, "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /Encoding /WinAnsiEncoding "
                    "/FirstChar 32 /LastChar 126 /Widths [" + widths + "] /FontDescriptor 21 0 R >>"},
      {kSimpleFont + 1, Descriptor(kSimpleFont + 2)},
      {kSimpleFont + 2, ProgramStream()},
      {kCompositeFont, "<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-H "
                       "/DescendantFonts [25 0 R] /ToUnicode 26 0 R >>"},
      {kCompositeFont + 1, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuSans /CIDSystemInfo << "
                           "/Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /CIDToGIDMap /Identity "
                           "/FontDescriptor 21 0 R /W [" + cidWidths + "] >>"},
      {kCompositeFont + 2, pagetest::StreamObject(cmap)},
      {kType3Font, "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox [0 0 800 800] "
                   "/CharProcs << /a 31 0 R /b 32 0 R >> /Encoding << /Differences [97 /a /b] >> "
                   "/FirstChar 97 /LastChar 98 /Widths [1000 1000] >>"},
      {kType3Font + 1, pagetest::StreamObject(square)},
      {kType3Font + 2, pagetest::StreamObject(square)},
  };
}

inline const std::string kFontResources =
    "/Resources << /Font << /F 20 0 R /C 24 0 R /T3 30 0 R >> >> ";

// The composite font's codes for an ASCII text (hex string of glyph indices).
inline std::string GlyphCodes(const std::string& AText) {
  const rtl::RefPtr<fonts::TFontFace> face = fonts::TFontFace::Load(kFontFile);
  std::string hex = "<";
  char code[8];
  for (char c : AText) {
    std::snprintf(code, sizeof code, "%04X", face->GlyphIndex(static_cast<unsigned char>(c)));
    hex += code;
  }
  return hex + ">";
}

// The advance of an ASCII text in the fixtures' DejaVu Sans, in thousandths of the size.
inline double TextWidth(const std::string& AText) {
  const rtl::RefPtr<fonts::TFontFace> face = fonts::TFontFace::Load(kFontFile);
  const double unit = 1000.0 / face->Metrics().UnitsPerEm;
  double width = 0;
  for (char c : AText)
    width += static_cast<double>(std::lround(face->AdvanceWidth(face->GlyphIndex(static_cast<unsigned char>(c))) * unit));
  return width;
}

// One character of our lines with its box (page space, points, y down).
struct TOurChar {
  char16_t Char = 0;
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct TCollected {
  std::vector<std::string> Lines;  // UTF-8
  std::vector<TOurChar> Chars;
};

// The page through the text export device in plain mode (or formatted: lines only).
inline TCollected Collect(pdcore::TkxPDDocument& ADoc, int32_t APage = 1, bool AFormatted = false) {
  TCollected result;
  pdcore::TkxWideStringList lines(true);
  {
    pdcore::TkxTextExport device(&lines, AFormatted);
    ADoc.DisplayPage(&device, APage, 72, 72, 0, true, true, false, false);
  }
  for (int i = 0; i < lines.GetCount(); ++i) {
    result.Lines.push_back(rtl::WideToUtf8(lines.Get(i)));
    const auto* line = dynamic_cast<const pdcore::TkxLine*>(lines.kxGetObject(i));
    if (!line) continue;
    for (int32_t c = 0; c < line->GetRectSize(); ++c) {
      const pdcore::TkxCharRect& r = *line->GetRect(c);
      result.Chars.push_back({line->FText[static_cast<size_t>(c)], r.Left, r.Top, r.Right, r.Bottom});
    }
  }
  return result;
}

// How far outside MuPDF's character quad (its advance by the font's ascent and descent)
// a glyph's ink box may reach.
inline constexpr double kBoxTolerance = 1.0;

inline bool WithinQuad(const TOurChar& AOurs, const testsupport::TStextChar& AQuad, double ATolerance) {
  return AOurs.Left >= AQuad.Left - ATolerance && AOurs.Right <= AQuad.Right + ATolerance &&
         AOurs.Top >= AQuad.Top - ATolerance && AOurs.Bottom <= AQuad.Bottom + ATolerance;
}

// The share of our characters (other than spaces and characters without a measured
// box) whose box lies within the quad of a MuPDF character of the same text, within
// ATolerance; the first few that do not are described in AMisses.
inline double BoxAgreement(const std::vector<TOurChar>& AOurs, const std::vector<testsupport::TStextChar>& AMuPdf,
                           std::string& AMisses, double ATolerance = kBoxTolerance, size_t* AChecked = nullptr) {
  std::map<std::string, std::vector<const testsupport::TStextChar*>> byText;
  for (const testsupport::TStextChar& c : AMuPdf) byText[c.Text].push_back(&c);
  size_t checked = 0, agreed = 0, described = 0;
  for (const TOurChar& c : AOurs) {
    if (c.Char == u' ' || c.Char == u'\t' || c.Right - c.Left <= 0 || c.Bottom - c.Top <= 0) continue;
    ++checked;
    const std::string text = rtl::WideToUtf8(std::u16string(1, c.Char));
    bool found = false;
    if (auto same = byText.find(text); same != byText.end())
      for (const testsupport::TStextChar* quad : same->second)
        if (WithinQuad(c, *quad, ATolerance)) {
          found = true;
          break;
        }
    if (found) {
      ++agreed;
    } else if (described++ < 5) {
      char line[160];
      std::snprintf(line, sizeof line, "'%s' at %.2f %.2f %.2f %.2f; ", text.c_str(), c.Left, c.Top, c.Right,
                    c.Bottom);
      AMisses += line;
    }
  }
  if (AChecked) *AChecked = checked;
  return checked ? static_cast<double>(agreed) / static_cast<double>(checked) : 1.0;
}

}  // namespace texttest
