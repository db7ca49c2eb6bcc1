#include "engine/objects/PDLexer.h"

#include <cfloat>
#include <cstring>

#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxConstants.h"
#include "engine/objects/kxMethods.h"
#include "engine/objects/kxStream.h"

namespace pdcore {

namespace {

// Token text is gathered in a fixed buffer and appended in chunks, so that long strings
// do not grow their text byte by byte.
constexpr size_t kTokenBufSize = 128;

// Decimal digits that a 64-bit accumulation holds without overflow. Fraction digits
// beyond them change a double no more; they are read and ignored.
constexpr int kMaxExactDigits = 19;
// The integer part of a real stops growing here instead of overflowing to infinity.
constexpr double kMaxRealIntegerPart = DBL_MAX / 10.0;

// Integers up to this bound are exact in a double.
constexpr uint64_t kExactMantissa = uint64_t{1} << 53;

constexpr double kPowersOfTen[kMaxExactDigits + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
    1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

// The character classes of kxConstants, copied into this unit (a table of the shared
// library is reached through an extra indirection on every byte), with the end of the
// input (-1) as a class of its own at index 0.
constexpr uint8_t kClassEnd = 3;
struct TClassTable {
  uint8_t Classes[257];
};
constexpr TClassTable MakeClassTable() {
  TClassTable t{};
  t.Classes[0] = kClassEnd;
  for (int k = 0; k < 256; ++k) t.Classes[k + 1] = static_cast<uint8_t>(SpecialChars[static_cast<size_t>(k)]);
  return t;
}
constexpr TClassTable kClassTable = MakeClassTable();

inline uint8_t ClassOf(int32_t c) { return kClassTable.Classes[c + 1]; }
inline bool IsDigit(int32_t c) { return c >= '0' && c <= '9'; }
inline bool IsRegular(int32_t c) { return ClassOf(c) == ccRegular; }
inline bool IsWhite(int32_t c) { return ClassOf(c) == ccWhiteSpace; }
inline bool IsOctalDigit(int32_t c) { return c >= '0' && c <= '7'; }

// Collects bytes into the fixed buffer and flushes full chunks into a string; the
// owner flushes the rest when the token ends.
class TTextCollector {
public:
  explicit TTextCollector(std::string& ATarget) : FTarget(ATarget) { FTarget.clear(); }
  void Add(int32_t c) {
    if (FCount == kTokenBufSize) Flush();
    FBuf[FCount++] = static_cast<char>(c);
  }
  void Flush() {
    FTarget.append(FBuf, FCount);
    FCount = 0;
  }

private:
  std::string& FTarget;
  char FBuf[kTokenBufSize];
  size_t FCount = 0;
};

// Regular bytes after AFirst (or after "/" when AFirst < 0) into AToken.Text.
void ReadRegular(TkxStream& s, int32_t AFirst, TkxPDToken& AToken) {
  // Gathered in a local buffer, which the stream's window cannot alias, and appended in
  // chunks (the text was cleared when the token began).
  char buf[kTokenBufSize];
  size_t n = 0;
  size_t total = 0;
  bool escape = false;
  if (AFirst >= 0) {
    buf[n++] = static_cast<char>(AFirst);
    total = 1;
  }
  while (IsRegular(s.LookChar())) {
    int32_t c = s.GetChar();
    // Bytes beyond the limit are consumed and lost; the token goes on to its end.
    if (total == kxMaxTokenLength) continue;
    escape |= c == '#';
    if (n == kTokenBufSize) {
      AToken.Text.append(buf, n);
      n = 0;
    }
    buf[n++] = static_cast<char>(c);
    ++total;
  }
  AToken.Text.append(buf, n);
  AToken.HasEscape = escape;
}

void ReadNumber(TkxStream& s, int32_t AFirst, TkxPDToken& AToken) {
  bool negative = false;
  bool real = false;
  // Digits are gathered exactly in 64 bits as long as they cannot overflow, and beyond
  // that in floating point, so that neither an integer too large for 32 bits nor the
  // integer part of a real is truncated or wrapped.
  uint64_t value = 0;
  int digits = 0;
  bool manyDigits = false;
  double manyDigitsValue = 0.0;

  if (AFirst == '-') {
    negative = true;
  } else if (AFirst == '+') {
    // An explicit plus sign, which the number syntax allows.
  } else if (AFirst == '.') {
    real = true;
  } else {
    value = static_cast<uint64_t>(AFirst - '0');
    digits = 1;
  }
  if (!real) {
    int32_t c;
    while (IsDigit(c = s.LookChar())) {
      s.GetChar();
      const uint64_t d = static_cast<uint64_t>(c - '0');
      if (digits < kMaxExactDigits) {
        value = value * 10 + d;
        ++digits;
        continue;
      }
      if (!manyDigits) {
        manyDigits = true;
        manyDigitsValue = static_cast<double>(value);
      }
      value = value * 10 + d;
      if (manyDigitsValue < kMaxRealIntegerPart) manyDigitsValue = manyDigitsValue * 10.0 + static_cast<double>(d);
    }
    if (c == '.') {
      s.GetChar();
      real = true;
    }
  }

  if (!real) {
    // An integer that does not fit 32 bits is read as the real it stands for: taken
    // modulo 2^32 it would be some other number (3000000000 would read as -1294967296).
    const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    if (manyDigits || value > limit) {
      const double magnitude = manyDigits ? manyDigitsValue : static_cast<double>(value);
      AToken.Kind = TkxPDTokenKind::tkReal;
      AToken.RealValue = negative ? -magnitude : magnitude;
      return;
    }
    AToken.Kind = TkxPDTokenKind::tkInteger;
    AToken.IntValue = static_cast<int32_t>(negative ? 0 - static_cast<uint32_t>(value) : static_cast<uint32_t>(value));
    return;
  }

  uint64_t fraction = 0;
  int fractionDigits = 0;
  for (;;) {
    int32_t c = s.LookChar();
    if (c == '-') {
      s.GetChar();
    } else if (IsDigit(c)) {
      s.GetChar();
      if (fractionDigits < kMaxExactDigits) {
        fraction = fraction * 10 + static_cast<uint64_t>(c - '0');
        ++fractionDigits;
      }
    } else {
      break;
    }
  }
  double result;
  const uint64_t scale = static_cast<uint64_t>(kPowersOfTen[fractionDigits]);
  if (!manyDigits && fraction <= kExactMantissa && value <= (kExactMantissa - fraction) / scale) {
    // All digits fit a double's mantissa: one correctly rounded division.
    result = static_cast<double>(value * scale + fraction) / kPowersOfTen[fractionDigits];
  } else {
    result = manyDigits ? manyDigitsValue : static_cast<double>(value);
    if (fractionDigits > 0) result += static_cast<double>(fraction) / kPowersOfTen[fractionDigits];
  }
  AToken.Kind = TkxPDTokenKind::tkReal;
  AToken.RealValue = negative ? -result : result;
}

// Strings are rare next to numbers and names: kept out of line, so that the token loop
// does not pay for their registers.
[[gnu::noinline]] void ReadLiteralString(TkxStream& s, TkxPDToken& AToken) {
  AToken.Kind = TkxPDTokenKind::tkString;
  TTextCollector text(AToken.Text);
  int64_t depth = 1;
  for (;;) {
    int32_t c = s.GetChar();
    if (c < 0) break;
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) break;
    } else if (c == '\\') {
      c = s.GetChar();
      if (c < 0) break;
      switch (c) {
        case 'n': c = 0x0A; break;
        case 'r': c = 0x0D; break;
        case 't': c = 0x09; break;
        case 'b': c = 0x08; break;
        case 'f': c = 0x0C; break;
        case 10: continue;
        case 13:
          if (s.LookChar() == 10) s.GetChar();
          continue;
        default:
          if (IsOctalDigit(c)) {
            int32_t v = c - '0';
            for (int i = 1; i < 3 && IsOctalDigit(s.LookChar()); ++i) v = v * 8 + (s.GetChar() - '0');
            c = v & 0xFF;
          }
          break;
      }
    }
    text.Add(c);
  }
  text.Flush();
}

[[gnu::noinline]] void ReadHexString(TkxStream& s, TkxPDToken& AToken) {
  AToken.Kind = TkxPDTokenKind::tkString;
  AToken.IsHex = true;
  TTextCollector text(AToken.Text);
  for (;;) {
    int32_t c = s.GetChar();
    if (c < 0 || c == '>') break;
    if (!IsWhite(c)) text.Add(c);
  }
  text.Flush();
}

}  // namespace

// ---- TkxPDToken

std::string TkxPDToken::TakeNameText() {
  if (HasEscape) return GetDecodedName(Text);
  return std::move(Text);
}

void TkxPDToken::TakeNameText(std::string& ATarget) {
  if (HasEscape)
    ATarget = GetDecodedName(Text);
  else
    ATarget = std::move(Text);
}

TkxNameAtom TkxPDToken::TakeNameAtom() const {
  return HasEscape ? TkxNameAtom(GetDecodedName(Text)) : TkxNameAtom(Text);
}

std::unique_ptr<TkxPDBaseObject> TkxPDToken::TakeObject() {
  switch (Kind) {
    case TkxPDTokenKind::tkBoolean: return std::make_unique<TkxPDBoolean>(BoolValue);
    case TkxPDTokenKind::tkInteger: return std::make_unique<TkxPDInteger>(IntValue);
    case TkxPDTokenKind::tkReal: return std::make_unique<TkxPDReal>(RealValue);
    case TkxPDTokenKind::tkString: return std::make_unique<TkxPDString>(std::move(Text), IsHex);
    case TkxPDTokenKind::tkName: return std::make_unique<TkxPDName>(TakeNameAtom());
    case TkxPDTokenKind::tkNull: return std::make_unique<TkxPDNull>();
    case TkxPDTokenKind::tkCommand: return std::make_unique<TkxPDCommand>(std::move(Text));
    case TkxPDTokenKind::tkError: return std::make_unique<TkxPDError>();
    case TkxPDTokenKind::tkEOF: break;
  }
  return std::make_unique<TkxPDEOF>();
}

// ---- TkxPDLexer

TkxPDLexer::TkxPDLexer(std::unique_ptr<TkxStream> AStream)
    : FStream(AStream.get()), FOwnedStream(std::move(AStream)) {}

TkxPDLexer::TkxPDLexer(TkxStream* AStream) : FStream(AStream) {}

TkxPDLexer::~TkxPDLexer() = default;

int64_t TkxPDLexer::GetPosition() const { return FStream ? FStream->GetPosition() : 0; }

void TkxPDLexer::SetPosition(int64_t APosition) {
  if (FStream) FStream->SetPosition(APosition, rtl::soBeginning);
}

void TkxPDLexer::SkipChar() {
  if (FStream) FStream->GetChar();
}

void TkxPDLexer::SkiptoNextLine() {
  if (!FStream) return;
  for (;;) {
    int32_t c = FStream->GetChar();
    if (c < 0 || c == 10) return;
    if (c == 13) {
      if (FStream->LookChar() == 10) FStream->GetChar();
      return;
    }
  }
}

std::unique_ptr<TkxPDBaseObject> TkxPDLexer::GetObject() {
  TkxPDToken token;
  NextToken(token);
  return token.TakeObject();
}

void TkxPDLexer::NextToken(TkxPDToken& AToken) {
  AToken.Text.clear();
  AToken.IsHex = false;
  AToken.ShortCode = 0;
  if (!FStream) {
    AToken.Kind = TkxPDTokenKind::tkEOF;
    return;
  }
  TkxStream& s = *FStream;
  int32_t c;
  for (;;) {
    c = s.GetChar();
    if (c < 0) {
      AToken.Kind = TkxPDTokenKind::tkEOF;
      return;
    }
    if (c == '%') {
      do {
        c = s.GetChar();
      } while (c >= 0 && c != 13 && c != 10);
      if (c < 0) {
        AToken.Kind = TkxPDTokenKind::tkEOF;
        return;
      }
      continue;
    }
    if (!IsWhite(c)) break;
  }

  FOffset = static_cast<uint32_t>(s.GetPosition());
  switch (c) {
    case '(':
      ReadLiteralString(s, AToken);
      return;
    case '/':
      ReadRegular(s, -1, AToken);
      AToken.Kind = TkxPDTokenKind::tkName;
      return;
    case '<':
      if (s.LookChar() == '<') {
        s.GetChar();
        AToken.Kind = TkxPDTokenKind::tkCommand;
        AToken.Text.assign("<<");
        AToken.ShortCode = TkxPDShortCode("<<");
      } else {
        ReadHexString(s, AToken);
      }
      return;
    case '>':
      if (s.LookChar() == '>') {
        s.GetChar();
        AToken.Kind = TkxPDTokenKind::tkCommand;
        AToken.Text.assign(">>");
        AToken.ShortCode = TkxPDShortCode(">>");
      } else {
        AToken.Kind = TkxPDTokenKind::tkError;
      }
      return;
    case '[':
    case ']':
      AToken.Kind = TkxPDTokenKind::tkCommand;
      AToken.Text.assign(1, static_cast<char>(c));
      AToken.ShortCode = TkxPDShortCode(AToken.Text);
      return;
    case '{':
    case '}':
      AToken.Kind = TkxPDTokenKind::tkError;
      return;
    default:
      break;
  }
  if (c == '-' || c == '+' || c == '.' || IsDigit(c)) {
    ReadNumber(s, c, AToken);
    return;
  }

  ReadRegular(s, c, AToken);
  const std::string& t = AToken.Text;
  AToken.Kind = TkxPDTokenKind::tkCommand;
  if (t.size() == 4) {
    if (std::memcmp(t.data(), "true", 4) == 0) {
      AToken.Kind = TkxPDTokenKind::tkBoolean;
      AToken.BoolValue = true;
    } else if (std::memcmp(t.data(), "null", 4) == 0) {
      AToken.Kind = TkxPDTokenKind::tkNull;
    }
  } else if (t.size() == 5 && std::memcmp(t.data(), "false", 5) == 0) {
    AToken.Kind = TkxPDTokenKind::tkBoolean;
    AToken.BoolValue = false;
  } else {
    AToken.ShortCode = TkxPDShortCode(t);
  }
}

}  // namespace pdcore
