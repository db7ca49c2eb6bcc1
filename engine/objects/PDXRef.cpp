#include "engine/objects/PDXRef.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDLexer.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDParser.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/Classes.h"

namespace pdcore {
namespace {

// The parser's algorithm argument: RC4, a default that the document's settings override.
constexpr int32_t kDefaultCryptAlgorithm = 0;
// Trailer candidates (cross-reference stream dictionaries) tried after a scan that
// found no "trailer".
constexpr size_t kMaxTrailerCandidates = 16;
// Rows of a cross-reference stream read at a time.
constexpr uint32_t kXRefStreamRowsPerRead = 4096;

std::unique_ptr<TkxPDBaseObject> ErrorObject() { return std::make_unique<TkxPDError>(); }

// A lexer over the file from AStart to its end.
std::unique_ptr<TkxPDLexer> LexerAt(TkxBaseStream& AStream, int64_t AStart) {
  return std::make_unique<TkxPDLexer>(AStream.MakeSubStream(AStart, 0, false));
}

// The entry's value itself: sections are read before references can be resolved.
TkxPDBaseObject* DirectValue(const TkxPDDictionary& ADict, std::string_view AKey) { return ADict.LookupRefObj(AKey); }

bool DirectInteger(const TkxPDDictionary& ADict, std::string_view AKey, int32_t& AValue) {
  TkxPDBaseObject* value = DirectValue(ADict, AKey);
  if (!value || !value->IsInteger()) return false;
  AValue = static_cast<TkxPDInteger*>(value)->GetValue();
  return true;
}

// A file offset, 0 to 2^32 - 1: the lexer reads numbers from 2^31 on as reals.
bool OffsetValue(double AValue, uint32_t& AOffset) {
  if (!(AValue >= 0 && AValue <= 4294967295.0) || AValue != static_cast<double>(static_cast<uint32_t>(AValue)))
    return false;
  AOffset = static_cast<uint32_t>(AValue);
  return true;
}

bool TokenOffset(const TkxPDToken& AToken, uint32_t& AOffset) {
  if (AToken.IsInteger()) {
    AOffset = static_cast<uint32_t>(AToken.IntValue);
    return true;
  }
  return AToken.Kind == TkxPDTokenKind::tkReal && OffsetValue(AToken.RealValue, AOffset);
}

bool DirectOffset(const TkxPDDictionary& ADict, std::string_view AKey, uint32_t& AOffset) {
  TkxPDBaseObject* value = DirectValue(ADict, AKey);
  if (value && value->IsReal()) return OffsetValue(static_cast<TkxPDReal*>(value)->GetValue(), AOffset);
  if (!value || !value->IsInteger()) return false;
  AOffset = static_cast<uint32_t>(static_cast<TkxPDInteger*>(value)->GetValue());
  return true;
}

bool Contains(const std::vector<uint32_t>& AList, uint32_t AValue) {
  return std::find(AList.begin(), AList.end(), AValue) != AList.end();
}

// Pushes a number for the lifetime of the guard.
class TNumberGuard {
 public:
  TNumberGuard(std::vector<uint32_t>& AList, uint32_t AValue) : FList(AList) { FList.push_back(AValue); }
  ~TNumberGuard() { FList.pop_back(); }
  TNumberGuard(const TNumberGuard&) = delete;
  TNumberGuard& operator=(const TNumberGuard&) = delete;

 private:
  std::vector<uint32_t>& FList;
};

// Up to ACount bytes of the file from APos on.
std::string ReadAt(TkxBaseStream& AStream, int64_t APos, uint32_t ACount) {
  std::string bytes;
  AStream.SetPosition(APos, rtl::soBeginning);
  AStream.Read(bytes, ACount);
  return bytes;
}

bool IsWordChar(char AChar) { return std::isalnum(static_cast<unsigned char>(AChar)) != 0; }

// The last occurrence of AWord in AText as a whole word, without regard to case.
size_t FindLastWord(std::string_view AText, std::string_view AWord) {
  if (AText.size() < AWord.size()) return std::string_view::npos;
  for (size_t i = AText.size() - AWord.size() + 1; i-- > 0;) {
    bool same = true;
    for (size_t k = 0; k < AWord.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(AText[i + k])) == AWord[k];
    if (!same) continue;
    if (i > 0 && IsWordChar(AText[i - 1])) continue;
    if (i + AWord.size() < AText.size() && IsWordChar(AText[i + AWord.size()])) continue;
    return i;
  }
  return std::string_view::npos;
}

// The offset written after "startxref" (AFrom is just after the keyword); 0 when it is
// not a decimal number that fits.
uint32_t NumberAfter(std::string_view AText, size_t AFrom) {
  size_t i = AFrom;
  while (i < AText.size() && (AText[i] == '\t' || AText[i] == '\r' || AText[i] == '\n' || AText[i] == ' ')) ++i;
  uint64_t value = 0;
  bool any = false;
  for (; i < AText.size() && AText[i] >= '0' && AText[i] <= '9'; ++i) {
    value = value * 10 + static_cast<uint64_t>(AText[i] - '0');
    if (value > 0xFFFFFFFEu) return 0;
    any = true;
  }
  return any ? static_cast<uint32_t>(value) : 0;
}

uint64_t BigEndianField(const uint8_t* AData, int32_t AWidth) {
  uint64_t value = 0;
  for (int32_t i = 0; i < AWidth; ++i) value = (value << 8) | AData[i];
  return value;
}

// A window over bytes in memory: GetChar and LookChar never leave their inline path.
// Positions count from the start of the data the window was cut from.
class TBytesWindow final : public TkxStream {
 public:
  using TkxStream::Read;
  using TkxStream::Write;
  TBytesWindow(const uint8_t* ABegin, const uint8_t* AEnd, int64_t ABase) : FBegin(ABegin), FEnd(AEnd), FBase(ABase) {
    SetCharWindow(FBegin, FEnd);
  }
  uint32_t Write(const uint8_t*, uint32_t) override { return 0; }
  int64_t GetPosition() override { return FBase + Length() - static_cast<int64_t>(CharWindowLeft()); }
  TkxStream* GetBaseStream() override { return this; }
  TkxStream* GetUndecodedStream() override { return this; }
  int64_t GetSize() override { return Length(); }
  void Reset() override { SetCharWindow(FBegin, FEnd); }
  void SetPosition(int64_t APosition, rtl::TSeekOrigin ADirection) override {
    int64_t at = APosition;
    if (ADirection == rtl::soCurrent) at += Length() - static_cast<int64_t>(CharWindowLeft());
    else if (ADirection == rtl::soEnd) at += Length();
    else at -= FBase;
    at = std::clamp<int64_t>(at, 0, Length());
    SetCharWindow(FBegin + at, FEnd);
  }
  TkxStreamType GetType() override { return stWeird; }

 protected:
  bool Underflow() override { return false; }

 private:
  int64_t Length() const { return FEnd - FBegin; }

  const uint8_t* FBegin;
  const uint8_t* FEnd;
  int64_t FBase;
};

bool IsIntegerToken(const TkxPDToken& AToken, uint32_t AValue) {
  return AToken.IsInteger() && AToken.IntValue >= 0 && static_cast<uint32_t>(AToken.IntValue) == AValue;
}

// Reads "ANum AGen obj" from AStart on as three tokens, so that an offset that points
// into an array, a dictionary or a string is refused before any of it is parsed (a
// misplaced offset would otherwise parse up to the end of the file). ABodyAt receives the
// position after "obj".
bool ReadObjHeader(TkxBaseStream& AStream, int64_t AStart, uint32_t ANum, uint32_t AGen, int64_t& ABodyAt) {
  TkxPDLexer lexer(AStream.MakeSubStream(AStart, 0, false));
  TkxPDToken token;
  lexer.NextToken(token);
  // A stray keyword before the header (an "endobj" the offset still covers) is passed over;
  // an opening delimiter is the start of an object, not a keyword.
  if (token.Kind == TkxPDTokenKind::tkCommand && !token.IsCommand("[") && !token.IsCommand("<<"))
    lexer.NextToken(token);
  if (!IsIntegerToken(token, ANum)) return false;
  lexer.NextToken(token);
  if (!IsIntegerToken(token, AGen)) return false;
  lexer.NextToken(token);
  if (!token.IsCommand("obj")) return false;
  ABodyAt = lexer.GetPosition();
  return true;
}

// Parses "ANum AGen obj" and the object after it from AStart on. AHeaderOk tells whether
// the header named that object; without it the result is an error object.
std::unique_ptr<TkxPDBaseObject> ParseIndirectAt(TkxPDXRef* AXRef, TkxBaseStream& AStream, int64_t AFileSize,
                                                 int64_t AStart, uint32_t ANum, uint32_t AGen, bool AAllowStreams,
                                                 std::string_view AFileKey, bool& AHeaderOk) {
  AHeaderOk = false;
  int64_t bodyAt = 0;
  if (AStart < 0 || AStart >= AFileSize || !ReadObjHeader(AStream, AStart, ANum, AGen, bodyAt)) return ErrorObject();
  AHeaderOk = true;
  TkxPDParser parser(AXRef, LexerAt(AStream, bodyAt), AAllowStreams);
  return parser.GetObject(AFileKey, kDefaultCryptAlgorithm, 0, ANum, AGen);
}

void AppendDigits(std::string& AOut, uint32_t AValue, int ADigits) {
  char digits[10];
  for (int i = ADigits - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + AValue % 10);
    AValue /= 10;
  }
  AOut.append(digits, static_cast<size_t>(ADigits));
}

}  // namespace

// ---- TkxPDXRef: construction and entries

TkxPDXRef::TkxPDXRef(TkxPDBaseDoc* AParentDoc, TkxBaseStream* AStream)
    : FPDFFixer(std::make_unique<TkxPDFFaultTolerance>()), FStream(AStream), FParentDoc(AParentDoc) {}

TkxPDXRef::~TkxPDXRef() = default;

TkxPDXRefEntry* TkxPDXRef::GetEntry(uint32_t Index) { return Index < FEntries.size() ? &FEntries[Index] : nullptr; }

bool TkxPDXRef::IsEntryFree(uint32_t Index) const {
  return Index < FEntries.size() && FEntries[Index].GetEntryType() == xeFree;
}

void TkxPDXRef::AddEntry(const TkxPDXRefEntry& AEntry) {
  if (FEntries.size() < kxMaxXRefEntries) FEntries.push_back(AEntry);
}

void TkxPDXRef::AddDefaultEntries(uint32_t TillCount) {
  const size_t count = std::min(TillCount, kxMaxXRefEntries);
  if (FEntries.size() < count) FEntries.resize(count);
}

void TkxPDXRef::SetEntry(uint32_t Index, const TkxPDXRefEntry& Value) {
  if (Index >= kxMaxXRefEntries) return;
  if (Index >= FEntries.size()) FEntries.resize(std::min<size_t>(size_t{Index} + 1024, kxMaxXRefEntries));
  TkxPDXRefEntry& entry = FEntries[Index];
  entry.SetOffset(Value.GetOffset());
  entry.SetGenNum(Value.GetGenNum());
  entry.SetEntryType(Value.GetEntryType());
  // A repair scan may find objects beyond every section read: new objects must be
  // numbered after them, or they would replace objects of the file.
  if (Index > FLastObjectNumber) FLastObjectNumber = Index;
  FChanged = true;
}

bool TkxPDXRef::Reserve(uint32_t AIndex) {
  if (AIndex >= kxMaxXRefEntries) return false;
  // The table grows with the entries actually read, not with what /Size or a subsection
  // header claims: those numbers are the file's and may be hostile.
  if (AIndex >= FEntries.size()) FEntries.resize(size_t{AIndex} + 1);
  return true;
}

void TkxPDXRef::StoreEntry(uint32_t AIndex, const TkxPDXRefEntry& AEntry) {
  if (!Reserve(AIndex)) return;
  TkxPDXRefEntry& entry = FEntries[AIndex];
  // Sections are read from the newest backwards: the first to set an entry wins.
  if (entry.GetOffset() != kxUnsetXRefOffset) return;
  entry = AEntry;
}

// ---- Reading the sections

uint32_t TkxPDXRef::GetStartXref() {
  // The table of a file being written knows it from SaveToStream, also when it is 0.
  if (FStartXref != 0 || FStartXrefKnown || !FStream) return FStartXref;
  const int64_t size = FStream->GetSize();
  if (size <= 0) throw PDBaseExceptions::ExInvalidPDFFile();

  static constexpr std::string_view kKeyword = "startxref";
  static constexpr int64_t kWindowStep = 994;  // earlier windows overlap by 30 bytes
  const int64_t tailStart = std::max<int64_t>(0, size - kxStartXrefWindow);
  std::string window = ReadAt(*FStream, tailStart, kxStartXrefWindow);
  size_t at = FindLastWord(window, kKeyword);
  if (at == std::string::npos && window.size() >= kxStartXrefWindow - 1) {
    for (int64_t i = 2; i <= kxStartXrefWindow && kWindowStep * i < size; ++i) {
      window = ReadAt(*FStream, size - kWindowStep * i, kxStartXrefWindow);
      at = FindLastWord(window, kKeyword);
      if (at != std::string::npos) break;
    }
  }
  uint32_t offset = at == std::string::npos ? 0 : NumberAfter(window, at + kKeyword.size());
  if (offset == 0) {
    const uint32_t xref = FPDFFixer->FindStartXRef(FStream);
    offset = xref > 0 ? xref - 1 : 0;
  }
  FStartXref = offset;
  return offset;
}

bool TkxPDXRef::GenerateTable() {
  uint32_t offset = GetStartXref();
  while (Read(offset)) {
  }
  return FOk;
}

bool TkxPDXRef::Read(uint32_t& AOffset) {
  if (!FStream) return false;
  // A section already read ends the chain: /Prev and /XRefStm loops stop here. The chain
  // is broken then, as when an offset names no section: objects the table lacks may be
  // found by the repair scan (see FetchEntry).
  if (FReadSections.size() >= kxMaxXRefSections || !FReadSections.insert(AOffset).second) {
    FOk = false;
    return false;
  }
  const int64_t start = int64_t{FStart} + AOffset;
  bool result = false;
  {
    std::unique_ptr<TkxPDLexer> lexer = LexerAt(*FStream, start);
    TkxPDToken token;
    lexer->NextToken(token);
    if (token.Kind == TkxPDTokenKind::tkCommand) {
      result = ReadXRefTable(*lexer, token, AOffset);
    } else if (token.IsInteger()) {
      lexer.reset();
      // No table given: the stream's data is never decrypted (cross-reference streams are
      // stored in the clear) and no reference is resolved while the table is incomplete.
      TkxPDParser parser(nullptr, LexerAt(*FStream, start), true);
      std::unique_ptr<TkxPDBaseObject> number = parser.GetObject();
      std::unique_ptr<TkxPDBaseObject> generation = parser.GetObject();
      std::unique_ptr<TkxPDBaseObject> keyword = parser.GetObject();
      std::unique_ptr<TkxPDBaseObject> object =
          number->IsInteger() && generation->IsInteger() && keyword->IsCommand("obj") ? parser.GetObject() : nullptr;
      if (object && object->IsStream()) {
        result = ReadXRefStream(static_cast<TkxPDStream&>(*object), AOffset);
      } else {
        FOk = false;
        FixPDF();
        return false;
      }
    } else {
      FOk = false;
    }
  }
  if (FTrailerDict)
    static_cast<TkxPDDictionary&>(*FTrailerDict).SetParentDoc(FParentDoc);
  else
    FixPDF();
  return result;
}

std::unique_ptr<TkxPDBaseObject> TkxPDXRef::ParseDictionaryAt(int64_t AStart) {
  TkxPDParser parser(this, LexerAt(*FStream, AStart), false);
  std::unique_ptr<TkxPDBaseObject> object = parser.GetObject();
  return object->IsDict() ? std::move(object) : nullptr;
}

void TkxPDXRef::KeepTrailer(const TkxPDBaseObject& ADict) {
  // The copy's nested containers belong to the document as well.
  FTrailerDict = AssignedCopy(ADict, FParentDoc);
}

bool TkxPDXRef::ReadXRefTable(TkxPDLexer& ALexer, TkxPDToken& AToken, uint32_t& AOffset) {
  auto fail = [this] {
    FOk = false;
    return false;
  };
  for (;;) {
    if (AToken.IsCommand("trailer")) break;
    if (AToken.IsCommand("xref")) {
      ALexer.NextToken(AToken);
      continue;
    }
    if (!AToken.IsInteger()) return fail();
    const int32_t first = AToken.IntValue;
    ALexer.NextToken(AToken);
    if (!AToken.IsInteger()) return fail();
    const int32_t count = AToken.IntValue;
    if (first < 0 || count < 0) return fail();
    const uint64_t end = uint64_t(uint32_t(first)) + uint32_t(count);
    if (end > kxMaxXRefEntries) return fail();

    if (FXRefEntriesCount == 0 && first == 1) FStartObjectNumber = 1;
    ++FXRefEntriesCount;
    if (static_cast<uint32_t>(first) < FStartObjectNumber) FStartObjectNumber = static_cast<uint32_t>(first);
    if (count > 0 && end - 1 > FLastObjectNumber) FLastObjectNumber = static_cast<uint32_t>(end - 1);

    for (int32_t i = 0; i < count; ++i) {
      ALexer.NextToken(AToken);
      uint32_t offset;
      if (!TokenOffset(AToken, offset)) return fail();
      ALexer.NextToken(AToken);
      if (!AToken.IsInteger()) return fail();
      const uint32_t generation = static_cast<uint32_t>(AToken.IntValue);
      ALexer.NextToken(AToken);
      TkxPDXRefEntrytype type;
      if (AToken.IsCommand("n"))
        type = xeUnCompressed;
      else if (AToken.IsCommand("f"))
        type = xeFree;
      else
        return fail();
      StoreEntry(static_cast<uint32_t>(first + i), TkxPDXRefEntry(offset, generation, type));
    }
    ALexer.NextToken(AToken);
  }

  std::unique_ptr<TkxPDBaseObject> trailer = ParseDictionaryAt(ALexer.GetPosition());
  if (!trailer) return fail();
  const auto& dict = static_cast<const TkxPDDictionary&>(*trailer);
  bool result = false;
  if (DirectOffset(dict, "Prev", AOffset)) result = true;
  if (!FTrailerDict) KeepTrailer(dict);
  if (uint32_t streamOffset; DirectOffset(dict, "XRefStm", streamOffset)) {
    // A hybrid file: the stream's entries fill what the table left unset before older
    // sections are read.
    Read(streamOffset);
    if (!FOk) result = false;
  }
  return result;
}

bool TkxPDXRef::ReadXRefStream(TkxPDStream& AStream, uint32_t& AOffset) {
  FWriteAsStream = true;
  auto fail = [this] {
    FOk = false;
    return false;
  };
  TkxPDDictionary* dict = AStream.GetDict();
  if (!dict) return fail();
  int32_t size;
  if (!DirectInteger(*dict, "Size", size) || size < 0) return fail();
  TkxPDBaseObject* w = DirectValue(*dict, "W");
  if (!w || !w->IsArray()) return fail();
  const auto& widthArray = static_cast<const TkxPDArray&>(*w);
  if (widthArray.GetLength() < 3) return fail();
  int32_t widths[3];
  for (int32_t i = 0; i < 3; ++i) {
    TkxPDBaseObject* width = widthArray.GetRefObj(i);
    if (!width || !width->IsInteger()) return fail();
    widths[i] = static_cast<TkxPDInteger*>(width)->GetValue();
    if (widths[i] < 0 || widths[i] > kxMaxXRefStreamFieldWidth) return fail();
  }
  AStream.Reset();

  TkxPDBaseObject* index = DirectValue(*dict, "Index");
  if (index && index->IsArray()) {
    const auto& pairs = static_cast<const TkxPDArray&>(*index);
    for (int32_t i = 0; i < pairs.GetLength(); i += 2) {
      TkxPDBaseObject* first = pairs.GetRefObj(i);
      TkxPDBaseObject* count = i + 1 < pairs.GetLength() ? pairs.GetRefObj(i + 1) : nullptr;
      if (!first || !count || !first->IsInteger() || !count->IsInteger()) return fail();
      const int32_t f = static_cast<TkxPDInteger*>(first)->GetValue();
      const int32_t c = static_cast<TkxPDInteger*>(count)->GetValue();
      if (f < 0 || c < 0) return fail();
      if (!ReadXRefStreamSection(AStream, static_cast<uint32_t>(f), static_cast<uint32_t>(c), widths)) return false;
    }
  } else if (!ReadXRefStreamSection(AStream, 0, static_cast<uint32_t>(size), widths)) {
    return false;
  }

  const bool result = DirectOffset(*dict, "Prev", AOffset);
  if (!FTrailerDict) KeepTrailer(*dict);
  return result;
}

bool TkxPDXRef::ReadXRefStreamSection(TkxPDStream& AStream, uint32_t AFirst, uint32_t ACount,
                                      const int32_t AWidths[3]) {
  const uint64_t end = uint64_t{AFirst} + ACount;
  if (end > kxMaxXRefEntries) {
    FOk = false;
    return false;
  }
  if (AFirst < FStartObjectNumber) FStartObjectNumber = AFirst;
  if (ACount > 0 && end - 1 > FLastObjectNumber) FLastObjectNumber = static_cast<uint32_t>(end - 1);

  const uint32_t rowLength = static_cast<uint32_t>(AWidths[0] + AWidths[1] + AWidths[2]);
  std::vector<uint8_t> rows(size_t{rowLength} * kXRefStreamRowsPerRead);
  uint32_t number = AFirst;
  uint32_t left = ACount;
  while (left > 0) {
    const uint32_t batch = std::min(left, kXRefStreamRowsPerRead);
    const uint32_t want = batch * rowLength;
    if (want > 0 && AStream.Read(rows.data(), want) != want) {
      // The data ends before the section does.
      FOk = false;
      return false;
    }
    for (uint32_t r = 0; r < batch; ++r, ++number) {
      const uint8_t* row = rows.data() + size_t{r} * rowLength;
      const uint64_t type = AWidths[0] == 0 ? 1 : BigEndianField(row, AWidths[0]);
      const uint64_t field2 = BigEndianField(row + AWidths[0], AWidths[1]);
      const uint64_t field3 = BigEndianField(row + AWidths[0] + AWidths[1], AWidths[2]);
      if (type > 2) {
        FOk = false;
        return false;
      }
      static constexpr TkxPDXRefEntrytype kTypes[] = {xeFree, xeUnCompressed, xeCompressed};
      StoreEntry(number, TkxPDXRefEntry(static_cast<uint32_t>(field2), static_cast<uint32_t>(field3), kTypes[type]));
    }
    left -= batch;
  }
  return true;
}

// ---- Repair

void TkxPDXRef::FixPDF() {
  if (FRepairing || !FStream) return;
  // The table read below may name a /XRefStm whose reading repairs again.
  FRepairing = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FRepairing};
  // The entries change: what failed to read may be found now.
  FFailedFetches.clear();

  const uint32_t xref = FPDFFixer->FindStartXRef(FStream);
  if (xref > 0 && FReadSections.size() < kxMaxXRefSections && FReadSections.insert(xref - 1).second) {
    std::unique_ptr<TkxPDLexer> lexer = LexerAt(*FStream, int64_t{FStart} + xref - 1);
    TkxPDToken token;
    lexer->NextToken(token);
    uint32_t ignored = 0;
    ReadXRefTable(*lexer, token, ignored);
  }
  if (!FPDFFixer->GetIsXRefTableReConstructed()) {
    FPDFFixer->ReConstructXRefTable(FStream, this);
    if (std::unique_ptr<TkxPDBaseObject> trailer = FPDFFixer->TakeTrailerDict()) {
      FTrailerDict = std::move(trailer);
    } else if (!FTrailerDict) {
      throw PDBaseExceptions::ExImproperCrossRefTableOrStream();
    }
  }
  if (FTrailerDict) static_cast<TkxPDDictionary&>(*FTrailerDict).SetParentDoc(FParentDoc);
}

// ---- Fetching objects

std::unique_ptr<TkxPDBaseObject> TkxPDXRef::Fetch(uint32_t ANum) {
  if (!FStream) throw PDBaseExceptions::ExInvalidStream();
  // Object 0 heads the list of free entries; it is never an object.
  if (ANum == 0) return ErrorObject();
  // A reference back to an object being fetched (a stream whose filter parameters name
  // the stream itself, an object stream inside itself) is a loop.
  if (FFetching.size() >= kxMaxFetchDepth || Contains(FFetching, ANum)) return ErrorObject();
  TNumberGuard guard(FFetching, ANum);

  // The loaded file does not change while it is read; its size is asked once.
  if (FFileSize < 0) FFileSize = FStream->GetSize();
  const bool encrypted = FParentDoc && FParentDoc->GetIsEncrypted();
  // Object streams parsed before the document knew it was encrypted hold undecrypted data.
  if (encrypted != FEncrypted) {
    ClearObjectStreams();
    FFailedFetches.clear();
  }
  FEncrypted = encrypted;
  if (ANum < FFailedFetches.size() && FFailedFetches[ANum]) return ErrorObject();

  bool repairable = false;
  std::unique_ptr<TkxPDBaseObject> result = FetchEntry(ANum, repairable);
  if (result->IsError() && repairable && !FPDFFixer->GetIsXRefTableReConstructed()) {
    FixPDF();
    result = FetchEntry(ANum, repairable);
  }
  // Every reference to an object that cannot be read would read it again. A fetch made
  // inside another one may fail only for the loop it closes, so only the outermost
  // failure is kept.
  if (result->IsError() && FFetching.size() == 1 && ANum < kxMaxXRefEntries) {
    if (FFailedFetches.size() <= ANum) FFailedFetches.resize(std::max<size_t>(size_t{ANum} + 1, FEntries.size()));
    FFailedFetches[ANum] = true;
  }
  return result;
}

std::unique_ptr<TkxPDBaseObject> TkxPDXRef::FetchEntry(uint32_t ANum, bool& ARepairable) {
  ARepairable = false;
  // A file whose only subsection claims to start at object 1 but lists the free entry of
  // object 0 first has its entries one place late; the entry at the object's own number
  // is tried as well, since a table that really starts at 1 (and the repaired table) has
  // the object there.
  if (FXRefEntriesCount == 1 && FStartObjectNumber != 0) FStartObjectNumber = 1;
  const uint64_t shifted = uint64_t{ANum} + FStartObjectNumber;
  const uint64_t candidates[2] = {shifted, ANum};
  const int candidateCount = shifted == ANum ? 1 : 2;

  for (int c = 0; c < candidateCount; ++c) {
    // Whether a repair may help is the entry at the object's own number's to say when it
    // is there: a failing shifted entry only means the table is not shifted.
    if (c == 1 && candidates[c] < FEntries.size() &&
        FEntries[static_cast<size_t>(candidates[c])].GetOffset() != kxUnsetXRefOffset)
      ARepairable = false;
    if (candidates[c] >= FEntries.size()) {
      // Missing from a table that failed to read: the scan may find it.
      if (!FOk) ARepairable = true;
      continue;
    }
    const TkxPDXRefEntry entry = FEntries[static_cast<size_t>(candidates[c])];
    std::unique_ptr<TkxPDBaseObject> object;
    uint32_t generation = entry.GetGenNum();
    switch (entry.GetEntryType()) {
      case xeUnCompressed: {
        bool headerFailed = false;
        object = FetchUncompressed(ANum, entry, headerFailed);
        if (headerFailed) ARepairable = true;
        break;
      }
      case xeCompressed:
        object = FetchCompressed(ANum, entry);
        // Objects in object streams have generation 0; the entry's second field is their
        // index in the stream.
        generation = 0;
        break;
      default:
        if (entry.GetOffset() == kxUnsetXRefOffset && !FOk) ARepairable = true;
        break;
    }
    // A keyword or the end of the data where the object should be is no object.
    if (!object || object->IsError() || object->IsEOF() || object->IsCommand()) continue;
    object->SetObjNumber(ANum);
    object->SetGenNumber(generation);
    object->SetIsChanged(false);
    object->SetIsWritten(false);
    if (object->IsStream()) {
      if (TkxPDDictionary* dict = static_cast<TkxPDStream&>(*object).GetDict()) {
        dict->SetIsChanged(false);
        dict->SetIsWritten(false);
      }
    }
    return object;
  }
  return ErrorObject();
}

std::unique_ptr<TkxPDBaseObject> TkxPDXRef::FetchUncompressed(uint32_t ANum, const TkxPDXRefEntry& AEntry,
                                                              bool& AHeaderFailed) {
  bool headerOk = false;
  std::unique_ptr<TkxPDBaseObject> object =
      ParseIndirectAt(this, *FStream, FFileSize, int64_t{FStart} + AEntry.GetOffset(), ANum, AEntry.GetGenNum(), true,
                      FEncrypted ? kxDecryptStringsKey : std::string_view(), headerOk);
  AHeaderFailed = !headerOk;
  return object;
}

std::unique_ptr<TkxPDBaseObject> TkxPDXRef::FetchCompressed(uint32_t ANum, const TkxPDXRefEntry& AEntry) {
  const uint32_t streamNumber = AEntry.GetOffset();
  if (streamNumber == ANum) return ErrorObject();
  TkxObjectStream* objectStream = GetObjectStream(streamNumber);
  if (!objectStream) return ErrorObject();
  // Parsing an object of an object stream fetches nothing (it holds no streams), so the
  // stream stays in the cache while its object is parsed.
  std::unique_ptr<TkxPDBaseObject> object =
      objectStream->GetObject(static_cast<int32_t>(AEntry.GetGenNum()), static_cast<int32_t>(ANum));
  // The walk of a document asks for each object once: a stream that has handed out all
  // of its objects is not needed again soon.
  if (objectStream->GetAllServed()) DropObjectStream(streamNumber);
  return object;
}

TkxObjectStream* TkxPDXRef::GetObjectStream(uint32_t AObjStreamNum) {
  auto found = FObjectStreamIndex.find(AObjStreamNum);
  if (found != FObjectStreamIndex.end()) {
    FObjectStreams.splice(FObjectStreams.begin(), FObjectStreams, found->second);
    return FObjectStreams.front().get();
  }
  if (AObjStreamNum >= kxMaxXRefEntries || Contains(FLoadingObjStreams, AObjStreamNum)) return nullptr;
  // Streams evicted or dropped and asked for again are loaded again; a file built to
  // make that happen endlessly runs out of these budgets instead of taking forever.
  if (FObjectStreamWork >= kxMaxObjectStreamWork || FObjectStreamBytes >= kxMaxObjectStreamDecodedBytes)
    return nullptr;
  std::unique_ptr<TkxObjectStream> loaded;
  {
    TNumberGuard guard(FLoadingObjStreams, AObjStreamNum);
    loaded = std::make_unique<TkxObjectStream>(this, static_cast<int32_t>(AObjStreamNum));
  }
  FObjectStreamWork += static_cast<uint64_t>(loaded->GetNoObjects()) + 1;
  FObjectStreamBytes += static_cast<uint64_t>(loaded->GetDataSize());
  FCachedBytes += loaded->GetDataSize();
  FObjectStreams.push_front(std::move(loaded));
  FObjectStreamIndex[AObjStreamNum] = FObjectStreams.begin();
  while (FObjectStreams.size() > 1 &&
         (FObjectStreams.size() > kxObjectStreamCacheSize || FCachedBytes > kxMaxCachedObjectStreamBytes))
    DropObjectStream(static_cast<uint32_t>(FObjectStreams.back()->GetObjStrNum()));
  return FObjectStreams.front().get();
}

void TkxPDXRef::DropObjectStream(uint32_t AObjStreamNum) {
  auto found = FObjectStreamIndex.find(AObjStreamNum);
  if (found == FObjectStreamIndex.end()) return;
  FCachedBytes -= (*found->second)->GetDataSize();
  FObjectStreams.erase(found->second);
  FObjectStreamIndex.erase(found);
}

void TkxPDXRef::ClearObjectStreams() {
  FObjectStreams.clear();
  FObjectStreamIndex.clear();
  FCachedBytes = 0;
}

int64_t TkxPDXRef::FindEndStream(int64_t AFrom) {
  static constexpr std::string_view kKeyword = "endstream";
  static constexpr size_t kChunk = 64 * 1024;
  if (!FStream || AFrom < 0) return -1;
  // An earlier search that covered AFrom knows the answer: the first keyword after the
  // start of the bytes it searched is also the first after AFrom.
  auto known = FEndStreamSearches.upper_bound(AFrom);
  if (known != FEndStreamSearches.begin()) {
    --known;
    if (known->second < 0 || known->second >= AFrom) return known->second;
  }
  int64_t found = -1;
  std::string window;
  int64_t windowStart = AFrom;
  FStream->SetPosition(AFrom, rtl::soBeginning);
  for (;;) {
    std::string chunk;
    FStream->Read(chunk, kChunk);
    window += chunk;
    const size_t at = window.find(kKeyword);
    if (at != std::string::npos) {
      found = windowStart + static_cast<int64_t>(at);
      break;
    }
    if (chunk.empty()) break;
    // Keep what a keyword across the chunk border needs.
    const size_t keep = std::min(window.size(), kKeyword.size() - 1);
    windowStart += static_cast<int64_t>(window.size() - keep);
    window.erase(0, window.size() - keep);
  }
  FEndStreamSearches[AFrom] = found;
  return found;
}

// ---- Output of the file being written

void TkxPDXRef::NoteRenumbered(TkxPDBaseObject& AObject) {
  const uint32_t generation = AObject.GetGenNumber();
  const bool direct = generation == kxDirectObjNumber;
  FRenumbered.push_back({&AObject, AObject.GetObjNumber(), static_cast<uint16_t>(direct ? 0 : generation), direct,
                         AObject.GetIsWritten()});
}

void TkxPDXRef::RestoreNumbers() noexcept {
  // Backwards: an object renumbered twice ends with the numbers it had first.
  for (auto it = FRenumbered.rbegin(); it != FRenumbered.rend(); ++it) {
    if (!it->Object) continue;  // freed meanwhile
    it->Object->SetObjNumber(it->ObjNumber);
    it->Object->SetGenNumber(it->DirectGen ? kxDirectObjNumber : it->GenNumber);
    it->Object->SetIsWritten(it->IsWritten);
  }
  FRenumbered.clear();
}

void TkxPDXRef::ForgetRenumberedAt(size_t AIndex, const TkxPDBaseObject* AObject) noexcept {
  if (AIndex < FRenumbered.size() && FRenumbered[AIndex].Object == AObject) FRenumbered[AIndex].Object = nullptr;
}

void TkxPDXRef::ForgetRenumbered(const TkxPDBaseObject* AObject) {
  std::erase_if(FRenumbered, [AObject](const TRenumbered& AEntry) { return AEntry.Object == AObject; });
}

bool TkxPDXRef::NeedsCompleteUpdate() const {
  return !FOk || (FPDFFixer && FPDFFixer->GetIsXRefTableReConstructed());
}

bool TkxPDXRef::SaveToStream(TkxStream* Stream, const TkxXRefOutputOptions& AOptions) {
  FStartXrefKnown = true;
  if (!FChanged) return false;
  if (!Stream) throw PDBaseExceptions::ExInvalidStream();
  if (AOptions.LoadedXRef && AOptions.LoadedXRef->GetWriteAsStream()) FWriteAsStream = true;
  FStartXref = static_cast<uint32_t>(Stream->GetPosition());

  std::vector<std::pair<uint32_t, uint32_t>> runs;  // first number, count
  bool compressed = false;
  if (!AOptions.Incremental) {
    if (FLastObjectNumber >= FStartObjectNumber)
      runs.emplace_back(FStartObjectNumber, FLastObjectNumber - FStartObjectNumber + 1);
  } else if (AOptions.Complete) {
    // Every object of the loaded file that this save did not write keeps its entry as
    // the repair found it; numbers without an object are free.
    const TkxPDXRef* loaded = AOptions.LoadedXRef;
    const uint32_t size = std::max<uint32_t>(FLastObjectNumber + 1, loaded ? loaded->GetSize() : 0);
    if (!Reserve(size - 1)) return false;
    // /Size counts the loaded file's numbers too.
    FLastObjectNumber = size - 1;
    for (uint32_t n = 1; n < size; ++n) {
      TkxPDXRefEntry& entry = FEntries[n];
      if (entry.GetOffset() != kxUnsetXRefOffset) continue;
      const TkxPDXRefEntry* old = loaded && n < loaded->GetSize() ? &loaded->FEntries[n] : nullptr;
      if (old && old->GetEntryType() != xeFree && old->GetOffset() != kxUnsetXRefOffset) {
        entry = *old;
        compressed |= old->GetEntryType() == xeCompressed;
      } else {
        entry = TkxPDXRefEntry(0, 0, xeFree);
      }
    }
    runs.emplace_back(0, size);
  } else {
    // The numbers that objects recorded in this save, grouped into consecutive runs.
    for (uint32_t n = 0; n < FEntries.size(); ++n) {
      if (FEntries[n].GetOffset() == kxUnsetXRefOffset) continue;
      if (!runs.empty() && runs.back().first + runs.back().second == n)
        ++runs.back().second;
      else
        runs.emplace_back(n, 1);
    }
  }
  // Objects kept in object streams can only be listed by a cross-reference stream.
  if (compressed || (FWriteAsStream && AOptions.SignDoc && AOptions.Incremental))
    WriteXRefStream(Stream, runs, AOptions);
  else
    WriteClassicTable(Stream, runs);
  return false;
}

void TkxPDXRef::WriteClassicTable(TkxStream* Stream, const std::vector<std::pair<uint32_t, uint32_t>>& ARuns) {
  if (Reserve(0)) FEntries[0] = TkxPDXRefEntry(0, 65535, xeFree);
  static constexpr size_t kLineLength = 20;
  size_t total = 6;
  for (const auto& run : ARuns) total += 24 + size_t{run.second} * kLineLength;
  std::string out;
  out.reserve(total);
  out += "xref\r\n";
  const TkxPDXRefEntry unset;
  for (const auto& [first, count] : ARuns) {
    out += std::to_string(first);
    out += ' ';
    out += std::to_string(count);
    out += "\r\n";
    for (uint64_t n = first; n < uint64_t{first} + count; ++n) {
      const TkxPDXRefEntry& entry = n < FEntries.size() ? FEntries[static_cast<size_t>(n)] : unset;
      AppendDigits(out, entry.GetOffset(), 10);
      out += ' ';
      AppendDigits(out, entry.GetGenNum(), 5);
      out += entry.GetEntryType() == xeFree ? " f\r\n" : " n\r\n";
    }
  }
  Stream->Write(out);
}

void TkxPDXRef::WriteXRefStream(TkxStream* Stream, const std::vector<std::pair<uint32_t, uint32_t>>& ARuns,
                                const TkxXRefOutputOptions& AOptions) {
  if (Reserve(0)) FEntries[0] = TkxPDXRefEntry(0, 65535, xeFree);
  // The stream object takes the next number when it is written.
  ++FLastObjectNumber;
  // It lists itself too (readers derive the highest object number from the entries and
  // check /Size against it): with no parent document it writes no referenced object
  // first, so its header starts where the section does.
  const uint32_t ownNumber = FLastObjectNumber + 1;
  std::vector<std::pair<uint32_t, uint32_t>> runs = ARuns;
  if (!runs.empty() && runs.back().first + runs.back().second == ownNumber)
    ++runs.back().second;
  else
    runs.emplace_back(ownNumber, 1);
  if (Reserve(ownNumber)) FEntries[ownNumber] = TkxPDXRefEntry(FStartXref, 0, xeUnCompressed);

  // No parent document: cross-reference streams are written in the clear, also in an
  // encrypted document, and the /Root reference is not followed.
  auto dict = std::make_unique<TkxPDDictionary>(static_cast<TkxPDBaseDoc*>(nullptr));
  dict->Add("Type", std::make_unique<TkxPDName>("XRef"));
  dict->Add("Root", std::make_unique<TkxPDIndirectRef>(AOptions.RootObjNumber, 0));
  if (!AOptions.Complete) {
    const uint32_t prev = AOptions.LoadedXRef ? AOptions.LoadedXRef->GetStartXref() : 0;
    dict->Add("Prev", std::make_unique<TkxPDInteger>(static_cast<int32_t>(prev)));
  }
  if (AOptions.TrailerEntries) {
    for (const char* key : {"Info", "Encrypt", "ID"})
      if (TkxPDBaseObject* value = AOptions.TrailerEntries->LookupRefObj(key)) dict->Add(key, value->Clone());
  }
  auto index = std::make_unique<TkxPDArray>(static_cast<TkxPDBaseDoc*>(nullptr));
  for (const auto& [first, count] : runs) {
    index->Add(std::make_unique<TkxPDInteger>(static_cast<int32_t>(first)));
    index->Add(std::make_unique<TkxPDInteger>(static_cast<int32_t>(count)));
  }
  dict->Add("Index", std::move(index));
  dict->Add("Size", std::make_unique<TkxPDInteger>(static_cast<int32_t>(ownNumber + 1)));
  auto widths = std::make_unique<TkxPDArray>(static_cast<TkxPDBaseDoc*>(nullptr));
  for (int32_t w : {1, 4, 2}) widths->Add(std::make_unique<TkxPDInteger>(w));
  dict->Add("W", std::move(widths));

  auto memory = std::make_unique<rtl::TMemoryStream>();
  const TkxPDXRefEntry unset;
  for (const auto& [first, count] : runs) {
    for (uint64_t n = first; n < uint64_t{first} + count; ++n) {
      const TkxPDXRefEntry& entry = n < FEntries.size() ? FEntries[static_cast<size_t>(n)] : unset;
      // Free entries, objects in the file and objects in object streams (the stream's
      // number and the index there).
      const uint8_t type = entry.GetEntryType() == xeFree ? 0 : entry.GetEntryType() == xeCompressed ? 2 : 1;
      const uint32_t offset = type == 0 ? 0 : entry.GetOffset();
      const uint32_t second = type == 0 ? 0 : entry.GetGenNum();
      const uint8_t record[7] = {type,
                                 static_cast<uint8_t>(offset >> 24),
                                 static_cast<uint8_t>(offset >> 16),
                                 static_cast<uint8_t>(offset >> 8),
                                 static_cast<uint8_t>(offset),
                                 static_cast<uint8_t>(second >> 8),
                                 static_cast<uint8_t>(second)};
      memory->Write(record, 7);
    }
  }
  dict->Add("Length", std::make_unique<TkxPDInteger>(static_cast<int32_t>(memory->GetSize())));
  TkxStreamRef data(new TkxMemoryStream(memory.release(), 0, 0, false, true));
  TkxPDStream stream(std::move(data), std::move(dict), FLastObjectNumber, 0);
  stream.SaveToStream(Stream, true, this);
  ForgetRenumbered(&stream);
  FWroteStream = true;
}

// ---- TkxObjectStream

TkxObjectStream::TkxObjectStream(TkxPDXRef* AXRef, int32_t AObjStreamNum) : FXRef(AXRef), FObjStrNum(AObjStreamNum) {
  if (!AXRef || AObjStreamNum < 0) return;
  std::unique_ptr<TkxPDBaseObject> fetched = AXRef->Fetch(static_cast<uint32_t>(AObjStreamNum));
  if (fetched && fetched->IsStream()) Parse(static_cast<TkxPDStream&>(*fetched));
}

TkxObjectStream::~TkxObjectStream() = default;

void TkxObjectStream::Parse(TkxPDStream& AStream) {
  TkxPDDictionary* dict = AStream.GetDict();
  TkxStream* data = AStream.GetStream();
  if (!dict || !data) return;
  TkxPDBaseObject* n = dict->LookUp("N");
  TkxPDBaseObject* first = dict->LookUp("First");
  if (!n || !first || !n->IsInteger() || !first->IsInteger()) return;
  const int32_t count = static_cast<TkxPDInteger*>(n)->GetValue();
  const int32_t firstOffset = static_cast<TkxPDInteger*>(first)->GetValue();
  if (count <= 0 || count > kxMaxObjectStreamObjects || firstOffset < 0) return;
  AStream.Reset();

  std::string bytes;
  {
    static constexpr uint32_t kChunk = 16384;
    uint8_t chunk[kChunk];
    while (static_cast<int64_t>(bytes.size()) < kxMaxObjectStreamBytes) {
      const auto want = static_cast<uint32_t>(
          std::min<int64_t>(kChunk, kxMaxObjectStreamBytes - static_cast<int64_t>(bytes.size())));
      const uint32_t got = data->GetChars(chunk, want);
      bytes.append(reinterpret_cast<const char*>(chunk), got);
      if (got < want) break;
    }
  }
  const auto* base = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto size = static_cast<int64_t>(bytes.size());

  std::vector<int32_t> numbers;
  std::vector<int64_t> offsets;
  {
    TBytesWindow header(base, base + std::min<int64_t>(firstOffset, size), 0);
    TkxPDParser parser(FXRef, std::make_unique<TkxPDLexer>(static_cast<TkxStream*>(&header)), false);
    for (int32_t i = 0; i < count; ++i) {
      std::unique_ptr<TkxPDBaseObject> number = parser.GetObject();
      std::unique_ptr<TkxPDBaseObject> offset = parser.GetObject();
      if (!number->IsInteger() || !offset->IsInteger()) return;
      const int32_t num = static_cast<TkxPDInteger&>(*number).GetValue();
      const int32_t off = static_cast<TkxPDInteger&>(*offset).GetValue();
      if (num < 0 || off < 0 || (!offsets.empty() && off < offsets.back())) return;
      numbers.push_back(num);
      offsets.push_back(off);
    }
  }
  // Object i starts the offset's number of bytes after /First and runs to where the
  // next one starts; the data may end before any of them.
  FStarts.reserve(offsets.size());
  for (int64_t offset : offsets) FStarts.push_back(std::min<int64_t>(int64_t{firstOffset} + offset, size));
  FObjNumbers = std::move(numbers);
  FNoObjects = static_cast<int32_t>(FObjNumbers.size());
  FServed.assign(FObjNumbers.size(), false);
  FData = std::move(bytes);
  // Read in growing steps; the stream is kept, its slack need not be.
  FData.shrink_to_fit();
}

int32_t TkxObjectStream::IndexOfNumber(int32_t AObjNumber) {
  if (FIndexOfNumber.empty())
    for (int32_t i = FNoObjects; i-- > 0;) FIndexOfNumber[FObjNumbers[static_cast<size_t>(i)]] = i;
  auto it = FIndexOfNumber.find(AObjNumber);
  return it == FIndexOfNumber.end() ? -1 : it->second;
}

std::unique_ptr<TkxPDBaseObject> TkxObjectStream::GetObject(int32_t AObjectIndex, int32_t AObjNumber) {
  int32_t index = AObjectIndex;
  if (index < 0 || index >= FNoObjects || FObjNumbers[static_cast<size_t>(index)] != AObjNumber) {
    // The table's index is wrong; the stream itself says where the object is.
    index = IndexOfNumber(AObjNumber);
    if (index < 0) return ErrorObject();
  }
  const auto i = static_cast<size_t>(index);
  if (!FServed[i]) {
    FServed[i] = true;
    ++FServedCount;
  }
  const auto* base = reinterpret_cast<const uint8_t*>(FData.data());
  const int64_t end = i + 1 < FStarts.size() ? FStarts[i + 1] : static_cast<int64_t>(FData.size());
  TBytesWindow window(base + FStarts[i], base + end, FStarts[i]);
  TkxPDParser parser(FXRef, std::make_unique<TkxPDLexer>(static_cast<TkxStream*>(&window)), false);
  // The object stream as a whole was decrypted when it was fetched.
  std::unique_ptr<TkxPDBaseObject> object =
      parser.GetObject({}, kDefaultCryptAlgorithm, 0, static_cast<uint32_t>(FObjNumbers[i]), 0);
  return object ? std::move(object) : ErrorObject();
}

// ---- TkxPDFFaultTolerance

TkxPDFFaultTolerance::TkxPDFFaultTolerance() = default;
TkxPDFFaultTolerance::~TkxPDFFaultTolerance() = default;

std::unique_ptr<TkxPDBaseObject> TkxPDFFaultTolerance::TakeTrailerDict() { return std::move(FTrailerDict); }

uint32_t TkxPDFFaultTolerance::FindStartXRef(TkxBaseStream* AStream) {
  if (!AStream) return 0;
  const int64_t size = AStream->GetSize();
  const int64_t tailStart = std::max<int64_t>(0, size - kxStartXrefWindow);
  const std::string tail = ReadAt(*AStream, tailStart, kxStartXrefWindow);
  const size_t at = tail.find("xref");
  if (at == std::string::npos) return 0;
  return static_cast<uint32_t>(tailStart + static_cast<int64_t>(at) + 1);
}

void TkxPDFFaultTolerance::SkipStreamData(TkxPDLexer& ALexer, TkxPDXRef& AXRef) {
  static constexpr int64_t kKeywordLength = 9;  // "endstream"
  const int64_t from = ALexer.GetPosition();
  // The search moves the stream the lexer reads. Not found: the data is read on as
  // tokens, as the parser would.
  const int64_t at = AXRef.FindEndStream(from);
  ALexer.SetPosition(at >= 0 ? at + kKeywordLength : from);
}

void TkxPDFFaultTolerance::ReadTrailer(TkxPDLexer& ALexer, TkxBaseStream& AStream, TkxPDXRef& AXRef) {
  const int64_t from = ALexer.GetPosition();
  TkxPDParser parser(&AXRef, LexerAt(AStream, from), false);
  std::unique_ptr<TkxPDBaseObject> object = parser.GetObject();
  if (!object->IsDict()) return;
  FTrailerDict = std::move(object);
  // The scan goes on after the dictionary, so that no byte is parsed more than twice.
  const int64_t next = int64_t{parser.GetOffset2()} - 1;
  if (next > from) ALexer.SetPosition(next);
}

int32_t TkxPDFFaultTolerance::ReConstructXRefTable(TkxBaseStream* AStream, TkxPDXRef* AXRef) {
  FIsXRefTableReConstructed = true;
  if (!AStream || !AXRef) return 0;
  AStream->SetPosition(0, rtl::soBeginning);
  TkxPDLexer lexer(AStream);
  TkxPDToken token;
  struct TNumber {
    int32_t Value = 0;
    uint32_t Offset = 0;
  } beforeLast, last;
  int integersInARow = 0;
  bool afterTypeKey = false;
  bool inObject = false;
  uint32_t objectNumber = 0;
  uint32_t objectGeneration = 0;
  int32_t found = 0;
  for (;;) {
    lexer.NextToken(token);
    if (token.IsEOF()) break;
    if (token.IsInteger()) {
      beforeLast = last;
      last = TNumber{token.IntValue, lexer.GetCurrentObjOffset() - 1};
      integersInARow = std::min(integersInARow + 1, 2);
      afterTypeKey = false;
      continue;
    }
    const bool header = integersInARow == 2;
    integersInARow = 0;
    if (token.Kind == TkxPDTokenKind::tkCommand) {
      if (token.Text == "obj") {
        if (header && beforeLast.Value >= 0 && last.Value >= 0 && last.Value <= 65535) {
          objectNumber = static_cast<uint32_t>(beforeLast.Value);
          objectGeneration = static_cast<uint32_t>(last.Value);
          AXRef->SetEntry(objectNumber, TkxPDXRefEntry(beforeLast.Offset, objectGeneration, xeUnCompressed));
          FTopLevel.push_back(objectNumber);
          inObject = true;
          ++found;
        }
      } else if (token.Text == "stream") {
        SkipStreamData(lexer, *AXRef);
      } else if (token.Text == "endobj") {
        inObject = false;
      } else if (token.Text == "trailer") {
        ReadTrailer(lexer, *AStream, *AXRef);
        inObject = false;
      }
      afterTypeKey = false;
      continue;
    }
    if (token.IsName()) {
      if (afterTypeKey && inObject) {
        if (token.Text == "XRef") {
          FXRefStreamCandidates.push_back(objectNumber);
        } else if (token.Text == "ObjStm") {
          FObjStmCandidates.push_back(objectNumber);
        } else if (token.Text == "Catalog") {
          FCatalogCandidate = objectNumber;
          FCatalogCandidateGen = objectGeneration;
          FHaveCatalogCandidate = true;
        }
      }
      afterTypeKey = token.Text == "Type";
      continue;
    }
    afterTypeKey = false;
  }
  std::sort(FTopLevel.begin(), FTopLevel.end());
  if (!FTrailerDict && !AXRef->GetTrailorDict()) FTrailerDict = TrailerFromCandidates(*AStream, *AXRef);
  return found + IndexObjectStreams(*AXRef);
}

int32_t TkxPDFFaultTolerance::IndexObjectStreams(TkxPDXRef& AXRef) {
  // The objects inside object streams have no header the scan could find: each object
  // stream found says itself which objects it holds. Objects the scan found at the top
  // level keep those entries; later object streams in the file win over earlier ones.
  std::vector<TkxPDXRefEntry> found;
  std::vector<uint32_t> numbers;
  for (uint32_t streamNumber : FObjStmCandidates) {
    TkxObjectStream* objectStream = AXRef.GetObjectStream(streamNumber);
    if (!objectStream) continue;
    for (int32_t i = 0; i < objectStream->GetNoObjects(); ++i) {
      numbers.push_back(static_cast<uint32_t>(objectStream->GetObjNumber(i)));
      found.emplace_back(streamNumber, static_cast<uint32_t>(i), xeCompressed);
    }
  }
  int32_t added = 0;
  for (size_t i = 0; i < numbers.size(); ++i) {
    const TkxPDXRefEntry* entry = AXRef.GetEntry(numbers[i]);
    const bool takenByTopLevel = entry && entry->GetEntryType() == xeUnCompressed &&
                                 std::binary_search(FTopLevel.begin(), FTopLevel.end(), numbers[i]);
    if (takenByTopLevel || numbers[i] == found[i].GetOffset()) continue;
    AXRef.SetEntry(numbers[i], found[i]);
    ++added;
  }
  return added;
}

std::unique_ptr<TkxPDBaseObject> TkxPDFFaultTolerance::TrailerFromCandidates(TkxBaseStream& AStream, TkxPDXRef& AXRef) {
  // A file of cross-reference streams has no "trailer": the newest stream dictionary
  // that names a /Root serves.
  size_t tried = 0;
  for (auto it = FXRefStreamCandidates.rbegin(); it != FXRefStreamCandidates.rend() && tried < kMaxTrailerCandidates;
       ++it, ++tried) {
    const TkxPDXRefEntry* entry = AXRef.GetEntry(*it);
    if (!entry || entry->GetEntryType() != xeUnCompressed) continue;
    bool headerOk = false;
    std::unique_ptr<TkxPDBaseObject> object = ParseIndirectAt(&AXRef, AStream, AStream.GetSize(), entry->GetOffset(),
                                                              *it, entry->GetGenNum(), false, {}, headerOk);
    if (object->IsDict() && static_cast<TkxPDDictionary&>(*object).LookupRefObj("Root")) return object;
  }
  if (!FHaveCatalogCandidate) return nullptr;
  // Nothing but the catalog survived: a trailer is built around it.
  auto trailer = std::make_unique<TkxPDDictionary>(AXRef.GetParentDoc());
  trailer->Add("Root", std::make_unique<TkxPDIndirectRef>(FCatalogCandidate, FCatalogCandidateGen));
  trailer->Add("Size", std::make_unique<TkxPDInteger>(static_cast<int32_t>(AXRef.GetSize())));
  return trailer;
}

}  // namespace pdcore
