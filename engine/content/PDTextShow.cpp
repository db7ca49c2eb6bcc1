// Showing one string: its codes decoded through the font into glyphs reported to the
// device with their positions and advances, or, for Type 3 fonts, their glyph
// procedures run through the interpreter.
#include <cmath>
#include <exception>

#include "engine/content/PDContentStream.h"
#include "engine/content/PDExportDevice.h"
#include "engine/content/PDState.h"
#include "engine/fonts/PD8bitFont.h"
#include "engine/fonts/PDFont.h"
#include "engine/objects/PDStream.h"

namespace pdcore {

namespace {

const std::string kNoName;
const TkxPDMatrix kIdentity;

// The font matrix's horizontal scale: Type 3 advances are in glyph space.
double GlyphSpaceScale(const TkxPDFont& AFont) {
  if (AFont.GetFontType() != Type3) return 1;
  const TkxPDMatrix* matrix = AFont.GetFontMatrix();
  return matrix ? matrix->GetM11() : 1;
}

}  // namespace

void TkxPDContentStream::DoShowText(const std::string& ABytes) {
  TkxPDFont& font = *FState->GetFont();
  const bool draw = FExportDev->GetUseDrawChar();
  if (draw) FExportDev->BeginString(FState, ABytes);
  if (font.GetFontType() == Type3 && FExportDev->GetInterpretType3Chars()) {
    ShowType3Glyphs(ABytes);
  } else {
    // A device that takes whole strings gets them at their start; the current point
    // still moves past them, so that the next string starts where this one ends.
    if (!draw) FExportDev->RawTextOut(FState, FState->GetCurX(), FState->GetCurY(), ABytes);
    ShowGlyphs(ABytes, draw);
  }
  if (draw) FExportDev->EndString(FState);
  FTextRun.FIsCapitalTJ = false;
}

void TkxPDContentStream::ShowGlyphs(const std::string& ABytes, bool ADraw) {
  TkxPDFont& font = *FState->GetFont();
  const auto* data = reinterpret_cast<const uint8_t*>(ABytes.data());
  const size_t size = ABytes.size();
  // Devices that do not draw composite glyphs get each character code as it stands.
  const bool rawCodes = font.IsCIDFont() && !FExportDev->GetCIDToGIDNeeded();
  const bool vertical = font.WritingMode() == wmVertical;
  const double fontSize = FState->GetFontSize();
  const double charSpace = FState->GetCharSpace();
  const double wordSpace = FState->GetWordSpace();
  const double scaling = FState->GetHorizScaling();
  const double glyphScale = GlyphSpaceScale(font);
  TkxShownChar& shown = font.CurrentChar();
  for (size_t pos = 0; pos < size;) {
    font.DecodeChar(data, size, pos, shown);
    pos += static_cast<size_t>(std::max(shown.Processed, 1));
    const uint32_t code = rawCodes ? shown.RawCode : shown.DrawnCode(font.IsCIDFont());
    const std::string* name = rawCodes || !shown.CharName ? &kNoName : shown.CharName;
    // Word spacing applies to the single-byte code 32 only.
    const double spacing = charSpace + (shown.Processed == 1 && shown.RawCode == 32 ? wordSpace : 0);
    double dx = 0, dy = 0;
    if (vertical) {
      FState->SetCurCharW(shown.Dy * fontSize);
      dy = shown.Dy * fontSize + spacing;
    } else {
      const double advance = shown.Dx * glyphScale * fontSize;
      FState->SetCurCharW(advance);
      dx = (advance + spacing) * scaling;
    }
    if (ADraw) {
      try {
        FExportDev->DrawChar(FState, FState->GetCurX() + shown.Ox * std::fabs(fontSize),
                             FState->GetCurY() + shown.Oy * fontSize, dx, dy, code, *name);
      } catch (const std::exception&) {
        // A glyph the device could not build ends the font's program, not the page.
        font.SetProgramFailed();
      }
    }
    FState->Shift(dx, dy);
  }
}

void TkxPDContentStream::ShowType3Glyphs(const std::string& ABytes) {
  auto& font = static_cast<TkxPD8bitFont&>(*FState->GetFont());
  const TkxPDMatrix& fontMatrix = font.GetFontMatrix() ? *font.GetFontMatrix() : kIdentity;
  const auto* data = reinterpret_cast<const uint8_t*>(ABytes.data());
  const double fontSize = FState->GetFontSize();
  const double scaling = FState->GetHorizScaling();
  // Glyph space to text space at the current point: font matrix, size and scaling, rise.
  const TkxPDMatrix sizing(fontSize * scaling, 0, 0, fontSize, 0, FState->GetRise());
  const std::unique_ptr<TkxPDMatrix> glyphToText = sizing.PreMultiply(fontMatrix);
  // Invisible text (render mode 3) runs no procedures; its glyphs still advance.
  const bool invisible = FState->GetRender() == 3;
  TkxShownChar shown;
  for (size_t pos = 0; pos < ABytes.size(); ++pos) {
    font.DecodeChar(data, ABytes.size(), pos, shown);
    if (TkxPDStream* proc = invisible || font.GetProgramFailed() ? nullptr : font.GetCharProc(data[pos])) {
      const TkxPDMatrix at(1, 0, 0, 1, FState->GetCurX(), FState->GetCurY());
      const std::unique_ptr<TkxPDMatrix> textToUser = FState->GetTextMatrix().PreMultiply(at);
      RunCharProc(font, *proc, *textToUser->PreMultiply(*glyphToText));
    }
    // Glyphs without a procedure still take their width.
    FState->SetCurCharW(shown.Dx);
    const double spacing = FState->GetCharSpace() + (data[pos] == 32 ? FState->GetWordSpace() : 0);
    FState->Shift((shown.Dx * fontMatrix.GetM11() * fontSize + spacing) * scaling, 0);
  }
}

void TkxPDContentStream::RunCharProc(TkxPDFont& AFont, TkxPDStream& AProc, const TkxPDMatrix& AGlyphMatrix) {
  // The procedure draws in a copy of the state; the interpreter's own is untouched.
  std::unique_ptr<TkxPDState> glyphState = FState->Copy();
  glyphState->ClearPath();
  glyphState->ConcatCTM(AGlyphMatrix);
  FExportDev->SaveState(FState);
  try {
    FExportDev->UpdateCTM(glyphState.get(), AGlyphMatrix);
    TkxPDResource* resources = AFont.GetResources() ? AFont.GetResources() : FPageResource;
    TkxPDContentStream proc(FParentDoc, FParentElement, &AProc);
    proc.DispalyObject(FExportDev, glyphState.get(), resources);
  } catch (const std::exception&) {
    // A failing procedure ends the font's glyphs, not the page.
    AFont.SetProgramFailed();
  }
  FExportDev->RestoreState(FState);
}

}  // namespace pdcore
