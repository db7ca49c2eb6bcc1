#pragma once
// A page's annotation as the document model meets it: its kind from /Subtype and its
// rectangle. The annotation classes of each kind (appearances, borders, actions,
// pop-ups) derive from it and are added with the annotation code.
#include <memory>

#include "engine/objects/PDElement.h"

namespace pdcore {

class TkxPDDictionary;
class TkxPDRect;

enum TkxPDAnnotType {
  annotText, annotLink, annotFreeText, annotLine, annotSquare, annotCircle, annotPolygon, annotPolyLine,
  annotHighlight, annotUnderline, annotSquiggly, annotStrikeOut, annotStamp, annotCaret, annotInk, annotPopup,
  annotFileAttachment, annotSound, annotMovie, annotWidget, annotScreen, annotPrinterMark, annotTrapNet,
  annotWatermark, annot3D
};

class TkxPDAnnot : public TkxPDElement {
public:
  // A blank annotation, not yet in any file.
  TkxPDAnnot();
  // Over an annotation dictionary that the object table owns; AParentDoc is the engine
  // document (TkxPDDocument), AParentElement the page.
  TkxPDAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  ~TkxPDAnnot() override;

  // The annotation object for one entry of a page's /Annots: file attachments and
  // form fields (widgets whose field, or an ancestor of it, has /FT) get their own
  // classes, every other dictionary a plain annotation. Null for an entry that is not
  // a dictionary. The caller owns the result.
  static std::unique_ptr<TkxPDAnnot> MakeAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                               TkxPDBaseObject* AAnnotDict);

  // /Subtype mapped to the kind; an unknown or missing /Subtype leaves the stored kind.
  TkxPDAnnotType GetType();
  void SetType(TkxPDAnnotType AValue) { FAnnotType = AValue; }
  // The rectangle as /Rect stores it, read on first request and kept by the
  // annotation; for a dictionary with a four-number /Rect its sides write through into
  // that array.
  TkxPDRect* GetRect();

  // The annotation dictionary; null for a blank annotation.
  TkxPDDictionary* GetDict() const;

protected:
  TkxPDAnnotType FAnnotType = annotText;

private:
  std::unique_ptr<TkxPDRect> FPDFRect;
};

// The /Subtype name of each kind.
const char* AnnotSubtypeName(TkxPDAnnotType AType);

}  // namespace pdcore
