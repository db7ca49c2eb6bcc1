#pragma once
// The document component's second layer: XMP metadata and custom properties, the blank
// page, stitching, document and page actions, and text out (which needs the engine's
// font writing).
#include <functional>
#include <memory>
#include <string>

#include "components/document/kxCstPDFDoc.h"
#include "components/document/kxPDFLevelActions.h"
#include "components/document/kxXMPWriter.h"

namespace pdcomps {

using TkxChangeAttachmentNameEvent =
    std::function<void(TkxCustomPDFDocument* Sender, const std::u16string& AFileName, std::u16string& ANewFileName)>;

class TkxExPDFDocument : public TkxCustomPDFDocument {
public:
  explicit TkxExPDFDocument(QObject* AOwner = nullptr);
  ~TkxExPDFDocument() override;

  // Text out with mark-up and placeholders. Writing text needs the engine's font
  // writing and page drawing: ENotAvailableError for now.
  virtual void TextOut(const std::u16string& HTMLStr, const std::u16string& PageRange, double XPos, double YPos);
  virtual void TextOut(const std::u16string& HTMLStr, double XPos, double YPos);

  // A new metadata stream holding the text (UTF-8); only on a loaded document.
  void SetXMLMetadata(const std::u16string& AXMLMetaData);
  // Adds the property to the document's XMP packet; the caller keeps CustomDocInfo.
  void AddCustomPDFInfo(const TkxCustomPDFInfo& CustomDocInfo);
  // A new page of PageWidth x PageHeight (MeasurementUnit) that becomes page
  // APageNumber; a component without an engine document first gets an empty one.
  // EInvalidPageError outside 1..PageCount + 1.
  void InsertBlankPageAt(int32_t APageNumber, double PageWidth, double PageHeight);
  void Stitch(int32_t AStitchToPageNo, int32_t AStitchFromPageNo);
  void StitchSideBySide(int32_t AStitchToPageNo, int32_t AStitchFromPageNo);

  // ---- Document and page actions (kxExPDFDocActions.cpp): nothing without an engine
  // document. GoTo and GoToR actions go through AddDestination first.

  // The open action as /OpenAction, then the additional action under its trigger: a
  // document trigger other than aatBeforeDocOpen takes JavaScript actions only (the
  // engine raises "Java Script Action required"; the open action stays written).
  void AddDocumentLevelAction(const TkxPDFDocumentLevelAction& AAction);
  // The page's /AA /O or /C, replacing an earlier one; EInvalidPageError for a page
  // the document lacks.
  void AddPageLevelAction(const TkxPDFPageLevelAction& AAction, int32_t APageNo);
  // aatBeforeDocOpen removes nothing: the open action stays.
  void RemoveExistingDocActions(TkxDocActionTriggers ATriggerType);
  void RemoveExistingPageActions(int32_t APageNo, TkxPageActionTriggers ATriggerType);

  TkxChangeAttachmentNameEvent OnAttachmentNameChange;
};

}  // namespace pdcomps
