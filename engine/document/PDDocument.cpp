/*
 * Holds one PDF document through its life: load or create, query, set up encryption, save or copy.
 * A load builds the base document first, then the catalog over its root, then the information
 * object over both; release runs the other way, since the later objects point into the earlier
 * ones. A load by name and NewDocument both end in the stream overload of LoadDocument. Password
 * has to be set before a load that needs it. Encryption settings wait in FUserEncryptionSettings
 * until the next save hands them to the base document. Saving needs both the base document and the
 * catalog.
 */
#include "engine/document/PDDocument.h"

#include <cstdlib>
#include <ctime>

#include "engine/document/PDCatalog.h"
#include "engine/document/PDDocInfo.h"
#include "engine/document/PDModelException.h"
#include "engine/document/PDModelResStrings.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDViewerPref.h"
#include "engine/interactive/PDSignatureField.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDReader.h"
#include "engine/objects/PDWriter.h"
#include "engine/objects/PDXRef.h"
#include "platform/rtl/Classes.h"

namespace pdcore {

namespace {

// The first token of the header is read up to this many bytes; a file without a
// delimiter near its start has no usable header.
constexpr int32_t kMaxHeaderToken = 1024;
constexpr const char* kVersionMarker = "%PDF-1.";
// Must equal the length of kVersionMarker: it is the distance from the start of the marker to the
// minor version digit.
constexpr size_t kVersionMarkerLength = 7;

// The built-in one-page blank document. The blanks in /Producer and in the page
// dictionary are room for the information object and the media box.
std::string BlankDocument() {
  // The first null line becomes the producer entry and the second the run of blanks. The xref
  // offsets are fixed text, so a change to the length of a line or of the line ends puts them out.
  // Object 3's offset 165, for example, counts the 62 bytes of the producer line and two bytes for
  // each line end before it.
  static const char* const kLines[] = {
      "%PDF-1.4", "%\xE2\xE3\xCF\xD3", "", "1 0 obj", "<<", "/Type /Catalog", "/Pages 3 0 R", ">>", "endobj", "",
      "2 0 obj", "<<", nullptr /* producer */, ">>", "endobj", "", "3 0 obj", "<<", "/Type /Pages", "/Count 1",
      "/Kids [ 4 0 R ]", ">>", "endobj", "", "4 0 obj", "<<", "/Contents [ 5 0 R ]", nullptr /* 25 blanks */,
      "/Type /Page", "/Parent 3 0 R", ">>", "endobj", "", "5 0 obj", "<<", "/Length 3", ">>", "stream", "", "",
      "endstream", "endobj", "xref", "0 6", "0000000000 65535 f", "0000000017 00000 n", "0000000074 00000 n",
      "0000000165 00000 n", "0000000233 00000 n", "0000000336 00000 n", "trailer", "<<", "/Size 6",
      "/Root 1 0 R", "/Info 2 0 R", ">>", "startxref", "398", "%%EOF"};
  const std::string producer = "/Producer (" + std::string(50, ' ') + ")";
  const std::string blanks(25, ' ');
  std::string text;
  bool first = true;
  bool producerDone = false;
  for (const char* line : kLines) {
    if (!first) text += "\r\n";
    first = false;
    if (line) text += line;
    else if (!producerDone) {
      text += producer;
      producerDone = true;
    } else {
      text += blanks;
    }
  }
  return text;
}

// The zero byte, white space and PDF delimiters that end the header token. AByte is expected as an
// unsigned byte value.
bool IsHeaderStop(int AByte) {
  switch (AByte) {
    case 0: case '\t': case '\n': case '\r': case ' ': case '(': case ')': case '/': case '<': case '>':
    case '[': case ']':
      return true;
    default:
      return false;
  }
}

TkxPDFEncryptionLevel SettingsLevel(TkxEncryptionLevel ALevel) {
  switch (ALevel) {
    case TkxEncryptionLevel::elRC4_40Bit: return elRC4_40Bit;
    case TkxEncryptionLevel::elRC4_128Bit: return elRC4_128Bit;
    case TkxEncryptionLevel::elAES_128Bit: return elAES_128Bit;
  }
  // Reached only by a value outside the enumeration, which is treated as 128-bit AES.
  return elAES_128Bit;
}

}  // namespace

// Pairs each flag with one set member. UserPermissionsToPermissions uses the same eight pairs the
// other way, so a change to one needs the same change in the other.
TkxUserPermissions PermissionsToUserPermissions(const TkxPDPermissions& APermissions) {
  TkxUserPermissions result;
  if (APermissions.CopyText) result.Include(AllowCopy);
  if (APermissions.ModifyContents) result.Include(AllowModify);
  if (APermissions.Print) result.Include(AllowPrint);
  if (APermissions.ModifyTextAnnots) result.Include(AllowAnnotation);
  if (APermissions.FillForms) result.Include(AllowFormFill);
  if (APermissions.PrintToDigitalCopy) result.Include(AllowAccessibility);
  if (APermissions.AssmbleDoc) result.Include(AllowDocAssembly);
  if (APermissions.PrintHighQuality) result.Include(AllowHighResPrint);
  return result;
}

// Overwrites the eight flags only. Level, Enable and the passwords keep what APermissions held, so
// callers set those themselves.
void UserPermissionsToPermissions(TkxUserPermissions AUserPermissions, TkxPDPermissions& APermissions) {
  APermissions.CopyText = AUserPermissions.Contains(AllowCopy);
  APermissions.ModifyContents = AUserPermissions.Contains(AllowModify);
  APermissions.Print = AUserPermissions.Contains(AllowPrint);
  APermissions.ModifyTextAnnots = AUserPermissions.Contains(AllowAnnotation);
  APermissions.FillForms = AUserPermissions.Contains(AllowFormFill);
  APermissions.PrintToDigitalCopy = AUserPermissions.Contains(AllowAccessibility);
  APermissions.AssmbleDoc = AUserPermissions.Contains(AllowDocAssembly);
  APermissions.PrintHighQuality = AUserPermissions.Contains(AllowHighResPrint);
}

// ---- Construction and destruction

TkxPDDocument::TkxPDDocument() : FCMapPath(kxDefaultCMapPath) {
  FPermissions.Level = TkxEncryptionLevel::elAES_128Bit;
}

TkxPDDocument::TkxPDDocument(std::unique_ptr<TkxPDBaseDoc> ABaseDoc) : FBaseDoc(std::move(ABaseDoc)) {}

TkxPDDocument::~TkxPDDocument() {
  FMetadata.clear();
  // Everything that points into the object table goes before the base document.
  ReleaseTableCaches();
  FDocInfo.reset();
  FCatalog.reset();
  FBaseDoc.reset();
  CloseFileStream();
  // Goes after the base document, which may have been loaded from this stream by NewDocument.
  FBlankDocStrm.reset();
}

void TkxPDDocument::ReleaseTableCaches() {
  ReleaseFieldLists();
  FkxPDFontList.clear();
}

// Drops what was built from the loaded file but leaves the streams open, because the stream
// overload of LoadDocument calls this while its new source is already open.
void TkxPDDocument::ReleaseLoad() {
  ReleaseTableCaches();
  // This pointer came from the catalog, so it is cleared before the catalog goes.
  FViewerPreference = nullptr;
  FDocInfo.reset();
  FCatalog.reset();
  FBaseDoc.reset();
}

// FStream only ever holds the file a load by name opened, which is the document's to
// close whatever the last load's FreeStream said.
void TkxPDDocument::CloseFileStream() { FStream.reset(); }

void TkxPDDocument::CloseDocument() {
  ReleaseLoad();
  CloseFileStream();
  FBlankDocStrm.reset();
}

// ---- Loading

void TkxPDDocument::LoadDocument(const std::string& FileName, bool DoRepair) {
  // Everything built on the previous file goes before that file is closed.
  ReleaseLoad();
  CloseFileStream();
  // The previous document is already released here, so a missing file leaves this object without a
  // document rather than with the old one. FFileName still holds the earlier name in that case.
  if (!rtl::FileExists(FileName)) throw PDBaseExceptions::ExFileNotFound();
  FFileName = FileName;
  FStream = std::make_unique<rtl::TFileStream>(FileName, rtl::fmOpenRead | rtl::fmShareDenyNone);
  LoadDocument(FStream.get(), DoRepair, true);
}

// The stream is read from by later calls too, such as GetPDFVersion and CopyToFile, so it has to
// stay open as long as the document is loaded.
void TkxPDDocument::LoadDocument(rtl::TStream* Stream, bool /*DoRepair*/, bool FreeStream) {
  FFreeStream = FreeStream;
  ReleaseLoad();
  FBaseDoc = std::make_unique<TkxPDBaseDoc>();
  try {
    FBaseDoc->LoadDocument(Stream, Password);
    FIsEncrypted = FBaseDoc->GetIsEncrypted();
    if (FIsEncrypted) {
      // The file's own permissions only: those of an earlier load must not add to them.
      TkxPDPermissions permissions;
      // The empty set passed in means that no permission is asked for beyond what the file itself
      // grants.
      UserPermissionsToPermissions(FBaseDoc->GetPermissions(TkxUserPermissions()), permissions);
      permissions.Level = TkxEncryptionLevel::elRC4_40Bit;
      permissions.Enable = false;
      FPermissions = permissions;
    }
  } catch (const PDBaseExceptions::ExInvalidPassword&) {
    // Only a wrong password is translated; other errors pass through unchanged. FCatalog is still
    // null after any failure up to here, so a save then writes nothing.
    throw PDModelException::ExPasswordRequired();
  }
  // The catalog comes before GetDocInfo, which hands its pointer to the information object.
  // GetDocInfo is called for its effect: building the object also replaces /Producer in the
  // dictionary.
  FCatalog = std::make_unique<TkxPDCatalog>(this, nullptr, FBaseDoc->GetDocRoot());
  GetDocInfo();
  GetPDFVersion();
}

// Reads the minor version digit from the file header into FVersion. The header "%PDF-1.4" has its
// marker at 0, so the digit is read at offset 7 and gives 4; with two other characters in front,
// the marker is at 2 and the digit at 9. Without a marker, offset 7 is tried. A digit outside 0 to
// 7, or no digit, leaves FVersion as it was.
TkxPDVersion TkxPDDocument::GetPDFVersion() {
  TkxPDReader* reader = FBaseDoc ? FBaseDoc->GetReader() : nullptr;
  rtl::TStream* file = reader ? reader->GetFileStream() : nullptr;
  if (!file) return FVersion;
  // The reader shares this stream, so its position is saved here and put back before returning.
  const int64_t saved = file->GetPosition();
  file->Seek(0, rtl::soBeginning);
  char head[kMaxHeaderToken];
  const int64_t got = file->Read(head, kMaxHeaderToken);
  std::string token;
  for (int64_t i = 0; i < got && !IsHeaderStop(static_cast<uint8_t>(head[i])); ++i) token += head[i];
  const size_t marker = token.find(kVersionMarker);
  const int64_t at = marker == std::string::npos ? static_cast<int64_t>(kVersionMarkerLength)
                                                 : static_cast<int64_t>(marker + kVersionMarkerLength);
  file->Seek(at, rtl::soBeginning);
  char digit = 0;
  if (file->Read(&digit, 1) == 1 && digit >= '0' && digit <= '7') FVersion = static_cast<TkxPDVersion>(digit - '0');
  file->Seek(saved, rtl::soBeginning);
  return FVersion;
}

// The blank file is built once and kept for later calls. It is passed with FreeStream false
// because FBlankDocStrm owns it.
void TkxPDDocument::NewDocument(const TkxPDRect& Rect) {
  if (!FBlankDocStrm) {
    const std::string blank = BlankDocument();
    FBlankDocStrm = std::make_unique<rtl::TMemoryStream>();
    FBlankDocStrm->WriteBuffer(blank.data(), static_cast<int64_t>(blank.size()));
  }
  // The position is left at the end by the write, or wherever an earlier load stopped, so it is
  // reset before loading.
  FBlankDocStrm->SetPosition(0);
  LoadDocument(FBlankDocStrm.get(), false, false);
  if (TkxPDPage* page = GetPage(1))
    page->SetMediaBox(Rect.GetLeft(), Rect.GetTop(), Rect.GetRight(), Rect.GetBottom());
}

bool TkxPDDocument::GetIsOwner() const { return FBaseDoc && FBaseDoc->GetIsOwner(); }

// The flags come from the base document, which is given the stored ones as a request. Level,
// Enable and the passwords in the result are defaults, not the stored values.
TkxPDPermissions TkxPDDocument::GetPermissions() const {
  TkxPDPermissions result;
  if (!FBaseDoc) return result;
  UserPermissionsToPermissions(FBaseDoc->GetPermissions(PermissionsToUserPermissions(FPermissions)), result);
  return result;
}

// ---- Settings

uint32_t TkxPDDocument::GetLastObjectNumber() const {
  TkxPDXRef* xref = FBaseDoc ? FBaseDoc->GetReaderXRef() : nullptr;
  return xref ? xref->GetLastObjectNumber() : 0;
}

void TkxPDDocument::SetLastObjectNumber(uint32_t Value) {
  if (TkxPDXRef* xref = FBaseDoc ? FBaseDoc->GetReaderXRef() : nullptr) xref->SetLastObjectNumber(Value);
}

TkxPDViewerPref* TkxPDDocument::GetViewerPref() {
  if (!FViewerPreference && FCatalog) FViewerPreference = FCatalog->GetViewerPref();
  return FViewerPreference;
}

// Built on first use and kept until the next load or close; null while there is no base document.
TkxPDDocInfo* TkxPDDocument::GetDocInfo() {
  if (!FDocInfo && FBaseDoc) FDocInfo = std::make_unique<TkxPDDocInfo>(this, FCatalog.get());
  return FDocInfo.get();
}

// Besides returning the text, this leaves a copy in FMetadata. Without a catalog it returns early
// and FMetadata is unchanged.
std::string TkxPDDocument::GetXMPMetadata() {
  std::string result;
  if (!FCatalog) return result;
  // A damaged metadata stream is no reason to fail: the text is then empty.
  try {
    if (std::unique_ptr<rtl::TMemoryStream> metadata = FCatalog->GetMetadata()) {
      const auto& bytes = metadata->Bytes();
      result.assign(bytes.begin(), bytes.end());
    }
  } catch (const std::exception&) {
    result.clear();
  }
  FMetadata = result;
  return result;
}

void TkxPDDocument::SetXMPMetadata(const std::string& Metadata) {
  if (FCatalog) FCatalog->SetXMPMetadata(Metadata);
}

// ---- Encryption and saving

TkxPDPermissions TkxPDDocument::Authorize(const TkxPDPermissions& PermsWanted, const std::string& APassword) {
  Password = APassword;
  if (!PermsWanted.Enable) return {};
  auto settings = std::make_unique<TkxEncryptionSettings>();
  settings->SetEnabled(true);
  settings->SetOwnerPassword(PermsWanted.OwnerPassword);
  settings->SetUserPassword(PermsWanted.UserPassword);
  FPermissions.Level = PermsWanted.Level;
  settings->SetLevel(SettingsLevel(PermsWanted.Level));
  settings->SetUserPermissions(PermissionsToUserPermissions(PermsWanted));
  FUserEncryptionSettings = std::move(settings);
  return {};
}

void TkxPDDocument::SaveWithoutEncryption() {
  // Disabled settings replacing the load's tell the writer to write plain.
  FUserEncryptionSettings = std::make_unique<TkxEncryptionSettings>();
}

// Writes through the base document and does nothing when there is no loaded document.
void TkxPDDocument::SaveDocument(rtl::TStream* Stream, const TkxPDSaveFlags& SaveFlags) {
  if (!FBaseDoc || !FCatalog) return;
  // The version enumerator is used as its number: 4 gives "%PDF-1.4" and a line end. This works
  // only while the values stay single digits.
  const std::string header = std::string(kVersionMarker) + static_cast<char>('0' + FVersion) + "\r\n";
  FBaseDoc->SetSaveOptions(header, SaveFlags.Incremental, SaveFlags.Full, SaveFlags.Copy, SaveFlags.Linearize,
                           SaveFlags.UniDirectional, SaveFlags.UnCompressed, SaveFlags.Compressed,
                           SaveFlags.KeepModDate);
  // Runs before the base document writes, so that the catalog's pending changes are in the objects
  // being saved.
  FCatalog->Update();
  // The move empties the member, so settings from Authorize or SaveWithoutEncryption are handed
  // over once; a later save passes none unless they are set again.
  if (FUserEncryptionSettings) FBaseDoc->SetUserEncryptionSettings(std::move(FUserEncryptionSettings));
  // The objects, and every model element over them, stay valid through the save.
  FBaseDoc->SaveDocument(Stream);
}

void TkxPDDocument::SaveDocument(const std::string& FileName, const TkxPDSaveFlags& SaveFlags) {
  if (FileName.empty()) throw PDBaseExceptions::ExInvalidFileName();
  // Without a loaded document nothing is written, and an existing file stays.
  if (!FBaseDoc || !FCatalog) return;
  // The stream overload does the writing inside the callback, so saving by name and saving to a
  // stream give the same content.
  TkxPDWriter::SaveToFileSafely(FileName, [&](rtl::TStream* AStream) { SaveDocument(AStream, SaveFlags); });
}

// With SaveChanges this is a full save of the current state. Without it, the bytes of the source
// file are copied as they are, and changes made since loading are left out.
void TkxPDDocument::CopyToFile(const std::string& FileName, bool SaveChanges, const TkxPDCancelEvent&) {
  if (SaveChanges) {
    TkxPDSaveFlags flags;
    flags.Full = true;
    SaveDocument(FileName, flags);
    return;
  }
  if (FileName.empty()) throw PDBaseExceptions::ExInvalidFileName();
  TkxPDReader* reader = FBaseDoc ? FBaseDoc->GetReader() : nullptr;
  // The file opened by name comes first, then the stream the reader works on; if there is neither,
  // there is nothing to copy and the call throws before the target is touched.
  rtl::TStream* source = FStream ? FStream.get() : reader ? reader->GetFileStream() : nullptr;
  if (!source) throw PDBaseExceptions::ExFileOpenError(ErrModelNotLoadedFromFile);
  TkxPDWriter::SaveToFileSafely(FileName, [source](rtl::TStream* AStream) {
    // The document goes on reading from this stream after the copy, so its position is put back.
    const int64_t saved = source->GetPosition();
    source->Seek(0, rtl::soBeginning);
    AStream->CopyFrom(*source, source->GetSize());
    source->Seek(saved, rtl::soBeginning);
  });
}

}  // namespace pdcore
