/*
 * Saves a document as a complete new PDF: SaveToFile settles the dialog and the file name, then a
 * TkxDocumentWriter serialises everything into a file that is committed at the end. Encryption,
 * outline tree, numbering and file identifier must be settled before the first byte, since
 * references and encrypted strings depend on them. Objects then go out in rising number order: 1
 * catalog, 2 information dictionary, 3 page tree, from 4 the stored objects, last the encryption
 * dictionary. BeginObject notes the offsets from which the cross-reference table is built. The
 * recursive AppendValue turns object values into text.
 */
#include "legacy/kxPDFWriter.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "legacy/kxFilters.h"
#include "legacy/kxPDFConsts.h"
#include "legacy/kxPDFDoc.h"
#include "legacy/kxPDFResStrs.h"
#include "legacy/kxPDFUtils.h"
#include "legacy/kxUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SafeFile.h"

extern char** environ;

namespace legacy {

namespace {

// The static is created at the first call, so a factory can be registered during another unit's
// static initialisation, whatever order those run in.
TkxSettingsDialogFactory& DialogFactory() {
  static TkxSettingsDialogFactory LFactory;
  return LFactory;
}
TkxShellOpenHandler& ShellHandler() {
  static TkxShellOpenHandler LHandler;
  return LHandler;
}

// Indexed by the document's PDFVersion; Write uses the last entry for larger values.
constexpr std::string_view CVersionTexts[] = {"1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6"};
// Output is handed to the file in chunks of this size.
constexpr size_t CFlushSize = 1 << 20;
constexpr size_t CFileIDLength = 16;

// The angle brackets belong to the result, as they do to the Text of a hex string object.
std::string HexString(const std::string& ABytes) { return "<" + StrToHex(ABytes) + ">"; }

// The bytes a string object stands for.
std::string StringBytes(const TkxPDFStringObject& AString) {
  return AString.IsHex ? HexTextToBytes(AString.Content()) : AString.Content();
}

bool IsStructureStream(const TkxPDFObject* AValue) {
  const auto* LStream = AsKind<TkxPDFStreamObject>(AValue);
  if (LStream == nullptr) return false;
  const auto* LType = AsKind<TkxPDFNameObject>(LStream->Dict->GetValue("/Type"));
  return LType != nullptr && (LType->Text == "/XRef" || LType->Text == "/ObjStm");
}

// The writer's compression levels in the Flate encoder's terms (0 none, 1 fastest,
// 2 default, 3 best).
int FlateLevelOf(uint8_t ALevel) {
  // clNone never gets here: AppendStream does not use Flate at that level.
  switch (ALevel) {
    case clFastest: return 1;
    case clMaximum: return 3;
    default: return 2;
  }
}

// One save: numbering, serialising and the cross-reference table.
class TkxDocumentWriter {
public:
  // Keeps references only, so document and stream must outlive the writer. One writer serves one
  // save: offsets and byte count are never reset.
  TkxDocumentWriter(TkxCustomPDFDocument& ADoc, rtl::TStream& AOut) : FDoc(ADoc), FOut(AOut) {}

  void Write();

private:
  void Emit(std::string_view AText) {
    // The size is checked after appending, so the buffer can exceed CFlushSize by a whole object;
    // a long stream is passed in one piece.
    FBuffer.append(AText);
    if (FBuffer.size() >= CFlushSize) Flush();
  }
  void Flush() {
    if (FBuffer.empty()) return;
    FOut.WriteBuffer(FBuffer.data(), static_cast<int64_t>(FBuffer.size()));
    // The bytes move from the buffer's count to this one, so Position gives the same value before
    // and after a flush.
    FWritten += FBuffer.size();
    FBuffer.clear();
  }
  // Counted from the first byte of this save, independent of where FOut stands.
  size_t Position() const { return FWritten + FBuffer.size(); }
  void Status(const std::string& AText) {
    if (FDoc.OnStatusMessage) FDoc.OnStatusMessage(&FDoc, AText);
  }
  void Progress(int32_t APercentage) {
    if (FDoc.OnIOProgress) FDoc.OnIOProgress(&FDoc, APercentage);
  }

  void BuildOutlines();
  void NumberObjects();
  void BeginObject(int32_t ANumber);
  void EndObject() { Emit("\r\nendobj\r\n"); }
  void WriteCatalog();
  void WritePageTree();
  void WriteStored(const TkxPDFIndirectObject& AObject);
  void WriteEncryptDictionary(int32_t ANumber);
  void WriteXRefAndTrailer(int32_t AEncryptNumber);
  void TakeFileID();

  // AContext is the number under which the enclosing object is written, and it is handed to the
  // Encryptor. -1 leaves strings and stream data unencrypted.
  void AppendValue(std::string& AOut, const TkxPDFObject* AObject, int32_t AContext);
  void AppendString(std::string& AOut, const TkxPDFStringObject& AString, int32_t AContext);
  void AppendDict(std::string& AOut, const TkxPDFDictObject& ADict, int32_t AContext);
  void AppendStream(std::string& AOut, const TkxPDFStreamObject& AStream, int32_t AContext);
  const TkxPDFIndirectObject* Target(const TkxPDFObject* ARef) const;

  TkxCustomPDFDocument& FDoc;
  rtl::TStream& FOut;
  std::string FBuffer;
  size_t FWritten = 0;
  // The outline objects built for this save. They are numbered after those of the document's store
  // and go away with the writer.
  std::unique_ptr<TkxPDFObjectStore> FSecondStore = std::make_unique<TkxPDFObjectStore>();
  // Stays null when there are no outlines, and the catalog then gets no /Outlines entry.
  std::unique_ptr<TkxPDFIndirectReference> FOutlinesRef;
  // Entry i is the offset of object i + 1. Objects must therefore be begun in rising number order
  // and without gaps, or the table points to the wrong ones.
  std::vector<size_t> FOffsets;
  // Current nesting of AppendValue; it is back at 0 after each finished object.
  int32_t FDepth = 0;
};

const TkxPDFIndirectObject* TkxDocumentWriter::Target(const TkxPDFObject* ARef) const {
  // The save's own objects (the outline tree) first: they replace the items read.
  if (const TkxPDFIndirectObject* LObject = FSecondStore->Find(ARef)) return LObject;
  return FDoc.Objects->Find(ARef);
}

void TkxDocumentWriter::AppendString(std::string& AOut, const TkxPDFStringObject& AString, int32_t AContext) {
  if (FDoc.Encryptor && AContext >= 0) {
    // Encrypted strings are written as hex whichever form they were read in, because the cipher
    // bytes can have any value.
    AOut += HexString(FDoc.Encryptor->EncryptString(StringBytes(AString), static_cast<uint32_t>(AContext), 0));
  } else if (AString.IsHex) {
    // Text already has its angle brackets and is copied as it stands.
    AOut += AString.Text;
  } else {
    AOut.append("(").append(EscapeLiteralString(AString.Content())).append(")");
  }
}

void TkxDocumentWriter::AppendDict(std::string& AOut, const TkxPDFDictObject& ADict, int32_t AContext) {
  const auto* LType = AsKind<TkxPDFNameObject>(ADict.GetValue("/Type"));
  const bool LPage = LType != nullptr && LType->Text == "/Page";
  AOut += "<<\r\n";
  for (int32_t i = 0; i < ADict.Count(); ++i) {
    const std::string& LKey = ADict.KeyAt(i)->Text;
    // Every page hangs directly under the rebuilt page tree.
    if (LPage && LKey == "/Parent") continue;
    AOut.append(LKey).append(" ");
    AppendValue(AOut, ADict.ValueAt(i), AContext);
    AOut += "\r\n";
  }
  // Object 3 is the page tree that WritePageTree writes. Intermediate nodes of the tree that was
  // read play no part in the new file.
  if (LPage) AOut += "/Parent 3 0 R\r\n";
  AOut += ">>";
}

// Nested values are written in place, while a reference is written with the target's number in
// this save. NumberObjects has to run first, or each reference would get a number from before.
void TkxDocumentWriter::AppendValue(std::string& AOut, const TkxPDFObject* AObject, int32_t AContext) {
  if (AObject == nullptr) {
    AOut += "null";
    return;
  }
  // Stops runaway nesting by writing null in place of the value. Both early returns come before
  // the counter is raised, so it stays balanced.
  if (FDepth > cMaxObjectNestingDepth) {
    AOut += "null";
    return;
  }
  ++FDepth;
  switch (AObject->Kind()) {
    case okString:
      AppendString(AOut, *static_cast<const TkxPDFStringObject*>(AObject), AContext);
      break;
    case okArray: {
      const auto* LArray = static_cast<const TkxPDFArrayObject*>(AObject);
      AOut += "[ ";
      for (int32_t i = 0; i < LArray->Count(); ++i) {
        AppendValue(AOut, LArray->GetItem(i), AContext);
        AOut += ' ';
      }
      AOut += ']';
      break;
    }
    case okDictionary:
      AppendDict(AOut, *static_cast<const TkxPDFDictObject*>(AObject), AContext);
      break;
    case okStream:
      AppendStream(AOut, *static_cast<const TkxPDFStreamObject*>(AObject), AContext);
      break;
    case okIndirectReference: {
      const TkxPDFIndirectObject* LTarget = Target(AObject);
      // An object left out of the save has NewNumber 0. Null takes the place of a reference to it,
      // as for a target that can't be found.
      if (LTarget != nullptr && LTarget->NewNumber != 0)
        AOut.append(std::to_string(LTarget->NewNumber)).append(" 0 R");
      else
        AOut += "null";
      break;
    }
    case okIndirectObject:
      // Only the value is written here; the "n 0 obj" frame comes from BeginObject and EndObject.
      AppendValue(AOut, static_cast<const TkxPDFIndirectObject*>(AObject)->Value.get(), AContext);
      break;
    default:
      AOut += ScalarText(AObject);
  }
  --FDepth;
}

namespace {

// Puts AName in front of the stream's filters; decode parameters keep their filter.
void PrependFilter(TkxPDFDictObject& ADict, TkxPDFObject* AFilter, std::string_view AName) {
  if (AFilter == nullptr) {
    ADict.SetName("/Filter", AName);
    return;
  }
  // A reader applies filters in array order, so the encoding added last must stand first:
  // /DCTDecode with /ASCII85Decode put on top becomes [ /ASCII85Decode /DCTDecode ].
  auto LArray = std::make_unique<TkxPDFArrayObject>();
  LArray->Add(std::make_unique<TkxPDFNameObject>(std::string(AName)));
  if (const auto* LOld = AsKind<TkxPDFArrayObject>(AFilter)) {
    for (int32_t i = 0; i < LOld->Count(); ++i) LArray->Add(LOld->GetItem(i) ? LOld->GetItem(i)->Clone() : nullptr);
  } else {
    LArray->Add(AFilter->Clone());
  }
  // The old filter is cloned before this line because AFilter may be the very entry that is
  // replaced here.
  ADict.SetValue("/Filter", std::move(LArray));
  for (std::string_view LKey : {"/DecodeParms", "/DP"}) {
    TkxPDFObject* LParms = ADict.GetValue(LKey);
    if (LParms == nullptr) continue;
    auto LParmsArray = std::make_unique<TkxPDFArrayObject>();
    // The parameter array runs parallel to the filter array. A null for the new filter moves the
    // old parameters on by one place, so they still belong to their own filter.
    LParmsArray->Add(std::make_unique<TkxPDFNullObject>());
    if (const auto* LOld = AsKind<TkxPDFArrayObject>(LParms)) {
      for (int32_t i = 0; i < LOld->Count(); ++i) LParmsArray->Add(LOld->GetItem(i) ? LOld->GetItem(i)->Clone() : nullptr);
    } else {
      LParmsArray->Add(LParms->Clone());
    }
    ADict.SetValue(LKey, std::move(LParmsArray));
  }
}

bool ArrayHasName(const TkxPDFArrayObject& AArray, std::initializer_list<std::string_view> ANames) {
  for (int32_t i = 0; i < AArray.Count(); ++i)
    if (const auto* LName = AsKind<TkxPDFNameObject>(AArray.GetItem(i)))
      for (std::string_view n : ANames)
        if (LName->Text == n) return true;
  return false;
}

}  // namespace

// Works on copies of dictionary and data, so the document keeps its stream as it was. The order is
// fixed: compress, ASCII-encode, set the length, write the dictionary, encrypt, write the data.
void TkxDocumentWriter::AppendStream(std::string& AOut, const TkxPDFStreamObject& AStream, int32_t AContext) {
  auto LDict = CloneAs(*AStream.Dict);
  std::string LData;
  if (AStream.Data) LData.assign(reinterpret_cast<const char*>(AStream.Data->Bytes().data()), AStream.Data->Bytes().size());
  auto FilterObject = [&]() -> TkxPDFObject* {
    // Looks into the copied dictionary each time it is called, so the ASCII step sees the filter
    // that the compression step has just put in front.
    TkxPDFObject* LFilter = FDoc.Objects->ResolveDirect(LDict->GetValue("/Filter"));
    if (LFilter != nullptr && !LFilter->IsName() && !LFilter->IsArray())
      throw kxCstPDFDoc::EUnexpectedObjectError(
          rtl::FormatMessage(resstrs::SUnexpectedFilterObject, {ObjectText(LFilter, FDoc.Objects.get())}));
    return LFilter;
  };

  const TkxCompression& LCompression = *FDoc.Compression;
  // The level is Flate's: RunLength has none, and the dialog gives it "None".
  const bool LRunLength = LCompression.Filter == 1;
  if (LCompression.Enabled && (LRunLength || LCompression.Level != clNone)) {
    TkxPDFObject* LFilter = FilterObject();
    const std::string_view LMethod = CompressionFilterNames[LCompression.Filter == 1 ? 1 : 0];
    bool LSkip = false;
    if (const auto* LName = AsKind<TkxPDFNameObject>(LFilter))
      LSkip = LName->Text == "/DCTDecode" || LName->Text == "/JBIG2Decode" || LName->Text == LMethod ||
              LName->Text == "/CCITTFaxDecode";
    else if (const auto* LArray = AsKind<TkxPDFArrayObject>(LFilter))
      LSkip = ArrayHasName(*LArray, {"/FlateDecode", "/RunLengthDecode", "/CCITTFaxDecode"});
    // Data already packed by one of the filters tested above keep their encoding and their /Filter
    // entry.
    if (!LSkip) {
      if (LRunLength)
        LData = TkxRLEFilter().EncodeString(LData);
      else
        LData = TkxFlateFilter().EncodeString(LData, FlateLevelOf(LCompression.Level));
      PrependFilter(*LDict, LFilter, LMethod);
    }
  }
  const TkxASCIIEncode& LAscii = *FDoc.ASCIIEncode;
  if (LAscii.Enabled) {
    TkxPDFObject* LFilter = FilterObject();
    // Only the outermost filter counts for the arrays here: if the data are already in this
    // encoding, they are not encoded a second time. After compression the result is for example [
    // /ASCII85Decode /FlateDecode ].
    const std::string_view LMethod = AsciiEncodingFilterNames[LAscii.Filter == 1 ? 1 : 0];
    bool LSkip = false;
    if (const auto* LName = AsKind<TkxPDFNameObject>(LFilter))
      LSkip = LName->Text == LMethod;
    else if (const auto* LArray = AsKind<TkxPDFArrayObject>(LFilter))
      LSkip = LArray->Count() > 0 && AsKind<TkxPDFNameObject>(LArray->GetItem(0)) != nullptr &&
              static_cast<const TkxPDFNameObject*>(LArray->GetItem(0))->Text == LMethod;
    if (!LSkip) {
      if (LAscii.Filter == 1)
        LData = TkxAscii85Filter().EncodeString(LData);
      else
        LData = TkxAsciiHexFilter().EncodeString(LData);
      PrependFilter(*LDict, LFilter, LMethod);
    }
  }
  // The length always states the bytes written: the one read may be an indirect object
  // or may no longer fit data changed since.
  LDict->SetInteger("/Length", static_cast<int32_t>(LData.size()));
  AppendDict(AOut, *LDict, AContext);
  // Encryption comes after the filters, since a reader decrypts before it decodes. It works in
  // place on the buffer, so the /Length already written still holds.
  if (FDoc.Encryptor && AContext >= 0 && !LData.empty())
    FDoc.Encryptor->EncryptData(reinterpret_cast<uint8_t*>(LData.data()), LData.size(), static_cast<uint32_t>(AContext),
                                0);
  AOut.append("\r\nstream\r\n").append(LData).append("\r\nendstream");
}

// Must run before NumberObjects, which gives numbers to the objects added to FSecondStore here.
void TkxDocumentWriter::BuildOutlines() {
  Status(resstrs::SBuildingOutlines);
  TkxPDFOutline* LRoot = FDoc.Outlines.get();
  if (LRoot == nullptr || !LRoot->First) return;
  int32_t LCount = 0;
  std::unique_ptr<TkxPDFIndirectReference> LLast;
  auto LFirst = FDoc.WriteOutlineItem(LRoot, nullptr, LCount, LLast, LRoot->First.get(), *FSecondStore);
  // A root without an object number, such as one not read from a file, gets an identity now, so
  // that the catalog's reference and the stored object can be matched by Target.
  if (LRoot->ObjectNumber == 0) {
    LRoot->DocumentId = FDoc.DocumentId;
    LRoot->ObjectNumber = FDoc.Objects->NewObjectNumber();
  }
  auto LDict = std::make_unique<TkxPDFDictObject>();
  if (LFirst) {
    LDict->AddObject("/First", std::move(LFirst));
    if (LLast) LDict->AddObject("/Last", std::move(LLast));
  }
  LDict->AddInteger("/Count", LCount);
  // Added under the root's own identity. Target searches this store first, so a reference to the
  // root finds this dictionary and not the one that was read.
  FSecondStore->Add(std::make_unique<TkxPDFIndirectObject>(LRoot->DocumentId, LRoot->ObjectNumber, LRoot->Generation,
                                                           std::move(LDict), true));
  FOutlinesRef = std::make_unique<TkxPDFIndirectReference>(LRoot->DocumentId, LRoot->ObjectNumber, LRoot->Generation);
}

// Unused objects keep the number 0, which means "not written" for WriteStored's caller and "null"
// for references. Every number is assigned before any object is written, so references may point
// forward.
void TkxDocumentWriter::NumberObjects() {
  Status(resstrs::SBuildingObjects);
  // Write sets the counter to 3, the last of the fixed numbers, so the first stored object becomes
  // 4.
  int32_t& LCounter = FDoc.WriterNextNumber;
  for (int32_t i = 0; i < FDoc.Objects->Count(); ++i) {
    TkxPDFIndirectObject* LObject = FDoc.Objects->GetItem(i);
    LObject->NewNumber = 0;
    // Cross-reference and object streams describe the file read, not the one written.
    if (LObject->UseCount != 0 && !IsStructureStream(LObject->Value.get())) LObject->NewNumber = ++LCounter;
  }
  for (int32_t i = 0; i < FSecondStore->Count(); ++i) FSecondStore->GetItem(i)->NewNumber = ++LCounter;
}

void TkxDocumentWriter::BeginObject(int32_t ANumber) {
  Emit("\r\n");
  // Noted after the line break, so that the offset points at the first digit of the object number,
  // where a reader expects it.
  FOffsets.push_back(Position());
  Emit(std::to_string(ANumber));
  Emit(" 0 obj\r\n");
}

void TkxDocumentWriter::WriteCatalog() {
  const TkxPDFCatalog& LCatalog = *FDoc.Catalog;
  std::string LText = "<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n";
  // Leaves out the key altogether when the document has no such value.
  auto Entry = [&](std::string_view AKey, const TkxPDFObject* AValue) {
    if (AValue == nullptr) return;
    LText.append(AKey).append(" ");
    // The catalog is always object 1, so its strings are encrypted under that number.
    AppendValue(LText, AValue, 1);
    LText += "\r\n";
  };
  Entry("/Metadata", LCatalog.Metadata.get());
  // The range check also protects the index into the name table. A mode outside it writes no
  // entry.
  if (FDoc.PageMode >= pmUseOutlines && FDoc.PageMode <= pmUseAttachments)
    LText.append("/PageMode ").append(PageModeNames[FDoc.PageMode]).append("\r\n");
  if (FDoc.PageLayout >= plSinglePage && FDoc.PageLayout <= plTwoColumnRight)
    LText.append("/PageLayout ").append(PageLayoutNames[FDoc.PageLayout]).append("\r\n");
  Entry("/Names", LCatalog.Names.get());
  Entry("/Outlines", FOutlinesRef.get());
  if (const std::string LPrefs = LCatalog.ViewerPreferences->AsText(); !LPrefs.empty())
    LText.append("/ViewerPreferences ").append(LPrefs).append("\r\n");
  Entry("/AcroForm", LCatalog.AcroForm.get());
  Entry("/OpenAction", LCatalog.OpenAction.get());
  Entry("/AA", LCatalog.AA.get());
  LText += ">>";
  BeginObject(1);
  Emit(LText);
  EndObject();
}

void TkxDocumentWriter::WritePageTree() {
  Status(resstrs::SWritingPages);
  std::string LText = "<<\r\n/Type /Pages\r\n/Count " + std::to_string(FDoc.Pages.size()) + "\r\n/Kids [ ";
  for (const TkxPDFIndirectObject* LPage : FDoc.Pages) {
    // The number was set on the object in the store, so that one is looked up first; the page
    // itself serves only when the store does not know it.
    const TkxPDFIndirectObject* LStored = FDoc.Objects->Find(LPage);
    const int32_t LNumber = (LStored ? LStored : LPage)->NewNumber;
    if (LNumber != 0) LText.append(std::to_string(LNumber)).append(" 0 R ");
  }
  LText += "]\r\n>>";
  BeginObject(3);
  Emit(LText);
  EndObject();
}

void TkxDocumentWriter::WriteStored(const TkxPDFIndirectObject& AObject) {
  std::string LText;
  // The text is built under the object's new number, the same one that BeginObject writes. With
  // encryption, a reader derives the key for the strings from that number.
  AppendValue(LText, AObject.Value.get(), AObject.NewNumber);
  BeginObject(AObject.NewNumber);
  Emit(LText);
  EndObject();
}

void TkxDocumentWriter::TakeFileID() {
  std::string LFirst, LSecond;
  if (FDoc.Encryptor) {
    // The standard security handler mixes the first identifier into its key, so /ID must state the
    // one the Encryptor used.
    LFirst = LSecond = FDoc.Encryptor->GetFileID();
  } else {
    // The first identifier stays the document's own; the second is new with every save.
    if (const auto* LID = AsKind<TkxPDFArrayObject>(FDoc.Trailer->ID.get()))
      if (const auto* LString = AsKind<TkxPDFStringObject>(LID->GetItem(0))) LFirst = StringBytes(*LString);
    if (LFirst.empty()) LFirst = NewFileID();
    LSecond = NewFileID();
  }
  auto LArray = std::make_unique<TkxPDFArrayObject>();
  LArray->Add(std::make_unique<TkxPDFStringObject>(HexString(LFirst), true));
  LArray->Add(std::make_unique<TkxPDFStringObject>(HexString(LSecond), true));
  // Kept in the document's trailer, so a later unencrypted save finds the first identifier here
  // and carries it on.
  FDoc.Trailer->ID = std::move(LArray);
}

void TkxDocumentWriter::WriteEncryptDictionary(int32_t ANumber) {
  const TkxPDFEncryption& LCrypt = *FDoc.Encryptor;
  const bool L40 = LCrypt.GetLevel() == 0;
  // The keys go through HexString and not through AppendString: a reader needs them before it can
  // decrypt, so they must not be encrypted themselves.
  std::string LText = "<<\r\n/Filter /Standard\r\n/O " + HexString(LCrypt.GetOwnerKey()) + "\r\n/U " +
                      HexString(LCrypt.GetUserKey()) + "\r\n/P " + std::to_string(LCrypt.GetPermissionFlags()) +
                      (L40 ? "\r\n/V 1\r\n/R 2\r\n/Length 40" : "\r\n/V 2\r\n/R 3\r\n/Length 128") + "\r\n>>";
  BeginObject(ANumber);
  Emit(LText);
  EndObject();
}

void TkxDocumentWriter::WriteXRefAndTrailer(int32_t AEncryptNumber) {
  Status(resstrs::SWritingXRefTable);
  // Taken before the table is emitted, because startxref has to give the offset of the word
  // "xref".
  const size_t LStartXRef = Position();
  // One more than the objects written, for the free entry 0 at the head of the table. With 5
  // objects the section is "0 6" and /Size is 6.
  const size_t LSize = FOffsets.size() + 1;
  std::string LText = "xref\r\n0 " + std::to_string(LSize) + "\r\n0000000000 65535 f\r\n";
  char LLine[32];
  for (size_t LOffset : FOffsets) {
    // Each entry must be exactly 20 bytes, since readers compute its place: 10 digits, blank, 5
    // digits, blank, "n", CR and LF. Offset 1234 gives "0000001234 00000 n".
    std::snprintf(LLine, sizeof LLine, "%.10zu %.5d %s\r\n", LOffset, 0, "n");
    LText += LLine;
  }
  LText += "trailer\r\n<<\r\n/Size " + std::to_string(LSize) + "\r\n/Root 1 0 R\r\n/Info 2 0 R\r\n";
  if (FDoc.Trailer->ID) {
    LText += "/ID ";
    // Context -1 keeps the identifiers readable, as they are needed to work out the key.
    AppendValue(LText, FDoc.Trailer->ID.get(), -1);
    LText += "\r\n";
  }
  if (AEncryptNumber > 0) LText += "/Encrypt " + std::to_string(AEncryptNumber) + " 0 R\r\n";
  LText += ">>\r\nstartxref\r\n" + std::to_string(LStartXRef) + "\r\n%%EOF\r\n";
  Emit(LText);
  // Sends out what is still below the chunk size; without it the end of the file would be missing.
  Flush();
}

void TkxDocumentWriter::Write() {
  // Numbers 1 to 3 are reserved for catalog, information dictionary and page tree, which other
  // objects refer to by fixed number.
  FDoc.WriterNextNumber = 3;
  FDoc.DocumentInfo->SetProducer(rtl::AnsiToWide(cProducerName));
  // Each save encrypts with the settings as they are now (passwords changed since an
  // earlier save count), and a save with encryption off writes a plain file.
  if (FDoc.Encryption->GetEnabled())
    FDoc.Encryptor = std::make_unique<TkxPDFEncryption>("Output1.pdf", *FDoc.Encryption,
                                                        FDoc.DocumentInfo->GetCreationDate());
  else
    FDoc.Encryptor.reset();
  BuildOutlines();
  NumberObjects();
  TakeFileID();

  // The index is capped at the last entry, so a larger version value is written as 1.6.
  std::string_view LVersion = CVersionTexts[std::min<size_t>(FDoc.PDFVersion, std::size(CVersionTexts) - 1)];
  // 128-bit keys (revision 3) came with PDF 1.4.
  if (FDoc.Encryptor && FDoc.Encryptor->GetLevel() != 0 && FDoc.PDFVersion < pvPDF14) LVersion = "1.4";
  Emit("%PDF-");
  Emit(LVersion);
  // A comment line with four bytes above 127, by which other programs recognise the file as
  // binary.
  Emit("\r\n%\xE2\xE3\xCF\xD3\r\n");

  WriteCatalog();
  {
    std::string LText;
    // Built under context 2, the number given to BeginObject below.
    AppendValue(LText, FDoc.DocumentInfo->GetInfoDictionary(), 2);
    BeginObject(2);
    Emit(LText);
    EndObject();
  }
  WritePageTree();
  const int32_t LTotal = FDoc.Objects->Count() + FSecondStore->Count();
  int32_t k = 0;
  // The stores are walked in the same order as in NumberObjects. Skipped objects have no number,
  // so those written follow each other without a gap.
  for (const TkxPDFObjectStore* LStore : {static_cast<const TkxPDFObjectStore*>(FDoc.Objects.get()), static_cast<const TkxPDFObjectStore*>(FSecondStore.get())})
    for (int32_t i = 0; i < LStore->Count(); ++i, ++k) {
      const TkxPDFIndirectObject* LObject = LStore->GetItem(i);
      if (LObject->NewNumber != 0) WriteStored(*LObject);
      // Skipped objects count too, so the value always ends at 100: four objects report 25, 50, 75
      // and 100.
      Progress(static_cast<int32_t>((int64_t{k} + 1) * 100 / LTotal));
    }
  int32_t LEncryptNumber = 0;
  if (FDoc.Encryptor) {
    // Numbered after the last stored object, which matches the place its offset takes in FOffsets.
    LEncryptNumber = ++FDoc.WriterNextNumber;
    WriteEncryptDictionary(LEncryptNumber);
  }
  WriteXRefAndTrailer(LEncryptNumber);
}

// Compares without regard to case and replaces nothing: "a.PDF" stays as it is, "report.v2"
// becomes "report.v2.pdf".
std::string WithPdfExtension(const std::string& AFileName) {
  std::string LExt = std::filesystem::path(AFileName).extension().string();
  // The parameter is unsigned char because tolower is undefined for negative values, which bytes
  // above 127 can be as plain char.
  std::transform(LExt.begin(), LExt.end(), LExt.begin(), [](unsigned char c) { return std::tolower(c); });
  return LExt == ".pdf" ? AFileName : AFileName + ".pdf";
}

}  // namespace

void SetSettingsDialogFactory(TkxSettingsDialogFactory AFactory) { DialogFactory() = std::move(AFactory); }

void SetShellOpenHandler(TkxShellOpenHandler AHandler) { ShellHandler() = std::move(AHandler); }

// A registered handler takes over completely. Otherwise the "sh" in the argument list fills $0, so
// that the file name arrives as $1.
void ShellOpenFile(const std::string& AFileName) {
  if (ShellHandler()) {
    ShellHandler()(AFileName);
    return;
  }
  // The shell puts xdg-open in the background and returns at once; the file name goes
  // over as an argument, never through the shell's parser.
  const char* LArgs[] = {"/bin/sh", "-c", "xdg-open \"$1\" >/dev/null 2>&1 &", "sh", AFileName.c_str(), nullptr};
  pid_t LPid = 0;
  if (posix_spawn(&LPid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(LArgs), environ) == 0) {
    int LStatus = 0;
    // Collects the shell's exit status, so no zombie process is left. The wait is short, as the
    // shell does not wait for xdg-open.
    waitpid(LPid, &LStatus, 0);
  }
}

void TkxCustomPDFDocument::SaveToFile(const std::string& AFileName, TkxNeedAppearanceState ANeedAppearances) {
  if (ShowSetupDialog) {
    // A save that was asked to show the dialog must not go ahead as if the user had
    // accepted settings never shown: without a dialog of the caller's or one that the
    // user-interface layer registered, it stops here (ShowSetupDialog false saves without).
    std::unique_ptr<TkxBaseDlg> LOwnDialog;
    TkxBaseDlg* LDialog = SetupDialog;
    if (LDialog == nullptr && DialogFactory()) {
      LOwnDialog = DialogFactory()();
      LDialog = LOwnDialog.get();
    }
    if (LDialog == nullptr) throw ESetupDialogUnavailable(resstrs::SSetupDialogUnavailable);
    // The cast gives null for a document that is not a TkxPDFDocument.
    LDialog->SetDocument(dynamic_cast<TkxPDFDocument*>(this));
    int32_t LResult = mrOk;
    try {
      LResult = LDialog->ShowModal();
    } catch (...) {
      // The document is taken back on both ways out: a dialog supplied by the caller lives on
      // after this call and must not keep a pointer to it.
      LDialog->SetDocument(nullptr);
      throw;
    }
    LDialog->SetDocument(nullptr);
    // Cancel leaves before anything was changed or written.
    if (LResult == mrCancel) return;
  }
  const std::string LFileName = WithPdfExtension(AFileName);

  if (ANeedAppearances != nasLeave && Catalog->AcroForm) {
    TkxPDFDictObject* LForm = nullptr;
    try {
      LForm = Objects->ResolveDict(Catalog->AcroForm.get());
    } catch (const rtl::Exception&) {
      // A form that can't be resolved does not stop the save; only the flag is left alone.
      LForm = nullptr;
    }
    // Set before writing, so the flag goes out with the form dictionary. nasLeave never gets here,
    // so anything but nasSetTrue means false.
    if (LForm != nullptr) LForm->SetBoolean("/NeedAppearances", ANeedAppearances == nasSetTrue);
  }

  StatusMessage(rtl::FormatMessage(resstrs::SSavingFile, {LFileName}));
  {
    // The target is replaced only by a complete file.
    rtl::TSafeFileStream LFile(LFileName);
    TkxWriteOnlyFilter LFilter(&LFile);
    // The writer lives only for this statement. An exception from it skips Commit.
    TkxDocumentWriter(*this, LFilter).Write();
    LFile.Commit();
  }
  // Comes after the inner block, so the stream objects are already destroyed when another program
  // opens the file.
  if (OpenAfterSave) ShellOpenFile(LFileName);
  StatusMessage(resstrs::SSaveComplete);
}

// Gives the content of a literal string without the enclosing parentheses: the mark FE FF, then
// the high and low byte of each unit. The letter A becomes FE FF 00 41.
std::string TkxCustomPDFDocument::EncodeTextString(const rtl::WideString& AText, int32_t AObjectNumber) {
  std::string LBytes = "\xFE\xFF";
  for (char16_t c : AText) {
    LBytes += static_cast<char>(c >> 8);
    LBytes += static_cast<char>(c & 0xFF);
  }
  if (Encryption->GetEnabled()) {
    // Creates the Encryptor on demand for calls outside a save; Write sets it up anew each time.
    if (!Encryptor) Encryptor = std::make_unique<TkxPDFEncryption>("Output1.pdf", *Encryption, DocumentInfo->GetCreationDate());
    LBytes = Encryptor->EncryptString(LBytes, static_cast<uint32_t>(AObjectNumber), 0);
  }
  // Escaping comes last, because the encrypted bytes may themselves contain parentheses or
  // backslashes.
  return EscapeLiteralString(LBytes);
}

}  // namespace legacy
