#include "engine/objects/CCITTFaxDecoder.h"

#include <cstring>
#include <new>

#include "engine/objects/DecodeLimits.h"
#include "engine/objects/StreamExceptions.h"
#include "engine/objects/kxResStrings.h"

namespace pdcore {

namespace {

constexpr int32_t kLargestColumns = 2147483643;
constexpr int32_t kTwoDimPass = 0, kTwoDimHoriz = 1, kTwoDimVert0 = 2, kTwoDimVertR1 = 3,
                  kTwoDimVertL1 = 4, kTwoDimVertR2 = 5, kTwoDimVertL2 = 6, kTwoDimVertR3 = 7,
                  kTwoDimVertL3 = 8;

struct TCodeWord {
  const char* Bits;
  int16_t N;
};

// T.4 / T.6 code words: 2-D modes, then white and black runs (terminating codes,
// make-up codes, and the extended make-up codes shared by both colours).
constexpr TCodeWord kTwoDimCodes[] = {
    {"0001", kTwoDimPass},      {"001", kTwoDimHoriz},      {"1", kTwoDimVert0},
    {"011", kTwoDimVertR1},     {"010", kTwoDimVertL1},     {"000011", kTwoDimVertR2},
    {"000010", kTwoDimVertL2},  {"0000011", kTwoDimVertR3}, {"0000010", kTwoDimVertL3}};

constexpr TCodeWord kWhiteCodes[] = {
    {"00110101", 0},    {"000111", 1},      {"0111", 2},        {"1000", 3},
    {"1011", 4},        {"1100", 5},        {"1110", 6},        {"1111", 7},
    {"10011", 8},       {"10100", 9},       {"00111", 10},      {"01000", 11},
    {"001000", 12},     {"000011", 13},     {"110100", 14},     {"110101", 15},
    {"101010", 16},     {"101011", 17},     {"0100111", 18},    {"0001100", 19},
    {"0001000", 20},    {"0010111", 21},    {"0000011", 22},    {"0000100", 23},
    {"0101000", 24},    {"0101011", 25},    {"0010011", 26},    {"0100100", 27},
    {"0011000", 28},    {"00000010", 29},   {"00000011", 30},   {"00011010", 31},
    {"00011011", 32},   {"00010010", 33},   {"00010011", 34},   {"00010100", 35},
    {"00010101", 36},   {"00010110", 37},   {"00010111", 38},   {"00101000", 39},
    {"00101001", 40},   {"00101010", 41},   {"00101011", 42},   {"00101100", 43},
    {"00101101", 44},   {"00000100", 45},   {"00000101", 46},   {"00001010", 47},
    {"00001011", 48},   {"01010010", 49},   {"01010011", 50},   {"01010100", 51},
    {"01010101", 52},   {"00100100", 53},   {"00100101", 54},   {"01011000", 55},
    {"01011001", 56},   {"01011010", 57},   {"01011011", 58},   {"01001010", 59},
    {"01001011", 60},   {"00110010", 61},   {"00110011", 62},   {"00110100", 63},
    {"11011", 64},      {"10010", 128},     {"010111", 192},    {"0110111", 256},
    {"00110110", 320},  {"00110111", 384},  {"01100100", 448},  {"01100101", 512},
    {"01101000", 576},  {"01100111", 640},  {"011001100", 704}, {"011001101", 768},
    {"011010010", 832}, {"011010011", 896}, {"011010100", 960}, {"011010101", 1024},
    {"011010110", 1088}, {"011010111", 1152}, {"011011000", 1216}, {"011011001", 1280},
    {"011011010", 1344}, {"011011011", 1408}, {"010011000", 1472}, {"010011001", 1536},
    {"010011010", 1600}, {"011000", 1664},  {"010011011", 1728}};

constexpr TCodeWord kBlackCodes[] = {
    {"0000110111", 0},     {"010", 1},            {"11", 2},             {"10", 3},
    {"011", 4},            {"0011", 5},           {"0010", 6},           {"00011", 7},
    {"000101", 8},         {"000100", 9},         {"0000100", 10},       {"0000101", 11},
    {"0000111", 12},       {"00000100", 13},      {"00000111", 14},      {"000011000", 15},
    {"0000010111", 16},    {"0000011000", 17},    {"0000001000", 18},    {"00001100111", 19},
    {"00001101000", 20},   {"00001101100", 21},   {"00000110111", 22},   {"00000101000", 23},
    {"00000010111", 24},   {"00000011000", 25},   {"000011001010", 26},  {"000011001011", 27},
    {"000011001100", 28},  {"000011001101", 29},  {"000001101000", 30},  {"000001101001", 31},
    {"000001101010", 32},  {"000001101011", 33},  {"000011010010", 34},  {"000011010011", 35},
    {"000011010100", 36},  {"000011010101", 37},  {"000011010110", 38},  {"000011010111", 39},
    {"000001101100", 40},  {"000001101101", 41},  {"000011011010", 42},  {"000011011011", 43},
    {"000001010100", 44},  {"000001010101", 45},  {"000001010110", 46},  {"000001010111", 47},
    {"000001100100", 48},  {"000001100101", 49},  {"000001010010", 50},  {"000001010011", 51},
    {"000000100100", 52},  {"000000110111", 53},  {"000000111000", 54},  {"000000100111", 55},
    {"000000101000", 56},  {"000001011000", 57},  {"000001011001", 58},  {"000000101011", 59},
    {"000000101100", 60},  {"000001011010", 61},  {"000001100110", 62},  {"000001100111", 63},
    {"0000001111", 64},    {"000011001000", 128}, {"000011001001", 192}, {"000001011011", 256},
    {"000000110011", 320}, {"000000110100", 384}, {"000000110101", 448}, {"0000001101100", 512},
    {"0000001101101", 576}, {"0000001001010", 640}, {"0000001001011", 704}, {"0000001001100", 768},
    {"0000001001101", 832}, {"0000001110010", 896}, {"0000001110011", 960}, {"0000001110100", 1024},
    {"0000001110101", 1088}, {"0000001110110", 1152}, {"0000001110111", 1216},
    {"0000001010010", 1280}, {"0000001010011", 1344}, {"0000001010100", 1408},
    {"0000001010101", 1472}, {"0000001011010", 1536}, {"0000001011011", 1600},
    {"0000001100100", 1664}, {"0000001100101", 1728}};

constexpr TCodeWord kExtendedMakeUp[] = {
    {"00000001000", 1792},  {"00000001100", 1856},  {"00000001101", 1920},
    {"000000010010", 1984}, {"000000010011", 2048}, {"000000010100", 2112},
    {"000000010101", 2176}, {"000000010110", 2240}, {"000000010111", 2304},
    {"000000011100", 2368}, {"000000011101", 2432}, {"000000011110", 2496},
    {"000000011111", 2560}};

// Puts a code word into a table indexed by AIndexBits bits, at every index that
// starts with the code.
void Put(TkxCCITTCode* ATable, int32_t AIndexBits, int32_t AOffset, uint32_t ACode, int32_t ALen,
         int16_t AN) {
  uint32_t first = ACode << (AIndexBits - ALen);
  uint32_t count = 1u << (AIndexBits - ALen);
  for (uint32_t i = 0; i < count; ++i) ATable[first + i - AOffset] = {static_cast<int16_t>(ALen), AN};
}

void Parse(const char* ABits, uint32_t& ACode, int32_t& ALen) {
  ACode = 0;
  ALen = static_cast<int32_t>(std::strlen(ABits));
  for (int32_t i = 0; i < ALen; ++i) ACode = ACode << 1 | (ABits[i] == '1');
}

void PutWhite(TkxCCITTTables& T, const TCodeWord& AWord) {
  uint32_t code;
  int32_t len;
  Parse(AWord.Bits, code, len);
  if ((code << (12 - len)) < 32)
    Put(T.WhiteTab1, 12, 0, code, len, AWord.N);
  else
    Put(T.WhiteTab2, 9, 0, code, len, AWord.N);
}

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
  FNextLine2D = FEncoding < 0;
  FInputBuf = 0;
  FInputBits = 0;
  FOutCount = 0;
  if (!FTooWide) {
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
  int32_t code;
  while ((code = LookBits(12)) == 0) EatBits(1);
  if (code == 1) EatBits(12);
  if (FEncoding > 0) {
    FNextLine2D = !LookBits(1);
    EatBits(1);
  }
}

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
  if (FInputBits < 0) FInputBits = 0;
  FInputBuf &= FInputBits ? (1u << FInputBits) - 1 : 0;
}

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
  do {
    code = AWhite ? GetWhiteCode() : GetBlackCode();
    run += code;
    if (run > 2 * kxCCITTMaxColumns) run = 2 * kxCCITTMaxColumns;
  } while (code >= 64);
  return run;
}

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
  while (coding[i] < cols) {
    ref[i] = coding[i];
    ++i;
  }
  ref[i] = ref[i + 1] = ref[i + 2] = ref[i + 3] = cols;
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
          a0New = ref[b1 + 1];
          b1 += 2;
        }
        break;
      case kTwoDimHoriz: {
        int32_t run1, run2;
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
        if (ref[b1] - k > a0New || (FIndextoCoding == 0 && ref[b1] == k)) {
          if (!AddEntry(ref[b1] - k)) {
            full = true;
            break;
          }
          a0New = ref[b1] - k;
          if (b1 > 0) --b1;
          while (ref[b1] <= a0New && ref[b1] < cols) b1 += 2;
        }
        break;
      }
      case -1:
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
  if (coding[last] != FColumns || last != FIndextoCoding) bad = true;
  coding[last] = FColumns;
  FIndextoCoding = last;

  bool gotEOL = false;
  int32_t code = 0;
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
  if (FOutCount >= TkxDecodeLimits::GetMaxDecodedSize()) FEof = true;
  return true;
}

int32_t TkxCCITTDecode::LookChar() {
  if (FBytePos >= FRowBytes.size() && !DecodeRow()) return -1;
  return FRowBytes[FBytePos];
}

int32_t TkxCCITTDecode::GetChar() {
  if (FBytePos >= FRowBytes.size() && !DecodeRow()) return -1;
  return FRowBytes[FBytePos++];
}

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
