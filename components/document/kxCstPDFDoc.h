#pragma once
// The document component: the public, non-visual interface that applications hold. It
// wraps one engine document (made on first need) and keeps what the engine does not
// know: the measurement unit, the encryption wanted for saves, merge, e-mail and save
// options, the events and the controls linked to it. It loads files and streams (asking
// OnPassword for passwords), saves in full or incrementally, and reports document
// information, viewer preferences, pages and their boxes, outlines, and moves pages
// between documents (merging, appending, inserting, extracting).
//
// A save ends the loaded state: the document must be loaded again before further work
// (the reloading save variants do that themselves). The component is used from the
// thread that made it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "components/document/kxColors.h"
#include "components/document/kxCrypt.h"
#include "components/document/kxEMailInfo.h"
#include "components/document/kxMeasurementUnits.h"
#include "components/document/kxPDFClasses.h"
#include "components/document/kxPDFExceptions.h"
#include "components/document/kxPDFFonts.h"
#include "components/document/kxPDFFormField.h"
#include "components/document/kxPDFInfo.h"
#include "components/document/kxPDFOutline.h"
#include "components/document/kxPDFTypes.h"
#include "components/document/kxPDFUtils.h"
#include "components/document/kxPDFWatermarks.h"
#include "components/document/kxPageRanges.h"
#include "engine/objects/PDTypes.h"
#include "platform/rtl/Set.h"

class QImage;

namespace rtl {
class TMemoryStream;
class TStream;
class TSafeFileStream;
}  // namespace rtl

namespace pdcore {
class TkxPDContentStream;
class TkxPDDocument;
class TkxPDPage;
class TkxPDRect;
struct TkxPDSaveFlags;
}  // namespace pdcore

namespace pdcomps {

enum TkxPDFVersion { pvPDF10, pvPDF11, pvPDF12, pvPDF13, pvPDF14, pvPDF15, pvPDF16, pvPDF17 };
enum TkxPageMode { pmNone, pmUseOutlines, pmUseThumbs, pmFullScreen, pmUseAttachments, pmUseOC };
enum TkxPageLayout {
  plNone, plSinglePage, plOneColumn, plTwoColumnLeft, plTwoColumnRight, plTwoPageLeft, plTwoPageRight
};
enum TkxMergeOption { moIncludeOutlines, moIncludeFormFields, moRenameLikeNameFields };
using TkxMergeOptions = rtl::Set<TkxMergeOption>;
enum TkxOperation { opMerge, opAppend, opInsert, opExtract, opDelete };
enum TkxCompressionFilter { cfFlate, cfRunLength };
enum TkxCompressionLevel { clNone, clFastest, clDefault, clMax };
enum TkxNeedAppearanceState { naEnable, naDisable, naNoChange };
enum TkxRotationAngle { ra0, raCW90, raCW180, raCW270, raACW90, raACW180, raACW270 };
// The same members in the same order as the engine's transition effects.
enum TkxTransitionEffect {
  teNone, teSplitHorizontalInward, teSplitHorizontalOutward, teSplitVerticalInward, teSplitVerticalOutward,
  teBlindsHorizontal, teBlindsVertical, teBoxInward, teBoxOutward, teWipeLeftToRight, teWipeBottomToTop,
  teWipeRightToLeft, teWipeTopToBottom, teDissolve, teGlitterLeftToRight, teGlitterTopToBottom,
  teGlitterTopLeftToBottomRight
};
using TkxPageSize = pdcore::TkxPageSize;

// The seed of the document hash.
inline constexpr uint32_t kxDocumentHashSeed = 0x9747B28C;
// The highest page number a redraw flag is kept for.
inline constexpr int32_t kxMaxRedrawFlagPage = 8388607;

class TkxCustomPDFDocument;
// The engine document as components hold it (kxEngineDocument.h).
struct TkxEngineDocument;

// An item of MergeDocs' list: a stream or a document component, both the caller's; an
// empty item is skipped.
using TkxMergeItem = std::variant<std::monostate, rtl::TStream*, TkxCustomPDFDocument*>;

using TkxOperationProgressEvent =
    std::function<void(TkxCustomPDFDocument* Sender, TkxOperation CurrentOperation, int32_t CurrentCount,
                       int32_t TotalCount)>;
using TkxIOProgressEvent = std::function<void(TkxCustomPDFDocument* Sender, int32_t Percentage)>;
using TkxStatusMessageEvent = std::function<void(TkxCustomPDFDocument* Sender, const std::u16string& StatMsg)>;
using TkxWarningEvent = std::function<void(TkxCustomPDFDocument* Sender, const std::u16string& Warning)>;
// Password holds the last password the handler gave (empty at the first request);
// clearing Continue gives the load up; Tries counts the requests before this one.
using TkxPasswordEvent =
    std::function<void(TkxCustomPDFDocument* Sender, std::u16string& Password, bool& Continue, int32_t Tries)>;
using TkxCalcVariablesEvent = std::function<void(TkxCustomPDFDocument* Sender, const std::u16string& Variable,
                                                 std::u16string& Value, int32_t PageNo)>;
using TkxRenameFieldEvent =
    std::function<void(TkxCustomPDFDocument* Sender, const std::u16string& OldFieldName, std::u16string& NewFieldName,
                       int32_t PageNumber, bool& Rename)>;
using TkxNotifyEvent = std::function<void(TkxCustomPDFDocument* Sender)>;
using TkxSavingEvent =
    std::function<void(TkxCustomPDFDocument* Sender, std::u16string& FileName, bool& Continue, bool& Skip)>;
// Raised by MergeDocs before a merged document's outline is copied. The handler may
// change all four: a non-empty title puts the copy under a new top-level item with that
// title, action and attribute. Objects the handler puts in stay the handler's.
using TkxOnBookmarkMergeEvent =
    std::function<void(TkxCustomPDFDocument* Sender, std::u16string& FileName, std::u16string& BookmarkTitle,
                       TkxPDFAction*& PDFAction, TkxBookmarkAttribute*& BookMarkAttribute)>;

class TkxCustomPDFDocument : public TkxPDFBaseComponent {
public:
  // No engine document yet; encryption settings 40-bit, no passwords, disabled.
  explicit TkxCustomPDFDocument(QObject* AOwner = nullptr);
  // Sends CM_PDFDOCUMENTDESTROYING to every linked control before anything is freed.
  ~TkxCustomPDFDocument() override;

  // ---- Published properties

  bool GetOpenAfterSave() const { return FOpenAfterSave; }
  void SetOpenAfterSave(bool AValue) { FOpenAfterSave = AValue; }
  TkxMergeOptions GetMergeOptions() const { return FMergeOptions; }
  void SetMergeOptions(TkxMergeOptions AValue) { FMergeOptions = AValue; }
  // The unit of page sizes, boxes and field and annotation rectangles: muPixels (96 per
  // inch when lengths go into the document) unless the application changes it.
  // Destinations are always in points.
  TkxMeasurementUnit GetMeasurementUnit() const { return FMeasurementUnit; }
  void SetMeasurementUnit(TkxMeasurementUnit AValue) { FMeasurementUnit = AValue; }
  bool GetIsLoaded() const { return FIsLoaded; }
  bool GetIsEncrypted() const { return FIsEncrypted; }
  // The loaded file; empty for a document loaded from a stream. Writing a name loads
  // that file; writing an empty name only clears the property.
  const std::u16string& GetFileName() const { return FFilename; }
  void SetFileName(const std::u16string& AValue);
  int64_t GetFileSize() const { return FFileSize; }
  const std::u16string& GetWorkFileName() const { return FWorkFilename; }
  void SetWorkFileName(const std::u16string& AValue) { FWorkFilename = AValue; }
  // The document was opened with its owner password; False when nothing is loaded.
  bool GetIsOwner() const;
  // Whether the encryption and permissions may change on save: the loaded document is
  // not encrypted, or was opened with its owner password.
  bool CanChangeEncryption() const;
  TkxPDFEncryptionSettings& GetEncryption() { return FEncryption; }
  bool GetEMailAfterSave() const { return FEmailAfterSave; }
  void SetEMailAfterSave(bool AValue) { FEmailAfterSave = AValue; }
  TkxEMailInfo& GetEMailInfo() { return FEmailInfo; }
  // The component keeps its own settings object; this copies the values.
  void SetEMailInfo(const TkxEMailInfo& AValue) { FEmailInfo = AValue; }
  bool GetShowSetupDialog() const { return FShowSetupDialog; }
  void SetShowSetupDialog(bool AValue) { FShowSetupDialog = AValue; }

  // ---- Public properties

  // Null without an engine document; owned by the component until Reset.
  TkxPDFInfo* GetDocInfo();
  TkxPDFViewerPreferences* GetViewerPreferences();
  TkxPDFVersion GetPDFVersion() const;
  void SetPDFVersion(TkxPDFVersion AValue);
  TkxPageMode GetPageMode() const;
  void SetPageMode(TkxPageMode AValue);
  TkxPageLayout GetPageLayout() const;
  void SetPageLayout(TkxPageLayout AValue);
  // Writing makes the engine document when there is none.
  std::u16string GetCMapPath() const;
  void SetCMapPath(const std::u16string& AValue);
  // The name of the last SaveToFile (until Reset).
  const std::u16string& GetOutputFileName() const { return FOutputFilename; }
  int32_t GetTries() const { return FTries; }

  // ---- Events (called only when set)

  TkxOperationProgressEvent OnOperationProgress;
  TkxIOProgressEvent OnIOProgress;  // kept, not raised
  TkxStatusMessageEvent OnStatusMessage;
  TkxWarningEvent OnWarning;  // kept, not raised
  TkxPasswordEvent OnPassword;
  TkxCalcVariablesEvent OnCalcVariables;
  TkxRenameFieldEvent OnRenameField;  // kept, not raised
  TkxNotifyEvent OnBeginRead;
  TkxNotifyEvent OnEndRead;
  TkxSavingEvent OnSaving;
  TkxOnBookmarkMergeEvent OnBookmarkMerge;

  // ---- Life cycle

  // Back to the not-loaded state with a fresh engine document (when there was one);
  // the settings, events and linked controls stay.
  void Reset();
  // Operations without effect.
  void CompressDocument(TkxCompressionFilter, TkxCompressionLevel) {}
  void DecompressDocument() {}

  // ---- Loading

  // EFileNotFound "File Not Found" when there is no such file. The file stays open
  // until Reset, the next load or destruction. False when the document needs a
  // password that neither Password nor OnPassword gave. Engine exceptions pass.
  bool LoadFromFile(const std::u16string& FileName, const std::u16string& Password);
  // Copies the whole of AStream (from its start); the caller may free it afterwards.
  bool LoadFromStream(rtl::TStream& AStream, const std::u16string& Password);
  void RegisterLinkedControl(IkxLinkedControl* AControl);
  // rtl::EListError when the control is not registered.
  void UnRegisterLinkedControl(IkxLinkedControl* AControl);
  // MurmurHash2 of the loaded source's bytes; 0 when nothing is loaded.
  uint32_t GetDocumentHash();
  // SHA-256 of the loaded source's bytes, as 64 lowercase hex digits, worked out once
  // per load; empty when nothing is loaded. What tells documents apart where a mix-up
  // would show one document's pages for another's. Errors of the source (a file
  // changed since it was loaded) pass.
  const std::string& GetSourceDigest();
  std::u16string GetXMLMetaData();

  // ---- Saving (each ends the loaded state)

  // Shows the settings dialog for this component; kxModalResultOK or
  // kxModalResultCancel. EPDFException when the application installed no dialog.
  int InvokeSetupDialog();
  // The file is written beside its target and replaces it only when complete.
  // EFileOpenError "Could not create file" when it cannot be made, or names the loaded
  // source file (SaveChanges writes over the source).
  void SaveToFile(const std::u16string& FileName, bool aIncremental, bool AutoReload);
  void SaveToFile(const std::u16string& FileName, TkxNeedAppearanceState NeedAppearance);
  void SaveToStream(rtl::TStream& AStream, bool aIncremental);
  void SaveToStream(rtl::TStream& AStream, TkxNeedAppearanceState NeedAppearance);
  // Writes the document back over the file it came from (through a temporary file: a
  // failed write leaves the file as it was), or reloads a stream source.
  void SaveChanges(bool AutoReload);

  // ---- Pages (numbers from 1; lengths in the unit given or MeasurementUnit)

  int32_t GetPageCount() const;
  // EInvalidPageError "Invalid page number (%d)" outside 1..PageCount.
  TkxPageSize GetPageSize(int32_t PageNo, TkxMeasurementUnit MMUnit) const;
  TkxRect GetPageCropBox(int32_t PageNo, TkxMeasurementUnit MMUnit) const;
  TkxRect GetPageMediaBox(int32_t PageNo) const;
  TkxRect GetPageMediaBox(TkxMeasurementUnit AMeasurementUnit, int32_t PageNo) const;
  // -1 without an engine document.
  int32_t GetPageRotate(int32_t PageNo) const;
  // Range errors come before any page changes.
  void SetPageCropBox(const std::u16string& PageRange, const TkxRect& CropRect);
  void SetPageMediaBox(const std::u16string& PageRange, const TkxRect& PageRect);
  void RotatePages(const std::u16string& PageRange, TkxRotationAngle Angle);
  void SetPageTransitionEffect(const std::u16string& PageRange, float Duration, TkxTransitionEffect TransitionEffect);
  // EUnsupportedImageError for an image without pixels.
  void AddThumbnail(int32_t Page, const QImage& Image);
  // Image i becomes the thumbnail of page i + 1.
  void AddThumbnail(const std::vector<QImage>& Images);
  // Paints a filled rectangle (Rect in MeasurementUnit, from the top of the page) over
  // the page's content, sets the page's redraw flag and sends CM_PDFDOCUMENTUPDATED.
  void MaskRect(int32_t PageNo, const TRect& Rect, TColor Color);
  // The redraw flags that the viewer reads and clears; a page beyond them is not flagged.
  bool GetNeedsRedraw(int32_t PageNo) const;
  void ClearNeedsRedraw(int32_t PageNo);

  // ---- Merging and page transfer (kxCstPDFDocMerge.cpp). Page ranges as GetPages
  // takes them; range errors come before any page moves. Progress goes to
  // OnOperationProgress, status texts to OnStatusMessage. Source documents opened here
  // stay alive until the next save, Reset or destruction.

  // The files' pages in list order before the pages the component had; into a
  // component with nothing loaded the last file is loaded first (its pages come last).
  void MergeDocs(const std::vector<std::u16string>& DocList);
  // The same for streams and document components. Into a component with nothing loaded
  // the last item becomes the base; a component item is then shared: both components
  // use one engine document, freed when the last of them lets it go.
  void MergeDocs(const std::vector<TkxMergeItem>& DocList);
  // The listed pages of Document (which stays the caller's) after the last page; a
  // component with nothing loaded gets a document of exactly those pages.
  void AppendPagesFrom(TkxCustomPDFDocument& Document, const std::u16string& PageRange);
  void AppendPagesFrom(const std::u16string& FileName, const std::u16string& PageRange);
  // The k-th listed page goes after page InsertAfterPage + k, so the pages keep their
  // listed order; EInvalidPageError when InsertAfterPage is outside 0..PageCount.
  // Only on a loaded document.
  void InsertPagesFrom(const std::u16string& FileName, const std::u16string& Pages, int32_t InsertAfterPage);
  void InsertPagesFrom(TkxCustomPDFDocument& Document, const std::u16string& Pages, int32_t InsertAfterPage);
  // Document is reset and receives copies of the listed pages; EPDFException for this
  // component itself. Only on a loaded document.
  void ExtractPagesTo(TkxCustomPDFDocument& Document, const std::u16string& PageRange);
  // A new file of the listed pages (a full save); the component stays loaded.
  void ExtractPagesTo(const std::u16string& FileName, const std::u16string& PageRange);
  // The listed page numbers, the last listed first: "2,1" deletes page 1, then the page
  // that was page 3.
  void DeletePages(const std::u16string& PageRange);
  // Page PageToMove becomes page MoveToPageNumber; EInvalidPageError when either is no
  // page of the document.
  void MovePage(int32_t PageToMove, int32_t MoveToPageNumber);

  // ---- Outlines (kxCstPDFDocOutlines.cpp)

  // Null without an engine document; otherwise the root, which the component owns (a
  // document without outline gets an empty outline dictionary).
  TkxPDFOutline* GetBookmarkRoot();
  // Searches from the root: btdChildrenOnly the top-level items, btdFullSubTree all.
  TkxPDFOutline* GetBookmark(const std::u16string& ATitle, TkxBookmarkTraversalDepth ADepth);
  // The page and view the document's /OpenAction shows (a destination or a GoTo
  // action, named ones resolved); none without one or when nothing is loaded.
  std::optional<TkxDestinationView> GetOpenActionView() const;
  // Every title in tree order; the single line " " for a document without outline.
  std::vector<std::u16string> GetBookMarkAsString();
  // Appends copies of ASource's outline items (titles, order, nesting, pages plus
  // APageOffset, each at the top of its page); with a title, under a new top-level item
  // carrying the title, action and attribute, added only when ASource has an outline.
  void MergeBookMark(TkxCustomPDFDocument& ASource, int32_t APageOffset, const std::u16string& ABookmarkTitle,
                     TkxPDFAction* AAction, const TkxBookmarkAttribute* AAttribute);
  void CreateStringList(TkxPDFOutline* AOutline, std::vector<std::u16string>& AList);
  // Copies ASource and its later siblings, with their children, under ATarget.
  void CreateTree(TkxPDFOutline* ASource, TkxPDFOutline* ATarget, int32_t APageOffset);
  // Changes nothing.
  void RemoveBookmark() {}
  // Prepares a GoTo or GoToR action for writing: its sides go from MeasurementUnit to
  // points in place (a dtXYZ zoom stays), and a GoTo action's destination gets the page
  // PageNo (EInvalidPageError when the document has none). A GoTo or GoToR action
  // without a display option becomes dtXYZ, which it reads as. Nothing without an
  // engine document.
  void AddDestination(TkxPDFAction* AAction);

  // ---- Form fields by number and name (kxCstPDFDocForms.cpp). Fields are numbered from
  // 1 in page order, then in each page's annotation order; a field with widgets on
  // several pages has a number for each. Names are the fields' own partial names,
  // compared case-sensitively. Nothing, 0 or null without an engine document.

  // Counts the fields afresh.
  int32_t GetFormFieldCount();
  // The number of the first field of that name; 0 when none has it.
  int32_t GetFieldIndexOf(const std::u16string& FieldName);
  // One line "name=value" per field number; null without an engine document.
  std::optional<std::vector<std::u16string>> GetFormFieldValues();
  // Each line "name=value" sets the value of every field of that name (the first line
  // of a name, in any letter case, gives the value); a check box takes only the names
  // of its two states. Engine errors on a refused value pass.
  void SetFormFields(const std::vector<std::u16string>& Data);
  // The field of that number; nothing when there is none.
  void RemoveFormField(int32_t FieldNo);
  // One field of that name, on the first page that has one.
  void RemoveFormField(const std::u16string& FieldName);

  // These change nothing and give neutral values.
  std::u16string GetFormFieldName(int32_t) const { return {}; }
  std::u16string GetFormFieldValue(int32_t) const { return {}; }
  std::u16string GetFormFieldValue(const std::u16string&) const { return {}; }
  TkxPDFFormFieldType GetFormFieldType(int32_t) const { return ftText; }
  TkxPDFFormFieldType GetFormFieldType(const std::u16string&) const { return ftText; }
  std::u16string GetFormFieldDescription(int32_t) const { return {}; }
  std::u16string GetFormFieldDescription(const std::u16string&) const { return {}; }
  std::optional<std::vector<std::u16string>> GetFormFieldAllowedValues(int32_t) const { return std::nullopt; }
  std::optional<std::vector<std::u16string>> GetFormFieldAllowedValues(const std::u16string&) const {
    return std::nullopt;
  }
  bool IsFormFieldReadOnly(int32_t) const { return false; }
  bool IsFormFieldReadOnly(const std::u16string&) const { return false; }
  void SetFormFieldValue(int32_t, const std::u16string&) {}
  void SetFormFieldValue(const std::u16string&, const std::u16string&) {}
  void SetFormFieldReadOnly(int32_t, bool) {}
  void SetFormFieldReadOnly(const std::u16string&, bool) {}
  void RenameFormField(int32_t, const std::u16string&) {}
  void RenameFormField(const std::u16string&, const std::u16string&) {}

protected:
  // Sends AMsg to every linked control, the last registered first.
  void DoDocumentChanged(uint32_t AMsg);
  // Every save goes through here.
  void SaveDoc(rtl::TStream& AStream, const pdcore::TkxPDSaveFlags& ASaveFlags, bool AShowDialog);
  // Asks OnPassword when AskPassword, counts the authorization and fills the permission
  // record from the encryption settings.
  void Authorize(bool AskPassword);
  // The engine document, made when there is none (and replacing a shared one).
  pdcore::TkxPDDocument& OwnEngineDocument();
  // Takes ASource's loaded document as this component's loaded document. Both share
  // it (and the source bytes it reads): it is freed with the last component using it.
  void AdoptSharedDocument(TkxCustomPDFDocument& ASource);
  void ReleaseSourceLists();
  void SetNeedsRedraw(int32_t PageNo);
  void Status(const std::string& AText);
  void Progress(TkxOperation AOperation, int32_t ACurrent, int32_t ATotal);
  // The page PageNo; EInvalidPageError outside 1..PageCount.
  pdcore::TkxPDPage* CheckedPage(int32_t PageNo) const;
  // Makes the component an empty loaded document (the blank one without its page).
  void LoadEmptyDocument();
  // A reference that expires when the engine's page objects are freed (a save, a
  // reload, a page deletion, the end of the engine document); expired without one.
  std::weak_ptr<const void> PageObjectsAlive() const;
  // Called before anything frees the engine's page objects.
  void RetirePageObjects();

  // Visits the fields in number order (page from 1, index on the page from 1, field,
  // number) until AVisit returns true. Nothing without an engine document.
  using TkxFieldVisitor =
      std::function<bool(int32_t APageNo, int32_t AIndex, pdcore::TkxPDFormField& AField, int32_t ANumber)>;
  void ForEachFormField(const TkxFieldVisitor& AVisit);

  pdcore::TkxPDDocument* FPDDoc = nullptr;
  bool FSharedDocumentObj = false;
  // Read by a viewer's rendering thread before it takes the document lock.
  std::atomic<bool> FIsLoaded = false;
  std::vector<uint8_t> FNeedsRedraw;
  // Source documents of merges, appends and inserts, kept until the next save or Reset.
  std::vector<std::unique_ptr<TkxCustomPDFDocument>> FMergeObjectList;
  std::vector<std::unique_ptr<pdcore::TkxPDDocument>> FAppendPagesObjList;
  std::vector<std::unique_ptr<pdcore::TkxPDDocument>> FInsertDocObjList;
  int32_t FFormFieldCount = 0;

private:
  friend class TkxPDFOutline;

  void FreshEngineDocument();
  // The engine document when there is none; an existing one stays, shared or not.
  pdcore::TkxPDDocument& EngineDocument();
  // Frees the outline wrappers, which point into the engine document's items.
  void ReleaseOutlines();
  // Outline edits so far through any component sharing the engine document (0
  // without one); an edit counts one more and returns the new count.
  uint64_t OutlineEditCount() const;
  uint64_t NoteOutlineEdit();
  // What a load of the engine document reports into the encryption settings.
  void NoteLoadedEncryption();
  // MergeDocs' steps (kxCstPDFDocMerge.cpp).
  void MergeStart(int32_t ACount, const std::u16string& AFirstName);
  void MergeOutline(TkxCustomPDFDocument& ASource, const std::u16string& AFileName);
  void InsertAllPagesFrom(TkxCustomPDFDocument& ASource);
  // ASource may be null when APages is empty.
  void AppendPages(pdcore::TkxPDDocument* ASource, const TkxPageNumbers& APages);
  void InsertPages(pdcore::TkxPDDocument* ASource, const TkxPageNumbers& APages, int32_t AInsertAfterPage);
  void CopyPagesIn(pdcore::TkxPDDocument* ASource, const TkxPageNumbers& APages, int32_t AInsertAfterPage,
                   TkxOperation AOperation);
  // MergeBookMark with the copies going before ABefore, a top-level item of this
  // outline (null: after the last).
  void CopyOutline(TkxCustomPDFDocument& ASource, int32_t APageOffset, const std::u16string& ABookmarkTitle,
                   TkxPDFAction* AAction, const TkxBookmarkAttribute* AAttribute, TkxPDFOutline* ABefore);
  // The root of a document that has an outline, without making one.
  TkxPDFOutline* ExistingBookmarkRoot();
  // Steps 5 to 14 of a load over FStream, with the password request loop.
  bool LoadSource(const std::u16string& APassword);
  // Runs OnPassword and hands the engine the answer; false when the load is given up.
  bool RequestPassword();
  void ReplaceSourceStream(std::unique_ptr<rtl::TStream> AStream, bool AFromFile);
  void FillPermissions();
  // The permission record for the engine at a save (see kxCstPDFDocEncryption.cpp).
  pdcore::TkxPDPermissions SaveEncryptionRecord(bool AIncremental) const;
  // The application disabled the encryption of a document loaded encrypted: the save
  // writes it plain. EPasswordError without owner rights.
  bool TurnsEncryptionOff() const;
  // Hands the engine ARecord and the component's password, then wipes the record's copy.
  void HandOverPassword(pdcore::TkxPDPermissions ARecord);
  bool IsSourceFile(const std::u16string& AFileName) const;
  std::vector<pdcore::TkxPDPage*> RangePages(const std::u16string& PageRange) const;
  TkxRect ConvertBox(const pdcore::TkxPDRect* ABox, TkxMeasurementUnit AUnit) const;

  std::shared_ptr<TkxEngineDocument> FEngineDoc;
  std::unique_ptr<TkxPDFOutline> FOutlines;
  // Trees made stale by another component's edit, kept for the wrappers the
  // application may still hold.
  std::vector<std::unique_ptr<TkxPDFOutline>> FStaleOutlines;
  bool FAutoReload = false;
  std::vector<IkxLinkedControl*> FLinkedControls;
  uint32_t FHash = 0;
  std::string FSourceDigest;
  std::unique_ptr<TkxPDFInfo> FPDFInfo;
  std::unique_ptr<TkxPDFViewerPreferences> FViewerPref;
  bool FOpenAfterSave = false;
  TkxMergeOptions FMergeOptions;
  TkxMeasurementUnit FMeasurementUnit = muPixels;
  std::u16string FFilename;
  std::u16string FWorkFilename;
  bool FIsEncrypted = false;
  int64_t FFileSize = 0;
  TkxPDFEncryptionSettings FEncryption;
  // The settings as a load of an encrypted document left them: a save with the same
  // settings keeps the file's encryption.
  std::optional<TkxPDFEncryptionSettings> FLoadedEncryption;
  TkxEMailInfo FEmailInfo;
  bool FEmailAfterSave = false;
  bool FShowSetupDialog = false;
  pdcore::TkxPDPermissions FPermissions;
  std::u16string FPassword;
  int32_t FTries = 0;
  bool FContinue = true;
  // Shared with the engine document it was loaded into, which reads it lazily.
  std::shared_ptr<rtl::TStream> FStream;
  bool FLoadedFromFile = false;
  std::unique_ptr<rtl::TSafeFileStream> FOutputStream;
  std::u16string FOutputFilename;

  // ==== Watermarks, placeholders and document fonts (kxCstPDFDocWatermarks.cpp,
  // kxCstPDFDocPlaceholders.cpp, kxCstPDFDocFonts.cpp)
public:
  // Draws the template onto every page of the range (all pages without one), by its
  // kind; a composite draws its templates in list order. Nothing without an engine
  // document; range errors come before any page changes.
  void InsertWatermark(const TkxWatermarkTemplate& Template);
  void InsertWatermark(const TkxWatermarkTemplate& Template, const std::u16string& PageRange);
  // The fonts of every page's resources, page by page (a font of several pages is listed
  // for each), kept until the engine's fonts are freed; null without an engine document.
  TkxPDFFontList* GetFontList();
  // The fonts of one page (empty without resources); valid until the next GetFontList.
  TkxPDFFontList* GetFontList(int32_t APageNo);
  // Embeds the installed programs of the document's TrueType fonts that have none: those
  // whose name (without spaces, hyphens, commas, "Bold" and "Italic") and style match,
  // or all of them.
  // The /BaseFont names of the fonts left unembedded: no installed program is their own.
  std::vector<std::u16string> EmbedUsedTrueTypeFonts(const std::u16string& AFontName, pdcore::TFontStyles AFontStyles);
  std::vector<std::u16string> EmbedUsedTrueTypeFonts();

  // Set while a form field is flattened whose edge lies beyond the page: text
  // watermarks are then placed at the template's X + 20 and Y + 18 points.
  bool FFlag = false;

protected:
  void AddTextWaterMark(const TkxTextWatermarkTemplate& ATemplate, int32_t APageNo);
  void AddImageWaterMark(const TkxImageWatermarkTemplate& ATemplate, int32_t APageNo);
  void AddLineWaterMark(const TkxLineWatermarkTemplate& ATemplate, int32_t APageNo);
  void AddCurveWaterMark(const TkxCurveWaterMarkTemplate& ATemplate, int32_t APageNo);
  void AddRectangleWaterMark(const TkxRectangleWatermarkTemplate& ATemplate, int32_t APageNo);
  void AddCircleWaterMark(const TkxCircleWaterMarkTemplate& ATemplate, int32_t APageNo);
  void AddEllipseWaterMark(const TkxEllipseWaterMarkTemplate& ATemplate, int32_t APageNo);
  void AddPolygonWaterMark(const TkxPolygonWatermark& ATemplate, int32_t APageNo);
  // The text with "<%PageNo%>", "<%TotPage%>", the date and time placeholders (any
  // letter case) and, through OnCalcVariables, other "<%name%>" tokens replaced.
  std::u16string ReplacePlaceHolders(const std::u16string& Text, int32_t PageNo);
  // The installed program closest to Font; Data stays as it was when there is none.
  void GetTrueTypeFontData(const TFont& Font, rtl::TMemoryStream& Data);
  // One "name=value" line per installed family: the name without spaces, the name.
  std::vector<std::u16string> GetFonts();

  // Between these, overlay text watermarks go on drawing into the overlay stream the
  // first of them made on their page, as long as it is still the page's current stream:
  // flattening a page's fields, or the runs of a text out, then add one stream to each
  // page, not one per field or run. False when sharing was on already: the caller that
  // began it ends it.
  bool BeginSharedOverlay() {
    if (FShareOverlayStream) return false;
    FShareOverlayStream = true;
    FSharedOverlays.clear();
    return true;
  }
  void EndSharedOverlay() {
    FShareOverlayStream = false;
    FSharedOverlays.clear();
  }

private:
  void InsertWatermarkOnPage(const TkxWatermarkTemplate& ATemplate, int32_t APageNo);
  bool FShareOverlayStream = false;
  std::unordered_map<const pdcore::TkxPDPage*, pdcore::TkxPDContentStream*> FSharedOverlays;
  std::unique_ptr<TkxPDFFontList> FFontList;
  std::weak_ptr<const void> FFontListAlive;
  std::unique_ptr<TkxPDFFontList> FPageFontList;
};

}  // namespace pdcomps
