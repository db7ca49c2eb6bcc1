/*
 * Exposes the engine's text note, free text, caret, stamp and mark-up annotations through the
 * component's own types. A default constructor makes a new engine annotation, the others wrap one
 * they are given. The accessors go straight to the engine object; when there is none, reads give a
 * default and writes to it are dropped. Enumeration values that are cast between the two sides are
 * range-checked, so neither side sees a value it does not define. The mark-up also keeps its
 * corners here, because they have to be converted from the document's unit later.
 */
#include "components/document/kxPDFNoteAnnotations.h"

#include "engine/interactive/PDCaretAnnot.h"
#include "engine/interactive/PDFreeTextAnnot.h"
#include "engine/interactive/PDMarkUpAnnot.h"
#include "engine/interactive/PDRubberStampAnnot.h"
#include "engine/interactive/PDTextAnnot.h"
#include "platform/rtl/CodePage.h"

namespace pdcomps {

namespace {

// The mark-up kinds in TkxMarkUpType's order.
constexpr TkxPDAnnotType kMarkUpKinds[] = {annotHighlight, annotUnderline, annotSquiggly, annotStrikeOut};

}  // namespace

// ---- Text

TkxPDFTextAnnotation::TkxPDFTextAnnotation() : TkxPDFAnnotation(std::make_unique<pdcore::TkxPDTextAnnot>()) {}

TkxPDFTextAnnotation::TkxPDFTextAnnotation(pdcore::TkxPDTextAnnot* AObject) : TkxPDFAnnotation(AObject) {}

TkxPDFTextAnnotation::TkxPDFTextAnnotation(TkxPageAnnotation APageAnnotation)
    : TkxPDFAnnotation(OfKind<pdcore::TkxPDTextAnnot>(std::move(APageAnnotation))) {}

bool TkxPDFTextAnnotation::GetOpen() const {
  auto* text = Engine<pdcore::TkxPDTextAnnot>();
  return text && text->GetOpen();
}

void TkxPDFTextAnnotation::SetOpen(bool AValue) {
  if (auto* text = Engine<pdcore::TkxPDTextAnnot>()) text->setOpen(AValue);
}

TkxAnnotationFlags TkxPDFTextAnnotation::GetAnnotationFlags() const {
  pdcore::TkxPDAnnot* annot = GetPDAnnot();
  // The seven flags have the ordinals of the engine's first seven.
  constexpr uint64_t kSevenFlags = (uint64_t{1} << (annotReadOnly + 1)) - 1;
  // The mask is (1 << 7) - 1 = 127: engine flags of 132 (128 + 4) come back as 4, which is
  // annotPrint alone. Without the mask, engine flags beyond the seventh would enter a set whose
  // enumeration has no names for them.
  return annot ? TkxAnnotationFlags::FromBits(annot->GetFlags().Bits() & kSevenFlags) : TkxAnnotationFlags();
}

TkxAnnotationFlag TkxPDFTextAnnotation::GetAnnotationFlag() const {
  const TkxAnnotationFlags flags = GetAnnotationFlags();
  // The lowest ordinal wins: with annotHidden and annotPrint both set the answer is annotHidden.
  for (int flag = annotInvisible; flag <= annotReadOnly; ++flag)
    if (flags.Contains(static_cast<TkxAnnotationFlag>(flag))) return static_cast<TkxAnnotationFlag>(flag);
  return annotPrint;
}

void TkxPDFTextAnnotation::SetAnnotationFlag(TkxAnnotationFlag AValue) {
  pdcore::TkxPDAnnot* annot = GetPDAnnot();
  if (!annot || AValue < annotInvisible || AValue > annotReadOnly) return;
  // The present flags are read, extended and written back whole, so engine flags beyond the seven
  // survive.
  pdcore::TkxPDAnnotFlags flags = annot->GetFlags();
  flags.Include(static_cast<pdcore::TkxPDAnnotFlag>(AValue));
  annot->SetFlags(flags);
}

// The document is not needed here: unlike a link, a note has no target page or action to bind
// before insertion.
pdcore::TkxPDAnnot* TkxPDFTextAnnotation::PrepareInsert(TkxCustomPDFDocument&) { return GetPDAnnot(); }

// ---- Free text

TkxPDFFreeTextAnnotation::TkxPDFFreeTextAnnotation()
    : TkxPDFAnnotation(std::make_unique<pdcore::TkxPDFreeTextAnnot>()) {}

TkxPDFFreeTextAnnotation::TkxPDFFreeTextAnnotation(pdcore::TkxPDFreeTextAnnot* AObject) : TkxPDFAnnotation(AObject) {}

TkxPDFFreeTextAnnotation::TkxPDFFreeTextAnnotation(TkxPageAnnotation APageAnnotation)
    : TkxPDFAnnotation(OfKind<pdcore::TkxPDFreeTextAnnot>(std::move(APageAnnotation))) {}

TkxFreeTextAllignment TkxPDFFreeTextAnnotation::GetFreeTextAllignment() const {
  auto* text = Engine<pdcore::TkxPDFreeTextAnnot>();
  // The engine's value is checked as an integer before the cast; one outside the three alignments
  // reads as left-justified.
  const int align = text ? static_cast<int>(text->GetTextAllign()) : ftaLeftJustified;
  return align >= ftaLeftJustified && align <= ftaRightJustified ? static_cast<TkxFreeTextAllignment>(align)
                                                                   : ftaLeftJustified;
}

void TkxPDFFreeTextAnnotation::SetFreeTextAllignment(TkxFreeTextAllignment AValue) {
  auto* text = Engine<pdcore::TkxPDFreeTextAnnot>();
  if (text && AValue >= ftaLeftJustified && AValue <= ftaRightJustified)
    text->SetTextAllign(static_cast<pdcore::TkxFreeTextAllign>(AValue));
}

void TkxPDFFreeTextAnnotation::SetFreeTextFont(const TFont& AValue) {
  auto* text = Engine<pdcore::TkxPDFreeTextAnnot>();
  pdcore::TkxFont* font = text ? text->GetFont() : nullptr;
  if (!font) return;
  // The engine font takes a narrow name, so characters the code page lacks do not survive in it.
  font->SetName(rtl::WideToAnsi(AValue.Name));
  font->SetSize(AValue.Size);
  // The engine has no table of system colours: they are resolved here.
  font->SetColor(ColorToRGB(AValue.Color));
  font->SetStyle(AValue.Style);
}

pdcore::TkxPDAnnot* TkxPDFFreeTextAnnotation::PrepareInsert(TkxCustomPDFDocument&) { return GetPDAnnot(); }

// ---- Caret and stamp

TkxPDFCaretAnnotation::TkxPDFCaretAnnotation() : TkxPDFAnnotation(std::make_unique<pdcore::TkxPDCaretAnnot>()) {}

TkxCaretSymbol TkxPDFCaretAnnotation::GetCaretSymbol() const {
  auto* caret = Engine<pdcore::TkxPDCaretAnnot>();
  // The two caret enumerations are mapped by name, not cast. Whatever is not the engine's
  // paragraph symbol, a missing caret included, reads as caNoSymbol.
  return caret && caret->GetCaretSymbol() == pdcore::csParagraph ? caParagraph : caNoSymbol;
}

void TkxPDFCaretAnnotation::SetCaretSymbol(TkxCaretSymbol AValue) {
  if (auto* caret = Engine<pdcore::TkxPDCaretAnnot>())
    caret->SetCaretSymbol(AValue == caParagraph ? pdcore::csParagraph : pdcore::csNone);
}

pdcore::TkxPDAnnot* TkxPDFCaretAnnotation::PrepareInsert(TkxCustomPDFDocument&) { return GetPDAnnot(); }

TkxPDFStampAnnotation::TkxPDFStampAnnotation()
    : TkxPDFAnnotation(std::make_unique<pdcore::TkxPDRubberStampAnnot>()) {}

pdcore::TkxPDAnnot* TkxPDFStampAnnotation::PrepareInsert(TkxCustomPDFDocument&) { return GetPDAnnot(); }

// ---- Mark-up

TkxPDFMarkUpAnnotation::TkxPDFMarkUpAnnotation()
    : TkxPDFAnnotation(std::make_unique<pdcore::TkxPDMarkUpAnnot>(pdcore::maHighlight)) {}

TkxMarkUpType TkxPDFMarkUpAnnotation::GetMarkUpType() const {
  const TkxPDAnnotType type = GetAnnotType();
  // Searches the table backwards from engine kind to TkxMarkUpType, which works only while the
  // table and the enumeration share one order.
  for (int kind = maHighlight; kind <= maStrikeOut; ++kind)
    if (kMarkUpKinds[kind] == type) return static_cast<TkxMarkUpType>(kind);
  return maHighlight;
}

void TkxPDFMarkUpAnnotation::SetMarkUpType(TkxMarkUpType AValue) {
  pdcore::TkxPDAnnot* annot = GetPDAnnot();
  // The range check also guards the table index. Only the engine annotation's type changes; the
  // corners stay as they were.
  if (annot && AValue >= maHighlight && AValue <= maStrikeOut) annot->SetType(kMarkUpKinds[AValue]);
}

void TkxPDFMarkUpAnnotation::SetQuad(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                                     double Y4) {
  // The corners are kept even without an engine object, since ConvertOwnCoordinates reads them
  // from these fields.
  FX1 = X1, FY1 = Y1, FX2 = X2, FY2 = Y2, FX3 = X3, FY3 = Y3, FX4 = X4, FY4 = Y4;
  if (auto* markup = Engine<pdcore::TkxPDMarkUpAnnot>()) markup->SetQuadPoints(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

pdcore::TkxPDAnnot* TkxPDFMarkUpAnnotation::PrepareInsert(TkxCustomPDFDocument&) { return GetPDAnnot(); }

// Passes the converted corners through SetQuad, so the fields and the engine object change
// together. The fields then hold PDF units, and another call would scale them again: convert once
// for each quad set.
void TkxPDFMarkUpAnnotation::ConvertOwnCoordinates(TkxMeasurementUnit AUnit) {
  const auto p = [AUnit](double AValue) { return ConvertToPDFUnit(AUnit, AValue); };
  SetQuad(p(FX1), p(FY1), p(FX2), p(FY2), p(FX3), p(FY3), p(FX4), p(FY4));
}

}  // namespace pdcomps
