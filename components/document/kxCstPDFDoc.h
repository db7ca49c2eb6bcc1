#pragma once
// The document component: the public, non-visual interface that applications hold. It
// wraps one engine document (made on first need) and keeps what the engine does not
// know: the measurement unit, the encryption wanted for saves, merge, e-mail and save
// options, the events and the controls linked to it. It loads files and streams (asking
// OnPassword for passwords), saves in full or incrementally, and reports document
// information, viewer preferences, pages and their boxes.
//
// A save ends the loaded state: the document must be loaded again before further work
// (the reloading save variants do that themselves). The component is used from the
// thread that made it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/document/kxColors.h"
#include "components/document/kxCrypt.h"
#include "components/document/kxEMailInfo.h"
#include "components/document/kxMeasurementUnits.h"
#include "components/document/kxPDFClasses.h"
#include "components/document/kxPDFExceptions.h"
#include "components/document/kxPDFInfo.h"
#include "components/document/kxPDFTypes.h"
#include "components/document/kxPDFUtils.h"
#include "components/document/kxPageRanges.h"
#include "engine/objects/PDTypes.h"
#include "platform/rtl/Set.h"

class QImage;

namespace rtl {
class TStream;
class TSafeFileStream;
}  // namespace rtl

namespace pdcore {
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
  // Paints a filled rectangle (Rect in MeasurementUnit, from the top of the page), sets
  // the page's redraw flag and sends CM_PDFDOCUMENTUPDATED. Painting needs the page
  // drawing of the engine: on an existing page it raises ENotAvailableError for now.
  void MaskRect(int32_t PageNo, const TRect& Rect, TColor Color);
  // The redraw flags that the viewer reads and clears; a page beyond them is not flagged.
  bool GetNeedsRedraw(int32_t PageNo) const;
  void ClearNeedsRedraw(int32_t PageNo);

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
  // The engine document of another component, used without being owned or freed.
  void AdoptSharedDocument(pdcore::TkxPDDocument* ADocument);
  void ReleaseSourceLists();
  void SetNeedsRedraw(int32_t PageNo);
  void Status(const std::string& AText);

  pdcore::TkxPDDocument* FPDDoc = nullptr;
  bool FSharedDocumentObj = false;
  bool FIsLoaded = false;
  std::vector<uint8_t> FNeedsRedraw;
  // Source documents of merges, appends and inserts, kept until the next save or Reset.
  std::vector<std::unique_ptr<TkxCustomPDFDocument>> FMergeObjectList;
  std::vector<std::unique_ptr<pdcore::TkxPDDocument>> FAppendPagesObjList;
  std::vector<std::unique_ptr<pdcore::TkxPDDocument>> FInsertDocObjList;
  int32_t FFormFieldCount = 0;

private:
  void FreshEngineDocument();
  // Steps 5 to 14 of a load over FStream, with the password request loop.
  bool LoadSource(const std::u16string& APassword);
  // Runs OnPassword and hands the engine the answer; false when the load is given up.
  bool RequestPassword();
  void ReplaceSourceStream(std::unique_ptr<rtl::TStream> AStream, bool AFromFile);
  void FillPermissions();
  // The permission record for the engine at a save (see kxCstPDFDocEncryption.cpp).
  pdcore::TkxPDPermissions SaveEncryptionRecord(bool AIncremental) const;
  // Hands the engine ARecord and the component's password, then wipes the record's copy.
  void HandOverPassword(pdcore::TkxPDPermissions ARecord);
  bool IsSourceFile(const std::u16string& AFileName) const;
  // The page PageNo; EInvalidPageError outside 1..PageCount.
  pdcore::TkxPDPage* CheckedPage(int32_t PageNo) const;
  std::vector<pdcore::TkxPDPage*> RangePages(const std::u16string& PageRange) const;
  TkxRect ConvertBox(const pdcore::TkxPDRect* ABox, TkxMeasurementUnit AUnit) const;

  std::unique_ptr<pdcore::TkxPDDocument> FOwnedPDDoc;
  bool FAutoReload = false;
  std::vector<IkxLinkedControl*> FLinkedControls;
  uint32_t FHash = 0;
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
  std::unique_ptr<rtl::TStream> FStream;
  bool FLoadedFromFile = false;
  std::unique_ptr<rtl::TSafeFileStream> FOutputStream;
  std::u16string FOutputFilename;
};

}  // namespace pdcomps
