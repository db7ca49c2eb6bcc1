#pragma once
// The legacy document component: its per-document state, the object loading of a PDF
// file (cross-reference data, object streams, reachability), the document structure
// reading (catalog, page tree, destinations, outlines), document information, and the
// small object operations the rest of the generation uses.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "legacy/kxClasses.h"
#include "legacy/kxDocTypes.h"
#include "legacy/kxFontTypes.h"
#include "legacy/kxPDFCrypt.h"
#include "legacy/kxPDFObjects.h"
#include "legacy/kxPDFParsers.h"
#include "legacy/kxPDFTypes.h"
#include "legacy/kxUtils.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Set.h"

namespace legacy {

// ---------------------------------------------------------------- exceptions

class EPDFException : public rtl::Exception {
public:
  using rtl::Exception::Exception;
};
#define LEGACY_PDFDOC_EXCEPTION(Name, Parent) \
  class Name : public Parent {                \
  public:                                     \
    using Parent::Parent;                     \
  };
LEGACY_PDFDOC_EXCEPTION(ECrossReferenceError, EPDFException)
LEGACY_PDFDOC_EXCEPTION(EPDFFileCorruptedError, EPDFException)
LEGACY_PDFDOC_EXCEPTION(EAcroFormError, EPDFException)
LEGACY_PDFDOC_EXCEPTION(EInvalidFieldValue, EAcroFormError)
LEGACY_PDFDOC_EXCEPTION(ENoAcroFields, EAcroFormError)
LEGACY_PDFDOC_EXCEPTION(EFieldNotFound, EAcroFormError)
LEGACY_PDFDOC_EXCEPTION(EInvalidPageError, EPDFException)
LEGACY_PDFDOC_EXCEPTION(EUnsupportedImageError, EPDFException)
LEGACY_PDFDOC_EXCEPTION(EUnsupportedFontError, EPDFException)
// An encryption the RC4-only standard handler cannot open (AES, public-key handlers).
LEGACY_PDFDOC_EXCEPTION(EUnsupportedEncryption, EPDFException)
// A save asked to show the settings dialog where no dialog exists (no user interface).
LEGACY_PDFDOC_EXCEPTION(ESetupDialogUnavailable, EPDFException)
#undef LEGACY_PDFDOC_EXCEPTION
class EFileNotFound : public rtl::Exception {
public:
  using rtl::Exception::Exception;
};

// The document unit's own class of this name (the reader's utilities declare another
// with the base exception as parent).
namespace kxCstPDFDoc {
class EUnexpectedObjectError : public EPDFException {
public:
  using EPDFException::EPDFException;
};
}  // namespace kxCstPDFDoc

// ---------------------------------------------------------------- enumerations

enum TkxPageMode : uint8_t { pmNone, pmUseOutlines, pmUseThumbs, pmFullScreen, pmUseAttachments };
enum TkxPageLayout : uint8_t { plNone, plSinglePage, plOneColumn, plTwoColumnLeft, plTwoColumnRight };
enum TkxMeasurementUnit : uint8_t { muPixels, muPoints, muInches, muMM, muTwips };
enum TkxMergeOptionsType : uint8_t { moIncludeOutlines, moIncludeFormFields, moRenameLikeNameFields };
using TkxMergeOptions = rtl::Set<TkxMergeOptionsType>;
enum TkxOperation : uint8_t { opMerge, opAppend, opInsert, opExtract, opDelete };

// ---------------------------------------------------------------- small records

// The class library's font, as far as this generation sets it.
enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = rtl::Set<TFontStyle>;
// The colour "window text" of the system colour table (black).
inline constexpr TColor clWindowText = static_cast<TColor>(0xFF000008u);
struct TFont {
  std::string Name;
  int32_t Size = 0;
  TFontStyles Style;
  TColor Color = clWindowText;
  uint8_t Charset = DEFAULT_CHARSET;
  TFontPitch Pitch = fpDefault;
};

// The font of a form field's default-appearance string.
class TkxFontInfo {
public:
  TkxFontInfo() : Font(std::make_unique<TFont>()) {}
  std::unique_ptr<TkxFontInfo> Clone() const;

  std::string ResourceName;  // "/Helv", slash included
  std::unique_ptr<TkxPDFIndirectReference> FontReference;
  std::unique_ptr<TFont> Font;
  double Size = 0;
  std::string ColorText;  // "0 g", " 0 0 1 rg"
};

class TkxCustomPDFDocument;
class TkxWatermarkTemplate;

// The decoded data of one object stream and its objects (number, offset in Data) in the
// order of its header. Objects of a stream whose data were cut are listed only when they
// end before the cut.
struct TkxObjectStreamContent {
  std::unique_ptr<rtl::TMemoryStream> Data;
  std::vector<std::pair<int32_t, int64_t>> Objects;
};

// Document information; its dictionary is the file's /Info (or empty), the cached
// values are those set since.
class TkxPDFInfo {
public:
  explicit TkxPDFInfo(TkxCustomPDFDocument* ADocument)
      : FDocument(ADocument), FDict(std::make_unique<TkxPDFDictObject>()) {}

  // Frees the dictionary held so far and adopts ADict (nil gives an empty one).
  void SetInfoDictionary(std::unique_ptr<TkxPDFDictObject> ADict);
  TkxPDFDictObject* GetInfoDictionary() const { return FDict.get(); }
  // True when the dictionary has no entries and no value has been set.
  bool IsEmpty() const;

  rtl::WideString GetTitle() const { return GetText(FTitle, "/Title"); }
  rtl::WideString GetAuthor() const { return GetText(FAuthor, "/Author"); }
  rtl::WideString GetSubject() const { return GetText(FSubject, "/Subject"); }
  rtl::WideString GetKeywords() const { return GetText(FKeywords, "/Keywords"); }
  rtl::WideString GetCreator() const { return GetText(FCreator, "/Creator"); }
  rtl::WideString GetProducer() const { return GetText(FProducer, "/Producer"); }
  std::string GetCreationDate() const { return GetDate(FCreationDate, "/CreationDate"); }
  std::string GetModDate() const { return GetDate(FModDate, "/ModDate"); }

  void SetTitle(const rtl::WideString& AValue) { SetText(FTitle, "/Title", AValue); }
  void SetAuthor(const rtl::WideString& AValue) { SetText(FAuthor, "/Author", AValue); }
  void SetSubject(const rtl::WideString& AValue) { SetText(FSubject, "/Subject", AValue); }
  void SetKeywords(const rtl::WideString& AValue) { SetText(FKeywords, "/Keywords", AValue); }
  void SetCreator(const rtl::WideString& AValue) { SetText(FCreator, "/Creator", AValue); }
  void SetProducer(const rtl::WideString& AValue) { SetText(FProducer, "/Producer", AValue); }
  void SetCreationDate(const std::string& AValue);
  void SetModDate(const std::string& AValue);

private:
  rtl::WideString GetText(const rtl::WideString& ACached, std::string_view AKey) const;
  std::string GetDate(const std::string& ACached, std::string_view AKey) const;
  void SetText(rtl::WideString& ACached, std::string_view AKey, const rtl::WideString& AValue);

  TkxCustomPDFDocument* FDocument;
  std::unique_ptr<TkxPDFDictObject> FDict;
  rtl::WideString FTitle, FAuthor, FSubject, FKeywords, FCreator, FProducer;
  std::string FCreationDate, FModDate;
};

// E-mail settings: stored only, nothing in this generation sends mail.
class TkxEMailInfo {
public:
  std::string Host, UserID, Password;
  std::vector<std::string> Attachments, Body;
  double Date = 0;  // TDateTime
  std::string FromAddress, FromName, ReplyTo, Subject;
  std::vector<std::string> RecipientList, CCList, BCCList;
  bool AuthenticationRequired = false;
  int32_t Port = 25;
};

class TkxPDFDocument;

// Base of the settings dialog; holds the document it edits (not owned).
class TkxBaseDlg {
public:
  virtual ~TkxBaseDlg() = default;
  // Shows the dialog modally; mrOk or mrCancel (kxDocTypes.h).
  virtual int32_t ShowModal() = 0;
  void SetDocument(TkxPDFDocument* ADocument) { FDocument = ADocument; }
  TkxPDFDocument* GetDocument() const { return FDocument; }

private:
  TkxPDFDocument* FDocument = nullptr;
};

// One outline item: the numbers of the item's object and a copy of its dictionary
// without the tree links. Freeing an item frees its children and following siblings.
class TkxPDFOutline : public TkxPDFIndirectObject {
public:
  TkxPDFOutline(TkxCustomPDFDocument* ADocument, std::vector<TkxPDFIndirectObject*>* APagesList,
                int32_t ADocumentId, int32_t AObjectNumber, uint16_t AGeneration,
                std::unique_ptr<TkxPDFObject> AValue);
  ~TkxPDFOutline() override;

  TkxCustomPDFDocument* Document;
  bool Closed = false;
  std::vector<TkxPDFIndirectObject*>* PagesList;
  TkxPDFOutline* Parent = nullptr;
  TkxPDFOutline* Prev = nullptr;
  std::unique_ptr<TkxPDFOutline> First;
  std::unique_ptr<TkxPDFOutline> Next;

  TkxPDFDictObject* Dict() const { return AsKind<TkxPDFDictObject>(Value.get()); }
};

// Compression and ASCII-encoding settings of the writer.
struct TkxCompression {
  bool Enabled = false;
  uint8_t Filter = 0;  // 0 Flate, 1 RunLength
  uint8_t Level = 0;
};
struct TkxASCIIEncode {
  bool Enabled = false;
  uint8_t Filter = 0;  // 0 ASCIIHex, 1 ASCII85
};

// ---------------------------------------------------------------- events

using TkxNotifyEvent = std::function<void(TkxCustomPDFDocument* Sender)>;
using TkxProgressEvent = std::function<void(TkxCustomPDFDocument* Sender, int32_t Percentage)>;
using TkxStatusMessageEvent = std::function<void(TkxCustomPDFDocument* Sender, const std::string& StatMsg)>;
using TkxWarningEvent = std::function<void(TkxCustomPDFDocument* Sender, const std::string& Warning)>;
using TkxPasswordEvent =
    std::function<void(TkxCustomPDFDocument* Sender, std::string& Password, bool& Continue, int32_t Tries)>;
using TkxOperationProgressEvent = std::function<void(TkxCustomPDFDocument* Sender, TkxOperation CurrentOperation,
                                                     int32_t CurrentCount, int32_t TotalCount)>;
using TkxOnCalcVariablesEvent = std::function<void(TkxCustomPDFDocument* Sender, const rtl::WideString& Variable,
                                                   rtl::WideString& Value, int32_t PageNo)>;
using TkxOnRenameFieldEvent =
    std::function<void(TkxCustomPDFDocument* Sender, const std::string& OldFieldName, std::string& NewFieldName,
                       int32_t PageNumber, bool& Rename)>;

// Limits on untrusted structure, so that damaged or hostile files cannot exhaust the
// stack, memory or time.
inline constexpr int32_t cMaxXRefSections = 1024;       // sections of a /Prev chain
inline constexpr int32_t cMaxObjectNumber = 8388607;     // highest object number taken
inline constexpr int64_t cObjectNumbersPerByte = 16;     // object numbers beyond 16 per file byte are ignored
inline constexpr int32_t cMaxPageTreeDepth = 256;
inline constexpr int32_t cMaxPages = 1000000;
inline constexpr int32_t cMaxOutlineDepth = 256;
inline constexpr int32_t cMaxNameTreeDepth = 64;
inline constexpr int32_t cMaxNestedObjectReads = 64;     // reads started while reading an object
inline constexpr int32_t cMaxResolveDepth = 64;          // ResolveDeep nesting of references
inline constexpr int64_t cMaxCopiedObjects = 8000000;    // objects copied by inheritance and destinations

// ---------------------------------------------------------------- the component

class TkxCustomPDFDocument : public TkxComponent {
public:
  TkxCustomPDFDocument();
  ~TkxCustomPDFDocument() override;

  // Document life
  void Reset();
  virtual std::unique_ptr<TkxObjectList> GetPageObjects(int32_t APageNo);
  virtual void FreeDocument();
  virtual void CollectObjects(TkxObjectList& AList, const TkxPDFObject* AObject);
  virtual void InitDocument();

  // Loading (the file is read whole into memory and closed before the load returns)
  bool LoadFromFile(const std::string& AFileName);
  // The same over a caller's stream (copied into memory).
  bool LoadFromStream(rtl::TStream& AStream);
  bool TryPassword(const std::string& APassword);
  bool SetupDecryption(const std::string& APassword);
  void BuildDocument();

  // Object loading
  void OpenDocument(rtl::TStream* AStream);
  void ReadXRefTable(int64_t AOffset);
  void ReadXRefStream(int64_t AOffset);
  void LoadObjectStreams();
  int64_t OffsetOf(int32_t AObjectNumber) const;
  std::unique_ptr<TkxPDFIndirectObject> ReadIndirectObjectAt();
  // The stored object, or one read from the file (then owned by AOwned); nil when none.
  TkxPDFIndirectObject* FetchObject(const TkxPDFIndirectReference& ARef, std::unique_ptr<TkxPDFIndirectObject>& AOwned);
  std::unique_ptr<TkxPDFObject> FetchObjectCopy(const TkxPDFIndirectReference& ARef);
  // Nil or the wanted kind; AOwned holds a result that the caller owns.
  TkxPDFArrayObject* ResolveArrayObj(TkxPDFObject* AObject, bool AAddToStore, std::unique_ptr<TkxPDFObject>& AOwned);
  TkxPDFDictObject* ResolveDictObj(TkxPDFObject* AObject, bool AAddToStore, std::unique_ptr<TkxPDFObject>& AOwned);
  std::unique_ptr<TkxPDFStringObject> ResolveStringCopy(const TkxPDFObject* AObject);
  std::unique_ptr<TkxPDFNameObject> ResolveNameCopy(const TkxPDFObject* AObject);
  std::unique_ptr<TkxPDFObject> ResolveDeep(const TkxPDFObject* AObject);
  void MarkReachable(TkxPDFObject* AObject);
  // Stream data decoded through AFilter for reading only (structure, text, fonts,
  // images): data that decodes short of the whole is handed on as far as it goes and the
  // cut is reported through OnWarning. What a save writes as a stream's content is
  // decoded with DecodeStream, which raises instead.
  std::unique_ptr<rtl::TMemoryStream> DecodeForReading(rtl::TStream& AData, const TkxPDFObject* AFilter);

  // Structure
  int32_t GetPageCount() const { return static_cast<int32_t>(Pages.size()); }
  void WalkPageTree(int32_t AObjectNumber, const TkxPDFDictObject* AInherited);
  void ReadDests(int32_t AObjectNumber);
  void ReadNames(int32_t AObjectNumber);
  void ReadNameTreeNode(const TkxPDFDictObject* ADict);
  void ReadDestsDictionary(std::unique_ptr<TkxPDFDictObject> ADict);
  void ReadCatalogDests(const TkxPDFDictObject* ANames);
  std::unique_ptr<TkxPDFObject> FindNamedDestination(const std::string& AName) const;
  std::unique_ptr<TkxPDFOutline> ReadOutlineItem(int32_t AObjectNumber, TkxPDFOutline* AParent, TkxPDFOutline* APrev);
  std::unique_ptr<TkxPDFObject> ResolveDestination(const TkxPDFObject* AObject);
  void ProcessAction(TkxPDFDictObject* ADict);
  // Writes AItem and its following siblings into ASecondStore for saving; returns a new
  // reference to the item written in AItem's place (nil when every item was dropped).
  std::unique_ptr<TkxPDFIndirectReference> WriteOutlineItem(TkxPDFOutline* AParent, TkxPDFOutline* APrev,
                                                            int32_t& ACount, std::unique_ptr<TkxPDFIndirectReference>& ALast,
                                                            TkxPDFOutline* AItem, TkxPDFObjectStore& ASecondStore);
  // The form: the field list is built by the form-field reader; until it is, the form's
  // objects are loaded into the store so that a save keeps them.
  virtual void ReadAcroForm(int32_t AObjectNumber);
  virtual void ReadAcroFormDictionary(TkxPDFDictObject* ADict);
  virtual int32_t GetFormFieldCount() const { return 0; }
  bool CheckFieldIndex(int32_t AIndex) const;

  // Fonts of default-appearance strings
  std::unique_ptr<TkxFontInfo> GetFontInfoFromDA(const std::string& ADA, const TkxPDFDictObject* AFonts);
  static void SetFontFromBaseFont(const std::string& ABaseFont, TFont& AFont);

  // Settings
  void CompressDocument(uint8_t ACompressionType, uint8_t ACompressionLevel);

  // Fonts and graphics states of the text written onto pages (kxCstPDFDocFonts.cpp).
  // A reference to a font dictionary for AFont: an equal simple font already used by a
  // page, else new objects in the store (the font program embedded per AEmbedding, the
  // subset holding the glyphs AText needs). EUnsupportedFontError for a font of another
  // character set that has no TrueType data.
  std::unique_ptr<TkxPDFIndirectReference> GetFontReference(const TFont& AFont, const std::string& AResourceName,
                                                            TkxFontEmbedding AEmbedding, TkxFontEncoding AEncoding,
                                                            const rtl::WideString& AText);
  // The key ("/F1", slash included) of a font in a page's /Font resources that matches
  // AFont and AEncoding; empty when none (also for nil).
  std::string FindFontResource(const TkxPDFDictObject* AFontResources, const TFont& AFont, TkxFontEncoding AEncoding);
  // "Arial,BoldItalic": the name without blanks and the style suffix.
  static std::string GetPDFFontName(const TFont& AFont);
  // Flate at the default level; the number of bytes written to ADest.
  static int64_t CompressStream(rtl::TMemoryStream& ASource, rtl::TMemoryStream& ADest);
  // A new /ExtGState object for the opacities in percent; nil when both are 100.
  // (kxCstPDFDocTransparency.cpp)
  std::unique_ptr<TkxPDFIndirectReference> AddTransparencyState(double AStrokeOpacity, double AFillOpacity);

  // Stamps a text watermark template onto every page of APageRange, its placeholders
  // replaced per page (kxStamping.cpp). Other templates and an empty text do nothing.
  void InsertWatermark(TkxWatermarkTemplate& ATemplate, const std::string& APageRange);

  // Page geometry in the unit given, and transitions (kxPageBoxes.cpp)
  TkxPageSize GetPageSize(int32_t APageNo, TkxMeasurementUnit AUnit) const;
  TkxPageBox GetPageCropBox(int32_t APageNo, TkxMeasurementUnit AUnit) const;
  int32_t GetPageRotate(int32_t APageNo) const;
  void SetPageTransitionEffect(const std::string& APageRange, float ADuration, TkxTransitionEffect AEffect);
  static std::unique_ptr<TkxPDFDictObject> CreateTransition(TkxTransitionEffect AEffect, float ADuration);

  // Saving (kxPDFWriter.cpp)
  void SaveToFile(const std::string& AFileName, TkxNeedAppearanceState ANeedAppearances);
  std::string EncodeTextString(const rtl::WideString& AText, int32_t AObjectNumber);
  bool GetIsOwner() const;
  TkxPDFViewerPreferences* GetViewerPreferences() const { return Catalog->ViewerPreferences.get(); }
  const std::string& GetFilename() const { return FFilename; }
  void SetFilename(const std::string& AValue);
  TkxEMailInfo* GetEMailInfo() const { return FEMailInfo.get(); }
  void SetEMailInfo(std::unique_ptr<TkxEMailInfo> AValue) { FEMailInfo = std::move(AValue); }
  TkxMeasurementUnit GetMeasurementUnit() const { return FMeasurementUnit; }
  void SetMeasurementUnit(TkxMeasurementUnit AValue) { FMeasurementUnit = AValue; }
  bool GetIsLoaded() const { return IsLoaded; }
  bool GetIsEncrypted() const { return IsEncrypted; }

  // The value of the process-wide document counter.
  static int32_t CurrentDocumentCounter();

  // Published properties and events
  bool OpenAfterSave = false;
  TkxMergeOptions MergeOptions{moIncludeOutlines, moIncludeFormFields};
  TkxPDFVersion PDFVersion = pvPDF14;
  TkxPageMode PageMode = pmNone;
  TkxPageLayout PageLayout = plNone;
  TkxBaseDlg* SetupDialog = nullptr;
  // With ShowSetupDialog, SaveToFile shows SetupDialog or the dialog that the
  // user-interface layer registers (legacy/ui, RegisterSettingsDialog), and raises
  // ESetupDialogUnavailable when there is neither.
  bool ShowSetupDialog = true;
  std::string WorkFileName;
  bool EMailAfterSave = false;
  TkxOperationProgressEvent OnOperationProgress;
  TkxProgressEvent OnIOProgress;
  TkxStatusMessageEvent OnStatusMessage;
  TkxWarningEvent OnWarning;
  TkxPasswordEvent OnPassword;
  TkxOnCalcVariablesEvent OnCalcVariables;
  TkxOnRenameFieldEvent OnRenameField;
  TkxNotifyEvent OnBeginRead;
  TkxNotifyEvent OnEndRead;

  // Per-document state (created by InitDocument, released by FreeDocument); the writer
  // and the form reader work on it directly.
  int32_t DocumentId = 0;
  std::unique_ptr<TkxPDFObjectStore> Objects;
  std::vector<TkxPDFIndirectObject*> Pages;  // the objects belong to the store
  std::vector<std::unique_ptr<TkxXRefItem>> XRefTable;
  std::vector<std::unique_ptr<TkxXRefStmItem>> XRefStreamTable;
  std::unique_ptr<TkxPDFTrailer> Trailer;
  std::unique_ptr<TkxPDFCatalog> Catalog;
  std::unique_ptr<TkxPDFInfo> DocumentInfo;
  std::unique_ptr<TkxPDFEncryptionSettings> Encryption;
  std::unique_ptr<TkxPDFEncryption> Encryptor;
  std::unique_ptr<TkxPDFDecrypt> Decryptor;
  std::unique_ptr<TkxCompression> Compression;
  std::unique_ptr<TkxASCIIEncode> ASCIIEncode;
  std::unique_ptr<TkxPDFOutline> Outlines;
  int32_t OutlineCount = 0;
  // Bare names with their destination objects, in reading order.
  std::unique_ptr<std::vector<std::pair<std::string, std::unique_ptr<TkxPDFObject>>>> NamedDestinations;
  std::unique_ptr<TkxPDFStreamReader> Reader;
  std::unique_ptr<TkxPDFStreamReader> ObjectStreamReader;
  int32_t StampStartStream = -1;
  int32_t StampEndStream = -1;
  int32_t WriterCounter = 0;
  int32_t WriterNextNumber = 3;
  bool IsLoaded = false;
  bool IsEncrypted = false;

  // Raise OnStatusMessage, OnWarning and OnIOProgress when assigned (reading and writing).
  void StatusMessage(const std::string& AText);
  void Warning(const std::string& AText);
  void Progress(int32_t APercentage);

private:
  bool LoadOpened(std::unique_ptr<rtl::TMemoryStream> AData);
  void ReadXRefSection(int64_t AOffset, bool AStream, int32_t ADepth);
  void ReadXRefTableAt(int64_t AOffset, int32_t ADepth);
  void ReadXRefStreamAt(int64_t AOffset, int32_t ADepth);
  void TakeTrailerValues(const TkxPDFDictObject& ADict);
  void ChainTo(int64_t AOffset, int32_t ADepth);
  void TakeFileID();
  bool ObjectNumberAccepted(int64_t ANumber) const;
  void PlaceXRefItem(int32_t ANumber, std::unique_ptr<TkxXRefItem> AItem);
  void PlaceXRefStmItem(int32_t ANumber, std::unique_ptr<TkxXRefStmItem> AItem);
  void LoadObjectStream(int32_t AStreamNumber);
  // The decoded data of an object stream and where its objects start; nil when the
  // stream cannot be read (or is being decoded already).
  std::unique_ptr<TkxObjectStreamContent> DecodeObjectStream(int32_t AStreamNumber);
  // An object that the cross-reference data places in an object stream, read from that
  // stream on demand and not stored (an indirect /Length met before the stream's
  // objects are loaded); nil when it cannot be read.
  std::unique_ptr<TkxPDFObject> ReadCompressedObject(int32_t AObjectNumber);
  // The integer a stream's length entry gives, through the store or an object stream.
  bool StreamLengthOf(const TkxPDFObject* AValue, int64_t& ALength);
  TkxPDFIndirectObject* FetchForMarking(const TkxPDFIndirectReference& ARef);
  TkxPDFIndirectObject* FindStored(const TkxPDFIndirectReference& ARef) const;
  TkxPDFIndirectObject* NodeObject(int32_t AObjectNumber, std::unique_ptr<TkxPDFIndirectObject>& AOwned);
  void WalkPageNode(int32_t AObjectNumber, const TkxPDFDictObject* AInherited, int32_t ADepth);
  void ReadNameTreeNodeAt(const TkxPDFDictObject* ADict, int32_t ADepth);
  void AddNamedDestination(std::string AName, std::unique_ptr<TkxPDFObject> ADestination);
  std::unique_ptr<TkxPDFObject> DestinationOfValue(TkxPDFObject* AValue, bool AFromReference);
  std::unique_ptr<TkxPDFOutline> ReadOneOutlineItem(int32_t AObjectNumber, TkxPDFOutline* AParent,
                                                    TkxPDFOutline* APrev, int32_t& AFirst, int32_t& ANext);
  std::unique_ptr<TkxPDFOutline> ReadOutlineLevel(int32_t AObjectNumber, TkxPDFOutline* AParent, TkxPDFOutline* APrev,
                                                  int32_t ADepth);
  void ReadDestsEntries(const TkxPDFDictObject& ADict);
  std::unique_ptr<TkxPDFObject> ResolveDeepAt(const TkxPDFObject* AObject, int32_t ADepth,
                                              std::unordered_set<int32_t>& APath);
  void ResolveItemDestination(TkxPDFDictObject& ADict, std::string_view AKey);
  void CheckUnsupportedEncryption(const TkxPDFDictObject& AEncrypt) const;
  // Counts the objects of a copy about to be made; too many raise EPDFFileCorruptedError.
  void ChargeCopy(const TkxPDFObject* AObject);

  std::string FFilename;
  TkxMeasurementUnit FMeasurementUnit = muPixels;
  std::unique_ptr<TkxEMailInfo> FEMailInfo;
  std::unique_ptr<TkxPDFObject> FFileIDValue;
  std::unique_ptr<rtl::TMemoryStream> FFileData;       // the file's bytes while loading
  std::unordered_set<int64_t> FXRefOffsetsRead;        // sections of the chain already read
  std::unordered_set<int32_t> FUnreadable;             // numbers that could not be read
  std::unordered_set<int32_t> FReading;                // objects being read right now
  // Object streams decoded for a length before their objects were loaded, kept for the
  // load; the streams being decoded right now.
  std::unordered_map<int32_t, std::unique_ptr<TkxObjectStreamContent>> FDecodedObjectStreams;
  std::unordered_set<int32_t> FObjectStreamsDecoding;
  std::unordered_set<int32_t> FPageNodesWalked;        // page-tree nodes already walked
  std::unordered_set<int32_t> FOutlineItemsRead;       // outline items already read
  std::unordered_set<int32_t> FNameTreeNodesRead;      // name-tree nodes already read
  std::unordered_map<std::string, size_t> FNamedDestinationIndex;
  int32_t FMaxObjectNumber = cMaxObjectNumber;
  int32_t FNestedReads = 0;
  int64_t FCopiedObjects = 0;
};

}  // namespace legacy
