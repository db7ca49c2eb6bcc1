#pragma once
// Shared helpers of the text tests: a command-log device that takes text glyph by glyph
// (with the glyph origins in device space and the Unicode text of each character), and
// the comparisons with MuPDF's glyph origins (trace and structured text) and poppler's
// text (pdftotext).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/PDState.h"
#include "engine/fonts/PDFont.h"
#include "engine/fonts/PDGlyphSource.h"
#include "platform/rtl/CodePage.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/support/CommandLogDevice.h"
#include "tests/support/MuPdfTrace.h"
#include "tests/support/TestSupport.h"

namespace texttest {

struct TShownGlyph {
  // The glyph origin in device space (points, y down), as MuPDF reports it.
  double X = 0, Y = 0;
  // What the interpreter passed, and the character's code and Unicode text.
  uint32_t Code = 0;
  std::string Name;
  double Dx = 0, Dy = 0;
  uint32_t RawCode = 0;
  std::u16string Text;
  // The outline the glyph source gives for the glyph (at kOutlineSize), and the handler.
  const pdcore::kxFontEngine::TkxGlyphDrawingData* Outline = nullptr;
  pdcore::kxFontEngine::TkxBaseFontHandler* Handler = nullptr;
};

// The size at which the text device asks for outlines.
inline constexpr float kOutlineSize = 50;

// Text glyph by glyph (DrawChar), composite glyphs decoded, Type 3 glyph procedures run.
class TTextLogDevice : public testsupport::TCommandLogDevice {
public:
  explicit TTextLogDevice(bool ACIDToGIDNeeded = true, bool AInterpretType3 = true) {
    FUseDrawChar = true;
    FCIDToGIDNeeded = ACIDToGIDNeeded;
    FInterpretType3Chars = AInterpretType3;
  }

  std::vector<TShownGlyph> Glyphs;
  // Outlines of embedded programs, chosen as a drawing device chooses them.
  pdcore::TkxPDGlyphSource Source;

  void UpdateFont(pdcore::TkxPDState* AState) override {
    TCommandLogDevice::UpdateFont(AState);
    Source.SelectFont(*AState->GetFont(), AState->GetFont()->GetTag());
  }

  void DrawChar(pdcore::TkxPDState* AState, double X, double Y, double Dx, double Dy, uint32_t ACode,
                const std::string& ACharName) override {
    TCommandLogDevice::DrawChar(AState, X, Y, Dx, Dy, ACode, ACharName);
    TShownGlyph glyph;
    // Text space (raised by the rise) through the text matrix and the CTM.
    const pdcore::TkxPDMatrix& tm = AState->GetTextMatrix();
    const double ty = Y + AState->GetRise();
    double dx = 0, dy = 0;
    AState->Transform(tm.GetM11() * X + tm.GetM21() * ty + tm.GetDx(), tm.GetM12() * X + tm.GetM22() * ty + tm.GetDy(),
                      dx, dy);
    glyph.X = dx;
    glyph.Y = AState->GetPageHeight() - dy;
    glyph.Code = ACode;
    glyph.Name = ACharName;
    glyph.Dx = Dx;
    glyph.Dy = Dy;
    pdcore::TkxPDFont* font = AState->GetFont();
    glyph.RawCode = font->GetCurrentChar().RawCode;
    font->GetUnicode(glyph.RawCode, glyph.Text);
    glyph.Handler = Source.GetHandler();
    glyph.Outline = Source.GetGlyphOutline(kOutlineSize, 72);
    Glyphs.push_back(std::move(glyph));
  }
};

inline std::string Utf8(const std::u16string& AText) { return rtl::WideToUtf8(AText); }

// The text without white space.
inline std::string Squeezed(const std::string& AText) {
  std::string out;
  for (char c : AText)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f') out += c;
  return out;
}

inline std::string OurText(const std::vector<TShownGlyph>& AGlyphs) {
  std::u16string text;
  for (const TShownGlyph& glyph : AGlyphs) text += glyph.Text;
  return Squeezed(Utf8(text));
}

// Page APage's text by poppler, without white space.
inline std::string PdfToText(const std::filesystem::path& AFile, int APage = 1) {
  const testsupport::ToolResult run =
      testsupport::RunTool({"timeout", "60", "pdftotext", "-q", "-raw", "-enc", "UTF-8", "-f", std::to_string(APage),
                            "-l", std::to_string(APage), AFile.string(), "-"});
  return Squeezed(run.Output);
}

inline std::string Describe(double AX, double AY) {
  return "(" + testsupport::LogNumber(AX) + ", " + testsupport::LogNumber(AY) + ")";
}

// Our glyph origins against MuPDF's trace, one for one in order.
inline ::testing::AssertionResult SameOrigins(const std::vector<TShownGlyph>& AOurs,
                                              const std::vector<testsupport::TTraceGlyph>& ATheirs,
                                              double ATolerance = 0.01) {
  if (AOurs.size() != ATheirs.size())
    return ::testing::AssertionFailure() << AOurs.size() << " glyphs, MuPDF " << ATheirs.size();
  for (size_t i = 0; i < AOurs.size(); ++i)
    if (std::fabs(AOurs[i].X - ATheirs[i].X) > ATolerance || std::fabs(AOurs[i].Y - ATheirs[i].Y) > ATolerance)
      return ::testing::AssertionFailure() << "glyph " << i << " (" << ATheirs[i].Unicode << ") at "
                                           << Describe(AOurs[i].X, AOurs[i].Y) << ", MuPDF "
                                           << Describe(ATheirs[i].X, ATheirs[i].Y);
  return ::testing::AssertionSuccess();
}

// The characters MuPDF's structured text makes of a glyph: one per code point, the
// Latin ligatures (U+FB00 to U+FB06) spelt out; at least one.
inline size_t StextCharCount(const std::u16string& AText) {
  static const size_t kLetters[] = {2, 2, 2, 3, 3, 2, 2};
  size_t count = 0;
  for (size_t i = 0; i < AText.size(); ++i) {
    const char16_t c = AText[i];
    if (c >= 0xD800 && c < 0xDC00) ++i;
    count += c >= 0xFB00 && c <= 0xFB06 ? kLetters[c - 0xFB00] : 1;
  }
  return std::max<size_t>(count, 1);
}

// Our glyph origins against MuPDF's structured-text characters (horizontal text): the
// first character of each glyph stands at its origin; MuPDF adds spaces of its own where
// it sees gaps, which are left out.
inline ::testing::AssertionResult SameAsStext(const std::vector<TShownGlyph>& AOurs,
                                              const std::vector<testsupport::TStextChar>& AChars,
                                              double ATolerance = 0.01) {
  size_t c = 0;
  for (size_t i = 0; i < AOurs.size(); ++i) {
    const auto near = [&](size_t AAt) {
      return std::fabs(AOurs[i].X - AChars[AAt].X) <= ATolerance && std::fabs(AOurs[i].Y - AChars[AAt].Y) <= ATolerance;
    };
    while (c < AChars.size() && !near(c) && AChars[c].Text == " ") ++c;
    if (c >= AChars.size())
      return ::testing::AssertionFailure() << "glyph " << i << " at " << Describe(AOurs[i].X, AOurs[i].Y)
                                           << ": MuPDF's characters end";
    if (!near(c))
      return ::testing::AssertionFailure() << "glyph " << i << " at " << Describe(AOurs[i].X, AOurs[i].Y)
                                           << ", MuPDF's character " << AChars[c].Text << " at "
                                           << Describe(AChars[c].X, AChars[c].Y);
    c += StextCharCount(AOurs[i].Text);
  }
  for (; c < AChars.size(); ++c)
    if (AChars[c].Text != " ") return ::testing::AssertionFailure() << "MuPDF has more: " << AChars[c].Text;
  return ::testing::AssertionSuccess();
}

// Page 1 of a one-page file of these streams, objects and page entries, shown into the
// text device.
struct TShown {
  testsupport::TempDir Dir;
  contenttest::TLoaded Loaded;
  TTextLogDevice Device;
  TShown(const std::vector<std::string>& AStreams, const std::string& APageEntries,
         const std::map<uint32_t, std::string>& AObjects, bool ACIDToGIDNeeded = true)
      : Loaded(contenttest::LoadPdf(Dir, "case.pdf", contenttest::OnePage(AStreams, APageEntries, AObjects))),
        Device(ACIDToGIDNeeded) {
    contenttest::Display(*Loaded.Doc, Device);
  }
};

// Our glyphs against MuPDF's trace and, for horizontal text, its structured text.
inline ::testing::AssertionResult SameGlyphsAsMuPdf(const TShown& AShown, bool AHorizontal = true) {
  const testsupport::ToolResult trace = testsupport::MuPdfTrace(AShown.Loaded.File, 1);
  if (trace.Output.find("</document>") == std::string::npos)
    return ::testing::AssertionFailure() << "mutool failed: " << trace.Output;
  if (auto same = SameOrigins(AShown.Device.Glyphs, testsupport::GlyphsOfTrace(trace.Output)); !same)
    return same << " (trace)";
  if (!AHorizontal) return ::testing::AssertionSuccess();
  const testsupport::ToolResult stext = testsupport::MuPdfStext(AShown.Loaded.File, 1);
  if (auto same = SameAsStext(AShown.Device.Glyphs, testsupport::CharsOfStext(stext.Output)); !same)
    return same << " (stext)";
  return ::testing::AssertionSuccess();
}

}  // namespace texttest
