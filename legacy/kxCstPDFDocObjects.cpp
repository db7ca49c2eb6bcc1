// Object loading of the legacy document component: header, cross-reference tables and
// streams with their /Prev chains, trailer values, object streams, fetching and
// resolving objects, and the reachability marking that decides what a save writes.
#include <algorithm>
#include <cstring>
#include <limits>

#include "legacy/kxCstPDFDoc.h"
#include "legacy/kxPDFResStrs.h"
#include "legacy/kxPDFUtils.h"
#include "platform/rtl/Format.h"

namespace legacy {

namespace {

// Follows references from AObject until an object of kind T; an object read from the
// file goes to the store or, when AAddToStore is false, to AOwned.
template <class T>
T* ResolveToKind(TkxCustomPDFDocument& ADoc, TkxPDFObject* AObject, bool AAddToStore,
                 std::unique_ptr<TkxPDFObject>& AOwned) {
  // The bound ends references that lead round in a circle, with null as for a missing object. An
  // object of another kind that is no reference raises an error instead, so callers can tell a
  // wrong value from an absent one.
  for (int32_t LChain = 0; LChain <= cMaxReferenceChain; ++LChain) {
    if (AObject == nullptr) return nullptr;
    if (auto* LWanted = AsKind<T>(AObject)) return LWanted;
    const auto* LRef = AsKind<TkxPDFIndirectReference>(AObject);
    if (LRef == nullptr) throw kxCstPDFDoc::EUnexpectedObjectError(resstrs::SUnexpectedObject);
    std::unique_ptr<TkxPDFIndirectObject> LRead;
    TkxPDFIndirectObject* LObject = ADoc.FetchObject(*LRef, LRead);
    if (LObject == nullptr) return nullptr;
    if (LRead && AAddToStore) {
      // LObject points at the object and not at LRead, so it is still used below; this relies on
      // the store keeping this very object.
      ADoc.Objects->Add(std::move(LRead));
    } else if (LRead) {
      // This frees the previous link of the chain, which LRef points into from the second round
      // on. LRef must not be used after it.
      AOwned = std::move(LRead);
    }
    LObject->MarkUsed();
    AObject = LObject->Value.get();
  }
  return nullptr;
}

// Ten digits, a blank, five digits, a blank, the kind letter and a two-byte line end. The kind
// therefore stands at index 17 and the second number at index 11.
constexpr int64_t CXRefEntryLength = 20;
// The widest field that fits the 64-bit value in which ReadXRefStreamAt gathers its bytes.
constexpr int32_t CMaxXRefFieldWidth = 8;

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// "xref" at the position, directly or within five bytes that trim to it.
bool IsXRefKeywordAt(TkxPDFStreamReader& AReader) {
  std::string LPeek;
  AReader.PeekString(4, LPeek);
  if (LPeek == "xref") return true;
  // Covers an offset that points one byte too early, at the line break: "\nxref" trims to the
  // keyword.
  AReader.PeekString(5, LPeek);
  const auto LBegin = LPeek.find_first_not_of(" \t\r\n\f");
  if (LBegin == std::string::npos) return false;
  const auto LEnd = LPeek.find_last_not_of(" \t\r\n\f");
  return LPeek.substr(LBegin, LEnd - LBegin + 1) == "xref";
}

// A digit at a section's offset is taken as the start of an object header such as "12 0 obj", that
// is, of a cross-reference stream. The end test keeps whatever PeekChar gives at the end of the
// data from counting as a digit.
bool NextIsDigit(TkxPDFStreamReader& AReader) {
  const uint8_t c = AReader.PeekChar();
  return !AReader.AtEnd() && IsDigit(c);
}

// Steps over the keyword "xref" as well as line breaks, and stops at the end of the data if no
// digit follows.
void SkipToDigit(TkxPDFStreamReader& AReader) {
  while (!AReader.AtEnd() && !IsDigit(AReader.PeekChar())) AReader.ReadChar();
}

// A missing value or one of another kind raises an error and does not count as 0. References are
// not followed here.
int32_t IntegerOf(const TkxPDFObject* AObject) {
  const auto* LInt = AsKind<TkxPDFIntegerObject>(AObject);
  if (LInt == nullptr) throw EInvalidCast();
  return LInt->Value;
}

// Reports text that is no integer as an error, so a damaged table or object stream header is not
// read as zeros.
int32_t TokenToInt(const std::string& AToken) {
  int32_t LValue = 0;
  if (!TryParseInteger(AToken, LValue))
    throw rtl::EConvertError(rtl::FormatMessage(resstrs::SInvalidIntegerValue, {AToken}));
  return LValue;
}

// A digit field of a table entry; anything but plain digits goes through the integer
// conversion (and its error).
int32_t EntryField(const char* AField, int ALength) {
  // Ten digits reach 9999999999, which needs 64 bits. "0000000017" gives 17 directly, while a
  // value above 2147483647 is handed to TokenToInt.
  int64_t LValue = 0;
  for (int i = 0; i < ALength; ++i) {
    if (!IsDigit(static_cast<uint8_t>(AField[i]))) return TokenToInt(std::string(AField, static_cast<size_t>(ALength)));
    LValue = LValue * 10 + (AField[i] - '0');
  }
  return LValue > std::numeric_limits<int32_t>::max() ? TokenToInt(std::string(AField, static_cast<size_t>(ALength)))
                                                       : static_cast<int32_t>(LValue);
}

// Number of objects in a value, its containers' entries counted.
int64_t NodeCount(const TkxPDFObject* AObject) {
  // A reference counts as one and is not followed, so the count always ends. The array [1 2 3]
  // gives 4; a dictionary with /A 1 and /B [2 3] gives 1 + 2 + 4 = 7, its keys being counted too.
  if (AObject == nullptr) return 1;
  int64_t LCount = 1;
  if (const auto* LArray = AsKind<TkxPDFArrayObject>(AObject)) {
    for (int32_t i = 0; i < LArray->Count(); ++i) LCount += NodeCount(LArray->GetItem(i));
  } else if (const auto* LDict = AsKind<TkxPDFDictObject>(AObject)) {
    for (int32_t i = 0; i < LDict->Count(); ++i) LCount += 1 + NodeCount(LDict->ValueAt(i));
  }
  return LCount;
}

// Matches the inner nodes of the page tree and not the /Page leaves. A /Type given as a reference
// is not followed.
bool IsPagesDict(const TkxPDFObject* AObject) {
  const auto* LDict = AsKind<TkxPDFDictObject>(AObject);
  if (LDict == nullptr) return false;
  const auto* LType = AsKind<TkxPDFNameObject>(LDict->GetValue("/Type"));
  return LType != nullptr && LType->Text == "/Pages";
}

// The /Filter of a stream dictionary through the store; a null filter is none.
const TkxPDFObject* FilterOf(const TkxPDFObjectStore& AStore, const TkxPDFDictObject& ADict) {
  const TkxPDFObject* LFilter = AStore.ResolveDirect(ADict.GetValue("/Filter"));
  return LFilter != nullptr && LFilter->IsNull() ? nullptr : LFilter;
}

bool HasFilter(const TkxDecodeFilters& AFilters, TkxDecodeFilter AFilter) {
  return std::find(AFilters.begin(), AFilters.end(), AFilter) != AFilters.end();
}

// Restores the reader's position however a nested read ends.
class TPositionGuard {
public:
  explicit TPositionGuard(TkxPDFStreamReader& AReader) : FReader(AReader), FPosition(AReader.GetPosition()) {}
  ~TPositionGuard() { FReader.SetPosition(FPosition); }
  // A copy would set the position back a second time, at a moment of its own.
  TPositionGuard(const TPositionGuard&) = delete;
  TPositionGuard& operator=(const TPositionGuard&) = delete;

private:
  // Held by reference, so the guard has to end before the reader does.
  TkxPDFStreamReader& FReader;
  int64_t FPosition;
};

// Counts how deep calls are nested and counts down again when one ends by an exception. Without
// that, failed reads would use up the nesting limit of ReadIndirectObjectAt for good.
class TCounterGuard {
public:
  explicit TCounterGuard(int32_t& ACounter) : FCounter(ACounter) { ++FCounter; }
  ~TCounterGuard() { --FCounter; }
  TCounterGuard(const TCounterGuard&) = delete;
  TCounterGuard& operator=(const TCounterGuard&) = delete;

private:
  int32_t& FCounter;
};

}  // namespace

// ---------------------------------------------------------------- opening

void TkxCustomPDFDocument::OpenDocument(rtl::TStream* AStream) {
  // The order of the steps matters: the object number limit comes before the tables it bounds, the
  // tables before the values that may have to be fetched through them, and the encryption check
  // before the object streams, which cannot be decoded while they are encrypted.
  Reader = std::make_unique<TkxPDFStreamReader>(DocumentId, AStream);
  try {
    PDFVersion = Reader->ReadHeader();
    const int64_t LSize = Reader->GetSize();
    // Bounds the table sizes by the size of the file, so that a small file naming a huge object
    // number cannot make the tables grow without need. The added 1024 leaves room in very small
    // files. PlaceXRefItem and PlaceXRefStmItem rely on this value.
    FMaxObjectNumber = static_cast<int32_t>(
        std::min<int64_t>(cMaxObjectNumber, LSize * cObjectNumbersPerByte + 1024));
    const int64_t LOffset = Reader->FindStartXRef();
    Reader->SetPosition(LOffset);
    if (IsXRefKeywordAt(*Reader)) {
      ReadXRefTable(LOffset);
    } else if (NextIsDigit(*Reader)) {
      StatusMessage(resstrs::SReadingXRefStreamTable);
      ReadXRefStream(LOffset);
    } else {
      throw EPDFFileCorruptedError(resstrs::SFileCorrupted);
    }
    // Waits for all sections, because /ID may be a reference, which can only be looked up through
    // the finished tables.
    TakeFileID();
    // Both tables count in a hybrid file: new objects must not take a number either uses.
    Objects->Counter = static_cast<int32_t>(std::max(XRefTable.size(), XRefStreamTable.size()));
    // An /Encrypt entry that is a null object counts as no encryption.
    IsEncrypted = Trailer->Encrypt != nullptr && !Trailer->Encrypt->IsNull();
    // Replaces references inside the encryption dictionary by their values, as far as they can be
    // resolved.
    if (IsEncrypted) Trailer->Encrypt = ResolveDeep(Trailer->Encrypt.get());
    // Object streams of an encrypted file are encrypted themselves: they are loaded once
    // the password has installed the decryptor (SetupDecryption).
    if (!IsEncrypted && !XRefStreamTable.empty()) LoadObjectStreams();
    IsLoaded = true;
  } catch (...) {
    // Without a reader the fetching methods return null, so nothing goes on reading from a stream
    // whose opening failed.
    Reader.reset();
    throw;
  }
}

void TkxCustomPDFDocument::TakeFileID() {
  // Without an /ID in any section the trailer keeps what it has.
  if (!FFileIDValue) return;
  if (FFileIDValue->IsArray()) {
    Trailer->ID = FFileIDValue->Clone();
  } else {
    std::unique_ptr<TkxPDFObject> LOwned;
    // The array is not added to the store; LOwned keeps it alive just long enough to be copied. A
    // reference that leads nowhere leaves the trailer's ID as it is.
    if (auto* LArray = ResolveArrayObj(FFileIDValue.get(), false, LOwned)) Trailer->ID = LArray->Clone();
  }
  FFileIDValue.reset();
}

// Sections call this before they follow /Prev, so the newest one comes first and the first value
// found stays. With /Root 40 0 R in the newest trailer and /Root 1 0 R in an older one, the root
// remains 40. Table entries work the other way round: there the oldest are placed first and
// overwritten.
void TkxCustomPDFDocument::TakeTrailerValues(const TkxPDFDictObject& ADict) {
  if (auto* LRoot = ADict.GetValue("/Root")) {
    const auto* LRef = AsKind<TkxPDFIndirectReference>(LRoot);
    // The kind is checked before the test for an earlier value, so a malformed /Root in an older
    // section is an error too. The same holds for /Info.
    if (LRef == nullptr) throw EInvalidCast();
    if (Trailer->RootNumber == -1) Trailer->RootNumber = LRef->ObjectNumber;
  }
  if (auto* LID = ADict.GetValue("/ID"); LID != nullptr && !FFileIDValue) FFileIDValue = LID->Clone();
  if (auto* LEncrypt = ADict.GetValue("/Encrypt"); LEncrypt != nullptr && !Trailer->Encrypt)
    Trailer->Encrypt = LEncrypt->Clone();
  if (auto* LInfo = ADict.GetValue("/Info")) {
    if (!LInfo->IsReference()) throw EInvalidCast();
    // Kept as a reference, since LoadObjectStream recognises the information dictionary by its
    // object number.
    if (!Trailer->Info) Trailer->Info = LInfo->Clone();
  }
}

// Takes 64 bits so that callers can pass the sum of a first number and an index before it is
// narrowed.
bool TkxCustomPDFDocument::ObjectNumberAccepted(int64_t ANumber) const {
  return ANumber >= 0 && ANumber <= FMaxObjectNumber;
}

// The last entry placed for a number wins, which is right because older sections are placed before
// newer ones. Numbers out of range are dropped, and numbers skipped when the table grows stay
// null.
void TkxCustomPDFDocument::PlaceXRefItem(int32_t ANumber, std::unique_ptr<TkxXRefItem> AItem) {
  if (!ObjectNumberAccepted(ANumber)) return;
  const auto LIndex = static_cast<size_t>(ANumber);
  if (XRefTable.size() <= LIndex) XRefTable.resize(LIndex + 1);
  XRefTable[LIndex] = std::move(AItem);
}

// OffsetOf, ReadCompressedObject and LoadObjectStream let a classic entry with an offset win over
// the stream table. That is why a newer entry of type 1 or 2 has to clear the classic one here; an
// entry of another type leaves it standing.
void TkxCustomPDFDocument::PlaceXRefStmItem(int32_t ANumber, std::unique_ptr<TkxXRefStmItem> AItem) {
  if (!ObjectNumberAccepted(ANumber)) return;
  const auto LIndex = static_cast<size_t>(ANumber);
  // Sections are read oldest first: an object in use here replaces what an older classic
  // table of a hybrid chain said about it (a classic entry would otherwise win).
  if ((AItem->EntryType == 1 || AItem->EntryType == 2) && LIndex < XRefTable.size()) XRefTable[LIndex].reset();
  if (XRefStreamTable.size() <= LIndex) XRefStreamTable.resize(LIndex + 1);
  XRefStreamTable[LIndex] = std::move(AItem);
}

// ---------------------------------------------------------------- classic sections

void TkxCustomPDFDocument::ReadXRefTable(int64_t AOffset) { ReadXRefTableAt(AOffset, 0); }

// An older section is read in the form it has: a cross-reference stream may chain to a
// classic table (a hybrid update chain) as well as the other way round.
void TkxCustomPDFDocument::ChainTo(int64_t AOffset, int32_t ADepth) {
  // An offset that leads to neither form is passed over, so a broken /Prev costs just the older
  // sections. At the start of the chain OpenDocument treats the same case as an error.
  Reader->SetPosition(AOffset);
  if (IsXRefKeywordAt(*Reader))
    ReadXRefTableAt(AOffset, ADepth);
  else if (NextIsDigit(*Reader))
    ReadXRefStreamAt(AOffset, ADepth);
}

void TkxCustomPDFDocument::ReadXRefTableAt(int64_t AOffset, int32_t ADepth) {
  // A /Prev chain that loops or never ends stops at a section already read.
  if (ADepth > cMaxXRefSections || !FXRefOffsetsRead.insert(AOffset).second) return;
  StatusMessage(resstrs::SReadingXRefTable);
  Reader->SetPosition(AOffset);
  {
    // The trailer stands behind the entries but is read first, because the older sections it names
    // have to be placed before this section's own entries overwrite them.
    auto LTrailer = Reader->ReadTrailer();
    TakeTrailerValues(*LTrailer);
    if (auto* LPrev = LTrailer->GetValue("/Prev")) ChainTo(IntegerOf(LPrev), ADepth + 1);
    // The stream part of a hybrid section comes after the older sections, so that it replaces
    // their entries, and before this section's classic entries.
    if (auto* LXRefStm = LTrailer->GetValue("/XRefStm")) ReadXRefStreamAt(IntegerOf(LXRefStm), ADepth + 1);
  }
  // The trailer and the chained sections have moved the reader, so it goes back to this section's
  // start.
  Reader->SetPosition(AOffset);
  SkipToDigit(*Reader);
  const int64_t LSize = Reader->GetSize();
  std::string LToken;
  for (;;) {
    Reader->ReadToken(LToken);
    // A subsection starts with its first object number and its number of entries: "20 3" announces
    // the objects 20, 21 and 22.
    const int32_t LFirst = TokenToInt(LToken);
    Reader->ReadToken(LToken);
    const int32_t LCount = TokenToInt(LToken);
    if (LCount == 0) break;
    SkipToDigit(*Reader);
    char LEntry[CXRefEntryLength];
    for (int64_t k = 0; k < LCount; ++k) {
      // An entry is read only when all of its 20 bytes lie inside the file, so a count larger than
      // the file ends the loop early.
      if (Reader->GetPosition() + CXRefEntryLength > LSize) break;
      Reader->Read(LEntry, CXRefEntryLength);
      // Added in 64 bits, so a first number near the 32-bit limit cannot overflow before the range
      // check.
      const int64_t LNumber = int64_t{LFirst} + k;
      if (LEntry[17] != 'n' || !ObjectNumberAccepted(LNumber)) continue;
      // In "0000000300 00002 n" the first ten characters give offset 300 and the five from index
      // 11 give generation 2.
      const int32_t LEntryOffset = EntryField(LEntry, 10);
      const int32_t LGeneration = EntryField(LEntry + 11, 5);
      PlaceXRefItem(static_cast<int32_t>(LNumber),
                    std::make_unique<TkxXRefItem>(LEntryOffset, LGeneration, 'n', static_cast<int32_t>(LNumber)));
    }
    // Another subsection may follow, so the loop goes on until the keyword "trailer" or the end of
    // the data.
    Reader->SkipWhitespace();
    std::string LPeek;
    Reader->PeekString(7, LPeek);
    if (LPeek == "trailer" || Reader->AtEnd()) break;
  }
}

// ---------------------------------------------------------------- stream sections

void TkxCustomPDFDocument::ReadXRefStream(int64_t AOffset) { ReadXRefStreamAt(AOffset, 0); }

void TkxCustomPDFDocument::ReadXRefStreamAt(int64_t AOffset, int32_t ADepth) {
  // Shares the set of offsets and the depth with ReadXRefTableAt, so a loop that passes through
  // both kinds of section ends as well.
  if (ADepth > cMaxXRefSections || !FXRefOffsetsRead.insert(AOffset).second) return;
  Reader->SetPosition(AOffset);
  // An offset outside the file gives null, and the section is skipped without an error.
  auto LObject = ReadIndirectObjectAt();
  if (!LObject) return;
  auto* LStream = AsKind<TkxPDFStreamObject>(LObject->Value.get());
  if (LStream == nullptr) throw EInvalidCast();
  // A reference into LObject, which therefore has to live until the end of the method, also after
  // its data has been moved out.
  TkxPDFDictObject& LDict = *LStream->Dict;
  std::unique_ptr<rtl::TMemoryStream> LData;
  if (LStream->Data)
    LData = std::move(LStream->Data);
  else
    LData = std::make_unique<rtl::TMemoryStream>();
  const TkxPDFObject* LFilter = FilterOf(*Objects, LDict);
  if (!HasFilter(FiltersOf(LFilter), ftDCTDecode)) LData = DecodeForReading(*LData, LFilter);
  // The filter is undone first and the row predictor second, the reverse of the order in which the
  // data was packed. Without /Columns the row length is 1, the default in the PDF format.
  if (auto* LParmsValue = LDict.GetValue("/DecodeParms")) {
    const auto* LParms = AsKind<TkxPDFDictObject>(Objects->ResolveDirect(LParmsValue));
    if (LParms == nullptr) throw EInvalidCast();
    const auto* LColumns = AsKind<TkxPDFIntegerObject>(Objects->ResolveDirect(LParms->GetValue("/Columns")));
    LData->SetPosition(0);
    LData = DecodePNGPredictor(*LData, LColumns ? LColumns->Value : 1);
  }
  // Has to precede the step to /Prev, so that this section's trailer values win; the entries
  // follow after it, so that they overwrite the older ones.
  TakeTrailerValues(LDict);
  if (auto* LPrev = LDict.GetValue("/Prev")) ChainTo(IntegerOf(LPrev), ADepth + 1);

  // The byte widths of the three fields of a row, for example [1 2 1] for rows of four bytes.
  const auto* LW = AsKind<TkxPDFArrayObject>(Objects->ResolveDirect(LDict.GetValue("/W")));
  if (LW == nullptr || LW->Count() < 3) throw EPDFFileCorruptedError(resstrs::SFileCorrupted);
  int32_t LWidths[3];
  for (int i = 0; i < 3; ++i) {
    LWidths[i] = IntegerOf(LW->GetItem(i));
    if (LWidths[i] < 0 || LWidths[i] > CMaxXRefFieldWidth) throw EPDFFileCorruptedError(resstrs::SFileCorrupted);
  }
  // Pairs of first object number and count. An /Index of [0 5 20 3] covers the objects 0 to 4 and
  // 20 to 22; without /Index, /Size gives one range from 0.
  std::vector<std::pair<int64_t, int64_t>> LRanges;
  if (const auto* LIndex = AsKind<TkxPDFArrayObject>(Objects->ResolveDirect(LDict.GetValue("/Index")))) {
    // An odd last value has no count and is ignored.
    for (int32_t i = 0; i + 1 < LIndex->Count(); i += 2) {
      const int64_t LCount = IntegerOf(LIndex->GetItem(i + 1));
      if (LCount == 0) break;
      LRanges.emplace_back(IntegerOf(LIndex->GetItem(i)), LCount);
    }
  } else if (const auto* LSizeObj = AsKind<TkxPDFIntegerObject>(Objects->ResolveDirect(LDict.GetValue("/Size")))) {
    if (LSizeObj->Value > 0) LRanges.emplace_back(0, LSizeObj->Value);
  }
  const uint8_t* LBytes = LData->GetMemory();
  const int64_t LDataSize = LData->GetSize();
  const int64_t LRowSize = int64_t{LWidths[0]} + LWidths[1] + LWidths[2];
  int64_t LPos = 0;
  // Reads a field with its highest byte first and moves LPos on: the bytes 01 2C give 300. A width
  // of 0 reads nothing and gives 0. Of wider fields the low 32 bits are kept.
  auto LField = [&](int32_t AWidth) {
    uint64_t LValue = 0;
    for (int32_t i = 0; i < AWidth; ++i) LValue = (LValue << 8) | LBytes[LPos++];
    return static_cast<int32_t>(static_cast<uint32_t>(LValue));
  };
  // Rows of no bytes carry no entries (and would never run out of data).
  if (LRowSize == 0) LRanges.clear();
  for (const auto& [LFirst, LCount] : LRanges) {
    // Data shorter than the entries announced ends the decoding, and so does a range
    // that runs past the highest object number taken.
    for (int64_t k = 0; k < LCount && LPos + LRowSize <= LDataSize && LFirst + k <= FMaxObjectNumber; ++k) {
      // A type field of width 0 means type 1, as the file format says: reading it as 0
      // would free every object of such a table and leave the pages without content.
      const int32_t LType = LWidths[0] == 0 ? 1 : LField(LWidths[0]);
      // The fields are read in separate statements because each call moves LPos. With the widths
      // [1 2 1], the row 01 01 2C 00 is an object at offset 300 with generation 0, and 02 00 0A 03
      // is an object in object stream 10 at index 3.
      const int32_t LField2 = LField(LWidths[1]);
      const int32_t LField3 = LField(LWidths[2]);
      const int64_t LNumber = LFirst + k;
      // The loop condition checks the upper limit; this check turns down negative numbers, whose
      // rows have already been read, so the following rows stay aligned.
      if (ObjectNumberAccepted(LNumber))
        PlaceXRefStmItem(static_cast<int32_t>(LNumber), std::make_unique<TkxXRefStmItem>(LType, LField2, LField3));
    }
    if (LPos + LRowSize > LDataSize) break;
  }
}

// ---------------------------------------------------------------- object streams

void TkxCustomPDFDocument::LoadObjectStreams() {
  // Many entries name the same stream, one for each object in it, so the set makes sure that a
  // stream is loaded once.
  std::unordered_set<int32_t> LLoaded;
  const auto LSize = static_cast<int32_t>(XRefStreamTable.size());
  for (int32_t i = 0; i < LSize; ++i) {
    const TkxXRefStmItem* LEntry = XRefStreamTable[static_cast<size_t>(i)].get();
    if (LEntry == nullptr || LEntry->EntryType != 2) continue;
    // An object stream numbered beyond the stream table (a hybrid file lists it in its
    // classic table) is loaded too: skipping it would lose every object in it.
    const int32_t LStreamNumber = LEntry->Field2;
    if (!ObjectNumberAccepted(LStreamNumber) || !LLoaded.insert(LStreamNumber).second) continue;
    LoadObjectStream(LStreamNumber);
  }
  // Streams that ReadCompressedObject decoded on demand during the loading are released here.
  FDecodedObjectStreams.clear();
}

// Unpacks an object stream and reads its header into pairs of object number and offset in the
// data; the objects themselves are parsed by the callers. Null means that the stream cannot be
// used, while an object that is no stream raises an error.
std::unique_ptr<TkxObjectStreamContent> TkxCustomPDFDocument::DecodeObjectStream(int32_t AStreamNumber) {
  // An encrypted stream before the password has installed the key reads as noise.
  if (IsEncrypted && Decryptor == nullptr) return nullptr;
  // A stream whose own length lies inside itself (or in a stream that needs this one).
  if (!FObjectStreamsDecoding.insert(AStreamNumber).second) return nullptr;
  // Takes the number out of the set on every way out, exceptions included; otherwise a stream that
  // failed once would be refused from then on.
  struct TDecodingGuard {
    std::unordered_set<int32_t>& Set;
    int32_t Number;
    ~TDecodingGuard() { Set.erase(Number); }
  } LDecoding{FObjectStreamsDecoding, AStreamNumber};

  const auto LOwnIndex = static_cast<size_t>(AStreamNumber);
  const TkxXRefStmItem* LOwn = LOwnIndex < XRefStreamTable.size() ? XRefStreamTable[LOwnIndex].get() : nullptr;
  // The stream table's own entry is asked before OffsetOf, which prefers the classic table. An
  // offset of 0 makes ReadIndirectObjectAt return null.
  const int64_t LOffset = (LOwn != nullptr && LOwn->EntryType == 1) ? LOwn->Field2 : OffsetOf(AStreamNumber);
  std::unique_ptr<TkxPDFIndirectObject> LObject;
  {
    // The call can come in the middle of reading another object whose /Length lies in this stream,
    // so the reader has to return to that object.
    TPositionGuard LBack(*Reader);
    Reader->SetPosition(LOffset);
    LObject = ReadIndirectObjectAt();
  }
  if (!LObject) return nullptr;
  auto* LStream = AsKind<TkxPDFStreamObject>(LObject->Value.get());
  if (LStream == nullptr) throw EInvalidCast();
  const TkxPDFDictObject& LDict = *LStream->Dict;
  const TkxPDFObject* LFilter = FilterOf(*Objects, LDict);
  const TkxDecodeFilters LFilters = FiltersOf(LFilter);
  // An object stream stored without a filter is read as it stands (skipping it would
  // lose every object in it).
  if (HasFilter(LFilters, ftDCTDecode) || HasFilter(LFilters, ftLZWDecode) || !LStream->Data) return nullptr;
  const auto* LType = AsKind<TkxPDFNameObject>(LDict.GetValue("/Type"));
  if (LType == nullptr || LType->Text != "/ObjStm") return nullptr;

  auto LContent = std::make_unique<TkxObjectStreamContent>();
  std::string LCut;
  // LCut stays empty unless the decoder reports a problem, and its text then goes into the warning
  // below.
  LContent->Data = DecodeStreamLenient(*LStream->Data, LFilter, [&](const std::string& AMessage) { LCut = AMessage; });
  LContent->Data->SetPosition(0);
  const auto* LN = AsKind<TkxPDFIntegerObject>(Objects->ResolveDirect(LDict.GetValue("/N")));
  const auto* LFirst = AsKind<TkxPDFIntegerObject>(Objects->ResolveDirect(LDict.GetValue("/First")));
  const int32_t LCount = LN ? LN->Value : 0;
  const int64_t LFirstOffset = LFirst ? LFirst->Value : 0;
  TkxPDFStreamReader LReader(DocumentId, LContent->Data.get());
  std::string LToken;
  // The header is a list of number and offset pairs, the offsets relative to /First. With /First
  // 20, the header "11 0 12 40" places object 11 at 20 and object 12 at 60. A missing /N leaves
  // the list empty.
  for (int32_t k = 0; k < LCount && !LReader.AtEnd(); ++k) {
    LReader.ReadToken(LToken);
    const int32_t LNumber = TokenToInt(LToken);
    LReader.ReadToken(LToken);
    const int32_t LRelative = TokenToInt(LToken);
    LContent->Objects.emplace_back(LNumber, LFirstOffset + LRelative);
  }
  if (!LCut.empty()) {
    // An object is known to be whole when another one starts after it inside the data;
    // the rest may have lost their ends, and a save must not write them as whole.
    std::vector<int64_t> LStarts;
    for (const auto& LEntry : LContent->Objects) LStarts.push_back(LEntry.second);
    std::sort(LStarts.begin(), LStarts.end());
    const int64_t LDataSize = LContent->Data->GetSize();
    // With objects at 20, 60 and 95 and data that ends at 80, the one at 20 stays because the next
    // starts at 60. The one at 60 goes because its successor lies beyond the data, and the one at
    // 95 because it has none. Objects sharing an offset are judged by the next larger one.
    std::erase_if(LContent->Objects, [&](const std::pair<int32_t, int64_t>& AEntry) {
      const auto LNext = std::upper_bound(LStarts.begin(), LStarts.end(), AEntry.second);
      return LNext == LStarts.end() || *LNext > LDataSize;
    });
    Warning(rtl::FormatMessage(resstrs::SObjectStreamCut, {std::to_string(AStreamNumber), LCut}));
  }
  return LContent;
}

// Parses the objects of one stream into the store. The decoded content is taken out of the shared
// map first, so reads that add to the map during the loop cannot disturb it.
void TkxCustomPDFDocument::LoadObjectStream(int32_t AStreamNumber) {
  std::unique_ptr<TkxObjectStreamContent> LContent;
  if (auto LDecoded = FDecodedObjectStreams.find(AStreamNumber); LDecoded != FDecodedObjectStreams.end()) {
    LContent = std::move(LDecoded->second);
    FDecodedObjectStreams.erase(LDecoded);
  } else {
    LContent = DecodeObjectStream(AStreamNumber);
  }
  if (!LContent) return;
  // The reader works on data that LContent owns, so LContent has to outlive it; the reset at the
  // end drops the reader first.
  ObjectStreamReader = std::make_unique<TkxPDFStreamReader>(DocumentId, LContent->Data.get());
  const auto* LInfoRef = AsKind<TkxPDFIndirectReference>(Trailer->Info.get());
  TkxPDFStreamReader& LReader = *ObjectStreamReader;
  std::unordered_set<int32_t> LTaken;
  for (const auto& [LNumber, LAt] : LContent->Objects) {
    // Only objects that the cross-reference data places in this stream, each once: a
    // newer section may have moved an object elsewhere, and a hostile header may list
    // one offset many times.
    if (!ObjectNumberAccepted(LNumber) || !LTaken.insert(LNumber).second) continue;
    const auto LIndex = static_cast<size_t>(LNumber);
    const TkxXRefStmItem* LCurrent = LIndex < XRefStreamTable.size() ? XRefStreamTable[LIndex].get() : nullptr;
    const TkxXRefItem* LClassic = LIndex < XRefTable.size() ? XRefTable[LIndex].get() : nullptr;
    // A classic entry with an offset says that the object stands on its own in the file, and that
    // copy takes precedence.
    if (LClassic != nullptr && LClassic->Offset != 0) continue;
    if (LCurrent == nullptr || LCurrent->EntryType != 2 || LCurrent->Field2 != AStreamNumber) continue;
    LReader.SetPosition(LAt);
    std::unique_ptr<TkxPDFObject> LValue = LReader.ReadObject();
    if (!LValue) continue;
    // A page tree node is stored as unused and what it refers to is not followed, so loading does
    // not mark the page tree through it. Other values are marked together with what they reach.
    const bool LUsed = !IsPagesDict(LValue.get());
    if (LUsed) MarkReachable(LValue.get());
    // The information dictionary goes to DocumentInfo as a copy and is not added to the store.
    if (LInfoRef != nullptr && LInfoRef->ObjectNumber == LNumber) {
      if (const auto* LInfoDict = AsKind<TkxPDFDictObject>(LValue.get()))
        DocumentInfo->SetInfoDictionary(CloneAs(*LInfoDict));
      continue;
    }
    // The PDF format gives objects in object streams generation 0.
    Objects->Add(std::make_unique<TkxPDFIndirectObject>(DocumentId, LNumber, 0, std::move(LValue), LUsed));
  }
  ObjectStreamReader.reset();
}

// Reads a single object without adding it to the store, for values needed before their object
// stream is loaded. The conditions are those of LoadObjectStream: no classic offset and an entry
// of type 2. An entry that names the object itself as its container is turned down.
std::unique_ptr<TkxPDFObject> TkxCustomPDFDocument::ReadCompressedObject(int32_t AObjectNumber) {
  if (!Reader || !ObjectNumberAccepted(AObjectNumber)) return nullptr;
  const auto LIndex = static_cast<size_t>(AObjectNumber);
  if (LIndex < XRefTable.size() && XRefTable[LIndex] && XRefTable[LIndex]->Offset != 0) return nullptr;
  const TkxXRefStmItem* LEntry = LIndex < XRefStreamTable.size() ? XRefStreamTable[LIndex].get() : nullptr;
  if (LEntry == nullptr || LEntry->EntryType != 2 || LEntry->Field2 == AObjectNumber) return nullptr;
  const int32_t LStreamNumber = LEntry->Field2;
  if (!ObjectNumberAccepted(LStreamNumber)) return nullptr;
  // The decoded stream stays in the map, so several lengths kept in the same stream cost one
  // decoding.
  auto LDecoded = FDecodedObjectStreams.find(LStreamNumber);
  if (LDecoded == FDecodedObjectStreams.end()) {
    auto LContent = DecodeObjectStream(LStreamNumber);
    if (!LContent) return nullptr;
    LDecoded = FDecodedObjectStreams.emplace(LStreamNumber, std::move(LContent)).first;
  }
  const TkxObjectStreamContent& LContent = *LDecoded->second;
  for (const auto& [LNumber, LAt] : LContent.Objects) {
    if (LNumber != AObjectNumber) continue;
    // A reader of its own: a load of this object stream may be reading it right now.
    TkxPDFStreamReader LReader(DocumentId, LContent.Data.get());
    LReader.SetPosition(LAt);
    return LReader.ReadObject();
  }
  return nullptr;
}

// Every failure ends as false, also one raised while resolving, so that ReadIndirectObjectAt can
// try its other length.
bool TkxCustomPDFDocument::StreamLengthOf(const TkxPDFObject* AValue, int64_t& ALength) {
  try {
    if (const auto* LInt = Objects->ResolveInteger(const_cast<TkxPDFObject*>(AValue))) {
      ALength = LInt->Value;
      return true;
    }
    // A length kept in an object stream that is not loaded yet.
    const auto* LRef = AsKind<TkxPDFIndirectReference>(AValue);
    // A stored object that is no integer settles the matter. Only a reference that the store does
    // not know is looked for in an object stream.
    if (LRef == nullptr || FindStored(*LRef) != nullptr) return false;
    const auto LValue = ReadCompressedObject(LRef->ObjectNumber);
    const auto* LInt = AsKind<TkxPDFIntegerObject>(LValue.get());
    if (LInt == nullptr) return false;
    ALength = LInt->Value;
    return true;
  } catch (const rtl::Exception&) {
    return false;
  }
}

// Problems that the decoder reports become warnings of the document.
std::unique_ptr<rtl::TMemoryStream> TkxCustomPDFDocument::DecodeForReading(rtl::TStream& AData,
                                                                         const TkxPDFObject* AFilter) {
  return DecodeStreamLenient(AData, AFilter, [this](const std::string& AMessage) { Warning(AMessage); });
}

// ---------------------------------------------------------------- fetching

int64_t TkxCustomPDFDocument::OffsetOf(int32_t AObjectNumber) const {
  // A result of 0 means that the object has no place of its own in the file: the number is unknown
  // or free, or the object lies in an object stream. The classic table is asked first.
  if (AObjectNumber < 0) return 0;
  const auto LIndex = static_cast<size_t>(AObjectNumber);
  if (LIndex < XRefTable.size() && XRefTable[LIndex] && XRefTable[LIndex]->Offset != 0) return XRefTable[LIndex]->Offset;
  if (LIndex < XRefStreamTable.size() && XRefStreamTable[LIndex] && XRefStreamTable[LIndex]->EntryType == 1)
    return XRefStreamTable[LIndex]->Field2;
  return 0;
}

// Expects the reader at an object header and leaves it wherever the reading ended, so callers that
// need the old position guard it. A position at the start, or at or past the end, gives null,
// which is how the offset 0 of a missing object is caught.
std::unique_ptr<TkxPDFIndirectObject> TkxCustomPDFDocument::ReadIndirectObjectAt() {
  if (!Reader || Reader->GetPosition() <= 0 || Reader->GetPosition() >= Reader->GetSize()) return nullptr;
  // Reading an object can read others (an indirect /Length); a chain of such reads ends.
  if (FNestedReads >= cMaxNestedObjectReads) return nullptr;
  TCounterGuard LNested(FNestedReads);
  auto LRead = Reader->ReadObject();
  auto* LIndirect = AsKind<TkxPDFIndirectObject>(LRead.get());
  if (LIndirect == nullptr) throw EInvalidCast();
  // The kind has just been checked, so the cast is sound; it only changes the type under which the
  // object is owned.
  std::unique_ptr<TkxPDFIndirectObject> LObject(static_cast<TkxPDFIndirectObject*>(LRead.release()));
  auto* LStream = AsKind<TkxPDFStreamObject>(LObject->Value.get());
  if (LStream == nullptr) return LObject;
  TkxPDFDictObject& LDict = *LStream->Dict;
  const auto* LType = AsKind<TkxPDFNameObject>(LDict.GetValue("/Type"));
  // The dictionary of a cross-reference stream is not walked, since the tables needed to find its
  // references are still being built. For other streams the walk may read further objects, and the
  // guard brings the reader back to this stream's data.
  if (LType == nullptr || LType->Text != "/XRef") {
    TPositionGuard LBack(*Reader);
    // While its number is in FReading, a reference in the dictionary back to this object is not
    // fetched again by FetchForMarking. If the number was there already, an outer call put it
    // there and has to remove it.
    const bool LInserted = FReading.insert(LObject->ObjectNumber).second;
    try {
      MarkReachable(&LDict);
    } catch (...) {
      if (LInserted) FReading.erase(LObject->ObjectNumber);
      throw;
    }
    if (LInserted) FReading.erase(LObject->ObjectNumber);
  }
  // Kept for the second attempt, because a failed first one may have moved the reader.
  const int64_t LDataStart = Reader->GetPosition();
  auto LLengthOf = [&](std::string_view AKey, int64_t& ALength) { return StreamLengthOf(LDict.GetValue(AKey), ALength); };
  int64_t LLength = 0;
  try {
    if (!LLengthOf("/Length", LLength)) throw EStreamReadError(resstrs::SStreamReadError);
    LStream->Data = Reader->ReadStreamData(LLength, LObject->ObjectNumber, LObject->Generation);
  } catch (const rtl::Exception&) {
    Reader->SetPosition(LDataStart);
    // The fallback when /Length is missing or the data cannot be read with it. If /Length1 gives
    // no number either, the object is returned without data; an error in this second read goes to
    // the caller.
    int64_t LLength1 = 0;
    if (LLengthOf("/Length1", LLength1))
      LStream->Data = Reader->ReadStreamData(LLength1, LObject->ObjectNumber, LObject->Generation);
  }
  return LObject;
}

TkxPDFIndirectObject* TkxCustomPDFDocument::FindStored(const TkxPDFIndirectReference& ARef) const {
  if (auto* LFound = Objects->Find(ARef.DocumentId, ARef.ObjectNumber, ARef.Generation)) return LFound;
  // Objects out of object streams are stored with generation 0, so a reference with another
  // generation finds them by this second lookup.
  return Objects->Find(ARef.DocumentId, ARef.ObjectNumber, 0);
}

// A stored object is returned with AOwned empty and belongs to the store. One read from the file
// belongs to AOwned, and the caller decides whether to keep it; the returned pointer is valid only
// as long as its owner. An object in an object stream not yet loaded has no offset and gives null.
TkxPDFIndirectObject* TkxCustomPDFDocument::FetchObject(const TkxPDFIndirectReference& ARef,
                                                        std::unique_ptr<TkxPDFIndirectObject>& AOwned) {
  AOwned.reset();
  if (auto* LStored = FindStored(ARef)) return LStored;
  if (!Reader) return nullptr;
  const int64_t LOffset = OffsetOf(ARef.ObjectNumber);
  if (LOffset == 0) return nullptr;
  {
    TPositionGuard LBack(*Reader);
    Reader->SetPosition(LOffset);
    AOwned = ReadIndirectObjectAt();
  }
  // An offset that leads to another object is a broken entry, not that object.
  if (AOwned && AOwned->ObjectNumber != ARef.ObjectNumber) AOwned.reset();
  return AOwned.get();
}

// Follows a chain of references to its end and returns a copy of the value there, which the caller
// owns. A missing object, an empty value or a chain beyond the limit gives null. Lookups use
// generation 0 whatever the reference says.
std::unique_ptr<TkxPDFObject> TkxCustomPDFDocument::FetchObjectCopy(const TkxPDFIndirectReference& ARef) {
  TkxPDFIndirectReference LRef(ARef.DocumentId, ARef.ObjectNumber, 0);
  std::unique_ptr<TkxPDFIndirectObject> LOwned;
  TkxPDFIndirectObject* LObject = FetchObject(LRef, LOwned);
  for (int32_t LChain = 0; LObject != nullptr; ++LChain) {
    LObject->MarkUsed();
    const auto* LNext = AsKind<TkxPDFIndirectReference>(LObject->Value.get());
    if (LNext == nullptr) return LObject->Value ? LObject->Value->Clone() : nullptr;
    if (LChain >= cMaxReferenceChain) return nullptr;
    TkxPDFIndirectReference LNextRef(LNext->DocumentId, LNext->ObjectNumber, 0);
    // LNext points into the object that LOwned may hold, so its numbers are copied and the next
    // object is fetched before LOwned is replaced.
    std::unique_ptr<TkxPDFIndirectObject> LNextOwned;
    LObject = FetchObject(LNextRef, LNextOwned);
    LOwned = std::move(LNextOwned);
  }
  return nullptr;
}

// ---------------------------------------------------------------- resolving

TkxPDFArrayObject* TkxCustomPDFDocument::ResolveArrayObj(TkxPDFObject* AObject, bool AAddToStore,
                                                         std::unique_ptr<TkxPDFObject>& AOwned) {
  return ResolveToKind<TkxPDFArrayObject>(*this, AObject, AAddToStore, AOwned);
}

TkxPDFDictObject* TkxCustomPDFDocument::ResolveDictObj(TkxPDFObject* AObject, bool AAddToStore,
                                                       std::unique_ptr<TkxPDFObject>& AOwned) {
  return ResolveToKind<TkxPDFDictObject>(*this, AObject, AAddToStore, AOwned);
}

// Returns null for a missing value and raises an error for one of another kind. The copy belongs
// to the caller, so nothing depends on how long the fetched object lives.
std::unique_ptr<TkxPDFStringObject> TkxCustomPDFDocument::ResolveStringCopy(const TkxPDFObject* AObject) {
  std::unique_ptr<TkxPDFObject> LHeld;
  for (int32_t LChain = 0; LChain <= cMaxReferenceChain; ++LChain) {
    if (AObject == nullptr) return nullptr;
    if (const auto* LString = AsKind<TkxPDFStringObject>(AObject)) return CloneAs(*LString);
    const auto* LRef = AsKind<TkxPDFIndirectReference>(AObject);
    if (LRef == nullptr) throw kxCstPDFDoc::EUnexpectedObjectError(resstrs::SUnexpectedObject);
    // LRef may point into LHeld; it is used up by the call before the assignment frees the old
    // value.
    LHeld = FetchObjectCopy(*LRef);
    AObject = LHeld.get();
  }
  return nullptr;
}

// Follows the same rules as ResolveStringCopy, for names.
std::unique_ptr<TkxPDFNameObject> TkxCustomPDFDocument::ResolveNameCopy(const TkxPDFObject* AObject) {
  std::unique_ptr<TkxPDFObject> LHeld;
  for (int32_t LChain = 0; LChain <= cMaxReferenceChain; ++LChain) {
    if (AObject == nullptr) return nullptr;
    if (const auto* LName = AsKind<TkxPDFNameObject>(AObject)) return CloneAs(*LName);
    const auto* LRef = AsKind<TkxPDFIndirectReference>(AObject);
    if (LRef == nullptr) throw kxCstPDFDoc::EUnexpectedObjectError(resstrs::SUnexpectedObject);
    LHeld = FetchObjectCopy(*LRef);
    AObject = LHeld.get();
  }
  return nullptr;
}

// Builds an independent copy in which references are replaced by the values they lead to. The path
// set holds the object numbers being expanded at the moment.
std::unique_ptr<TkxPDFObject> TkxCustomPDFDocument::ResolveDeep(const TkxPDFObject* AObject) {
  std::unordered_set<int32_t> LPath;
  return ResolveDeepAt(AObject, 0, LPath);
}

std::unique_ptr<TkxPDFObject> TkxCustomPDFDocument::ResolveDeepAt(const TkxPDFObject* AObject, int32_t ADepth,
                                                                  std::unordered_set<int32_t>& APath) {
  if (AObject == nullptr) return nullptr;
  if (const auto* LRef = AsKind<TkxPDFIndirectReference>(AObject)) {
    // A reference back into the objects being expanded, or too deep, stays a reference.
    if (ADepth >= cMaxResolveDepth || APath.count(LRef->ObjectNumber) != 0) return LRef->Clone();
    TkxPDFIndirectReference LZero(LRef->DocumentId, LRef->ObjectNumber, 0);
    std::unique_ptr<TkxPDFIndirectObject> LOwned;
    TkxPDFIndirectObject* LObject = FetchObject(LZero, LOwned);
    if (LObject == nullptr) return LRef->Clone();
    LObject->MarkUsed();
    // The number is in the path only while its own value is expanded. An object that two
    // neighbouring entries refer to is therefore copied twice, while one that leads back to itself
    // ends as a reference.
    APath.insert(LRef->ObjectNumber);
    auto LResult = ResolveDeepAt(LObject->Value.get(), ADepth + 1, APath);
    APath.erase(LRef->ObjectNumber);
    // An object without a value becomes a null object, so the containing array or dictionary gets
    // an entry in its place.
    return LResult ? std::move(LResult) : std::make_unique<TkxPDFNullObject>();
  }
  if (const auto* LArray = AsKind<TkxPDFArrayObject>(AObject)) {
    auto LResult = std::make_unique<TkxPDFArrayObject>();
    // Arrays and dictionaries count towards the depth too, so references deep inside nested
    // containers stop being expanded sooner.
    for (int32_t i = 0; i < LArray->Count(); ++i) LResult->Add(ResolveDeepAt(LArray->GetItem(i), ADepth + 1, APath));
    return LResult;
  }
  if (const auto* LDict = AsKind<TkxPDFDictObject>(AObject)) {
    auto LResult = std::make_unique<TkxPDFDictObject>();
    for (int32_t i = 0; i < LDict->Count(); ++i)
      LResult->Add(CloneAs(*LDict->KeyAt(i)), ResolveDeepAt(LDict->ValueAt(i), ADepth + 1, APath));
    return LResult;
  }
  // Simple values are copied as they are, and so are streams: references in a stream's dictionary
  // stay references.
  return AObject->Clone();
}

// ---------------------------------------------------------------- reachability

void TkxCustomPDFDocument::ChargeCopy(const TkxPDFObject* AObject) {
  // Copies that the file can make the reader repeat (an inherited value per page, a
  // named destination per link) are bounded in total.
  FCopiedObjects += NodeCount(AObject);
  // The count adds up over all calls, so many small copies reach the limit just as one large copy
  // does.
  if (FCopiedObjects > cMaxCopiedObjects) throw EPDFFileCorruptedError(resstrs::SFileCorrupted);
}

// Expects that the caller has already looked in the store: FetchObject leaves LOwned empty for a
// stored object, which would then be recorded as unreadable.
TkxPDFIndirectObject* TkxCustomPDFDocument::FetchForMarking(const TkxPDFIndirectReference& ARef) {
  // An object being read must not be read again inside itself, and one that failed before is not
  // tried a second time.
  if (FReading.count(ARef.ObjectNumber) != 0 || FUnreadable.count(ARef.ObjectNumber) != 0) return nullptr;
  std::unique_ptr<TkxPDFIndirectObject> LOwned;
  try {
    FetchObject(ARef, LOwned);
  } catch (const rtl::Exception&) {
    LOwned.reset();
  }
  if (!LOwned) {
    // A damaged object is remembered and skipped, so it does not stop the marking of the rest.
    FUnreadable.insert(ARef.ObjectNumber);
    return nullptr;
  }
  // Stored under the numbers it is referred to by, so that the next reference finds it.
  LOwned->Generation = ARef.Generation;
  LOwned->MarkUsed();
  return Objects->Add(std::move(LOwned));
}

void TkxCustomPDFDocument::MarkReachable(TkxPDFObject* AObject) {
  // An explicit work list in place of recursion: reference chains in a file can be as
  // long as the file has objects.
  std::vector<TkxPDFObject*> LWork;
  if (AObject != nullptr) LWork.push_back(AObject);
  // Only arrays, dictionaries and references lead to other objects; streams are handled where they
  // can occur.
  auto LPushable = [](const TkxPDFObject* o) { return o && (o->IsArray() || o->IsDict() || o->IsReference()); };
  while (!LWork.empty()) {
    TkxPDFObject* LObject = LWork.back();
    LWork.pop_back();
    switch (LObject->Kind()) {
      case okArray: {
        auto* LArray = static_cast<TkxPDFArrayObject*>(LObject);
        // Pushed from the last to the first, so that the entries are taken off the list in their
        // own order.
        for (int32_t i = LArray->Count() - 1; i >= 0; --i) {
          TkxPDFObject* LItem = LArray->GetItem(i);
          if (LItem != nullptr && LItem->IsStream())
            Warning(resstrs::SStreamInsideArray);
          else if (LPushable(LItem))
            LWork.push_back(LItem);
        }
        break;
      }
      case okDictionary: {
        auto* LDict = static_cast<TkxPDFDictObject*>(LObject);
        for (int32_t i = LDict->Count() - 1; i >= 0; --i) {
          TkxPDFObject* LValue = LDict->ValueAt(i);
          const std::string& LKey = LDict->KeyAt(i)->Text;
          if ((LKey == "/Dest" || LKey == "/D") && LValue != nullptr && (LValue->IsString() || LValue->IsName())) {
            // The name is copied into a string of its own because the value it comes from is
            // replaced below.
            const std::string LName = LValue->IsString() ? static_cast<TkxPDFStringObject*>(LValue)->Content()
                                                         : static_cast<TkxPDFNameObject*>(LValue)->NameWithoutSlash();
            if (auto LDest = FindNamedDestination(LName)) {
              // The named destination is written into the dictionary in place of its name, so the
              // link no longer needs the name table. LValue is read again since the old value has
              // been replaced, and the new one is then walked for the page it refers to. A name
              // that is not found stays.
              ChargeCopy(LDest.get());
              LDict->SetValueAt(i, std::move(LDest));
              LValue = LDict->ValueAt(i);
            }
          }
          if (LPushable(LValue)) LWork.push_back(LValue);
        }
        break;
      }
      case okStream:
        LWork.push_back(static_cast<TkxPDFStreamObject*>(LObject)->Dict.get());
        break;
      case okIndirectObject:
        // A stream is tested for separately because LPushable does not accept streams.
        if (LPushable(static_cast<TkxPDFIndirectObject*>(LObject)->Value.get()) ||
            AsKind<TkxPDFStreamObject>(static_cast<TkxPDFIndirectObject*>(LObject)->Value.get()))
          LWork.push_back(static_cast<TkxPDFIndirectObject*>(LObject)->Value.get());
        break;
      case okIndirectReference: {
        const auto& LRef = *static_cast<TkxPDFIndirectReference*>(LObject);
        // Object number 0 is reserved for the head of the free list, so no reference can lead to
        // it; such a reference costs a warning and nothing else.
        if (LRef.ObjectNumber <= 0) {
          Warning(rtl::FormatMessage(resstrs::SInvalidObjectNumberInPDF, {std::to_string(LRef.ObjectNumber)}));
          break;
        }
        // A stored object is marked but not walked again. As fetched objects are stored before
        // their values are walked, this also ends loops of references.
        if (auto* LStored = FindStored(LRef)) {
          LStored->MarkUsed();
          break;
        }
        TkxPDFIndirectObject* LAdded = FetchForMarking(LRef);
        // A stream value is not pushed: ReadIndirectObjectAt has walked its dictionary while
        // reading it, except for cross-reference streams.
        if (LAdded != nullptr && LPushable(LAdded->Value.get())) LWork.push_back(LAdded->Value.get());
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace legacy
