// Text operators: text objects (BT ET), text state (Tc Tw Tz TL Tf Tr Ts), positioning
// (Td TD Tm T*), showing (Tj TJ ' ") and Type 3 glyph metrics (d0 d1).
//
// Showing text needs the font objects: the showing handlers below move the text
// position where the operator itself says so (' and "), but draw no glyphs and tell
// the device nothing about strings yet. The font objects fill them in.
#include "engine/content/PDContentStream.h"
#include "engine/content/PDExportDevice.h"
#include "engine/content/PDState.h"
#include "engine/document/PDResource.h"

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

void TkxPDContentStream::OpSetFont(const TkxArgumentList& Args, int32_t) {
  if (FPageResource) FState->SetFont(FPageResource->LookUpFont(Args[0].GetText()));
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

// ---- Positioning: the line start moves in text space, under the text matrix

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

// ---- Showing text (drawn by the font objects)

void TkxPDContentStream::ShowText(const TkxOperand&) {}

void TkxPDContentStream::ShowSpacedText(const TkxOperand&) {}

void TkxPDContentStream::OpShowText(const TkxArgumentList& Args, int32_t) { ShowText(Args[0]); }

void TkxPDContentStream::OpShowSpaceText(const TkxArgumentList& Args, int32_t) { ShowSpacedText(Args[0]); }

void TkxPDContentStream::OpMoveShowText(const TkxArgumentList& Args, int32_t NumArgs) {
  OpTextNextLine(Args, NumArgs);
  ShowText(Args[0]);
}

void TkxPDContentStream::OpMoveSetShowText(const TkxArgumentList& Args, int32_t NumArgs) {
  FState->SetWordSpace(Args[0].GetNumber());
  FExportDev->UpdateWordSpace(FState);
  FState->SetCharSpace(Args[1].GetNumber());
  FExportDev->UpdateCharSpace(FState);
  OpTextNextLine(Args, NumArgs);
  ShowText(Args[2]);
}

// ---- Type 3 glyph metrics (used by the font objects' glyph procedures)

void TkxPDContentStream::OpSetCharWidth(const TkxArgumentList&, int32_t) {}

void TkxPDContentStream::OpSetCacheDevice(const TkxArgumentList&, int32_t) {}

}  // namespace pdcore
