#pragma once
// The document component's second layer: XMP metadata and custom properties, the blank
// page, stitching, document and page actions, and text out (which needs the engine's
// font writing).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/document/kxCstPDFDoc.h"
#include "components/document/kxCustomFormFieldActions.h"
#include "components/document/kxFormField.h"
#include "components/document/kxPDFFormField.h"
#include "components/document/kxPDFAnnotation.h"
#include "components/document/kxPDFFileAttachment.h"
#include "components/document/kxPDFLevelActions.h"
#include "components/document/kxPDFLinkAnnotation.h"
#include "components/document/kxPDFNoteAnnotations.h"
#include "components/document/kxPDFShapeAnnotations.h"
#include "components/document/kxXMPWriter.h"
#include "engine/objects/kxWidestrings.h"

namespace pdcomps {

using TkxChangeAttachmentNameEvent =
    std::function<void(TkxCustomPDFDocument* Sender, const std::u16string& AFileName, std::u16string& ANewFileName)>;

enum TkxDisplayTextOption { dtoReason, dtoName, dtoDate, dtoLabels, dtoLocation };
using TkxDisplayTextOptions = rtl::Set<TkxDisplayTextOption>;
// The engine's display options of a signature (the logo is never shown).
pdcore::TkxSigDisplayOptions SigDisplayOptionsOf(TkxDisplayTextOptions AOptions);

class TkxExPDFDocument : public TkxCustomPDFDocument {
public:
  explicit TkxExPDFDocument(QObject* AOwner = nullptr);
  ~TkxExPDFDocument() override;

  // Text out with mark-up and placeholders (kxExPDFDocTextOut.cpp): the text written on
  // the pages of the range (all pages without one) at (XPos, YPos) in MeasurementUnit
  // from the page's top left corner, in runs of one style that follow each other on one
  // line. Tags, in any letter case: <B>, <I>, <U>, <S>, their closing tags, and <FONT>
  // with SIZE, COLOR (a name or #RRGGBB), FACE (in double quotes) and CHARSET; a FONT
  // tag starts from Arial 12 black with the current style. Other tags stay as text.
  // rtl::EConvertError for a SIZE or COLOR that is no number (runs written before stay).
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

  // ---- Annotations and attachments (kxExPDFDocAnnots.cpp): nothing, or null, without
  // an engine document; EInvalidPageError for a page the document lacks. Pages are
  // numbered from 1, annotations on a page from 0.

  // Wrappers of the page's annotations in its order, the caller's to free; they read
  // in points until given a unit. Each goes dead (reads 0, "" and clNoColor) when a save,
  // a reload or a page deletion frees what it stands on.
  std::unique_ptr<TkxAnnotationList> GetAnnotations(int32_t PageNum);
  // Writes a new annotation into the page from Annot, which stays the caller's: its
  // lengths go from MeasurementUnit into points first (SetMeasurementUnit), a link's
  // go-to action through AddDestination. A plain TkxPDFAnnotation adds nothing.
  void InsertAnnotation(TkxPDFAnnotation& Annot, int32_t PageNumber);
  // The page's annotation at that position (rtl::EListError outside the list).
  void RemoveAnnotation(int32_t PageIndex, int32_t AnnotIndex);
  // The page's annotation that AnnotObject stands for; nothing when it stands for none
  // of the page's.
  void RemoveAnnotation(int32_t PageIndex, const TkxPDFAnnotation& AnnotObject);
  // InsertAnnotation: the file that AFile's FileName names is embedded whole.
  void InsertFileAttachment(TkxPDFFileAttachment& AFile, int32_t PageNumber);
  // Writes every file the document carries into the folder APathName: first the
  // document's embedded files, each replacing a file of its name, then the
  // attachments of the pages in page order, each in a new file (a name that is taken
  // gets "_Copy" and a number counting up through the call). Names are reduced to
  // their last path component; a name that is no plain file name gets a number.
  // OnAttachmentNameChange may rename each attachment of a page. File errors pass;
  // the files written before stay.
  void SaveFileAttachmentTo(const std::u16string& APathName);

  // ---- Form fields and signatures (kxExPDFDocForms.cpp): nothing, or null, without an
  // engine document; EInvalidPageError for a page the document lacks.

  // Writes a new field from AFormField onto the page: Rect and the border width go to
  // points first. The object stays the caller's and keeps its own engine field: later
  // changes to it do not reach the document. Its Rect is in pixels (96 per inch),
  // whatever MeasurementUnit says. Each widget gets an appearance stream (/AP /N) that
  // shows its value.
  void AddFormField(TkxPDFFormField& AFormField, int32_t APageNumber);
  // Wrappers of the field of that number (null when there is none), or of the first
  // field of that name in any ASCII letter case (EFieldNotFound when none has it). The
  // caller owns them; each goes dead when a save, a reload or a page deletion frees
  // the engine's fields.
  std::unique_ptr<TkxFormField> GetFormField(int32_t FieldNo);
  std::unique_ptr<TkxFormField> GetFormField(const std::u16string& FieldName);
  std::unique_ptr<TkxPDFFormField> GetPDFFormField(int32_t FieldNo);
  std::unique_ptr<TkxPDFFormField> GetPDFFormField(const std::u16string& FieldName);
  // The fields of one page, in their numbers' order, read from that page alone (the
  // viewer makes a page's widgets without a walk through the document).
  std::vector<std::unique_ptr<TkxPDFFormField>> GetPDFFormFieldsOfPage(int32_t APageNo);

  // A signature field on the page, signed with the PFX file's certificate by the next
  // save. FieldBounds are in MeasurementUnit, top-down; all four 0 make the signature
  // invisible. An empty FieldName is "Signature"; no TimeStamp writes no signing time.
  // An empty PFXFileName adds an empty signature field. The background takes the
  // colour's bytes as they are.
  void AddSignature(const std::string& PFXFileName, const std::string& PFXPassword, const std::string& Reason,
                    const std::string& Location, const std::string& ContactInfo, int32_t PageNumber,
                    const std::string& FieldName);
  void AddSignature(const std::string& PFXFileName, const std::string& PFXPassword, double TimeStamp,
                    const std::string& Reason, const std::string& Location, const std::string& ContactInfo,
                    int32_t PageNumber, const std::string& FieldName);
  void AddSignature(const std::string& PFXFileName, const std::string& PFXPassword, const std::string& Reason,
                    const std::string& Location, const std::string& ContactInfo, int32_t PageNumber,
                    const std::string& FieldName, const TkxRect& FieldBounds, TkxDisplayTextOptions DisplayTextOptions,
                    TColor BackgroundColor, const TFont* Font);
  void AddSignature(const std::string& PFXFileName, const std::string& PFXPassword, double TimeStamp,
                    const std::string& Reason, const std::string& Location, const std::string& ContactInfo,
                    int32_t PageNumber, const std::string& FieldName, const TkxRect& FieldBounds,
                    TkxDisplayTextOptions DisplayTextOptions, TColor BackgroundColor, const TFont* Font);

  // ---- Text extraction (kxExPDFDocText.cpp): one entry per text line, in the order
  // the text export device gives them; WysiwygSpacing keeps the page's horizontal
  // layout. Null without an engine document; range errors (GetPages) before anything
  // is extracted.

  std::unique_ptr<pdcore::TkxWideStringList> ExtractTextFromPage(int32_t PageNo, bool WysiwygSpacing);
  // The range's pages one after another; PageBreak adds a line of one form feed after
  // each page.
  std::unique_ptr<pdcore::TkxWideStringList> ExtractText(const std::u16string& FromPages, bool WysiwygSpacing,
                                                         bool PageBreak);
  std::unique_ptr<pdcore::TkxWideStringList> ExtractText(const std::u16string& APageRange, bool PageBreak);
  std::unique_ptr<pdcore::TkxWideStringList> ExtractText(int32_t FromPage, int32_t ToPage, bool WysiwygSpacing,
                                                         bool PageBreak);
  // The range's lines, formatted, as UTF-16LE without byte-order mark, each ended by
  // CR LF; PageBreak puts a line "Page N" before each page. The file is replaced; a
  // failing page leaves it holding the pages before. No file without a document.
  void SaveAsText(const std::u16string& FileName, const std::u16string& APageRange, bool PageBreak);

  // Called for each attachment of a page with the name it is to be saved under; a
  // non-empty ANewFileName replaces it (reduced like the document's names).
  TkxChangeAttachmentNameEvent OnAttachmentNameChange;


private:
  // The wrapper AMake makes of the field of that number, or of the first of that name.
  template <typename TWrapper, typename TMake>
  std::unique_ptr<TWrapper> FieldByNumber(int32_t FieldNo, TMake AMake);
  template <typename TWrapper, typename TMake>
  std::unique_ptr<TWrapper> FieldByName(const std::u16string& FieldName, TMake AMake);
  std::unique_ptr<TkxFormField> MakeFormField(pdcore::TkxPDFormField& AField, int32_t APageNo);
  std::unique_ptr<TkxPDFFormField> MakePDFFormField(pdcore::TkxPDFormField& AField, int32_t APageNo);
  // The document's embedded files (the catalog's /EmbeddedFiles name tree).
  void SaveEmbeddedFiles(const std::string& AFolder, int32_t& ANameCounter);

public:
  // ==== Form flattening and FDF export (kxExPDFDocFlatten.cpp): nothing without an
  // engine document. A flattened field's text (its value, a button's caption, the
  // ZapfDingbats symbol of a checked box or of a radio group's chosen item) is drawn on
  // its page where the field lies, unless the field is hidden, and the field is removed
  // from the form and the page. Signature fields and unchecked boxes draw nothing.

  // The field of that number; nothing when there is none.
  void FlattenFormFields(int32_t FieldNo);
  // The first field of that name in any ASCII letter case (EFieldNotFound when none has
  // it): the same field is drawn and removed.
  void FlattenFormFields(const std::u16string& FieldName);
  // Every field of every page of the range, on each page from the last to the first.
  void FlattenFormFieldsOnPage(const std::u16string& APageRange);
  // The values of the document's fields as an FDF file.
  void ExportFDFDataTo(const std::u16string& AFileName);

protected:
  // Draws one field's text (the field stays).
  void FlattenFormField(TkxFormField& AField);
  void FlattenFormFieldByPage(int32_t APageNo);

private:
  // Draws AText for AField in AFont within the field's edges (top-down points on the
  // page as shown): X1 and X2 its sides, AUpper its upper edge.
  void DrawFieldText(TkxFormField& AField, const std::u16string& AText, const TFont& AFont, double AX1, double AX2,
                     double AUpper);
  // Flattens and removes the engine field AField, a field of the APageNo page.
  void FlattenAndRemove(pdcore::TkxPDFormField& AField, int32_t APageNo);
};

}  // namespace pdcomps
