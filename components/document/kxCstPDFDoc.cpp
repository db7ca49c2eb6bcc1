/*
 * Manages the life of the engine document behind the component and the state that hangs on it.
 * FEngineDoc owns the document, possibly together with other components, and FPDDoc is a plain
 * pointer into it, so the two change together. Information, preference and outline wrappers are
 * made around that pointer and must go before it is replaced. The source stream has to outlive the
 * engine document, which reads from it, and it also feeds the cached hash and digest.
 */
#include "components/document/kxCstPDFDoc.h"
#include "components/document/kxDocumentLock.h"

#include "components/document/kxEngineDocument.h"
#include "engine/document/PDDocument.h"
#include "engine/objects/kxMethods.h"
#include "engine/objects/kxStream.h"
#include "platform/crypto/Digest.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SafeFile.h"

namespace pdcomps {

namespace {

// The source is hashed in blocks of this size.
constexpr size_t kSourceDigestBlock = size_t{1} << 20;

pdcore::TkxPDPermissions ResetPermissions() {
  pdcore::TkxPDPermissions permissions;
  permissions.Level = pdcore::TkxEncryptionLevel::elRC4_128Bit;
  return permissions;
}

// The engine's page modes as the component names them.
TkxPageMode FromEnginePageMode(pdcore::TkxPDPageMode AMode) {
  switch (AMode) {
    case pdcore::pmUseBookmarks: return pmUseOutlines;
    case pdcore::pmUseThumbs: return pmUseThumbs;
    case pdcore::pmFullScreen: return pmFullScreen;
    case pdcore::pmAttachmentsVisible: return pmUseAttachments;
    case pdcore::pmOCVisible: return pmUseOC;
    // Two engine modes read as one here, so reading pmUseNone and writing it back leaves the
    // engine with its pmNone.
    case pdcore::pmNone:
    case pdcore::pmUseNone: return pmNone;
  }
  return pmNone;
}

pdcore::TkxPDPageMode ToEnginePageMode(TkxPageMode AMode) {
  switch (AMode) {
    case pmNone: return pdcore::pmNone;
    case pmUseOutlines: return pdcore::pmUseBookmarks;
    case pmUseThumbs: return pdcore::pmUseThumbs;
    case pmFullScreen: return pdcore::pmFullScreen;
    case pmUseAttachments: return pdcore::pmAttachmentsVisible;
    case pmUseOC: return pdcore::pmOCVisible;
  }
  return pdcore::pmNone;
}

}  // namespace

// ---- Construction and destruction

TkxCustomPDFDocument::TkxCustomPDFDocument(QObject* AOwner) : TkxPDFBaseComponent(AOwner) {
  FAbout = kxAboutText;
  FVersion = kxVersionText;
  FPermissions = ResetPermissions();
}

TkxCustomPDFDocument::~TkxCustomPDFDocument() {
  // The controls hear of the end while everything still exists.
  DoDocumentChanged(CM_PDFDOCUMENTDESTROYING);
  // Taken only after the controls were told, so their handlers do not run under this guard; the
  // teardown below does.
  const TkxDocumentGuard guard(DocumentLock());
  FLinkedControls.clear();
  ReleaseSourceLists();
  FPDFInfo.reset();
  FViewerPref.reset();
  ReleaseOutlines();
  // The engine document reads from the source stream: it goes first.
  FPDDoc = nullptr;
  FEngineDoc.reset();
  FStream.reset();
  FOutputStream.reset();
  WipeSecret(FPassword);
}

// ---- The engine document

void TkxCustomPDFDocument::FreshEngineDocument() {
  // The wrappers point at the document being replaced; a shared one is only let go.
  FPDFInfo.reset();
  FViewerPref.reset();
  ReleaseOutlines();
  FEngineDoc = std::make_shared<TkxEngineDocument>();
  FPDDoc = &FEngineDoc->Document;
  FSharedDocumentObj = false;
}

// The use count catches the lending side: AdoptSharedDocument sets FSharedDocumentObj only on the
// component that borrows, while the lender's flag stays false.
pdcore::TkxPDDocument& TkxCustomPDFDocument::OwnEngineDocument() {
  // A document that another component uses too is never reloaded under it.
  if (!FPDDoc || FSharedDocumentObj || FEngineDoc.use_count() > 1) FreshEngineDocument();
  return *FPDDoc;
}

pdcore::TkxPDDocument& TkxCustomPDFDocument::EngineDocument() {
  if (!FPDDoc) FreshEngineDocument();
  return *FPDDoc;
}

void TkxCustomPDFDocument::AdoptSharedDocument(TkxCustomPDFDocument& ASource) {
  // A source without an engine document leaves this component as it was, with no message sent.
  if (&ASource == this || !ASource.FPDDoc) return;
  FPDFInfo.reset();
  FViewerPref.reset();
  ReleaseOutlines();
  // The document first: it reads the stream that may go with the one replaced.
  FEngineDoc = ASource.FEngineDoc;
  FPDDoc = ASource.FPDDoc;
  FStream = ASource.FStream;
  FSharedDocumentObj = true;
  FLoadedFromFile = false;
  FFilename.clear();
  // Zero marks the hash as not worked out; GetDocumentHash computes it from the shared stream when
  // asked.
  FHash = 0;
  FSourceDigest.clear();
  FNeedsRedraw.clear();
  FIsLoaded = true;
  FFileSize = ASource.FFileSize;
  NoteLoadedEncryption();
  // Sent last, so that a control that queries the component from its handler finds the adopted
  // document and its encryption state in place.
  DoDocumentChanged(CM_PDFDOCUMENTCHANGED);
}

void TkxCustomPDFDocument::ReleaseOutlines() {
  FOutlines.reset();
  FStaleOutlines.clear();
}

uint64_t TkxCustomPDFDocument::OutlineEditCount() const { return FEngineDoc ? FEngineDoc->OutlineEdits : 0; }

uint64_t TkxCustomPDFDocument::NoteOutlineEdit() { return FEngineDoc ? ++FEngineDoc->OutlineEdits : 0; }

// The object behind this reference carries no data; only its lifetime matters. Holders keep a weak
// reference and test it before they touch a page object.
std::weak_ptr<const void> TkxCustomPDFDocument::PageObjectsAlive() const {
  return FEngineDoc ? std::weak_ptr<const void>(FEngineDoc->PageObjects) : std::weak_ptr<const void>();
}

void TkxCustomPDFDocument::RetirePageObjects() {
  // Replacing the token drops the strong reference held here, which expires the weak ones handed
  // out before; later callers get the new token.
  if (FEngineDoc) FEngineDoc->PageObjects = std::make_shared<const char>();
}

void TkxCustomPDFDocument::ReleaseSourceLists() {
  FInsertDocObjList.clear();
  FAppendPagesObjList.clear();
  FMergeObjectList.clear();
}

void TkxCustomPDFDocument::Reset() {
  const TkxDocumentGuard guard(DocumentLock());
  // Comes before FStream is released, because the old engine document may still read from it. A
  // component that never had an engine document stays without one.
  if (FPDDoc) FreshEngineDocument();
  FHash = 0;
  FSourceDigest.clear();
  FLoadedFromFile = false;
  FStream.reset();
  FOutputStream.reset();
  FIsLoaded = false;
  FIsEncrypted = false;
  FFileSize = 0;
  FTries = 0;
  WipeSecret(FPassword);
  FFormFieldCount = 0;
  FOutputFilename.clear();
  FFilename.clear();
  FWorkFilename.clear();
  FPermissions = ResetPermissions();
  FLoadedEncryption.reset();
  FNeedsRedraw.clear();
  FPDFInfo.reset();
  FViewerPref.reset();
  ReleaseOutlines();
  ReleaseSourceLists();
}

// ---- Properties

void TkxCustomPDFDocument::SetFileName(const std::u16string& AValue) {
  if (AValue.empty()) {
    FFilename.clear();
    return;
  }
  // The result is dropped, so a caller that must know whether a password was missing calls
  // LoadFromFile itself.
  LoadFromFile(AValue, std::u16string());
}

bool TkxCustomPDFDocument::GetIsOwner() const { return FPDDoc && FIsLoaded && FPDDoc->GetIsOwner(); }

bool TkxCustomPDFDocument::CanChangeEncryption() const {
  return !FPDDoc || !FPDDoc->GetIsEncrypted() || FPDDoc->GetIsOwner();
}

TkxPDFInfo* TkxCustomPDFDocument::GetDocInfo() {
  if (!FPDDoc) return nullptr;
  // Made on first use around the current engine document. Replacing that document frees the
  // wrapper, so callers should fetch it again rather than keep the pointer.
  if (!FPDFInfo) FPDFInfo = std::make_unique<TkxPDFInfo>(FPDDoc);
  return FPDFInfo.get();
}

TkxPDFViewerPreferences* TkxCustomPDFDocument::GetViewerPreferences() {
  if (!FPDDoc) return nullptr;
  if (!FViewerPref) FViewerPref = std::make_unique<TkxPDFViewerPreferences>(FPDDoc);
  return FViewerPref.get();
}

TkxPDFVersion TkxCustomPDFDocument::GetPDFVersion() const {
  if (!FPDDoc) return pvPDF10;
  const int version = static_cast<int>(FPDDoc->GetVersion());
  // The engine's number is taken over unchanged, which needs both enums to count alike; a value
  // outside the component's range reads as pvPDF10.
  return version >= pvPDF10 && version <= pvPDF17 ? static_cast<TkxPDFVersion>(version) : pvPDF10;
}

void TkxCustomPDFDocument::SetPDFVersion(TkxPDFVersion AValue) {
  if (FPDDoc) FPDDoc->SetVersion(static_cast<pdcore::TkxPDVersion>(AValue));
}

TkxPageMode TkxCustomPDFDocument::GetPageMode() const {
  return FPDDoc ? FromEnginePageMode(FPDDoc->GetPageMode()) : pmNone;
}

void TkxCustomPDFDocument::SetPageMode(TkxPageMode AValue) {
  if (FPDDoc) FPDDoc->SetPageMode(ToEnginePageMode(AValue));
}

TkxPageLayout TkxCustomPDFDocument::GetPageLayout() const {
  if (!FPDDoc) return plNone;
  const int layout = static_cast<int>(FPDDoc->GetLayoutMode());
  return layout >= plNone && layout <= plTwoPageRight ? static_cast<TkxPageLayout>(layout) : plNone;
}

void TkxCustomPDFDocument::SetPageLayout(TkxPageLayout AValue) {
  if (FPDDoc) FPDDoc->SetLayoutMode(static_cast<pdcore::TkxPDLayoutMode>(AValue));
}

std::u16string TkxCustomPDFDocument::GetCMapPath() const { return FPDDoc ? FPDDoc->GetCMapPath() : std::u16string(); }

// A loaded document keeps its engine document (which may be shared).
void TkxCustomPDFDocument::SetCMapPath(const std::u16string& AValue) { EngineDocument().SetCMapPath(AValue); }

std::u16string TkxCustomPDFDocument::GetXMLMetaData() {
  // Also serves as the check that FPDDoc is set before the next statement uses it.
  if (!GetDocInfo()) return {};
  // XMP packets are UTF-8.
  return rtl::Utf8ToWide(FPDDoc->GetXMPMetadata());
}

void TkxCustomPDFDocument::Status(const std::string& AText) {
  if (OnStatusMessage) OnStatusMessage(this, rtl::Utf8ToWide(AText));
}

void TkxCustomPDFDocument::Progress(TkxOperation AOperation, int32_t ACurrent, int32_t ATotal) {
  if (OnOperationProgress) OnOperationProgress(this, AOperation, ACurrent, ATotal);
}

// ---- Linked controls

void TkxCustomPDFDocument::RegisterLinkedControl(IkxLinkedControl* AControl) { FLinkedControls.push_back(AControl); }

void TkxCustomPDFDocument::UnRegisterLinkedControl(IkxLinkedControl* AControl) {
  for (auto it = FLinkedControls.begin(); it != FLinkedControls.end(); ++it) {
    // Removes one entry per call, so a control registered twice has to unregister twice.
    if (*it == AControl) {
      FLinkedControls.erase(it);
      return;
    }
  }
  throw rtl::EListError(rtl::FormatMessage(rtl::consts::SListIndexError, {"-1"}));
}

void TkxCustomPDFDocument::DoDocumentChanged(uint32_t AMsg) {
  // A control may unregister itself while it handles the message: the index is checked
  // against the list as it is now.
  for (size_t i = FLinkedControls.size(); i-- > 0;) {
    // With controls A, B and C the walk starts at C. If C removes itself, index 1 is still B, so
    // nobody is skipped; if a handler empties the list, the remaining indexes fail this test.
    if (i >= FLinkedControls.size() || !FLinkedControls[i]) continue;
    TCMPDFDocumentChanged message;
    message.Msg = AMsg;
    message.Document = this;
    FLinkedControls[i]->PDFDocumentMessage(message);
  }
}

// ---- The document hash

uint32_t TkxCustomPDFDocument::GetDocumentHash() {
  // A source whose hash really is 0 is simply hashed again on each call.
  if (FIsLoaded && FHash == 0 && FStream) {
    const int64_t position = FStream->GetPosition();
    {
      // The inner block ends the wrapper's life before the position is put back, so nothing it
      // does to the stream can follow the restore.
      pdcore::TkxFileStream bytes(FStream.get(), 0, 0, false);
      FHash = pdcore::GetHash(&bytes, kxDocumentHashSeed);
    }
    FStream->SetPosition(position);
  }
  return FHash;
}

const std::string& TkxCustomPDFDocument::GetSourceDigest() {
  // An empty digest means not worked out yet. The result refers to the member, so its text changes
  // once the component is reset or adopts another document.
  if (!FIsLoaded || !FSourceDigest.empty() || !FStream) return FSourceDigest;
  // The source is read from its start and left where the engine had it.
  struct TKeepPosition {
    rtl::TStream& Stream;
    const int64_t Position = Stream.GetPosition();
    // Done in a destructor so that the engine finds its position again even when a read throws.
    ~TKeepPosition() { Stream.SetPosition(Position); }
  } keep{*FStream};
  crypto::TDigest digest(crypto::THashAlgorithm::haSHA256);
  std::vector<uint8_t> block(kSourceDigestBlock);
  FStream->SetPosition(0);
  // Short reads are fine, as only the bytes received are hashed: a source of 2.5 MiB can come as
  // two full blocks and a half one, then a read of 0 ends the loop.
  for (int64_t n; (n = FStream->Read(block.data(), static_cast<int64_t>(block.size()))) > 0;)
    digest.Update(block.data(), static_cast<size_t>(n));
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string hex;
  for (const uint8_t byte : digest.Final()) {
    // High half first, so byte 0x3A becomes "3a" and the 32 bytes of SHA-256 become 64 digits.
    hex += kHexDigits[byte >> 4];
    hex += kHexDigits[byte & 0x0F];
  }
  // Stored only when the whole source was read; after a failed read the member is still empty and
  // the next call starts over.
  FSourceDigest = std::move(hex);
  return FSourceDigest;
}

}  // namespace pdcomps
