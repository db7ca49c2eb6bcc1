/*
 * Decodes CCITT fax data row by row into packed pixels. DecodeRow reads run lengths or
 * two-dimensional modes through LookBits and EatBits and stores the row in FCodingLine as
 * ascending columns where the colour changes, starting with white at 0. It then handles line ends,
 * tag bits and the end of the block before RenderRow turns the changes into FRowBytes, which the
 * reading methods hand out. FCodingLine survives until the next row, because Decode2DRow copies it
 * as its reference line. Call Reset before reading: it skips leading fill and reads the first tag
 * bit.
 */
#include "engine/objects/CCITTFaxDecoder.h"

#include <cstring>
#include <new>

#include "engine/objects/CCITTCodeWords.h"
#include "engine/objects/DecodeLimits.h"
#include "engine/objects/StreamExceptions.h"
#include "engine/objects/kxResStrings.h"

namespace pdcore {

namespace {

// Four below the int32_t maximum, so that FColumns + 4 still fits the type.
constexpr int32_t kLargestColumns = 2147483643;
using namespace ccitt;

// Puts a code word into a table indexed by AIndexBits bits, at every index that
// starts with the code.
void Put(TkxCCITTCode* ATable, int32_t AIndexBits, int32_t AOffset, uint32_t ACode, int32_t ALen,
         int16_t AN) {
  // The code is aligned to the left of the index, and the free low bits take every value. The
  // 3-bit code 011 in a 7-bit table fills entries 48 to 63, each recording the length 3.
  uint32_t first = ACode << (AIndexBits - ALen);
  uint32_t count = 1u << (AIndexBits - ALen);
  for (uint32_t i = 0; i < count; ++i) ATable[first + i - AOffset] = {static_cast<int16_t>(ALen), AN};
}

void Parse(const char* ABits, uint32_t& ACode, int32_t& ALen) {
  ACode = 0;
  ALen = static_cast<int32_t>(std::strlen(ABits));
  for (int32_t i = 0; i < ALen; ++i) ACode = ACode << 1 | (ABits[i] == '1');
}

// Codes starting with seven zero bits are below 32 when aligned to 12 bits and go to WhiteTab1;
// others must be at most 9 bits long to fit WhiteTab2. 00110101 aligns to 848 and fills entries
// 106 and 107 of WhiteTab2. GetWhiteCode relies on the same split.
void PutWhite(TkxCCITTTables& T, const TCodeWord& AWord) {
  uint32_t code;
  int32_t len;
  Parse(AWord.Bits, code, len);
  if ((code << (12 - len)) < 32)
    Put(T.WhiteTab1, 12, 0, code, len, AWord.N);
  else
    Put(T.WhiteTab2, 9, 0, code, len, AWord.N);
}

// Splits by the code's value aligned to 13 bits; GetBlackCode must use the same limits. 0000110111
// aligns to 440, so it goes to BlackTab2, whose 12-bit index starts at 64: 220 - 64 gives entries
// 156 to 159.
void PutBlack(TkxCCITTTables& T, const TCodeWord& AWord) {
  uint32_t code;
  int32_t len;
  Parse(AWord.Bits, code, len);
  uint32_t v13 = code << (13 - len);
  if (v13 >= 512)
    Put(T.BlackTab3, 6, 0, code, len, AWord.N);
  else if (v13 >= 128)
    Put(T.BlackTab2, 12, 64, code, len, AWord.N);
  else
    Put(T.BlackTab1, 13, 0, code, len, AWord.N);
}

TkxCCITTTables BuildTables() {
  TkxCCITTTables t;
  // Entries no code claims keep Bits 0, which the lookups take as "no such code".
  std::memset(&t, 0, sizeof(t));
  for (const TCodeWord& w : kTwoDimCodes) {
    uint32_t code;
    int32_t len;
    Parse(w.Bits, code, len);
    Put(t.TwoDimTab1, 7, 0, code, len, w.N);
  }
  for (const TCodeWord& w : kWhiteCodes) PutWhite(t, w);
  for (const TCodeWord& w : kBlackCodes) PutBlack(t, w);
  for (const TCodeWord& w : kExtendedMakeUp) {
    PutWhite(t, w);
    PutBlack(t, w);
  }
  return t;
}

// Sets the pixels [AFrom, ATo) of a row to 1.
void SetBits(uint8_t* ARow, int32_t AFrom, int32_t ATo) {
  if (AFrom >= ATo) return;
  int32_t b0 = AFrom >> 3, b1 = (ATo - 1) >> 3;
  // Pixels run from the high bit down. For [3, 13) the first mask is 0x1F and the last 0xF8; when
  // both ends fall into one byte the masks are combined, so that its neighbouring pixels stay
  // untouched.
  uint8_t m0 = static_cast<uint8_t>(0xFF >> (AFrom & 7));
  uint8_t m1 = static_cast<uint8_t>(0xFF << (7 - ((ATo - 1) & 7)));
  if (b0 == b1) {
    ARow[b0] |= m0 & m1;
    return;
  }
  ARow[b0] |= m0;
  if (b1 > b0 + 1) std::memset(ARow + b0 + 1, 0xFF, b1 - b0 - 1);
  ARow[b1] |= m1;
}

}  // namespace

// The tables are built on the first call and then shared, read-only, by the decoders.
const TkxCCITTTables& TkxCCITTTables::Get() {
  static const TkxCCITTTables tables = BuildTables();
  return tables;
}

TkxCCITTDecode::TkxCCITTDecode(TkxStream* AStream, int32_t AEncoding, bool AEndOfLine,
                               bool AByteAlign, int32_t AColumns, int32_t ARows, bool AEndOfBlock,
                               bool ABlack)
    : FStream(AStream),
      FIn(AStream),
      FEncoding(AEncoding),
      FEndOfLine(AEndOfLine),
      FByteAlign(AByteAlign),
      FColumns(AColumns < 1 ? 1 : AColumns > kLargestColumns ? kLargestColumns : AColumns),
      FRows(ARows),
      FEndOfBlock(AEndOfBlock),
      FBlack(ABlack),
      FTooWide(FColumns > kxCCITTMaxColumns) {
  // A row that is too wide gets no buffers. Init then sets FEof, so that DecodeRow returns before
  // touching them.
  if (!FTooWide) {
    try {
      // Room for the terminating entries and for the bounded overrun of damaged rows.
      FCodingLine.assign(static_cast<size_t>(FColumns) + 4, 0);
      FRefLine.assign(static_cast<size_t>(FColumns) + 8, 0);
      FRowBytes.reserve((static_cast<size_t>(FColumns) + 7) / 8);
    } catch (const std::bad_alloc&) {
      throw StreamExceptions::ExOutofMemory(ErrStreamOutOfMemory);
    }
  }
  Init();
}

void TkxCCITTDecode::Init() {
  FEof = FTooWide;
  FRow = 0;
  // A negative encoding is two-dimensional throughout and 0 is one-dimensional; for a positive
  // one, Reset and DecodeRow replace this value with each tag bit.
  FNextLine2D = FEncoding < 0;
  FInputBuf = 0;
  FInputBits = 0;
  FOutCount = 0;
  if (!FTooWide) {
    // An all-white row, which serves as the reference line if the first row is two-dimensional.
    FCodingLine[0] = 0;
    FCodingLine[1] = FColumns;
    FRefLine[2] = FColumns;
  }
  FIndextoCoding = 1;
  FRowBytes.clear();
  FBytePos = 0;
}

void TkxCCITTDecode::Reset() {
  FIn.Reset();
  Init();
  if (FTooWide) return;
  // Fill bits are dropped one at a time until an EOL (eleven zeros and a one) or other data shows
  // up. At the end of the input LookBits gives -1, which ends the loop.
  int32_t code;
  while ((code = LookBits(12)) == 0) EatBits(1);
  if (code == 1) EatBits(12);
  if (FEncoding > 0) {
    // A tag bit of 1 announces a one-dimensional row, 0 a two-dimensional one.
    FNextLine2D = !LookBits(1);
    EatBits(1);
  }
}

// Returns the next ACount bits without consuming them. Near the end of the input the missing low
// bits read as zeros: with 101 left, a request for 7 bits gives 1010000. The result is -1 only
// when no bit is left at all.
int32_t TkxCCITTDecode::LookBits(int32_t ACount) {
  while (FInputBits < ACount) {
    int32_t c = FIn.GetByte();
    if (c < 0) {
      if (!FStream) throw StreamExceptions::ExInvalidStream(ErrInvalidStream);
      if (FInputBits == 0) return -1;
      return static_cast<int32_t>((FInputBuf << (ACount - FInputBits)) & ((1u << ACount) - 1));
    }
    FInputBuf = FInputBuf << 8 | static_cast<uint32_t>(c);
    FInputBits += 8;
  }
  return static_cast<int32_t>((FInputBuf >> (FInputBits - ACount)) & ((1u << ACount) - 1));
}

void TkxCCITTDecode::EatBits(int32_t ACount) {
  FInputBits -= ACount;
  // A code matched with the help of padding zeros can be longer than the bits that are left.
  if (FInputBits < 0) FInputBits = 0;
  FInputBuf &= FInputBits ? (1u << FInputBits) - 1 : 0;
}

// With FEndOfBlock seven bits are looked up at once. Without it the code grows bit by bit, and an
// entry counts only if its length equals the bits read so far, so no byte beyond the code is
// fetched. The result -1 consumes nothing and makes Decode2DRow give up.
int32_t TkxCCITTDecode::GetTwoDimCode() {
  const TkxCCITTTables& t = TkxCCITTTables::Get();
  if (FEndOfBlock) {
    int32_t code = LookBits(7);
    if (code >= 0) {
      const TkxCCITTCode& p = t.TwoDimTab1[code];
      if (p.Bits > 0) {
        EatBits(p.Bits);
        return p.N;
      }
    }
  } else {
    for (int32_t n = 1; n <= 7; ++n) {
      int32_t code = LookBits(n);
      if (code < 0) break;
      code <<= 7 - n;
      const TkxCCITTCode& p = t.TwoDimTab1[code];
      if (p.Bits == n) {
        EatBits(n);
        return p.N;
      }
    }
  }
  return -1;
}

int32_t TkxCCITTDecode::GetWhiteCode() {
  const TkxCCITTTables& t = TkxCCITTTables::Get();
  if (FEndOfBlock) {
    int32_t code = LookBits(12);
    if (code < 0) code = 0;
    // WhiteTab2 is indexed by 9 bits, hence the shift by 3.
    const TkxCCITTCode& p = code < 32 ? t.WhiteTab1[code] : t.WhiteTab2[code >> 3];
    if (p.Bits > 0) {
      EatBits(p.Bits);
      return p.N;
    }
  } else {
    for (int32_t n = 1; n <= 9; ++n) {
      int32_t code = LookBits(n);
      if (code < 0) return 1;
      code <<= 9 - n;
      const TkxCCITTCode& p = t.WhiteTab2[code];
      if (p.Bits == n) {
        EatBits(n);
        return p.N;
      }
    }
    // The codes of 11 and 12 bits lie in WhiteTab1, which covers aligned values below 32.
    for (int32_t n = 11; n <= 12; ++n) {
      int32_t code = LookBits(n);
      if (code < 0) return 1;
      code <<= 12 - n;
      if (code < 32) {
        const TkxCCITTCode& p = t.WhiteTab1[code];
        if (p.Bits == n) {
          EatBits(n);
          return p.N;
        }
      }
    }
  }
  // Unknown code: dropping a bit and reporting a run of 1 guarantees progress, and as 1 is below
  // 64 it also ends the loop in GetRun. At the end of the data this fills up the row.
  EatBits(1);
  return 1;
}

int32_t TkxCCITTDecode::GetBlackCode() {
  const TkxCCITTTables& t = TkxCCITTTables::Get();
  if (FEndOfBlock) {
    int32_t code = LookBits(13);
    if (code < 0) code = 0;
    const TkxCCITTCode& p = code < 128   ? t.BlackTab1[code]
                            : code < 512 ? t.BlackTab2[(code >> 1) - 64]
                                         : t.BlackTab3[code >> 7];
    if (p.Bits > 0) {
      EatBits(p.Bits);
      return p.N;
    }
  } else {
    for (int32_t n = 2; n <= 6; ++n) {
      int32_t code = LookBits(n);
      if (code < 0) return 1;
      code <<= 6 - n;
      const TkxCCITTCode& p = t.BlackTab3[code];
      if (p.Bits == n) {
        EatBits(n);
        return p.N;
      }
    }
    for (int32_t n = 7; n <= 12; ++n) {
      int32_t code = LookBits(n);
      if (code < 0) return 1;
      code <<= 12 - n;
      if (code >= 64 && code < 256) {
        const TkxCCITTCode& p = t.BlackTab2[code - 64];
        if (p.Bits == n) {
          EatBits(n);
          return p.N;
        }
      }
    }
    // Lengths 10 to 12 are tried again here because the value, not the length, chooses the table:
    // 0000001111 aligns to 120 and belongs to BlackTab1, while 0000110111 aligns to 440 and was
    // found in BlackTab2.
    for (int32_t n = 10; n <= 13; ++n) {
      int32_t code = LookBits(n);
      if (code < 0) return 1;
      code <<= 13 - n;
      if (code < 128) {
        const TkxCCITTCode& p = t.BlackTab1[code];
        if (p.Bits == n) {
          EatBits(n);
          return p.N;
        }
      }
    }
  }
  EatBits(1);
  return 1;
}

int32_t TkxCCITTDecode::GetRun(bool AWhite) {
  // Make-up codes add up until a terminating code; the sum is held near the row width
  // so that endless make-up codes cannot overflow it.
  int32_t run = 0, code;
  // A run of 133 is coded as 128 and then 5; a run of exactly 128 still needs a terminating 0.
  do {
    code = AWhite ? GetWhiteCode() : GetBlackCode();
    run += code;
    if (run > 2 * kxCCITTMaxColumns) run = 2 * kxCCITTMaxColumns;
  } while (code >= 64);
  return run;
}

// FIndextoCoding is the index of the last entry. Refusing at FColumns + 1 leaves room for the
// closing entry that both row decoders append after a refusal.
bool TkxCCITTDecode::AddEntry(int32_t AValue) {
  if (FIndextoCoding >= FColumns + 1) return false;
  FCodingLine[++FIndextoCoding] = AValue;
  return true;
}

bool TkxCCITTDecode::Decode2DRow(bool& ABad) {
  int32_t* ref = FRefLine.data();
  int32_t* coding = FCodingLine.data();
  const int32_t cols = FColumns;
  int32_t i = 0;
  // This ends because DecodeRow closes each row with an entry of exactly FColumns.
  while (coding[i] < cols) {
    ref[i] = coding[i];
    ++i;
  }
  // The extra end entries let b1 advance by two, and ref[b1 + 1] be read, without meeting
  // leftovers of an older row.
  ref[i] = ref[i + 1] = ref[i + 2] = ref[i + 3] = cols;
  // b1 indexes the next reference change of the colour opposite to the current one. An even
  // FIndextoCoding means white is being coded, which pairs with an odd b1; steps of two keep this
  // pairing.
  int32_t b1 = 1;
  FIndextoCoding = 0;
  coding[0] = 0;
  int32_t a0New = 0;
  bool full = false;
  while (coding[FIndextoCoding] < cols && !full) {
    int32_t mode = GetTwoDimCode();
    switch (mode) {
      case kTwoDimPass:
        if (ref[b1] < cols) {
          // Pass mode moves the position beyond the reference run but adds no entry, since the
          // colour goes on.
          a0New = ref[b1 + 1];
          b1 += 2;
        }
        break;
      case kTwoDimHoriz: {
        int32_t run1, run2;
        // The current colour's run comes first. Both are measured from a0New and not from the last
        // entry, because a pass may have moved the position in between.
        if ((FIndextoCoding & 1) == 0) {
          run1 = GetRun(true);
          run2 = GetRun(false);
        } else {
          run1 = GetRun(false);
          run2 = GetRun(true);
        }
        if (run1 > 0 || run2 > 0) {
          int32_t e1 = a0New + run1 > cols ? cols : a0New + run1;
          int32_t e2 = e1 + run2 > cols ? cols : e1 + run2;
          if (!AddEntry(e1) || !AddEntry(e2)) {
            full = true;
            break;
          }
          a0New = e2;
          while (ref[b1] <= a0New && ref[b1] < cols) b1 += 2;
        }
        break;
      }
      case kTwoDimVert0:
      case kTwoDimVertR1:
      case kTwoDimVertR2:
      case kTwoDimVertR3: {
        int32_t k = mode == kTwoDimVert0 ? 0 : mode == kTwoDimVertR1 ? 1 : mode == kTwoDimVertR2 ? 2 : 3;
        // A change at or beyond the right edge closes the row.
        if (ref[b1] + k >= cols) {
          if (!AddEntry(cols)) full = true;
        } else {
          if (!AddEntry(ref[b1] + k)) {
            full = true;
            break;
          }
          a0New = ref[b1] + k;
          ++b1;
          while (ref[b1] <= a0New && ref[b1] < cols) b1 += 2;
        }
        break;
      }
      case kTwoDimVertL1:
      case kTwoDimVertL2:
      case kTwoDimVertL3: {
        int32_t k = mode == kTwoDimVertL1 ? 1 : mode == kTwoDimVertL2 ? 2 : 3;
        // A change must lie to the right of the current position. The exception is the start of
        // the row, where an entry of 0 makes an empty white run, so that the row begins black.
        if (ref[b1] - k > a0New || (FIndextoCoding == 0 && ref[b1] == k)) {
          if (!AddEntry(ref[b1] - k)) {
            full = true;
            break;
          }
          a0New = ref[b1] - k;
          // After a move to the left, the previous reference change may still lie ahead. With
          // changes at 8 and 9 and b1 on 9, a shift of 2 puts the position at 7, and the step back
          // finds 8.
          if (b1 > 0) --b1;
          while (ref[b1] <= a0New && ref[b1] < cols) b1 += 2;
        }
        break;
      }
      case -1:
        // No mode matched: the line is set back to all white, and DecodeRow ends the data without
        // delivering this row.
        FIndextoCoding = 0;
        coding[0] = 0;
        coding[1] = cols;
        FIndextoCoding = 1;
        return false;
      default:
        ABad = true;
        break;
    }
  }
  if (full) {
    // More changing elements than a row can hold: the row ends here.
    coding[++FIndextoCoding] = cols;
    ABad = true;
  }
  return true;
}

// Adds white and black runs in turn until the width is reached. With 16 columns, runs of 5, 3 and
// 8 give the entries 0, 5, 8 and 16. A last run that overshoots is cut by DecodeRow.
void TkxCCITTDecode::Decode1DRow(bool& ABad) {
  int32_t* coding = FCodingLine.data();
  FIndextoCoding = 0;
  coding[0] = 0;
  for (;;) {
    if (!AddEntry(coding[FIndextoCoding] + GetRun(true))) break;
    if (coding[FIndextoCoding] >= FColumns) return;
    if (!AddEntry(coding[FIndextoCoding] + GetRun(false))) break;
    if (coding[FIndextoCoding] >= FColumns) return;
  }
  coding[++FIndextoCoding] = FColumns;
  ABad = true;
}

void TkxCCITTDecode::RenderRow() {
  const size_t bytes = (static_cast<size_t>(FColumns) + 7) / 8;
  FRowBytes.assign(bytes, 0);
  const int32_t* coding = FCodingLine.data();
  // Even entries start white runs, which become 1 bits. The entries 0, 5, 8 and 16 give the bytes
  // F8 FF, or 07 00 with FBlack, which also inverts the unused bits of the last byte.
  for (int32_t i = 0; i < FIndextoCoding; i += 2) SetBits(FRowBytes.data(), coding[i], coding[i + 1]);
  if (FBlack)
    for (uint8_t& b : FRowBytes) b = static_cast<uint8_t>(~b);
  FBytePos = 0;
}

bool TkxCCITTDecode::DecodeRow() {
  if (FEof) return false;
  bool bad = false;
  if (FNextLine2D) {
    if (!Decode2DRow(bad)) {
      FEof = true;
      return false;
    }
  } else {
    Decode1DRow(bad);
  }

  // The row must end at exactly Columns: longer rows are cut, the end entry added.
  int32_t* coding = FCodingLine.data();
  int32_t last = 0;
  while (last < FIndextoCoding && coding[last] < FColumns) ++last;
  // With 16 columns the entries 0, 5, 20 become 0, 5, 16, and the row counts as damaged.
  if (coding[last] != FColumns || last != FIndextoCoding) bad = true;
  coding[last] = FColumns;
  FIndextoCoding = last;

  bool gotEOL = false;
  int32_t code = 0;
  // Without an end-of-block code the row count ends the data. If FRows is 0 this never holds, and
  // decoding goes on until the input or the size limit ends it.
  if (!FEndOfBlock && FRow == FRows - 1) {
    FEof = true;
  } else {
    code = LookBits(12);
    while (code == 0) {
      EatBits(1);
      code = LookBits(12);
    }
    if (code == 1) {
      EatBits(12);
      gotEOL = true;
    } else if (code < 0) {
      // The input is used up, but the row just decoded is still rendered below.
      FEof = true;
    }
  }
  // Byte alignment only where no EOL follows: the zero skip above already takes the
  // fill bits in front of an EOL, and data that ends its EOLs on byte boundaries
  // (libtiff's fill mode) would lose EOL bits to an alignment made first.
  if (FByteAlign && !gotEOL) EatBits(FInputBits & 7);

  if (!FEof && FEncoding > 0) {
    FNextLine2D = !LookBits(1);
    EatBits(1);
  }

  if (FEndOfBlock && gotEOL) {
    // A second EOL directly after the first marks the end of the block. For encodings of 0 and
    // above four more are consumed, with their tag bits if the encoding is positive, making six in
    // all.
    if (LookBits(12) == 1) {
      EatBits(12);
      if (FEncoding > 0) EatBits(1);
      if (FEncoding >= 0) {
        for (int32_t i = 0; i < 4; ++i) {
          LookBits(12);
          EatBits(12);
          if (FEncoding > 0) {
            LookBits(1);
            EatBits(1);
          }
        }
      }
      FEof = true;
    }
  } else if (bad && FEndOfLine) {
    // Resynchronise on the next EOL; the row that follows it is decoded next.
    for (;;) {
      if (code < 0) {
        FEof = true;
        return false;
      }
      EatBits(1);
      // Looks at 13 bits so that the bit after the EOL comes along: it is the tag bit that chooses
      // the next row's mode.
      code = LookBits(13);
      if (code < 0) {
        FEof = true;
        return false;
      }
      if ((code >> 1) == 1) break;
    }
    EatBits(12);
    if (FEncoding > 0) {
      EatBits(1);
      FNextLine2D = !(code & 1);
    }
  }

  RenderRow();
  ++FRow;
  FOutCount += FRowBytes.size();
  // The row that reaches the limit is still delivered; only later rows are withheld.
  if (FOutCount >= TkxDecodeLimits::GetMaxDecodedSize()) FEof = true;
  return true;
}

int32_t TkxCCITTDecode::LookChar() {
  // A decoded row has at least one byte, since FColumns is at least 1, so the access below is
  // valid once DecodeRow succeeds.
  if (FBytePos >= FRowBytes.size() && !DecodeRow()) return -1;
  return FRowBytes[FBytePos];
}

int32_t TkxCCITTDecode::GetChar() {
  if (FBytePos >= FRowBytes.size() && !DecodeRow()) return -1;
  return FRowBytes[FBytePos++];
}

// Copies across rows and keeps the rest of the last one for the next call: with 2-byte rows, a
// request for 5 bytes takes two rows and half of a third. A result below ACount means the data has
// ended.
uint32_t TkxCCITTDecode::ReadBlock(uint8_t* ABuffer, uint32_t ACount) {
  uint32_t done = 0;
  while (done < ACount) {
    if (FBytePos >= FRowBytes.size() && !DecodeRow()) break;
    size_t n = FRowBytes.size() - FBytePos;
    if (n > ACount - done) n = ACount - done;
    std::memcpy(ABuffer + done, FRowBytes.data() + FBytePos, n);
    FBytePos += n;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

TkxCCITTStream::TkxCCITTStream(TkxStream* AStream, int32_t AEncoding, bool AEndOfLine,
                               bool AByteAlign, int32_t AColumns, int32_t ARows, bool AEndOfBlock,
                               bool ABlack, bool AStreamOwned)
    : TkxFilterStream(AStream, AStreamOwned) {
  FDecoder = std::make_unique<TkxCCITTDecode>(AStream, AEncoding, AEndOfLine, AByteAlign, AColumns,
                                              ARows, AEndOfBlock, ABlack);
  FEncoder = std::make_unique<TkxCCITTEncode>(AStream);
  SetBlockReading(true);
}

}  // namespace pdcore
