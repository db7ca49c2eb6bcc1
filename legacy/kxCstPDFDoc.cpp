/*
 * Holds the life cycle of a PDF document: creating and resetting its parts, loading, password
 * handling, and reading page objects and form font settings. Both load methods copy the source
 * into memory and pass it to LoadOpened, which opens it, obtains a working password if it is
 * encrypted, and only then builds the document. FreeDocument and InitDocument work as a pair
 * through Reset, which also serves as the way back from a failed or declined load. Objects are
 * looked up in the shared store by document id, number and generation.
 */
#include "legacy/kxCstPDFDoc.h"

#include <filesystem>

#include "legacy/kxPDFResStrs.h"
#include "legacy/kxPDFUtils.h"
#include "legacy/kxUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SyncObjs.h"

namespace legacy {

namespace {

// The process-wide document counter; the first document gets 101.
rtl::TCriticalSection& CounterLock() {
  // A local static is built on first use, and the language makes that thread-safe, so a document
  // created during static initialisation finds the lock ready.
  static rtl::TCriticalSection LLock;
  return LLock;
}
int32_t GDocumentCounter = 100;

int32_t NextDocumentId() {
  rtl::TCriticalSectionGuard LGuard(CounterLock());
  return ++GDocumentCounter;
}

}  // namespace

// ---------------------------------------------------------------- small records

std::unique_ptr<TkxFontInfo> TkxFontInfo::Clone() const {
  // FontReference is cloned and the font is assigned into the clone's own Font object, so the two
  // records can be freed independently. An absent reference stays null.
  auto LResult = std::make_unique<TkxFontInfo>();
  LResult->ResourceName = ResourceName;
  if (FontReference) LResult->FontReference = CloneAs(*FontReference);
  *LResult->Font = *Font;
  LResult->Size = Size;
  LResult->ColorText = ColorText;
  return LResult;
}

TkxPDFOutline::TkxPDFOutline(TkxCustomPDFDocument* ADocument, std::vector<TkxPDFIndirectObject*>* APagesList,
                             int32_t ADocumentId, int32_t AObjectNumber, uint16_t AGeneration,
                             std::unique_ptr<TkxPDFObject> AValue)
    : TkxPDFIndirectObject(ADocumentId, AObjectNumber, AGeneration, std::move(AValue)),
      Document(ADocument),
      PagesList(APagesList) {}

// Each pass takes Next out of a sibling before that sibling is deleted, so its own destructor
// finds nothing to follow and returns at once.
TkxPDFOutline::~TkxPDFOutline() {
  // Siblings are freed in a loop: a long outline level must not nest destructors.
  std::unique_ptr<TkxPDFOutline> LNext = std::move(Next);
  while (LNext) LNext = std::move(LNext->Next);
}

// ---------------------------------------------------------------- document information

void TkxPDFInfo::SetInfoDictionary(std::unique_ptr<TkxPDFDictObject> ADict) {
  // Null becomes an empty dictionary because IsEmpty, GetText and SetText use FDict without
  // checking it.
  FDict = ADict ? std::move(ADict) : std::make_unique<TkxPDFDictObject>();
}

bool TkxPDFInfo::IsEmpty() const {
  return FDict->Count() == 0 && FTitle.empty() && FAuthor.empty() && FSubject.empty() && FKeywords.empty() &&
         FCreator.empty() && FProducer.empty() && FCreationDate.empty() && FModDate.empty();
}

// A cached value wins over the dictionary. An entry that is absent or not a string reads as empty,
// and a string without a byte-order mark is converted as ANSI text.
rtl::WideString TkxPDFInfo::GetText(const rtl::WideString& ACached, std::string_view AKey) const {
  if (!ACached.empty()) return ACached;
  const auto* LString = AsKind<TkxPDFStringObject>(FDict->GetValue(AKey));
  if (LString == nullptr) return {};
  if (!LString->Text.empty() && LString->Text[0] == '<') return rtl::AnsiToWide(HexTextToBytes(LString->Text));
  // Text still carries its opening delimiter at index 0, so the mark is looked for at 1 and 2.
  // Content begins with the mark itself, which is why the loop below starts at 2.
  if (LString->Text.size() >= 3 && static_cast<uint8_t>(LString->Text[1]) == 0xFE &&
      static_cast<uint8_t>(LString->Text[2]) == 0xFF) {
    // UTF-16BE after the byte-order mark.
    const std::string LContent = LString->Content();
    rtl::WideString LResult;
    // Each pair of bytes gives one UTF-16 unit, high byte first: 0x00 0x41 is "A". A single byte
    // left over at the end is dropped.
    for (size_t i = 2; i + 1 < LContent.size(); i += 2)
      LResult += static_cast<char16_t>((static_cast<uint8_t>(LContent[i]) << 8) | static_cast<uint8_t>(LContent[i + 1]));
    return LResult;
  }
  return rtl::AnsiToWide(LString->Content());
}

std::string TkxPDFInfo::GetDate(const std::string& ACached, std::string_view AKey) const {
  if (!ACached.empty()) return ACached;
  const auto* LString = AsKind<TkxPDFStringObject>(FDict->GetValue(AKey));
  if (LString == nullptr) return {};
  if (!LString->Text.empty() && LString->Text[0] == '<') return HexTextToBytes(LString->Text);
  return LString->Content();
}

// Fills the cache and the dictionary together, so the getters and the writer see the same value.
// "A" becomes the bytes FE FF 00 41 between parentheses. An empty value leaves an entry with only
// the mark, which GetText reads back as empty.
void TkxPDFInfo::SetText(rtl::WideString& ACached, std::string_view AKey, const rtl::WideString& AValue) {
  ACached = AValue;
  // The string's value: the byte-order mark and UTF-16BE. The writer escapes it, and
  // encrypts it when it saves encrypted, like every other string.
  std::string LBytes = "\xFE\xFF";
  for (char16_t c : AValue) {
    LBytes += static_cast<char>(c >> 8);
    LBytes += static_cast<char>(c & 0xFF);
  }
  FDict->SetValue(AKey, std::make_unique<TkxPDFStringObject>("(" + LBytes + ")"));
}

void TkxPDFInfo::SetCreationDate(const std::string& AValue) {
  // SetText wants a wide cache to fill, so the local serves as both cache and value; assigning a
  // string to itself does no harm. The date is cached in its narrow form afterwards.
  rtl::WideString LWide = rtl::AnsiToWide(AValue);
  SetText(LWide, "/CreationDate", LWide);
  FCreationDate = AValue;
}

void TkxPDFInfo::SetModDate(const std::string& AValue) {
  rtl::WideString LWide = rtl::AnsiToWide(AValue);
  SetText(LWide, "/ModDate", LWide);
  FModDate = AValue;
}

// ---------------------------------------------------------------- component life

TkxCustomPDFDocument::TkxCustomPDFDocument() : FEMailInfo(std::make_unique<TkxEMailInfo>()) {
  // A constructor cannot reach an override in a derived class, and the qualified name makes that
  // plain. A derived class has to set up its own state itself.
  TkxCustomPDFDocument::InitDocument();
}

TkxCustomPDFDocument::~TkxCustomPDFDocument() {
  FEMailInfo.reset();
  TkxCustomPDFDocument::FreeDocument();
}

// Returns the last id handed out, or 100 before the first document, under the same lock as the
// increment.
int32_t TkxCustomPDFDocument::CurrentDocumentCounter() {
  rtl::TCriticalSectionGuard LGuard(CounterLock());
  return GDocumentCounter;
}

void TkxCustomPDFDocument::Reset() {
  FreeDocument();
  InitDocument();
}

void TkxCustomPDFDocument::InitDocument() {
  // Every initialisation takes a new id, also on Reset. The id is part of the store key, so
  // references kept from the previous content do not match objects loaded later.
  DocumentId = NextDocumentId();
  Objects = std::make_unique<TkxPDFObjectStore>();
  Pages.clear();
  XRefTable.clear();
  XRefStreamTable.clear();
  Trailer = std::make_unique<TkxPDFTrailer>();
  Catalog = std::make_unique<TkxPDFCatalog>();
  DocumentInfo = std::make_unique<TkxPDFInfo>(this);
  Encryption = std::make_unique<TkxPDFEncryptionSettings>();
  Encryption->SetEnabled(false);
  Encryption->SetLevel(el40bit);
  Compression = std::make_unique<TkxCompression>();
  ASCIIEncode = std::make_unique<TkxASCIIEncode>();
  OutlineCount = 0;
  StampStartStream = -1;
  StampEndStream = -1;
  WriterCounter = 0;
  WriterNextNumber = 3;
  IsLoaded = false;
  WorkFileName.clear();
  PDFVersion = pvPDF14;
  FFileIDValue.reset();
  FXRefOffsetsRead.clear();
  FUnreadable.clear();
  FReading.clear();
  FDecodedObjectStreams.clear();
  FObjectStreamsDecoding.clear();
  FPageNodesWalked.clear();
  FOutlineItemsRead.clear();
  FNamedDestinationIndex.clear();
  FNestedReads = 0;
  FCopiedObjects = 0;
}

void TkxCustomPDFDocument::FreeDocument() {
  // Outline items and destinations hold copies, not store objects, so each object is
  // freed exactly once whatever the order.
  Objects.reset();
  Outlines.reset();
  NamedDestinations.reset();
  FNamedDestinationIndex.clear();
  // The list holds plain pointers, so clearing it frees no objects.
  Pages.clear();
  Trailer.reset();
  Catalog.reset();
  DocumentInfo.reset();
  Encryption.reset();
  Encryptor.reset();
  Decryptor.reset();
  Compression.reset();
  ASCIIEncode.reset();
  XRefTable.clear();
  XRefStreamTable.clear();
  FDecodedObjectStreams.clear();
  ObjectStreamReader.reset();
  Reader.reset();
  // The file data goes after the readers because the document was opened on a plain pointer to it.
  FFileData.reset();
}

void TkxCustomPDFDocument::StatusMessage(const std::string& AText) {
  // Without a handler the message is dropped; the same holds for warnings and progress.
  if (OnStatusMessage) OnStatusMessage(this, AText);
}
void TkxCustomPDFDocument::Warning(const std::string& AText) {
  if (OnWarning) OnWarning(this, AText);
}
void TkxCustomPDFDocument::Progress(int32_t APercentage) {
  if (OnIOProgress) OnIOProgress(this, APercentage);
}

// ---------------------------------------------------------------- loading

bool TkxCustomPDFDocument::LoadFromFile(const std::string& AFileName) {
  // The old document is dropped before the new name is checked, so a missing file leaves an empty
  // document behind, not the previous one.
  if (IsLoaded) Reset();
  // "report" is opened as "report.pdf", while "report.v2" already has an extension and is taken as
  // it stands.
  const std::string LWorkName =
      std::filesystem::path(AFileName).has_extension() ? AFileName : AFileName + ".pdf";
  if (!rtl::FileExists(LWorkName))
    throw EFileNotFound(rtl::FormatMessage(std::string("%s ") + resstrs::SFileNotFound, {LWorkName}));
  // A name set earlier is kept, which lets SetFilename store the name as given and then load.
  if (FFilename.empty()) FFilename = LWorkName;
  // Read whole: the reader searches the data backwards and forwards, and nothing is read
  // from the file after loading.
  auto LData = std::make_unique<rtl::TMemoryStream>();
  {
    rtl::TFileStream LFile(LWorkName, rtl::fmOpenRead | rtl::fmShareDenyNone);
    LData->LoadFromStream(LFile);
  }
  const bool LResult = LoadOpened(std::move(LData));
  // Set only after loading, because LoadOpened may run Reset, and InitDocument clears
  // WorkFileName.
  WorkFileName = LWorkName;
  return LResult;
}

bool TkxCustomPDFDocument::LoadFromStream(rtl::TStream& AStream) {
  if (IsLoaded) Reset();
  auto LData = std::make_unique<rtl::TMemoryStream>();
  // The whole stream is loaded whatever position the caller left it at, so it must be able to
  // seek.
  AStream.SetPosition(0);
  LData->LoadFromStream(AStream);
  return LoadOpened(std::move(LData));
}

// Returns whether a document is loaded. A declined or wrong password ends in an empty document and
// false, while damaged or unsupported data ends in an exception, also with an empty document.
bool TkxCustomPDFDocument::LoadOpened(std::unique_ptr<rtl::TMemoryStream> AData) {
  FFileData = std::move(AData);
  try {
    OpenDocument(FFileData.get());
    if (!IsEncrypted) {
      BuildDocument();
    } else if (OnPassword) {
      bool LContinue = true;
      std::string LPassword;
      // There is no limit on the number of tries: the loop ends when a password fits, the handler
      // clears LContinue or something throws. The handler gets 0 on the first call and finds its
      // previous password still in LPassword.
      for (int32_t LTries = 0;; ++LTries) {
        OnPassword(this, LPassword, LContinue, LTries);
        if (!LContinue) {
          Reset();
          break;
        }
        if (TryPassword(LPassword)) break;
      }
    } else if (!TryPassword(std::string())) {
      // With no handler just the empty password is tried, which opens files that restrict
      // permissions but need no password for reading.
      Reset();
    }
  } catch (...) {
    // A document that failed half-way is not left looking loaded.
    const bool LEncrypted = IsEncrypted;
    Reset();
    // Whatever the reset does, the flag found before the failure stands, so a caller catching the
    // exception can tell that the file was encrypted.
    IsEncrypted = LEncrypted;
    throw;
  }
  // The reader goes before the data it reads. From here on the document lives on its built objects
  // alone.
  Reader.reset();
  FFileData.reset();
  FDecodedObjectStreams.clear();
  return IsLoaded;
}

bool TkxCustomPDFDocument::TryPassword(const std::string& APassword) {
  if (IsEncrypted) {
    // A rejected password returns before anything is built, so the caller can try again on the
    // same opened data.
    if (!SetupDecryption(APassword)) return false;
    // Object streams are encrypted as a whole, so they can be decoded only once the key is set,
    // and this must happen before BuildDocument needs the objects inside them.
    if (!XRefStreamTable.empty()) LoadObjectStreams();
  }
  BuildDocument();
  return true;
}

void TkxCustomPDFDocument::CheckUnsupportedEncryption(const TkxPDFDictObject& AEncrypt) const {
  const auto* LFilter = AsKind<TkxPDFNameObject>(AEncrypt.GetValue("/Filter"));
  const auto* LV = AsKind<TkxPDFIntegerObject>(AEncrypt.GetValue("/V"));
  const auto* LR = AsKind<TkxPDFIntegerObject>(AEncrypt.GetValue("/R"));
  // An entry that is absent or of another kind passes; a present one must name the standard
  // handler with /V 1 or 2 and /R 2 or 3. A file with /V 4 and /R 4 is refused with "/Standard /V
  // 4 /R 4" in the message.
  const bool LStandard = LFilter == nullptr || LFilter->Text == "/Standard";
  const bool LVersionOk = LV == nullptr || LV->Value == 1 || LV->Value == 2;
  const bool LRevisionOk = LR == nullptr || LR->Value == 2 || LR->Value == 3;
  if (LStandard && LVersionOk && LRevisionOk) return;
  std::string LWhat = LFilter ? LFilter->Text : std::string("/Standard");
  if (LV) LWhat += " /V " + std::to_string(LV->Value);
  if (LR) LWhat += " /R " + std::to_string(LR->Value);
  throw EUnsupportedEncryption(rtl::FormatMessage(resstrs::SUnsupportedEncryption, {LWhat}));
}

bool TkxCustomPDFDocument::SetupDecryption(const std::string& APassword) {
  const auto* LEncrypt = AsKind<TkxPDFDictObject>(Trailer->Encrypt.get());
  if (LEncrypt == nullptr) throw EInvalidCast();
  // Checked before any key work, so an unsupported scheme raises an exception. Returning false
  // instead would look like a wrong password and make LoadOpened ask again.
  CheckUnsupportedEncryption(*LEncrypt);
  Decryptor = std::make_unique<TkxPDFDecrypt>();
  // The standard handler mixes the first /ID string into the key, so it is handed over before
  // authentication. A file without one still goes on.
  if (const auto* LID = AsKind<TkxPDFArrayObject>(Trailer->ID.get()))
    if (const auto* LFirst = AsKind<TkxPDFStringObject>(LID->GetItem(0))) Decryptor->SetFileID(LFirst->Text);
  const auto* LO = AsKind<TkxPDFStringObject>(LEncrypt->GetValue("/O"));
  Decryptor->SetOwnerKey(LO ? LO->Text : std::string());
  const auto* LU = AsKind<TkxPDFStringObject>(LEncrypt->GetValue("/U"));
  Decryptor->SetUserKey(LU ? LU->Text : std::string());
  // Both integer kinds are accepted because flags written unsigned, such as 4294967292 for -4, do
  // not fit a signed 32-bit value. Without /P the key cannot be worked out, hence the exception.
  int64_t LP = 0;
  const TkxPDFObject* LPObj = LEncrypt->GetValue("/P");
  if (const auto* LInt = AsKind<TkxPDFIntegerObject>(LPObj))
    LP = LInt->Value;
  else if (const auto* LInt64 = AsKind<TkxPDFInt64Object>(LPObj))
    LP = LInt64->Value;
  else
    throw EInvalidPermission(resstrs::SInvalidPermission);
  Decryptor->SetPermissionFlags(LP);
  // The key length is /Length (40 when absent; version 1 has 40 bits whatever it says),
  // worked with the algorithm of /R (without one: revision 2 for 40 bits, else 3).
  const auto* LLength = AsKind<TkxPDFIntegerObject>(LEncrypt->GetValue("/Length"));
  const auto* LV = AsKind<TkxPDFIntegerObject>(LEncrypt->GetValue("/V"));
  const auto* LR = AsKind<TkxPDFIntegerObject>(LEncrypt->GetValue("/R"));
  // With /Length 128 and no /R, /V 1 gives 40 bits and revision 2, while /V 2 gives 128 bits and
  // revision 3. The null test on LLength comes before its value is used.
  const int32_t LKeyBits = (LV != nullptr && LV->Value == 1) || LLength == nullptr ? 40 : LLength->Value;
  Decryptor->SetRevision(LR ? LR->Value : (LKeyBits == 40 ? 2 : 3), LKeyBits);
  // The reader holds a plain pointer, and each try replaces the decryptor, so it has to be set
  // anew every time.
  if (Reader) Reader->Decryptor = Decryptor.get();
  Encryption->SetEnabled(true);
  Encryption->SetLevel(Decryptor->GetLevel() == 0 ? el40bit : el128bit);
  TkxUserPermissions LPerms;
  // Each permission is one bit of /P. The value -60 ends in the bits 1100 0100, so of these four
  // only printing is allowed.
  if (LP & 4) LPerms.Include(AllowPrint);
  if (LP & 8) LPerms.Include(AllowModify);
  if (LP & 16) LPerms.Include(AllowCopy);
  if (LP & 32) LPerms.Include(AllowAnnotation);
  // The higher bits have a meaning only from revision 3 on; under revision 2 they are ignored.
  // With -60 all four are set.
  if (Decryptor->GetRevision() >= 3) {
    if (LP & 0x100) LPerms.Include(AllowFormFill);
    if (LP & 0x200) LPerms.Include(AllowAccessibility);
    if (LP & 0x400) LPerms.Include(AllowDocAssembly);
    if (LP & 0x800) LPerms.Include(AllowHighResPrint);
  }
  Encryption->SetUserPermissions(LPerms);
  // Only a result of 1 counts as accepted. After a rejection the settings above stay filled in,
  // and the next try overwrites them.
  return Decryptor->Authenticate(*Encryption, APassword) == 1;
}

// ---------------------------------------------------------------- object access

std::unique_ptr<TkxObjectList> TkxCustomPDFDocument::GetPageObjects(int32_t APageNo) {
  // Page numbers start at 1, so page 1 is Pages[0].
  if (APageNo < 1 || APageNo > GetPageCount())
    throw EInvalidPageError(rtl::FormatMessage(resstrs::SInvalidPageNumber, {std::to_string(APageNo)}));
  auto LList = std::make_unique<TkxObjectList>();
  const TkxPDFIndirectObject* LPage = Pages[static_cast<size_t>(APageNo - 1)];
  // The object the store holds under the page's key is preferred; the pointer from the page list
  // serves when the store has none.
  const TkxPDFIndirectObject* LStored = Objects->Find(LPage);
  if (LStored == nullptr) LStored = LPage;
  auto LClone = CloneAs(*LStored);
  // Taken before the clone moves into the list. Moving a unique_ptr leaves the object where it is,
  // so the pointer stays valid as long as the list lives.
  const TkxPDFObject* LValue = LClone->Value.get();
  LList->Add(ComposeStoreKey(LStored->DocumentId, LStored->ObjectNumber, LStored->Generation), std::move(LClone));
  // The page is already in the list at this point, so references leading back to it, such as /P of
  // an annotation, are recognised and not copied again.
  CollectObjects(*LList, LValue);
  return LList;
}

void TkxCustomPDFDocument::CollectObjects(TkxObjectList& AList, const TkxPDFObject* AObject) {
  // An explicit stack replaces recursion, so deeply nested files cannot exhaust the call stack.
  // Children are pushed last to first: for an array of references to 5 and 6, object 5 and all it
  // leads to are handled before 6.
  std::vector<const TkxPDFObject*> LWork;
  if (AObject != nullptr) LWork.push_back(AObject);
  while (!LWork.empty()) {
    const TkxPDFObject* LObject = LWork.back();
    LWork.pop_back();
    if (LObject == nullptr) continue;
    switch (LObject->Kind()) {
      case okArray: {
        const auto* LArray = static_cast<const TkxPDFArrayObject*>(LObject);
        for (int32_t i = LArray->Count() - 1; i >= 0; --i) LWork.push_back(LArray->GetItem(i));
        break;
      }
      case okDictionary: {
        const auto* LDict = static_cast<const TkxPDFDictObject*>(LObject);
        for (int32_t i = LDict->Count() - 1; i >= 0; --i) LWork.push_back(LDict->ValueAt(i));
        break;
      }
      case okStream:
        // References can occur in a stream's dictionary only, so its data is not searched.
        LWork.push_back(static_cast<const TkxPDFStreamObject*>(LObject)->Dict.get());
        break;
      case okIndirectReference: {
        const auto& LRef = *static_cast<const TkxPDFIndirectReference*>(LObject);
        const int64_t LKey = ComposeStoreKey(LRef.DocumentId, LRef.ObjectNumber, LRef.Generation);
        // A key already listed ends the path. This stops cycles such as a child and its parent
        // pointing at each other, and lets a font used in several places be copied once.
        if (AList.IndexOf(LKey) >= 0) break;
        const TkxPDFIndirectObject* LTarget = Objects->Find(&LRef);
        // A reference to an object the store does not have is left out without an error.
        if (LTarget == nullptr) break;
        // The page tree node reached through /Parent is copied, since its type is /Pages, but the
        // walk stops at the pages in its /Kids. Otherwise one page would bring in the whole
        // document.
        if (const auto* LDict = AsKind<TkxPDFDictObject>(LTarget->Value.get())) {
          const auto* LType = AsKind<TkxPDFNameObject>(LDict->GetValue("/Type"));
          if (LType != nullptr && LType->Text == "/Page") break;  // another page is never followed
        }
        auto LClone = CloneAs(*LTarget);
        const TkxPDFObject* LValue = LClone->Value.get();
        AList.Add(LKey, std::move(LClone));
        LWork.push_back(LValue);
        break;
      }
      default:
        break;
    }
  }
}

bool TkxCustomPDFDocument::CheckFieldIndex(int32_t AIndex) const {
  // The result is true or an exception, never false.
  if (AIndex >= 0 && AIndex < GetFormFieldCount()) return true;
  throw EFieldNotFound(rtl::FormatMessage(resstrs::SFieldIndexDoesNotExist, {std::to_string(AIndex)}));
}

// ---------------------------------------------------------------- settings

void TkxCustomPDFDocument::CompressDocument(uint8_t ACompressionType, uint8_t ACompressionLevel) {
  Compression->Enabled = true;
  Compression->Filter = ACompressionType;
  Compression->Level = ACompressionLevel;
}

// A document without a decryptor has no password restrictions, so its user counts as the owner.
bool TkxCustomPDFDocument::GetIsOwner() const { return Decryptor ? Decryptor->GetOpenedAsOwner() : true; }

void TkxCustomPDFDocument::SetFilename(const std::string& AValue) {
  // An empty name clears just the name and leaves the loaded content alone.
  if (AValue.empty()) {
    FFilename.clear();
    return;
  }
  // Stored before loading, because LoadFromFile fills the name only when it is empty. For "report"
  // the name stays "report", while WorkFileName becomes "report.pdf".
  FFilename = AValue;
  LoadFromFile(AValue);
}

// ---------------------------------------------------------------- fonts of appearance strings

namespace {

bool IsWordSeparator(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// The word ending just before AEnd (0-based, exclusive): skips separators backwards, then
// takes the word; AStart receives its first index.
std::string WordBefore(const std::string& AText, size_t AEnd, size_t& AStart) {
  // In "0 0 1 rg" with AEnd at 6, the blank at 5 is skipped and the word is "1" with AStart 4.
  // Passing AStart as the next AEnd steps back word by word. At the start of the text the word is
  // empty and AStart is 0.
  size_t i = AEnd;
  while (i > 0 && IsWordSeparator(AText[i - 1])) --i;
  const size_t LEnd = i;
  while (i > 0 && !IsWordSeparator(AText[i - 1])) --i;
  AStart = i;
  return AText.substr(i, LEnd - i);
}

}  // namespace

std::unique_ptr<TkxFontInfo> TkxCustomPDFDocument::GetFontInfoFromDA(const std::string& ADA,
                                                                     const TkxPDFDictObject* AFonts) {
  // Null is returned only here. Later exits return the record with what was found up to then, for
  // instance a colour without a font.
  if (ADA.empty() || AFonts == nullptr) return nullptr;
  auto LInfo = std::make_unique<TkxFontInfo>();
  if (const size_t LRg = ADA.find("rg"); LRg != std::string::npos) {
    // Three words in front of "rg", each separator met becoming a blank.
    std::string LText;
    size_t LEnd = LRg;
    for (int k = 0; k < 3; ++k) {
      size_t LStart = 0;
      const bool LSeparated = LEnd > 0 && IsWordSeparator(ADA[LEnd - 1]);
      const std::string LWord = WordBefore(ADA, LEnd, LStart);
      // Words are put in front, as the scan runs backwards: for "/Helv 12 Tf 0 0 1 rg" the text
      // grows from "1" to "0 1" to "0 0 1".
      LText = LWord + (LSeparated && !LText.empty() ? " " : "") + LText;
      LEnd = LStart;
      if (LStart == 0) break;
    }
    // Here a blank still precedes the first operand, giving " 0 0 1 rg". When the colour opens the
    // string, no blank is added.
    if (LEnd > 0 && IsWordSeparator(ADA[LEnd - 1])) LText = " " + LText;
    LInfo->ColorText = LText + " rg";
  } else if (const size_t LG = ADA.find(" g"); LG != std::string::npos) {
    // Grey takes a single operand, so "0.5 g" is kept as it is. This branch is reached only if
    // "rg" does not occur.
    size_t LStart = 0;
    LInfo->ColorText = WordBefore(ADA, LG, LStart) + " g";
  }
  const size_t LTf = ADA.find("Tf");
  if (LTf == std::string::npos) return LInfo;
  size_t LSizeStart = 0, LNameStart = 0;
  // The operands stand before the operator, so the size comes first going backwards, then the
  // name: "/Helv 12 Tf" gives "12" and "/Helv". The name keeps its slash, as the dictionary keys
  // have one too.
  const std::string LSizeWord = WordBefore(ADA, LTf, LSizeStart);
  const std::string LName = WordBefore(ADA, LSizeStart, LNameStart);
  const TkxPDFObject* LFontValue = AFonts->GetValue(LName);
  // A font not listed in AFonts leaves the name, reference and size at their defaults; a colour
  // already found is still returned.
  if (LName.empty() || AFonts->IndexOf(LName) < 0) return LInfo;
  LInfo->ResourceName = LName;
  // A font dictionary written directly into AFonts has no reference, and FontReference then stays
  // null.
  if (const auto* LRef = AsKind<TkxPDFIndirectReference>(LFontValue)) LInfo->FontReference = CloneAs(*LRef);
  double LSize = 0;
  // An unreadable size leaves the default. The exact value stays in Size, while the font object
  // takes it rounded to a whole number.
  if (TryStrToFloatDot(LSizeWord, LSize)) LInfo->Size = LSize;
  LInfo->Font->Size = static_cast<int32_t>(rtl::PascalRound(LInfo->Size));
  // ResolveDirect takes a non-const pointer, hence the cast; its result is only read here. If
  // there is no dictionary or no /BaseFont, the font keeps its default name and style.
  if (const auto* LFontDict = AsKind<TkxPDFDictObject>(Objects->ResolveDirect(const_cast<TkxPDFObject*>(LFontValue))))
    if (const auto* LBase = AsKind<TkxPDFNameObject>(LFontDict->GetValue("/BaseFont")))
      SetFontFromBaseFont(LBase->NameWithoutSlash(), *LInfo->Font);
  return LInfo;
}

void TkxCustomPDFDocument::SetFontFromBaseFont(const std::string& ABaseFont, TFont& AFont) {
  // "Arial,BoldItalic" gives the name "Arial" with bold and italic; without a comma or hyphen the
  // whole text is the name. Styles are only added, so one already set in AFont remains.
  const size_t LCut = ABaseFont.find_first_of(",-");
  AFont.Name = ABaseFont.substr(0, LCut);
  if (ABaseFont.find("Bold") != std::string::npos) AFont.Style.Include(fsBold);
  if (ABaseFont.find("Italic") != std::string::npos) AFont.Style.Include(fsItalic);
}

}  // namespace legacy
