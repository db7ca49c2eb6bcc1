#pragma once
// The engine document: the one facade over a loaded PDF that the document component
// drives, and the parent document of every model element (pages, catalog, outlines,
// annotations, fields, fonts), through which they reach the base document and its
// object table. It loads from files and streams (with the password request), makes the
// built-in blank document, saves with save flags and its header line, and forwards page,
// merge, form, signature, font and attachment operations to the model.
//
// A save leaves the document's objects and model elements as they are: the document may
// be changed and saved again (later saves still write over the file as loaded).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/document/PDPageTree.h"
#include "engine/document/PDRect.h"
#include "engine/fonts/Font.h"
#include "engine/fonts/PDFont.h"
#include "engine/interactive/PDSignature.h"
#include "engine/objects/EncryptionSettings.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDTypes.h"
#include "engine/objects/kxObject.h"

namespace rtl {
class TStream;
class TFileStream;
class TMemoryStream;
}  // namespace rtl

namespace pdcore {

class TkxPDCatalog;
class TkxPDDocInfo;
class TkxPDViewerPref;
class TkxPDPage;
class TkxPDExportDevice;
class TkxPDBookmark;
class TkxPDDestination;
class TkxPDAction;
class TkxPDFormField;
class TkxPDSignatureField;
class TkxPDSignatureFields;
class TkxPDNameTree;
class TkxPDBead;
struct TkxPDOutlineFlag;

// PDF 1.0 to 1.7; the ordinal is the digit after "1.".
enum TkxPDVersion { v10, v11, v12, v13, v14, v15, v16, v17 };

// The save flags the document component fills. The first eight go to the base
// document's save options; the others are carried and not read.
struct TkxPDSaveFlags {
  bool Incremental = false;
  bool Full = false;
  bool Copy = false;
  bool Linearize = false;
  bool UniDirectional = false;
  bool KeepModDate = false;
  bool UnCompressed = false;
  bool Compressed = false;
  bool CompressStructureOnly = false;
  bool RemoveASCIIFilters = false;
  bool AddFlate = false;
  bool ReplaceLZW = false;
  bool OptimizeXObjects = false;
  bool OptimizeContentStreams = false;
  bool OptimizeFonts = false;
  bool OptimizeMarkedJBIG2Dictionaries = false;
};

using TkxPDAuthorizeDocEvent = std::function<void(TkxObject* Document)>;
using TkxPDCancelEvent = std::function<void(bool& Cancel)>;

// The default folder of the CMap files; used unchanged, so it ends with a separator.
inline constexpr const char16_t* kxDefaultCMapPath = u".\\CMAPS\\";

// The 8-bit to bit mapping between TkxPDPermissions and TkxUserPermissions.
TkxUserPermissions PermissionsToUserPermissions(const TkxPDPermissions& APermissions);
void UserPermissionsToPermissions(TkxUserPermissions AUserPermissions, TkxPDPermissions& APermissions);

class TkxPDDocument : public TkxObject {
public:
  TkxPDDocument();
  // Over an existing base document, which the document then owns.
  explicit TkxPDDocument(std::unique_ptr<TkxPDBaseDoc> ABaseDoc);
  ~TkxPDDocument() override;
  TkxPDDocument(const TkxPDDocument&) = delete;
  TkxPDDocument& operator=(const TkxPDDocument&) = delete;

  // ---- Lifecycle, loading and the blank document

  // Releases everything the current load built, and the file and blank streams.
  void CloseDocument();
  // Opens the file for reading and keeps it open until the next load, CloseDocument or
  // destruction. PDBaseExceptions::ExFileNotFound for a missing file;
  // PDModelException::ExPasswordRequired when the password does not open it.
  void LoadDocument(const std::string& FileName, bool DoRepair);
  // Loads from the caller's stream, which must stay alive and unchanged while the
  // document is used; the document never frees it. DoRepair has no effect (the reader
  // repairs when it must); FreeStream is only recorded.
  void LoadDocument(rtl::TStream* Stream, bool DoRepair, bool FreeStream);
  // Replaces the document by the built-in one-page blank document with that media box.
  void NewDocument(const TkxPDRect& Rect);

  const std::string& GetFileName() const { return FFileName; }
  TkxPDBaseDoc* GetBaseDoc() const { return FBaseDoc.get(); }
  TkxPDCatalog* GetCatalog() const { return FCatalog.get(); }
  bool GetIsOwner() const;
  bool GetIsEncrypted() const { return FIsEncrypted; }
  void SetIsEncrypted(bool AValue) { FIsEncrypted = AValue; }
  // The permissions of the loaded file (and the level Authorize chose).
  TkxPDPermissions GetPermission() const { return FPermissions; }
  // The loaded file's permissions computed from the base document; only the eight
  // Booleans of the result are set.
  TkxPDPermissions GetPermissions() const;

  // ---- Version, object numbers and settings

  TkxPDVersion GetVersion() const { return FVersion; }
  // Changes only the header of the next save.
  void SetVersion(TkxPDVersion Value) { FVersion = Value; }
  // The last object number in use; 0 without a loaded document.
  uint32_t GetLastObjectNumber() const;
  void SetLastObjectNumber(uint32_t Value);
  const std::u16string& GetCMapPath() const { return FCMapPath; }
  void SetCMapPath(const std::u16string& AValue) { FCMapPath = AValue; }
  bool GetUseDualEMFPlus() const { return FUseDualEMFPlus; }
  void SetUseDualEMFPlus(bool AValue) { FUseDualEMFPlus = AValue; }
  const TkxPDAuthorizeDocEvent& GetAuthorizeEvent() const { return FAuthorizeEvent; }
  void SetAuthorizeEvent(TkxPDAuthorizeDocEvent AValue) { FAuthorizeEvent = std::move(AValue); }
  TkxRequestPagesEvent OnPageRequest;
  TkxPDEnumFontEvent OnEnumFontEvent;
  // The names of the installed system fonts (filled by rendering).
  std::vector<std::string>& FontList() { return FFontList; }
  std::string CMapDict;
  bool EmbedFonts = false;
  // The password of the next load (Authorize sets it too).
  std::string Password;

  // The catalog's viewer preferences, kept after the first request.
  TkxPDViewerPref* GetViewerPref();
  // Created on first use; needs a loaded document.
  TkxPDDocInfo* GetDocInfo();
  // The last XMP metadata text read.
  const std::string& GetMetadata() const { return FMetadata; }
  // The catalog's XMP metadata stream, read whole (empty without one, or when it cannot
  // be read); kept as the last metadata read.
  std::string GetXMPMetadata();
  // A new /Metadata stream holding Metadata.
  void SetXMPMetadata(const std::string& Metadata);

  // ---- Encryption and saving

  // Sets the encryption of the next save (and the password of the next load). Returns
  // an empty record.
  TkxPDPermissions Authorize(const TkxPDPermissions& PermsWanted, const std::string& APassword);
  // The next save writes the document without encryption (after a later Authorize that
  // enables encryption, with that). The writer refuses it for an update of an encrypted
  // file and without owner rights.
  void SaveWithoutEncryption();
  // Nothing is written without a loaded document.
  void SaveDocument(rtl::TStream* Stream, const TkxPDSaveFlags& SaveFlags);
  // PDBaseExceptions::ExInvalidFileName for an empty name. The file is replaced only
  // once the save is complete: a failed save leaves an existing file as it was.
  void SaveDocument(const std::string& FileName, const TkxPDSaveFlags& SaveFlags);
  // With SaveChanges a full save into the file; without, a byte copy of the file as it
  // was loaded. ExInvalidFileName for an empty name; PDBaseExceptions::ExFileOpenError
  // when the document was not loaded from a file.
  void CopyToFile(const std::string& FileName, bool SaveChanges, const TkxPDCancelEvent& CancelEvent);
  // GDI+ does not exist on this platform: nothing to start or stop.
  void StartGDIPlus(uint32_t& gdiplusToken) { gdiplusToken = 0; }
  void StopGDIPlus(uint32_t) {}

  // ---- Pages (1-based; numbers outside the pages found give nothing / do nothing)

  TkxPDPage* GetPage(int32_t Index);
  int32_t GetPageCount();
  TkxPDBaseObject* GetPageBaseObject(int32_t PageNumber);
  TkxPDPage* GetPageByIndRef(TkxPDBaseObject* APageRef);
  TkxPDPage* CreatePage(int32_t AfterPage, const TkxPDRect& MediaBox);
  void DeletePage(int32_t PageNumber);
  void DeletePages(int32_t FirstPage, int32_t LastPage);
  void MovePage(int32_t MoveToAfterPage, int32_t PageToMove);
  void ReplacePages(int32_t StartPage, TkxPDDocument* SourceDoc, int32_t SourceStartPage, int32_t NumOfPages,
                    bool MergeTextAnnots);
  void RequestPages(int32_t StartPage, int32_t NumOfPages, const TkxRequestPagesEvent& RequestPagesEvent);
  void Stitch(int32_t AStitchToPage, int32_t AStitchFromPage);
  void StitchPagesSideBySide(int32_t AStitchToPage, int32_t AStitchFromPage);
  // Copies NumOfPages pages of SourceDoc from SourceStartPage on after page AfterPage
  // (0: before the first), with every resource they use or inherit.
  void InsertPages(int32_t AfterPage, TkxPDDocument* SourceDoc, int32_t SourceStartPage, int32_t NumOfPages,
                   TkxPageInsertFlages InsertFlags);
  void AppendPages(TkxPDDocument* SourceDoc, int32_t SourceStartPage, int32_t NumOfPages,
                   TkxPageInsertFlages InsertFlags);
  // Copies the pages of SourceDoc listed (numbers from 1, in that order) after page
  // AfterPage in one step: resources the pages share are copied once. AProgress, when
  // set, hears (done, total) per page.
  void InsertPageList(int32_t AfterPage, TkxPDDocument* SourceDoc, const std::vector<int32_t>& SourcePages,
                      const std::function<void(int32_t, int32_t)>& AProgress = {});
  void MergeDocs(TkxPDDocument* SourceDoc, TkxPageInsertFlages InsertFlags);

  // ---- Display into an output device

  // Page PageNum through the content interpreter (TkxPDPage::Display); afterwards,
  // also when the display fails, a page without inherited attributes releases the
  // resources it loaded. Errors other than those inside content streams reach the caller.
  void DisplayPage(TkxPDExportDevice* ExportDev, int32_t PageNum, double hDPI, double vDPI, int32_t Rotate,
                   bool UseMediaBox, bool Crop, bool Printing, bool RenderAnnots);
  // DisplayPage for FirstPage to LastPage in order; nothing when LastPage < FirstPage.
  void DisplayPages(TkxPDExportDevice* ExportDev, int32_t FirstPage, int32_t LastPage, double hDPI, double vDPI,
                    int32_t Rotate, bool UseMediaBox, bool Crop, bool Printing, bool RenderAnnots);
  // Has no effect.
  void DisplaySlice(TkxPDExportDevice*, int32_t, double, int32_t, bool, bool, bool, int32_t, int32_t, int32_t,
                    int32_t, bool) {}

  // ---- Catalog-level settings

  void AddAction(TkxPDAction* AAction, TkxDocActionTrigger ATriggerType);
  void RemoveAction(TkxDocActionTrigger ATriggerType);
  TkxPDBookmark* GetBookmarkRoot();
  // The catalog's CreateNewBookmark: the first item of a new outline.
  TkxPDBookmark* CreateBookmarkRoot(const std::string& Title, TkxPDDestination* ADestination,
                                    TkxPDOutlineFlag& AOutlineFlag);
  TkxPDBookmark* CreateBookmarkRoot(const std::string& Title, TkxPDAction* Action, TkxPDOutlineFlag& AOutlineFlag);
  TkxPDLayoutMode GetLayoutMode();
  void SetLayoutMode(TkxPDLayoutMode Mode);
  TkxPDPageMode GetPageMode();
  void SetPageMode(TkxPDPageMode Mode);

  // ---- Form fields and signatures

  // The form fields of a page, by 1-based index or by name; null when there is none.
  TkxPDFormField* GetFormField(int32_t APageNo, int32_t Index);
  TkxPDFormField* GetFormField(int32_t APageNo, const std::string& AFieldName);
  void RemoveFormField(int32_t APageNo, int32_t Index);
  void RemoveFormField(int32_t APageNo, const std::string& AFieldName);
  TkxPDFormField* GetFormFieldByRef(TkxPDBaseObject* AFormFieldRef);
  // Writes AFormField (which stays the caller's) onto page APageNo; a signature field
  // whose signature names a certificate file marks the document for signing on its next
  // save. ExBadFormField for a missing page or field, or a field that cannot be
  // written; the document is then unchanged.
  void AddFormField(TkxPDFormField* AFormField, int32_t APageNo);
  // A new signature field named AFieldName at APosition (top-down points; an empty
  // rectangle makes it invisible) with a placeholder that the next save signs with the
  // PFX file's certificate. Returns 0.
  int32_t AddSignature(const std::string& APFXFileName, const std::string& APFXPassword, int32_t APageNumber,
                       const TkxPDRect& APosition, const std::string& AFieldName, const std::string& AReason,
                       const std::string& ALocation, const std::string& AContactInfo, double ADateTime,
                       TkxSigDisplayOptions ATextDIsplayOptions, const TkxPDColorValue& ABackGroundColor,
                       const TkxFont* AFont);
  // The document's form-field values as an FDF file (TkxPDFDFDocument); true.
  bool ExportToFDF(const std::string& FDFDocumentPath);
  // Made on first use from every page's signature fields; later calls return the same
  // lists.
  TkxPDSignatureFields* GetSigFields();
  TkxPDSignatures* GetSignatures();
  int32_t GetSignatureCount();
  int32_t GetSignatureFieldCount();
  bool GetIsSigned();
  // Drops the signature lists, which point at the catalog's form fields; a page calls
  // it when it frees its annotations. The next request builds them again.
  void ReleaseFieldLists();
  // Takes a removed field out of the signature lists that exist (they stay the same
  // lists for whoever holds them).
  void ForgetSignatureField(TkxPDFormField* AField);
  // The keys (AnnotDictKey) of the form's fields that are signature fields by their own
  // /FT, from one walk of the /Fields tree: pages are shown without fetching their other
  // annotations. Walked again after ReleaseFieldLists, a field added or removed here, or
  // a change of the /AcroForm or of its /Fields array's length; empty without a form.
  const std::unordered_set<uint64_t>& GetSignatureFieldKeys();

  // ---- Fonts in use

  // The fonts of a page's resources; null when the page has none (or there is no such
  // page). The resources own the fonts.
  TkxPDFontList* GetFontList(int32_t APageNum);
  // The fonts of every page, page by page (a font used on several pages is listed for
  // each); rebuilt on every call. The document does not own the fonts.
  const std::vector<TkxPDFont*>& GetFontList();
  // Calls OnEnumFontEvent for each font of pages FirstPage to LastPage until the handler
  // clears its Cancel flag. AFontEnumEvent is not used.
  void EnumFonts(int32_t FirstPage, int32_t LastPage, const TkxPDEnumFontEvent& AFontEnumEvent);
  void EmbedUsedTrueTypeFonts();
  void EmbedUsedTrueTypeFonts(const std::string& AFontName, TFontStyles AFontStyles, TkxPDFFontEmbeddingType AEmbedType);

  // ---- Embedded files and attachments

  // Writes every file of the catalog's /Names /EmbeddedFiles (the flat /Names array)
  // into ADirectory. Names come from the PDF: only their last path component is used
  // ("/" and "\" both separate; text strings become UTF-8); ".", ".." and empty names
  // get the counter name.
  // Files are created exclusively and symbolic links are never followed: a name that
  // exists already is numbered ("name (2)", ...). Platform file errors pass through.
  void SaveEmbeddedFiles(const std::string& ADirectory);
  // The same for every file-attachment annotation of every page.
  void SaveAttachments(const std::string& ADirectory);
  // Attachment AttachmentIndex (from 0) of page PageIndex (from 1) into AStream from
  // position 0.
  void SaveAttachments(rtl::TStream* AStream, int32_t PageIndex, int32_t AttachmentIndex);

  // ---- Operations without effect

  void AddThread(int32_t, TkxObject*) {}
  void RemoveThread(int32_t) {}
  int32_t GetNumThreads() const { return 0; }
  TkxObject* GetThread(int32_t) const { return nullptr; }
  void AddThumbnails(int32_t, int32_t, TkxObject*, TkxObject*, int32_t, int32_t, const std::string&) {}
  void DeleteThumbs(int32_t, int32_t) {}
  void AddWatermarkFromPage(TkxPDPage*, const TkxPDAddWatermarkParams&) {}
  void AddWatermarkFromText(const TkxPDWatermarkTextParams&, const TkxPDAddWatermarkParams&) {}
  TkxObject* CreateTextSelect(int32_t, const TkxPDRect*) const { return nullptr; }
  TkxPDNameTree* CreateNameTree(const std::string&) const { return nullptr; }
  TkxPDNameTree* GetNameTree(const std::string&) const { return nullptr; }
  void RemoveNameTree(const std::string&) {}
  TkxObject* GetPageLabel(int32_t, int32_t&, int32_t&) const { return nullptr; }
  void SetPageLabel(int32_t, TkxObject*) {}
  void RemovePageLabel(int32_t) {}
  int32_t FindPageNumForLabel(const std::string&) const { return 0; }
  void GetLabelForPage(int32_t, std::string&) const {}
  TkxPDAction* GetOpenAction() const { return nullptr; }
  void SetOpenAction(TkxPDAction*) {}
  void RemoveOpenAction() {}
  bool HasOC() const { return false; }
  int32_t GetNumOCGs() const { return 0; }
  std::vector<TkxObject*> GetOCGs() const { return {}; }
  TkxObject* GetOCConfig() const { return nullptr; }
  TkxObject* GetOCContext() const { return nullptr; }
  template <typename TEvent>
  void EnumOCGs(const TEvent&) {}
  template <typename TEvent>
  void EnumOCConfigs(const TEvent&) {}
  void ReplaceOCG(TkxObject*, TkxObject*) {}
  bool FlattenOC(TkxObject*) { return false; }
  template <typename TEvent>
  void EnumLoadedFonts(const TEvent&) {}
  template <typename TEvent>
  void EnumXObjectResources(int32_t, int32_t, const TEvent&) {}
  template <typename TEvent>
  void EnumColorSpaceResources(int32_t, int32_t, const TEvent&) {}
  template <typename TEvent>
  void EnumProcSetResources(int32_t, int32_t, const TEvent&) {}
  TkxObject* ExportNotes() const { return nullptr; }
  TkxObject* ExportSomeNotes(TkxObject*) const { return nullptr; }
  bool ImportNotes(TkxPDDocument*, TColor) { return false; }
  template <typename TEvent>
  bool ImportNotes(TkxPDDocument*, const TEvent&) { return false; }
  TkxPDFormField* GetFormFieldByTabOrder(int32_t, int32_t) const { return nullptr; }
  void GetDocID(std::string&, std::string&) const {}
  void GetInfo(const std::string&, std::string&) const {}
  void SetDocInfo(const std::string&, const std::string&) {}
  TkxPDTrapped GetTrapped() const { return trapUnknown; }
  void SetTrapped(TkxPDTrapped) {}
  int32_t CountXMPMetadataArrayItems(const std::string&, const std::string&) const { return 0; }
  std::string GetXMPMetadataArrayItem(const std::string&, const std::string&, int32_t) const { return {}; }
  std::string GetXMPMetadataProperty(const std::string&, const std::string&) const { return {}; }
  std::string GetMergedXMPKeywords() const { return {}; }
  void SetXMPMetadataArrayItem(const std::string&, const std::string&, const std::string&, int32_t,
                               const std::string&) {}
  void SetXMPMetadataProperty(const std::string&, const std::string&, const std::string&, const std::string&) {}
  void MergeXMPKeywords() {}

private:
  // Frees what a load built: base document, catalog, information, cached viewer
  // preferences, signature and font lists.
  void ReleaseLoad();
  void CloseFileStream();
  TkxPDVersion GetPDFVersion();
  TkxPDPageTree* PageTree();
  // Drops the lists that point into the object table (before a new load frees it).
  void ReleaseTableCaches();

  std::unique_ptr<TkxPDBaseDoc> FBaseDoc;
  std::unique_ptr<TkxPDCatalog> FCatalog;
  TkxPDVersion FVersion = v10;
  TkxPDAuthorizeDocEvent FAuthorizeEvent;
  std::string FFileName;
  std::unique_ptr<rtl::TFileStream> FStream;
  std::unique_ptr<TkxPDDocInfo> FDocInfo;
  TkxPDViewerPref* FViewerPreference = nullptr;  // the catalog's
  bool FFreeStream = false;
  int32_t FTries = 1;
  TkxPDPermissions FPermissions;
  std::unique_ptr<TkxEncryptionSettings> FUserEncryptionSettings;
  std::vector<std::string> FFontList;
  std::vector<TkxPDFont*> FkxPDFontList;
  bool FIsEncrypted = false;
  std::string FMetadata;
  std::u16string FCMapPath;
  std::unique_ptr<TkxPDSignatures> FSignatures;
  std::unique_ptr<TkxPDSignatureFields> FSignatureFields;
  struct TSignatureFieldKeys {
    bool Walked = false;
    const void* Form = nullptr;
    const void* Fields = nullptr;
    int32_t Length = 0;
    std::unordered_set<uint64_t> Keys;
  };
  TSignatureFieldKeys FSignatureFieldKeys;
  bool FUseDualEMFPlus = true;
  std::unique_ptr<rtl::TMemoryStream> FBlankDocStrm;
};

}  // namespace pdcore
