// Text operators: text objects (BT ET), text state (Tc Tw Tz TL Tf Tr Ts), positioning
// (Td TD Tm T*), showing (Tj TJ ' ") and Type 3 glyph metrics (d0 d1). The glyphs of a
// shown string are walked in PDTextShow.cpp.
#include <exception>

#include "engine/content/PDContentStream.h"
#include "engine/content/PDExportDevice.h"
#include "engine/content/PDState.h"
#include "engine/document/PDResource.h"
#include "engine/fonts/PDFont.h"

namespace pdcore {

// ---- Text objects

void TkxPDContentStream::OpBeginText(const TkxArgumentList&, int32_t) {
  FState->SetTextMatrix(TkxPDMatrix());
  FState->TextMoveTo(0, 0);
  FFontChanged = true;
  FExportDev->UpdateTextMatrix(FState);
  FExportDev->UpdateTextPos(FState);
}

void TkxPDContentStream::OpEndText(const TkxArgumentList&, int32_t) { FExportDev->EndTextObject(FState); }

// ---- Text state

void TkxPDContentStream::OpSetCharSpacing(const TkxArgumentList& Args, int32_t) {
  FState->SetCharSpace(Args[0].GetNumber());
  FExportDev->UpdateCharSpace(FState);
}

void TkxPDContentStream::OpSetWordSpacing(const TkxArgumentList& Args, int32_t) {
  FState->SetWordSpace(Args[0].GetNumber());
  FExportDev->UpdateWordSpace(FState);
}

void TkxPDContentStream::OpSetHorizScaling(const TkxArgumentList& Args, int32_t) {
  FState->SetHorizScaling(Args[0].GetNumber() / 100);
  FFontChanged = true;
  FExportDev->UpdateHorizScaling(FState);
}

void TkxPDContentStream::OpSetTextLeading(const TkxArgumentList& Args, int32_t) {
  FState->SetLeading(Args[0].GetNumber());
}

// An unknown font name changes nothing: the text keeps the previous font.
void TkxPDContentStream::OpSetFont(const TkxArgumentList& Args, int32_t) {
  TkxPDFont* font = FPageResource ? FPageResource->LookUpFont(Args[0].GetText()) : nullptr;
  if (!font) return;
  FState->SetFont(font);
  FState->SetFontSize(Args[1].GetNumber());
  FFontChanged = true;
}

void TkxPDContentStream::OpSetTextRender(const TkxArgumentList& Args, int32_t) {
  FState->SetRender(Args[0].GetInteger());
  FExportDev->UpdateRender(FState);
}

void TkxPDContentStream::OpSetTextRise(const TkxArgumentList& Args, int32_t) {
  FState->SetRise(Args[0].GetNumber());
  FExportDev->UpdateRise(FState);
}

// ---- Positioning: the line start moves in text space, under the text matrix (in
// vertical writing too)

void TkxPDContentStream::OpTextMove(const TkxArgumentList& Args, int32_t) {
  FState->TextMoveTo(FState->GetLineX() + Args[0].GetNumber(), FState->GetLineY() + Args[1].GetNumber());
  FExportDev->UpdateTextPos(FState);
}

void TkxPDContentStream::OpTextMoveSet(const TkxArgumentList& Args, int32_t NumArgs) {
  FState->SetLeading(-Args[1].GetNumber());
  OpTextMove(Args, NumArgs);
}

void TkxPDContentStream::OpSetTextMatrix(const TkxArgumentList& Args, int32_t) {
  FState->SetTextMatrix(TkxPDMatrix(Args[0].GetNumber(), Args[1].GetNumber(), Args[2].GetNumber(),
                                    Args[3].GetNumber(), Args[4].GetNumber(), Args[5].GetNumber()));
  FState->TextMoveTo(0, 0);
  FFontChanged = true;
  FExportDev->UpdateTextMatrix(FState);
  FExportDev->UpdateTextPos(FState);
}

void TkxPDContentStream::OpTextNextLine(const TkxArgumentList&, int32_t) {
  FState->TextMoveTo(FState->GetLineX(), FState->GetLineY() - FState->GetLeading());
  FExportDev->UpdateTextPos(FState);
}

// ---- Showing text

bool TkxPDContentStream::BeginShowing() {
  if (!FState->GetFont()) return false;
  if (FFontChanged) {
    FFontChanged = false;
    try {
      FExportDev->UpdateFont(FState);
    } catch (const std::exception&) {
      // A font program the device could not read: the font's glyphs are drawn with a
      // substitute, and the page goes on.
      FState->GetFont()->SetProgramFailed();
    }
  }
  return true;
}

void TkxPDContentStream::ShowString(const TkxOperand& AString) {
  if (!AString.IsHexString()) {
    DoShowText(AString.GetText());
    return;
  }
  // A hexadecimal string shows the bytes its digits write, as a literal string does.
  AString.GetStringBytes(FTextRun.HexBytes);
  DoShowText(FTextRun.HexBytes);
}

void TkxPDContentStream::ShowText(const TkxOperand& AString) {
  FExportDev->BeginStringOp(FState);
  ShowString(AString);
  FExportDev->EndStringOp(FState);
}

void TkxPDContentStream::ShowSpacedText(const TkxOperand& AArray) {
  FExportDev->BeginStringOp(FState);
  TkxPDFont& font = *FState->GetFont();
  const bool vertical = font.WritingMode() == wmVertical;
  for (const TkxOperand* item = AArray.GetFirst(); item; item = item->GetNext()) {
    if (item->IsNumber()) {
      // Thousandths of the text space unit at the font size, against the writing
      // direction; horizontal shifts are scaled as the glyphs are.
      const double n = item->GetNumber();
      const double shift = -n / 1000 * FState->GetFontSize();
      if (vertical) {
        FState->Shift(0, shift);
      } else {
        FState->Shift(shift * FState->GetHorizScaling(), 0);
        if (font.GetFontType() == Type3) FTextRun.LLDx = shift * FState->GetHorizScaling();
      }
      FExportDev->UpdateTextShift(FState, n);
    } else if (item->IsString()) {
      FTextRun.FIsCapitalTJ = true;
      ShowString(*item);
    }
  }
  FExportDev->EndStringOp(FState);
}

void TkxPDContentStream::OpShowText(const TkxArgumentList& Args, int32_t) {
  if (BeginShowing()) ShowText(Args[0]);
}

void TkxPDContentStream::OpShowSpaceText(const TkxArgumentList& Args, int32_t) {
  if (BeginShowing()) ShowSpacedText(Args[0]);
}

// The line moves also without a font: the operator is T* followed by Tj.
void TkxPDContentStream::OpMoveShowText(const TkxArgumentList& Args, int32_t NumArgs) {
  const bool font = BeginShowing();
  OpTextNextLine(Args, NumArgs);
  if (font) ShowText(Args[0]);
}

void TkxPDContentStream::OpMoveSetShowText(const TkxArgumentList& Args, int32_t NumArgs) {
  const bool font = BeginShowing();
  FState->SetWordSpace(Args[0].GetNumber());
  FExportDev->UpdateWordSpace(FState);
  FState->SetCharSpace(Args[1].GetNumber());
  FExportDev->UpdateCharSpace(FState);
  OpTextNextLine(Args, NumArgs);
  if (font) ShowText(Args[2]);
}

// ---- Type 3 glyph metrics (used by the font objects' glyph procedures)

void TkxPDContentStream::OpSetCharWidth(const TkxArgumentList&, int32_t) {}

void TkxPDContentStream::OpSetCacheDevice(const TkxArgumentList&, int32_t) {}

}  // namespace pdcore
