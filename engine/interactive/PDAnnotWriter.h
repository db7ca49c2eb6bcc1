#pragma once
// Writing new annotations into a page: one writer per annotation class, each building
// a new indirect annotation dictionary from a blank (or any) annotation object, the
// entries every inserted annotation shares, and the hook into the page's /Annots and
// annotation list. Top-down coordinates of the object become PDF coordinates counted
// from the page's top edge. The object handed in stays the caller's; the page lists
// the factory's own object for the new dictionary.
//
// A dictionary is completed before it is numbered and registered, so an error on the
// way (a vertex that is no number, a file that cannot be read) leaves the document as
// it was. Each key is written once.
#include <memory>

namespace pdcore {

class TkxPDAnnot;
class TkxPDBaseObject;
class TkxPDBorderEffectAnnot;
class TkxPDCaretAnnot;
class TkxPDCircleAnnot;
class TkxPDDictionary;
class TkxPDFileAttachmentAnnot;
class TkxPDFreeTextAnnot;
class TkxPDInkAnnot;
class TkxPDLineAnnot;
class TkxPDLinkAnnot;
class TkxPDMarkUpAnnot;
class TkxPDPage;
class TkxPDPolyLineAnnot;
class TkxPDPolygonAnnot;
class TkxPDRubberStampAnnot;
class TkxPDSquareAnnot;
class TkxPDTextAnnot;

// Appends a reference to AAnnot (an indirect dictionary) to the page's /Annots, which
// is made when missing (a single dictionary standing in its place stays the first entry).
void AddAnnotReference(TkxPDPage& APage, const TkxPDBaseObject& AAnnot);

class TkxPDAnnotWriter {
public:
  explicit TkxPDAnnotWriter(TkxPDPage& APage) : FPage(APage) {}

  // The writer of AAnnot's class, tested in this order: file attachment, line, circle,
  // square, caret, polyline, polygon, link, rubber stamp, ink, text, free text, mark-up.
  // Other classes (sound, movie, screen, pop-up, watermark, form fields) are ignored.
  void InsertAnnotation(TkxPDAnnot& AAnnot);

  // /Type, /Subtype, /Name (the icon), the common entries with /C the icon colour and
  // /T the author, /Subj, /FS (a file specification embedding the whole file that
  // FileName names; see CreateFileSpec).
  void InsertFileAttachment(TkxPDFileAttachmentAnnot& AAnnot);
  // /IC unless the interior is transparent, /L, /LE.
  void InsertLineAnnot(TkxPDLineAnnot& AAnnot);
  // /IC unless the interior is transparent, /BE.
  void InsertCircleAnnot(TkxPDCircleAnnot& AAnnot);
  void InsertSqaureAnnot(TkxPDSquareAnnot& AAnnot);
  // /Sy.
  void InsertCaretAnnot(TkxPDCaretAnnot& AAnnot);
  // /IC unless the interior is transparent, /LE, /Vertices.
  void InsertPolyLineAnnot(TkxPDPolyLineAnnot& AAnnot);
  // /IC unless the interior is transparent, /BE, /Vertices.
  void InsertPolygonAnnot(TkxPDPolygonAnnot& AAnnot);
  // /H and, when the link has an action, /A (the page's action dictionary).
  void InsertLinkAnnot(TkxPDLinkAnnot& AAnnot);
  // The common entries only.
  void InsertStampAnnot(TkxPDRubberStampAnnot& AAnnot);
  // /InkList holding the one path of InkList.
  void InsertInkAnnot(TkxPDInkAnnot& AAnnot);
  // /Open.
  void InsertTextAnnot(TkxPDTextAnnot& AAnnot);
  // /Q and /DS, the default style of the font and alignment.
  void InsertFreeTextAnnot(TkxPDFreeTextAnnot& AAnnot);
  // /Subtype by the kind (none for a kind other than the four), /QuadPoints.
  void InsertMarkUpAnnot(TkxPDMarkUpAnnot& AAnnot);

  // /Rect, /C, /F, /CA, /Type, /T, /NM, /Contents, /BS and /M (now).
  void AddCommonAnnotEntries(TkxPDAnnot& AAnnot, TkxPDDictionary& ADict);

private:
  // A new direct dictionary with /Subtype (when given) and the common entries.
  std::unique_ptr<TkxPDDictionary> Begin(TkxPDAnnot& AAnnot, const char* ASubtype);
  // Begin, then /IC unless the interior is transparent and /BE.
  std::unique_ptr<TkxPDDictionary> BeginShape(TkxPDBorderEffectAnnot& AAnnot, const char* ASubtype);

  TkxPDPage& FPage;
};

}  // namespace pdcore
