#pragma once
// The text mark-up annotations: highlight, underline, squiggly and strike-out, each
// marking the quadrilaterals of its /QuadPoints.
#include <string>

#include "engine/interactive/PDAnnot.h"

namespace pdcore {

enum TkxMarkUpType { maHighlight, maUnderline, maSquiggly, maStrikeOut };

class TkxPDMarkUpAnnot : public TkxPDAnnot {
public:
  // Blank, of the kind AMarkupType names.
  explicit TkxPDMarkUpAnnot(TkxMarkUpType AMarkupType);
  TkxPDMarkUpAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject,
                   TkxPDAnnotType AType = annotText)
      : TkxPDAnnot(AParentDoc, AParentElement, ABaseObject, AType, kxBoundOpacity) {}

  // The quad points as comma-separated text (x, then top-down y, of each corner): over
  // a dictionary read from /QuadPoints, else the text that SetQuadPoints held.
  std::u16string GetQuadPoints();
  // Holds the eight numbers as text and writes them into the first eight entries of an
  // existing /QuadPoints (never creating it).
  void SetQuadPoints(double AFX1, double AFY1, double AFX2, double AFY2, double AFX3, double AFY3, double AFX4,
                     double AFY4);

private:
  std::u16string FQuadPoints;
};

class TkxPDHighlightAnnot : public TkxPDMarkUpAnnot {
public:
  TkxPDHighlightAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
      : TkxPDMarkUpAnnot(AParentDoc, AParentElement, ABaseObject, annotHighlight) {}
};

class TkxPDUnderlineAnnot : public TkxPDMarkUpAnnot {
public:
  TkxPDUnderlineAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
      : TkxPDMarkUpAnnot(AParentDoc, AParentElement, ABaseObject, annotUnderline) {}
};

class TkxPDSquigglyAnnot : public TkxPDMarkUpAnnot {
public:
  TkxPDSquigglyAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
      : TkxPDMarkUpAnnot(AParentDoc, AParentElement, ABaseObject, annotSquiggly) {}
};

class TkxPDStrikeOutAnnot : public TkxPDMarkUpAnnot {
public:
  TkxPDStrikeOutAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
      : TkxPDMarkUpAnnot(AParentDoc, AParentElement, ABaseObject, annotStrikeOut) {}
};

}  // namespace pdcore
