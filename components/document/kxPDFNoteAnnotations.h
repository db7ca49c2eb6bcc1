#pragma once
// The annotations of notes and text marks: text notes, free text, carets, stamps and
// the mark-ups (highlight, underline, squiggly, strike-out).
#include <cstdint>

#include "components/document/kxFont.h"
#include "components/document/kxPDFAnnotation.h"
#include "platform/rtl/Set.h"

namespace pdcore {
class TkxPDFreeTextAnnot;
class TkxPDTextAnnot;
}  // namespace pdcore

namespace pdcomps {

// The /F bits 1, 2, 4, 8, 16, 32 and 64, in that order.
enum TkxAnnotationFlag {
  annotInvisible, annotHidden, annotPrint, annotNoZoom, annotNoRotate, annotNoView, annotReadOnly
};
using TkxAnnotationFlags = rtl::Set<TkxAnnotationFlag>;
enum TkxCaretSymbol { caParagraph, caNoSymbol };
enum TkxFreeTextAllignment { ftaLeftJustified, ftaCentered, ftaRightJustified };
enum TkxMarkUpType { maHighlight, maUnderline, maSquiggly, maStrikeOut };

class TkxPDFTextAnnotation : public TkxPDFAnnotation {
public:
  // Closed.
  TkxPDFTextAnnotation();
  explicit TkxPDFTextAnnotation(pdcore::TkxPDTextAnnot* AObject);
  explicit TkxPDFTextAnnotation(TkxPageAnnotation APageAnnotation);

  bool GetOpen() const;
  void SetOpen(bool AValue);
  // Setting adds the flag to those set; it never clears one. Reading gives the first
  // flag set in the enumeration's order, annotPrint when none of them is set
  // (GetAnnotationFlags tells them apart).
  TkxAnnotationFlag GetAnnotationFlag() const;
  void SetAnnotationFlag(TkxAnnotationFlag AValue);
  TkxAnnotationFlags GetAnnotationFlags() const;
  // Held by the object only, never written.
  int32_t GetBorderHorizontalCornerRadius() const { return FHorizontalCorner; }
  void SetBorderHorizontalCornerRadius(int32_t AValue) { FHorizontalCorner = AValue; }
  int32_t GetBorderVerticalCornerRadius() const { return FVerticalCorner; }
  void SetBorderVerticalCornerRadius(int32_t AValue) { FVerticalCorner = AValue; }

  pdcore::TkxPDAnnot* PrepareInsert(TkxCustomPDFDocument& ADocument) override;

private:
  int32_t FHorizontalCorner = 0;
  int32_t FVerticalCorner = 0;
};

class TkxPDFFreeTextAnnotation : public TkxPDFAnnotation {
public:
  // Left-justified, the engine's default font.
  TkxPDFFreeTextAnnotation();
  explicit TkxPDFFreeTextAnnotation(pdcore::TkxPDFreeTextAnnot* AObject);
  explicit TkxPDFFreeTextAnnotation(TkxPageAnnotation APageAnnotation);

  // The annotation colour (/C), as BackgroundColor.
  TColor GetBorderColor() const { return GetBackgroundColor(); }
  void SetBorderColor(TColor AValue) { SetBackgroundColor(AValue); }
  TkxFreeTextAllignment GetFreeTextAllignment() const;
  void SetFreeTextAllignment(TkxFreeTextAllignment AValue);
  // Write-only in effect: the font's name, size, colour (a system colour resolved) and
  // style become the style the annotation is written with; reading gives null.
  const TFont* GetFreeTextFont() const { return nullptr; }
  void SetFreeTextFont(const TFont& AValue);

  pdcore::TkxPDAnnot* PrepareInsert(TkxCustomPDFDocument& ADocument) override;
};

class TkxPDFCaretAnnotation : public TkxPDFAnnotation {
public:
  // No symbol.
  TkxPDFCaretAnnotation();

  TkxCaretSymbol GetCaretSymbol() const;
  void SetCaretSymbol(TkxCaretSymbol AValue);

  pdcore::TkxPDAnnot* PrepareInsert(TkxCustomPDFDocument& ADocument) override;
};

class TkxPDFStampAnnotation : public TkxPDFAnnotation {
public:
  TkxPDFStampAnnotation();

  pdcore::TkxPDAnnot* PrepareInsert(TkxCustomPDFDocument& ADocument) override;
};

class TkxPDFMarkUpAnnotation : public TkxPDFAnnotation {
public:
  // A highlight.
  TkxPDFMarkUpAnnotation();

  // Highlight for any other kind.
  TkxMarkUpType GetMarkUpType() const;
  void SetMarkUpType(TkxMarkUpType AValue);
  // The quadrilateral's four corners, top-down; the object keeps the eight values too.
  void SetQuad(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4);

  pdcore::TkxPDAnnot* PrepareInsert(TkxCustomPDFDocument& ADocument) override;

protected:
  void ConvertOwnCoordinates(TkxMeasurementUnit AUnit) override;

private:
  double FX1 = 0, FY1 = 0, FX2 = 0, FY2 = 0, FX3 = 0, FY3 = 0, FX4 = 0, FY4 = 0;
};

}  // namespace pdcomps
