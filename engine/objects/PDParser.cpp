#include "engine/objects/PDParser.h"

#include <span>
#include <utility>
#include <vector>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDFilterManager.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDString.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxConstants.h"
#include "engine/objects/kxMethods.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/Exception.h"

namespace pdcore {

namespace {

constexpr std::string_view kEndStream = "endstream";

// Decryption with the document's key for object AObjNum/AGenNum; only called for a
// document opened encrypted.
std::string DecryptString(TkxPDBaseDoc& ADoc, const std::string& ABytes, uint32_t AObjNum, uint32_t AGenNum) {
  return ADoc.DecryptString(ABytes, AObjNum, AGenNum);
}

std::unique_ptr<TkxStream> DecryptStream(TkxPDBaseDoc& ADoc, std::unique_ptr<TkxStream> AData,
                                         const TkxPDDictionary& ADict, uint32_t AObjNum, uint32_t AGenNum) {
  return ADoc.DecryptStream(std::move(AData), ADict, AObjNum, AGenNum);
}

// Data length added when the data is not followed by "endstream": the window then
// ends there or at the end of the file.
constexpr int64_t kMissingEndStreamSlack = 5000;

// The part of a parser stack that one container pushes; dropped when the container
// ends, also when reading it fails.
template <typename T>
class TStackFrame {
public:
  explicit TStackFrame(std::vector<T>& AStack) : FStack(AStack), FMark(AStack.size()) {}
  ~TStackFrame() { FStack.erase(FStack.begin() + static_cast<std::ptrdiff_t>(FMark), FStack.end()); }
  TStackFrame(const TStackFrame&) = delete;
  TStackFrame& operator=(const TStackFrame&) = delete;
  std::span<T> Items() { return std::span<T>(FStack).subspan(FMark); }

private:
  std::vector<T>& FStack;
  size_t FMark;
};

}  // namespace

TkxPDParser::TkxPDParser(TkxPDXRef* AXRef, std::unique_ptr<TkxPDLexer> ALexer, bool AAllowStreams)
    : FXRef(AXRef), FLexer(std::move(ALexer)), FAllowStreams(AAllowStreams) {
  if (!FLexer) FLexer = std::make_unique<TkxPDLexer>(static_cast<TkxStream*>(nullptr));
  if (TkxStream* stream = FLexer->GetStream()) stream->Reset();
  ReadBothTokens();
}

TkxPDParser::~TkxPDParser() = default;

TkxStream* TkxPDParser::GetStream() const { return FLexer->GetStream(); }

int64_t TkxPDParser::GetPosition() const { return FLexer->GetPosition(); }

TkxPDBaseDoc* TkxPDParser::ParentDoc() const { return FXRef ? FXRef->GetParentDoc() : nullptr; }

void TkxPDParser::ReadBothTokens() {
  FOffset1 = 0;
  FLexer->NextToken(Current());
  FOffset2 = FLexer->GetCurrentObjOffset();
  FLexer->NextToken(LookAhead());
  FOffset3 = FLexer->GetCurrentObjOffset();
}

inline void TkxPDParser::Shift() {
  // After "ID" the raw image data follows: the lexer stops one byte past the keyword and
  // placeholders stand in for the next two tokens, so that the content interpreter can
  // read the data from the stream itself.
  if (FInlineImage == 0) {
    if (LookAhead().IsCommand("ID")) {
      FLexer->SkipChar();
      FInlineImage = 1;
    }
  } else {
    FInlineImage = FInlineImage == 1 ? 2 : 0;
  }
  FOffset1 = FOffset2;
  FOffset2 = FOffset3;
  std::swap(FCurrent, FLookAhead);
  TkxPDToken& next = LookAhead();
  if (FInlineImage == 0) {
    FLexer->NextToken(next);
  } else {
    next.Kind = TkxPDTokenKind::tkNull;
    next.Text.clear();
    next.ShortCode = 0;
  }
  FOffset3 = FLexer->GetCurrentObjOffset();
}

std::unique_ptr<TkxPDBaseObject> TkxPDParser::GetObject(std::string_view AFileKey, int32_t AEncryptAlg,
                                                       int32_t AKeyLength, uint32_t AObjNum,
                                                       uint32_t AGenNum) {
  if (FInlineImage == 2) {
    FInlineImage = 0;
    FOffset1 = FOffset2;
    FLexer->NextToken(Current());
    FOffset2 = FLexer->GetCurrentObjOffset();
    FLexer->NextToken(LookAhead());
    FOffset3 = FLexer->GetCurrentObjOffset();
  }
  const TParseContext ctx{!AFileKey.empty(), AObjNum, AGenNum};
  return ParseValue(ctx, 0).release();
}

TkxValueSlot TkxPDParser::ParseValue(const TParseContext& ACtx, int32_t ADepth) {
  TkxPDToken& cur = Current();
  TkxValueSlot result;
  switch (cur.Kind) {
    case TkxPDTokenKind::tkCommand:
      if (cur.ShortCode == TkxPDShortCode("[")) {
        if (ADepth < kxMaxParseNesting) return ParseArray(ACtx, ADepth);
        Shift();
        return std::make_unique<TkxPDError>();
      }
      if (cur.ShortCode == TkxPDShortCode("<<")) {
        if (ADepth < kxMaxParseNesting) return ParseDictionary(ACtx, ADepth);
        Shift();
        return std::make_unique<TkxPDError>();
      }
      result = cur.TakeObject();
      break;
    case TkxPDTokenKind::tkInteger:
      return ParseNumberOrReference();
    case TkxPDTokenKind::tkReal:
      result = TkxValueSlot::Real(cur.RealValue);
      break;
    case TkxPDTokenKind::tkBoolean:
      result = TkxValueSlot::Boolean(cur.BoolValue);
      break;
    case TkxPDTokenKind::tkNull:
      result = TkxValueSlot::Null();
      break;
    case TkxPDTokenKind::tkName:
      result = TkxValueSlot::Name(cur.TakeNameAtom());
      break;
    case TkxPDTokenKind::tkString:
      if (ACtx.DecryptStrings) return ParseString(ACtx);
      result = cur.TakeObject();
      break;
    default:
      result = cur.TakeObject();
      break;
  }
  Shift();
  return result;
}

std::unique_ptr<TkxPDBaseObject> TkxPDParser::ParseArray(const TParseContext& ACtx, int32_t ADepth) {
  Shift();
  auto array = std::make_unique<TkxPDArray>(ParentDoc());
  TStackFrame<TkxValueSlot> elements(FElementStack);
  for (;;) {
    const TkxPDToken& cur = Current();
    if (cur.IsEOF() || cur.IsCommand("]")) break;
    FElementStack.push_back(ParseValue(ACtx, ADepth + 1));
  }
  // Elements go straight into the storage; the array is marked changed once, as adding
  // them one by one through the array would.
  TkxArray& storage = *array->GetStorage();
  storage.AddRange(elements.Items());
  if (storage.Length() > 0) array->SetIsChanged(true);
  Shift();
  return array;
}

std::unique_ptr<TkxPDBaseObject> TkxPDParser::ParseDictionary(const TParseContext& ACtx, int32_t ADepth) {
  Shift();
  // A new dictionary is changed already: entries go straight into its storage.
  auto dict = std::make_unique<TkxPDDictionary>(ParentDoc());
  {
    TStackFrame<TkxDictEntry> entries(FEntryStack);
    for (;;) {
      TkxPDToken& cur = Current();
      if (cur.IsEOF() || cur.IsCommand(">>")) break;
      if (!cur.IsName()) {
        Shift();
        continue;
      }
      // The key goes into its entry at once; nested containers may push entries and
      // move the stack meanwhile.
      const size_t at = FEntryStack.size();
      FEntryStack.emplace_back().Key = cur.TakeNameAtom();
      Shift();
      if (Current().IsEOF() || Current().IsError()) {
        FEntryStack.pop_back();
        break;
      }
      TkxValueSlot value = ParseValue(ACtx, ADepth + 1);
      FEntryStack[at].Value = std::move(value);
    }
    dict->GetStorage()->AddRange(entries.Items());
  }
  if (FAllowStreams && Current().IsCommand(">>") && LookAhead().IsCommand("stream"))
    return ParseStreamData(std::move(dict), ACtx);
  Shift();
  return dict;
}

inline TkxValueSlot TkxPDParser::ParseNumberOrReference() {
  const int32_t number = Current().IntValue;
  Shift();
  if (Current().IsInteger() && LookAhead().IsCommand("R")) {
    TkxValueSlot ref =
        TkxValueSlot::Reference(static_cast<uint32_t>(number), static_cast<uint32_t>(Current().IntValue));
    Shift();
    Shift();
    return ref;
  }
  return TkxValueSlot::Integer(number);
}

std::unique_ptr<TkxPDBaseObject> TkxPDParser::ParseString(const TParseContext& ACtx) {
  TkxPDToken& cur = Current();
  std::unique_ptr<TkxPDBaseObject> result;
  TkxPDBaseDoc* doc = ParentDoc();
  if (doc && doc->GetIsEncrypted()) {
    // Cipher text is taken as plain pairs of digits: a "FEFF" start is chance here, not
    // a text-string mark.
    std::string bytes;
    if (cur.IsHex) {
      Bytes raw = HexToByteArray(cur.Text);
      bytes.assign(raw.begin(), raw.end());
    } else {
      bytes = std::move(cur.Text);
    }
    result = std::make_unique<TkxPDString>(DecryptString(*doc, bytes, ACtx.ObjNum, ACtx.GenNum), false);
  } else {
    result = cur.TakeObject();
  }
  Shift();
  return result;
}

int64_t TkxPDParser::CheckedLength(const TkxPDDictionary& ADict, TkxStream& AStream, int64_t AStart) {
  // The last /Length entry is the one a look-up would take; read without sorting so that
  // the dictionary keeps its order.
  const TkxValueSlot* slot = nullptr;
  for (const TkxDictEntry& entry : ADict.GetStorage()->GetEntries())
    if (entry.Key == "Length") slot = &entry.Value;
  if (!slot || !*slot) return -1;
  int64_t len;
  uint32_t number;
  if (slot->Kind() == TkxValueSlot::TKind::Integer) {
    len = slot->IntegerValue();
  } else if (slot->IsReference(number)) {
    // An indirect /Length is fetched from the file's table: the search for "endstream"
    // cannot tell a final CR LF of the data from the end-of-line before the keyword, so
    // trusting it alone would cut compressed data short.
    std::unique_ptr<TkxPDBaseObject> fetched = FXRef ? FXRef->Fetch(number) : nullptr;
    if (!fetched || !fetched->IsInteger()) return -1;
    len = static_cast<const TkxPDInteger*>(fetched.get())->GetValue();
  } else {
    const TkxPDBaseObject* length = slot->Object();
    if (!length || !length->IsInteger()) return -1;
    len = static_cast<const TkxPDInteger*>(length)->GetValue();
  }
  if (len < 0 || AStart + len > AStream.GetSize()) return -1;

  AStream.SetPosition(AStart + len, rtl::soBeginning);
  int32_t c = AStream.GetChar();
  if (c == 13) {
    if (AStream.LookChar() == 10) AStream.GetChar();
    c = AStream.GetChar();
  } else if (c == 10) {
    c = AStream.GetChar();
  }
  for (size_t i = 0; i < kEndStream.size(); ++i) {
    if (c != static_cast<uint8_t>(kEndStream[i])) return -1;
    c = i + 1 < kEndStream.size() ? AStream.GetChar() : AStream.LookChar();
  }
  // "endstream" must stand as a keyword of its own.
  if (c >= 0 && SpecialChars[static_cast<uint8_t>(c)] == ccRegular) return -1;
  return len;
}

int64_t TkxPDParser::SearchDataEnd(TkxStream& AStream, int64_t AStart) {
  // One search answers every later one that starts before the data end it found, and a
  // search that found nothing every later one: streams parsed one after another (object
  // soups, repair data, hostile input full of "stream") are searched in linear time.
  if (FSearchFrom >= 0 && AStart >= FSearchFrom) {
    if (FSearchDataEnd < 0) return AStart - 1;
    if (AStart <= FSearchDataEnd) return FSearchDataEnd;
  }
  // Objects fetched one by one from a file each get a parser of their own: the file's
  // table remembers its searches across them, so walking a file whose streams lack
  // "endstream" stays linear too.
  if (FXRef && FXRef->GetStream() && AStream.GetBaseStream() == FXRef->GetStream()) {
    const int64_t at = FXRef->FindEndStream(AStart);
    int64_t end = at >= 0 ? at : AStart - 1;
    if (at > AStart) {
      // An end-of-line marker right before the keyword is not data.
      AStream.SetPosition(at - 1, rtl::soBeginning);
      if (AStream.GetChar() == '\n') {
        --end;
        if (at - 2 >= AStart) {
          AStream.SetPosition(at - 2, rtl::soBeginning);
          if (AStream.GetChar() == '\r') --end;
        }
      }
    }
    FSearchFrom = AStart;
    FSearchDataEnd = at >= 0 ? end : -1;
    return end;
  }
  const int64_t found = FindInStream(&AStream, u"endstream", AStart);
  FSearchFrom = AStart;
  FSearchDataEnd = found > 0 ? AStart + found - 1 : -1;
  return AStart + found - 1;
}

std::unique_ptr<TkxPDBaseObject> TkxPDParser::ParseStreamData(std::unique_ptr<TkxPDDictionary> ADict,
                                                             const TParseContext& ACtx) {
  FLexer->SkiptoNextLine();
  TkxStream* stream = FLexer->GetStream();
  if (!stream) {
    Shift();
    return std::make_unique<TkxPDError>();
  }
  const int64_t start = FLexer->GetPosition();

  // A direct /Length that ends right before "endstream" delimits the data, so that data
  // holding the keyword itself survives; otherwise the keyword is searched for.
  int64_t len = CheckedLength(*ADict, *stream, start);
  if (len < 0) len = SearchDataEnd(*stream, start) - start;

  FLexer->SetPosition(start + len);
  Shift();
  Shift();
  if (Current().IsCommand("endstream"))
    Shift();
  else
    len += kMissingEndStreamSlack;

  auto* base = dynamic_cast<TkxBaseStream*>(stream->GetBaseStream());
  std::unique_ptr<TkxStream> data = base ? base->MakeSubStream(start, len, true) : nullptr;
  if (!data) return std::make_unique<TkxPDError>();
  if (TkxPDBaseDoc* doc = ParentDoc(); doc && doc->GetIsEncrypted())
    data = DecryptStream(*doc, std::move(data), *ADict, ACtx.ObjNum, ACtx.GenNum);
  std::unique_ptr<TkxPDStream> result = TkxPDFilterManager::GetFilter(ADict, data);
  if (!result) return std::make_unique<TkxPDError>();
  return result;
}

}  // namespace pdcore
