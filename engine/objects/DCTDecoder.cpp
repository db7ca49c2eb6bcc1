#include "engine/objects/DCTDecoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/objects/DecodeLimits.h"
#include "engine/objects/StreamExceptions.h"
#include "engine/objects/kxResStrings.h"

namespace pdcore {

namespace {

constexpr int32_t kHuffError = 9999;
constexpr int32_t kLookBits = 9;
// Sampling factors of T.81: 1 to 4 in each direction.
constexpr int32_t kMaxSampling = 4;
constexpr int32_t kMaxTables = 4;
constexpr int32_t kMaxHuffSymbols = 256;
// Scans of one progressive or non-interleaved image; real files have a few dozen at most.
constexpr int32_t kMaxScans = 100;
// Successive approximation shifts beyond this cannot come from 8-bit data.
constexpr int32_t kMaxApproxShift = 13;

constexpr uint8_t dctZigZag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

constexpr int32_t dctCos1 = 4017;   // cos(pi/16)
constexpr int32_t dctSin1 = 799;    // sin(pi/16)
constexpr int32_t dctCos3 = 3406;   // cos(3*pi/16)
constexpr int32_t dctSin3 = 2276;   // sin(3*pi/16)
constexpr int32_t dctCos6 = 1567;   // cos(6*pi/16)
constexpr int32_t dctSin6 = 3784;   // sin(6*pi/16)
constexpr int32_t dctSqrt2 = 5793;  // sqrt(2)
constexpr int32_t dctSqrt1d2 = 2896;  // sqrt(2) / 2

// Corrupt data may push coefficients anywhere; arithmetic on them wraps instead of
// overflowing.
inline int32_t WAdd(int32_t A, int32_t B) {
  return static_cast<int32_t>(static_cast<uint32_t>(A) + static_cast<uint32_t>(B));
}
inline int32_t WShl(int32_t A, int32_t AShift) {
  return static_cast<int32_t>(static_cast<uint32_t>(A) << AShift);
}
// The transform keeps its intermediate values in 16 bits.
inline int32_t S16(int32_t A) { return static_cast<int16_t>(A); }
inline uint8_t Clip(int32_t A) { return A < 0 ? 0 : A > 255 ? 255 : static_cast<uint8_t>(A); }

// The transform is written so that it vectorises; a second copy for AVX2 is chosen at
// load time where the processor has it (same results either way).
// Not under the sanitizers: their instrumented load-time chooser would run before their
// runtime is set up.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer) && !defined(__SANITIZE_THREAD__)
#define __SANITIZE_THREAD__ 1
#endif
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define PD_DCT_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define PD_DCT_CLONES
#endif

// Y Cb Cr to R G B in 16-bit fixed point, R = (Y * 65536 + 91881 * Cr' + 32768) >> 16 and
// so on. Y * 65536 has no fraction, so R = Y + ((91881 * Cr' + 32768) >> 16) exactly: one
// table per chroma term; G keeps its two products together under one shift.
struct TColorTables {
  int32_t CrR[256], CbB[256], CbG[256], CrG[256];
  uint8_t Range[1024];  // index value + 384: values clamped to 0 .. 255
  TColorTables() {
    for (int32_t i = 0; i < 256; ++i) {
      int32_t c = i - 128;
      CrR[i] = (91881 * c + 32768) >> 16;
      CbB[i] = (116130 * c + 32768) >> 16;
      CbG[i] = -22553 * c;
      CrG[i] = -46802 * c + 32768;
    }
    for (int32_t i = 0; i < 1024; ++i) Range[i] = Clip(i - 384);
  }
};
const TColorTables& ColorTables() {
  static const TColorTables tables;
  return tables;
}

// With ACmy (four components) C M Y = 255 - R G B.
template <typename TSrc, typename TDst>
inline void ConvertPixel(const TColorTables& T, TSrc AY, TSrc ACb, TSrc ACr, bool ACmy, TDst& AR,
                         TDst& AG, TDst& AB) {
  const uint8_t* range = T.Range + 384;
  int32_t y = static_cast<uint8_t>(AY), cb = static_cast<uint8_t>(ACb), cr = static_cast<uint8_t>(ACr);
  int32_t r = range[y + T.CrR[cr]];
  int32_t g = range[y + ((T.CbG[cb] + T.CrG[cr]) >> 16)];
  int32_t b = range[y + T.CbB[cb]];
  if (ACmy) {
    r = 255 - r;
    g = 255 - g;
    b = 255 - b;
  }
  AR = static_cast<TDst>(r);
  AG = static_cast<TDst>(g);
  AB = static_cast<TDst>(b);
}

// One output row from the row buffers of a sequential image: colour transform and
// interleaving in one pass.
void InterleaveRow(const uint8_t* const* ARows, int32_t AComps, bool AXForm, int32_t AWidth,
                   uint8_t* AOut) {
  if (AComps == 1) {
    std::memcpy(AOut, ARows[0], AWidth);
    return;
  }
  if (AXForm && AComps == 3) {
    const TColorTables& t = ColorTables();
    const uint8_t *y = ARows[0], *cb = ARows[1], *cr = ARows[2];
    for (int32_t x = 0; x < AWidth; ++x, AOut += 3)
      ConvertPixel(t, y[x], cb[x], cr[x], false, AOut[0], AOut[1], AOut[2]);
    return;
  }
  if (AXForm && AComps == 4) {
    const TColorTables& t = ColorTables();
    const uint8_t *y = ARows[0], *cb = ARows[1], *cr = ARows[2], *k = ARows[3];
    for (int32_t x = 0; x < AWidth; ++x, AOut += 4) {
      ConvertPixel(t, y[x], cb[x], cr[x], true, AOut[0], AOut[1], AOut[2]);
      AOut[3] = k[x];
    }
    return;
  }
  for (int32_t x = 0; x < AWidth; ++x)
    for (int32_t c = 0; c < AComps; ++c) AOut[x * AComps + c] = ARows[c][x];
}

void BuildLookup(DCTHuffTable& ATable) {
  for (uint32_t v = 0; v < (1u << kLookBits); ++v) {
    uint16_t entry = 0;
    for (int32_t n = 1; n <= kLookBits; ++n) {
      uint16_t code = static_cast<uint16_t>(v >> (kLookBits - n));
      uint16_t d = static_cast<uint16_t>(code - ATable.FirstCode[n]);
      if (d < ATable.NumCodes[n]) {
        entry = static_cast<uint16_t>(n << 8 | ATable.Symbol[ATable.FirstSym[n] + d]);
        break;
      }
    }
    ATable.Look[v] = entry;
  }
}

}  // namespace

TkxDCTDecode::TkxDCTDecode(TkxStream* AStream, int32_t AColorXForm)
    : FStream(AStream), FIn(AStream), FColorXForm(AColorXForm), FColorXFormParam(AColorXForm) {
  std::memset(FdcHuffTables, 0, sizeof(FdcHuffTables));
  std::memset(FacHuffTables, 0, sizeof(FacHuffTables));
}

TkxDCTDecode::~TkxDCTDecode() { Close(); }

void TkxDCTDecode::Close() {
  for (int32_t i = 0; i < 4; ++i) {
    std::vector<uint8_t>().swap(FRowBuf[i]);
    std::vector<int16_t>().swap(FCoefs[i]);
  }
  std::vector<uint8_t>().swap(FOutRow);
  FOutPos = FOutLen = 0;
  FReady = false;
}

int64_t TkxDCTDecode::GetPosition() { return FIn.GetPosition(); }

// ---- Header input

int32_t TkxDCTDecode::ReadByte() { return FIn.GetByte(); }

int32_t TkxDCTDecode::Read16() {
  int32_t c1 = FIn.GetByte();
  if (c1 < 0) return -1;
  int32_t c2 = FIn.GetByte();
  if (c2 < 0) return -1;
  return c1 << 8 | c2;
}

bool TkxDCTDecode::Skip(int32_t ACount) {
  for (int32_t i = 0; i < ACount; ++i)
    if (FIn.GetByte() < 0) return false;
  return true;
}

int32_t TkxDCTDecode::ReadMarker() {
  for (;;) {
    int32_t c;
    if (FPendingFF) {
      FPendingFF = false;
    } else {
      do {
        c = FIn.GetByte();
      } while (c != 0xFF && c >= 0);
      if (c < 0) return -1;
    }
    do {
      c = FIn.GetByte();
    } while (c == 0xFF);
    if (c < 0) return -1;
    if (c != 0) return c;
  }
}

bool TkxDCTDecode::ReadHeader(bool& AGotScan) {
  AGotScan = false;
  for (;;) {
    int32_t c = ReadMarker();
    switch (c) {
      case -1:
      case 0xD9:
        return true;
      case 0xC0:
      case 0xC1:
        if (!ReadBaselineSOF()) return false;
        break;
      case 0xC2:
        if (!ReadProgressiveSOF()) return false;
        break;
      case 0xC4:
        if (!ReadHuffmanTables()) return false;
        break;
      case 0xD8:
        break;
      case 0xDA:
        if (!ReadScanInfo()) return false;
        AGotScan = true;
        return true;
      case 0xDB:
        if (!ReadQuantTables()) return false;
        break;
      case 0xDD:
        if (!ReadRestartInterval()) return false;
        break;
      case 0xE0:
        if (!ReadJFIFMarker()) return false;
        break;
      case 0xEE:
        if (!ReadAdobeMarker()) return false;
        break;
      default:
        if (c >= 0xE0) {
          int32_t n = Read16();
          if (n < 2 || !Skip(n - 2)) return false;
          break;
        }
        return false;
    }
  }
}

bool TkxDCTDecode::ReadBaselineSOF() { return ReadFrame(); }

bool TkxDCTDecode::ReadProgressiveSOF() {
  if (!ReadFrame()) return false;
  FProgressive = true;
  return true;
}

bool TkxDCTDecode::ReadFrame() {
  // A second frame header would change the layout that the buffers were made for.
  if (FGotFrame) return false;
  FGotFrame = true;
  if (Read16() < 0) return false;
  int32_t prec = ReadByte();
  int32_t height = Read16();
  int32_t width = Read16();
  int32_t n = ReadByte();
  if (n < 1 || n > 4) {
    FNumComps = 0;
    return false;
  }
  // 12-bit (extended) and 16-bit data are not decoded.
  if (prec != 8 || height <= 0 || width <= 0) return false;
  uint64_t samples = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * n;
  if (samples > TkxDecodeLimits::GetMaxHeldSize()) return false;
  for (int32_t i = 0; i < n; ++i) {
    int32_t id = ReadByte();
    int32_t samp = ReadByte();
    int32_t q = ReadByte();
    if (id < 0 || samp < 0 || q < 0) return false;
    DCTCompInfo& ci = FCompInfo[i];
    ci.ID = id;
    ci.hSample = samp >> 4 & 0x0F;
    ci.vSample = samp & 0x0F;
    ci.QuantTable = q;
    if (ci.hSample < 1 || ci.hSample > kMaxSampling || ci.vSample < 1 ||
        ci.vSample > kMaxSampling || q >= kMaxTables)
      return false;
  }
  FWidth = width;
  FHeight = height;
  FNumComps = n;
  return true;
}

bool TkxDCTDecode::ReadHuffmanTables() {
  int32_t length = Read16();
  if (length < 2) return false;
  length -= 2;
  while (length > 0) {
    int32_t index = ReadByte();
    if (index < 0 || (index & 0x0F) >= kMaxTables) return false;
    DCTHuffTable* tbl;
    if (index & 0x10) {
      index &= 0x0F;
      if (index >= FNumACHuffTables) FNumACHuffTables = index + 1;
      tbl = &FacHuffTables[index];
    } else {
      index &= 0x0F;
      if (index >= FNumDCHuffTables) FNumDCHuffTables = index + 1;
      tbl = &FdcHuffTables[index];
    }
    int32_t sym = 0;
    uint16_t code = 0;
    for (int32_t i = 1; i <= 16; ++i) {
      int32_t c = ReadByte();
      if (c < 0) return false;
      tbl->FirstSym[i] = static_cast<uint16_t>(sym);
      tbl->FirstCode[i] = code;
      tbl->NumCodes[i] = static_cast<uint16_t>(c);
      sym += c;
      code = static_cast<uint16_t>((code + c) << 1);
    }
    if (sym > kMaxHuffSymbols) return false;
    for (int32_t i = 0; i < sym; ++i) {
      int32_t c = ReadByte();
      if (c < 0) return false;
      tbl->Symbol[i] = static_cast<uint8_t>(c);
    }
    BuildLookup(*tbl);
    length -= 17 + sym;
  }
  return true;
}

bool TkxDCTDecode::ReadQuantTables() {
  int32_t length = Read16();
  if (length < 2) return false;
  length -= 2;
  while (length > 0) {
    int32_t index = ReadByte();
    if (index < 0 || index > 31 || (index & 0x0F) >= kMaxTables) return false;
    bool wide = index >= 16;
    index &= 0x0F;
    if (index == FNumQuantTables) FNumQuantTables = index + 1;
    for (int32_t i = 0; i < 64; ++i) {
      int32_t v = wide ? Read16() : ReadByte();
      if (v < 0) return false;
      FQuantTables[index][dctZigZag[i]] = static_cast<uint16_t>(v);
    }
    length -= wide ? 129 : 65;
  }
  return true;
}

bool TkxDCTDecode::ReadRestartInterval() {
  if (Read16() != 4) return false;
  int32_t v = Read16();
  if (v < 0) return false;
  FRestartInterval = v;
  return true;
}

bool TkxDCTDecode::ReadScanInfo() {
  int32_t length = Read16();
  int32_t n = ReadByte();
  if (FNumComps == 0 || n < 1 || n > 4 || n > FNumComps || length != 2 * n + 6) return false;
  FInterleaved = n == FNumComps;
  DCTScanInfo& si = FScanInfo;
  si.NumComps = n;
  for (int32_t j = 0; j < 4; ++j) si.Comp[j] = false;
  for (int32_t i = 0; i < n; ++i) {
    int32_t id = ReadByte();
    if (id < 0) return false;
    int32_t j = -1;
    if (i < FNumComps && id == FCompInfo[i].ID) {
      j = i;
    } else {
      for (int32_t k = 0; k < FNumComps; ++k)
        if (id == FCompInfo[k].ID) {
          j = k;
          break;
        }
    }
    if (j < 0 || si.Comp[j]) return false;
    si.Comp[j] = true;
    int32_t c = ReadByte();
    if (c < 0) return false;
    si.dcHuffTable[j] = c >> 4 & 0x0F;
    si.acHuffTable[j] = c & 0x0F;
    if (si.dcHuffTable[j] >= kMaxTables || si.acHuffTable[j] >= kMaxTables) return false;
  }
  si.FirstCoeff = ReadByte();
  si.LastCoeff = ReadByte();
  int32_t c = ReadByte();
  if (si.FirstCoeff < 0 || si.LastCoeff < 0 || c < 0) return false;
  si.Ah = c >> 4 & 0x0F;
  si.AL = c & 0x0F;
  if (FProgressive && (si.FirstCoeff > si.LastCoeff || si.LastCoeff > 63 ||
                       si.AL > kMaxApproxShift || si.Ah > kMaxApproxShift + 1))
    return false;
  return true;
}

bool TkxDCTDecode::ReadJFIFMarker() {
  int32_t length = Read16();
  if (length < 2) return false;
  length -= 2;
  if (length >= 5) {
    uint8_t buf[5];
    for (int32_t i = 0; i < 5; ++i) {
      int32_t c = ReadByte();
      if (c < 0) return false;
      buf[i] = static_cast<uint8_t>(c);
    }
    length -= 5;
    if (std::memcmp(buf, "JFIF\0", 5) == 0) FGotJFIFMarker = true;
  }
  return Skip(length);
}

bool TkxDCTDecode::ReadAdobeMarker() {
  int32_t length = Read16();
  if (length < 14) return false;
  uint8_t buf[12];
  for (int32_t i = 0; i < 12; ++i) {
    int32_t c = ReadByte();
    if (c < 0) return false;
    buf[i] = static_cast<uint8_t>(c);
  }
  if (std::memcmp(buf, "Adobe", 5) != 0) return false;
  FColorXForm = buf[11];
  FGotAdobeMarker = true;
  return Skip(length - 14);
}

bool TkxDCTDecode::ReadTrailer() { return ReadMarker() == 0xD9; }

// ---- Entropy-coded input

bool TkxDCTDecode::FillBits(int32_t ANeed) {
  while (FInputBits <= 56 && !FHitMarker) {
    int32_t c = FIn.GetByte();
    if (c < 0) {
      FHitMarker = true;
      break;
    }
    if (c == 0xFF) {
      int32_t c2 = FIn.LookByte();
      while (c2 == 0xFF) {
        FIn.GetByte();
        c2 = FIn.LookByte();
      }
      if (c2 == 0) {
        FIn.GetByte();
      } else {
        // A marker ends the segment; ReadMarker goes on after the 0xFF taken here.
        FHitMarker = true;
        FPendingFF = c2 >= 0;
        break;
      }
    }
    FInputBuf |= static_cast<uint64_t>(c) << (56 - FInputBits);
    FInputBits += 8;
  }
  return FInputBits >= ANeed;
}

__attribute__((always_inline)) inline int32_t TkxDCTDecode::ReadBit() {
  if (FInputBits < 1 && !FillBits(1)) return kHuffError;
  int32_t bit = static_cast<int32_t>(FInputBuf >> 63);
  FInputBuf <<= 1;
  --FInputBits;
  return bit;
}

__attribute__((always_inline)) inline int32_t TkxDCTDecode::ReadBits(int32_t ACount) {
  if (FInputBits < ACount && !FillBits(ACount)) return -1;
  int32_t v = static_cast<int32_t>(FInputBuf >> (64 - ACount));
  FInputBuf <<= ACount;
  FInputBits -= ACount;
  return v;
}

__attribute__((always_inline)) inline int32_t TkxDCTDecode::ReadHuffSym(const DCTHuffTable& ATable) {
  if (FInputBits < 16) FillBits(16);
  uint32_t peek = static_cast<uint32_t>(FInputBuf >> (64 - kLookBits));
  uint16_t e = ATable.Look[peek];
  if (e) {
    int32_t len = e >> 8;
    if (len > FInputBits) return kHuffError;
    FInputBuf <<= len;
    FInputBits -= len;
    return e & 0xFF;
  }
  for (int32_t n = kLookBits + 1; n <= 16; ++n) {
    if (n > FInputBits) return kHuffError;
    uint16_t code = static_cast<uint16_t>(FInputBuf >> (64 - n));
    uint16_t d = static_cast<uint16_t>(code - ATable.FirstCode[n]);
    if (d < ATable.NumCodes[n]) {
      FInputBuf <<= n;
      FInputBits -= n;
      return ATable.Symbol[ATable.FirstSym[n] + d];
    }
  }
  return kHuffError;
}

__attribute__((always_inline)) inline int32_t TkxDCTDecode::ReadAmp(int32_t ASize) {
  if (ASize == 0) return 0;
  if (ASize > 16) return kHuffError;
  int32_t a = ReadBits(ASize);
  if (a < 0) return kHuffError;
  if (a < (1 << (ASize - 1))) a -= (1 << ASize) - 1;
  return a;
}

void TkxDCTDecode::Restart() {
  FInputBuf = 0;
  FInputBits = 0;
  FHitMarker = false;
  FRestartCtr = FRestartInterval;
  for (int32_t i = 0; i < FNumComps; ++i) FCompInfo[i].prevDC = 0;
  FEobRun = 0;
}

bool TkxDCTDecode::CheckRestart() {
  if (FRestartInterval > 0 && FRestartCtr == 0) {
    FInputBuf = 0;
    FInputBits = 0;
    if (ReadMarker() != FRestartMarker) return false;
    if (++FRestartMarker == 0xD8) FRestartMarker = 0xD0;
    Restart();
  }
  return true;
}

bool TkxDCTDecode::ReadDataUnit(const DCTHuffTable& ADc, const DCTHuffTable& AAc,
                                int32_t& APrevDC, int32_t* AData) {
  int32_t size = ReadHuffSym(ADc);
  if (size == kHuffError) return false;
  int32_t amp = ReadAmp(size);
  if (amp == kHuffError) return false;
  APrevDC = WAdd(APrevDC, amp);
  AData[0] = APrevDC;
  std::memset(AData + 1, 0, 63 * sizeof(int32_t));
  // The AC loop keeps the bit buffer in locals: stores into AData could otherwise
  // alias the members and force reloads. Up to 32 bits (a 16-bit code and its 16-bit
  // amplitude) are made available before each symbol; fewer only at a marker or the
  // end of the data, where a code or amplitude reaching past them fails.
  uint64_t buf = FInputBuf;
  int32_t bits = FInputBits;
  int32_t i = 1, run = 0;
  bool ok = true;
  while (i < 64) {
    if (bits < 32) {
      FInputBuf = buf;
      FInputBits = bits;
      FillBits(32);
      buf = FInputBuf;
      bits = FInputBits;
    }
    int32_t c, len;
    uint16_t e = AAc.Look[buf >> (64 - kLookBits)];
    if (e) {
      len = e >> 8;
      c = e & 0xFF;
    } else {
      c = -1;
      for (len = kLookBits + 1; len <= 16 && len <= bits; ++len) {
        uint16_t code = static_cast<uint16_t>(buf >> (64 - len));
        uint16_t d = static_cast<uint16_t>(code - AAc.FirstCode[len]);
        if (d < AAc.NumCodes[len]) {
          c = AAc.Symbol[AAc.FirstSym[len] + d];
          break;
        }
      }
    }
    if (c < 0 || len > bits) {
      ok = false;
      break;
    }
    buf <<= len;
    bits -= len;
    if (c == 0xF0 && run < 0x30) {
      run += 0x10;
      continue;
    }
    if (c == 0x00) break;
    run += c >> 4;
    const int32_t sz = c & 0x0F;
    int32_t a = 0;
    if (sz) {
      if (sz > bits) {
        ok = false;
        break;
      }
      a = static_cast<int32_t>(buf >> (64 - sz));
      buf <<= sz;
      bits -= sz;
      if (a < (1 << (sz - 1))) a -= (1 << sz) - 1;
    }
    i += run;
    run = 0;
    if (i < 64) AData[dctZigZag[i++]] = a;
  }
  FInputBuf = buf;
  FInputBits = bits;
  return ok;
}

bool TkxDCTDecode::RefineBit(int16_t* ACoeff, int32_t ABit) {
  if (ABit == kHuffError) return false;
  if (ABit) {
    int32_t d = WShl(1, FScanInfo.AL);
    *ACoeff = static_cast<int16_t>(*ACoeff >= 0 ? WAdd(*ACoeff, d) : WAdd(*ACoeff, -d));
  }
  return true;
}

bool TkxDCTDecode::ReadProgressiveDataUnit(const DCTHuffTable& ADc, const DCTHuffTable& AAc,
                                           int32_t& APrevDC, int16_t* AData) {
  const DCTScanInfo& si = FScanInfo;
  int32_t i = si.FirstCoeff;
  if (i == 0) {
    if (si.Ah == 0) {
      int32_t size = ReadHuffSym(ADc);
      if (size == kHuffError) return false;
      int32_t amp = ReadAmp(size);
      if (amp == kHuffError) return false;
      APrevDC = WAdd(APrevDC, amp);
      AData[0] = static_cast<int16_t>(WAdd(AData[0], WShl(APrevDC, si.AL)));
    } else {
      int32_t bit = ReadBit();
      if (bit == kHuffError) return false;
      AData[0] = static_cast<int16_t>(WAdd(AData[0], WShl(bit, si.AL)));
    }
    ++i;
  }
  if (si.LastCoeff == 0) return true;

  if (FEobRun > 0) {
    while (i <= si.LastCoeff) {
      int32_t j = dctZigZag[i++];
      if (AData[j] != 0 && !RefineBit(&AData[j], ReadBit())) return false;
    }
    --FEobRun;
    return true;
  }

  while (i <= si.LastCoeff) {
    int32_t c = ReadHuffSym(AAc);
    if (c == kHuffError) return false;
    if (c == 0xF0) {
      int32_t k = 0;
      while (k < 16 && i <= si.LastCoeff) {
        int32_t j = dctZigZag[i++];
        if (AData[j] == 0)
          ++k;
        else if (!RefineBit(&AData[j], ReadBit()))
          return false;
      }
    } else if ((c & 0x0F) == 0) {
      int32_t r = c >> 4;
      int32_t bits = r ? ReadBits(r) : 0;
      if (bits < 0) return false;
      FEobRun = (1 << r) + bits;
      while (i <= si.LastCoeff) {
        int32_t j = dctZigZag[i++];
        if (AData[j] != 0 && !RefineBit(&AData[j], ReadBit())) return false;
      }
      --FEobRun;
      break;
    } else {
      int32_t run = c >> 4;
      int32_t amp = ReadAmp(c & 0x0F);
      if (amp == kHuffError) return false;
      int32_t j = 0;
      for (int32_t k = 0; k <= run && i <= si.LastCoeff; ++k) {
        j = dctZigZag[i++];
        while (AData[j] != 0 && i <= si.LastCoeff) {
          if (!RefineBit(&AData[j], ReadBit())) return false;
          j = dctZigZag[i++];
        }
      }
      AData[j] = static_cast<int16_t>(WShl(amp, si.AL));
    }
  }
  return true;
}

// ---- Inverse transform

namespace {

// One pass of the 8-point transform over eight independent lines at once: lane i of
// AIn[k] is coefficient k of line i. Written lane-wise so that the compiler turns each
// step into vector instructions; every lane computes exactly what the scalar form
// would. ARowPass selects the scaling of the row pass (products shifted by 8, the odd
// inputs times 16) against that of the column pass.
template <bool ARowPass>
__attribute__((always_inline)) inline void TransformLines(const int32_t (&AIn)[8][8], int32_t (&AOut)[8][8]) {
  constexpr int32_t sh = ARowPass ? 8 : 12;
  constexpr int32_t rnd = 1 << (sh - 1);
  constexpr int32_t dcShift = ARowPass ? 10 : 14;
  int32_t v0[8], v1[8], v2[8], v3[8], v4[8], v5[8], v6[8], v7[8], dc[8], flat[8];
  for (int i = 0; i < 8; ++i) {
    const int32_t p0 = AIn[0][i], p1 = AIn[1][i], p2 = AIn[2][i], p3 = AIn[3][i];
    const int32_t p4 = AIn[4][i], p5 = AIn[5][i], p6 = AIn[6][i], p7 = AIn[7][i];
    flat[i] = (p1 | p2 | p3 | p4 | p5 | p6 | p7) == 0;
    dc[i] = S16((dctSqrt2 * p0 + (1 << (dcShift - 1))) >> dcShift);
    v0[i] = S16((dctSqrt2 * p0 + rnd) >> sh);
    v1[i] = S16((dctSqrt2 * p4 + rnd) >> sh);
    v2[i] = S16(p2);
    v3[i] = S16(p6);
    v4[i] = S16((dctSqrt1d2 * (p1 - p7) + rnd) >> sh);
    v7[i] = S16((dctSqrt1d2 * (p1 + p7) + rnd) >> sh);
    v5[i] = S16(ARowPass ? p3 * 16 : p3);
    v6[i] = S16(ARowPass ? p5 * 16 : p5);
  }
  for (int i = 0; i < 8; ++i) {
    int32_t t;
    t = S16((v0[i] + v1[i] + 1) >> 1);
    v1[i] = S16((v0[i] - v1[i] + 1) >> 1);
    v0[i] = t;
    t = S16((v2[i] * dctCos6 - v3[i] * dctSin6 + rnd) >> sh);
    v3[i] = S16((v2[i] * dctSin6 + v3[i] * dctCos6 + rnd) >> sh);
    v2[i] = t;
    t = S16((v4[i] + v6[i] + 1) >> 1);
    v6[i] = S16((v4[i] - v6[i] + 1) >> 1);
    v4[i] = t;
    t = S16((v7[i] + v5[i] + 1) >> 1);
    v5[i] = S16((v7[i] - v5[i] + 1) >> 1);
    v7[i] = t;
  }
  for (int i = 0; i < 8; ++i) {
    int32_t t;
    t = S16((v0[i] + v3[i] + 1) >> 1);
    v3[i] = S16((v0[i] - v3[i] + 1) >> 1);
    v0[i] = t;
    t = S16((v1[i] + v2[i] + 1) >> 1);
    v2[i] = S16((v1[i] - v2[i] + 1) >> 1);
    v1[i] = t;
    t = S16((v4[i] * dctCos3 - v7[i] * dctSin3 + 2048) >> 12);
    v7[i] = S16((v4[i] * dctSin3 + v7[i] * dctCos3 + 2048) >> 12);
    v4[i] = t;
    t = S16((v5[i] * dctCos1 - v6[i] * dctSin1 + 2048) >> 12);
    v6[i] = S16((v5[i] * dctSin1 + v6[i] * dctCos1 + 2048) >> 12);
    v5[i] = t;
  }
  for (int i = 0; i < 8; ++i) {
    // A line whose AC entries are all zero takes the short form, which rounds once.
    const bool f = flat[i];
    AOut[0][i] = f ? dc[i] : v0[i] + v7[i];
    AOut[7][i] = f ? dc[i] : v0[i] - v7[i];
    AOut[1][i] = f ? dc[i] : v1[i] + v6[i];
    AOut[6][i] = f ? dc[i] : v1[i] - v6[i];
    AOut[2][i] = f ? dc[i] : v2[i] + v5[i];
    AOut[5][i] = f ? dc[i] : v2[i] - v5[i];
    AOut[3][i] = f ? dc[i] : v3[i] + v4[i];
    AOut[4][i] = f ? dc[i] : v3[i] - v4[i];
  }
}

// Dequantisation and the inverse transform of one block, rows then columns.
PD_DCT_CLONES
void InverseDCT(const uint16_t* AQuant, const int32_t* AData, uint8_t* AOut, int32_t AStride) {
  int32_t deq[64], in[8][8], rows[8][8], cols[8][8], out[8][8];
  for (int i = 0; i < 64; ++i) {
    // Valid data stays far inside 16 bits; clamping keeps corrupt data from
    // overflowing (a 16-bit value times a 16-bit entry fits in 32 bits).
    int32_t c = AData[i];
    c = c < -32768 ? -32768 : c > 32767 ? 32767 : c;
    int32_t v = c * static_cast<int32_t>(AQuant[i]);
    deq[i] = v < -32768 ? -32768 : v > 32767 ? 32767 : v;
  }
  int32_t ac = 0;
  for (int i = 1; i < 64; ++i) ac |= deq[i];
  if (ac == 0) {
    int32_t t = S16((dctSqrt2 * deq[0] + 512) >> 10);
    int32_t col = S16((dctSqrt2 * t + 8192) >> 14);
    uint8_t s = Clip(((col + 8) >> 4) + 128);
    for (int y = 0; y < 8; ++y) std::memset(AOut + y * AStride, s, 8);
    return;
  }
  for (int r = 0; r < 8; ++r)
    for (int k = 0; k < 8; ++k) in[k][r] = deq[r * 8 + k];  // lane r: row r
  TransformLines<true>(in, rows);  // rows[k][r]: entry k of row r
  for (int k = 0; k < 8; ++k)
    for (int c = 0; c < 8; ++c) cols[k][c] = rows[c][k];  // lane c: column c
  TransformLines<false>(cols, out);  // out[y][c]: sample (y, c)
  for (int y = 0; y < 8; ++y) {
    uint8_t* d = AOut + y * AStride;
    for (int c = 0; c < 8; ++c) {
      int32_t v = ((out[y][c] + 8) >> 4) + 128;
      d[c] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
  }
}

// The basis of a reduced transform: an N × N block holds the means of the block's full
// reconstruction over its squares of r = 8 / N samples a side, which are
//   out(n, m) = sum over v, u of K(n, v) K(m, u) F(v, u),
//   K(n, u) = C(u) / 2 * (mean over x = r n .. r n + r - 1 of cos((2x + 1) u pi / 16)),
//   C(0) = 1 / sqrt 2, C(u) = 1 otherwise.
template <int N>
struct TReducedBasis {
  float K[N][8];
  TReducedBasis() {
    const double pi = 3.14159265358979323846;
    constexpr int r = 8 / N;
    for (int n = 0; n < N; ++n)
      for (int u = 0; u < 8; ++u) {
        double mean = 0;
        for (int x = r * n; x < r * n + r; ++x) mean += std::cos((2 * x + 1) * u * pi / 16) / r;
        K[n][u] = static_cast<float>((u == 0 ? 0.70710678118654752 : 1.0) * 0.5 * mean);
      }
  }
};

inline uint8_t SampleOf(float AValue) {
  const float v = AValue + 128.5f;
  return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<uint8_t>(v);
}

// Dequantisation and the reduced transform of one block into NY rows of NX samples.
template <int NY, int NX>
PD_DCT_CLONES void ReducedDCT(const uint16_t* AQuant, const int32_t* AData, uint8_t* AOut, int32_t AStride) {
  static const TReducedBasis<NY> down;
  static const TReducedBasis<NX> across;
  float deq[64];
  int32_t ac = 0;
  for (int i = 0; i < 64; ++i) {
    // Clamped as the full transform clamps them.
    int32_t c = AData[i];
    c = c < -32768 ? -32768 : c > 32767 ? 32767 : c;
    int32_t v = c * static_cast<int32_t>(AQuant[i]);
    v = v < -32768 ? -32768 : v > 32767 ? 32767 : v;
    if (i) ac |= v;
    deq[i] = static_cast<float>(v);
  }
  if (ac == 0 || (NX == 1 && NY == 1)) {
    const uint8_t s = SampleOf(deq[0] / 8);
    for (int y = 0; y < NY; ++y) std::memset(AOut + y * AStride, s, NX);
    return;
  }
  float rows[NY][8];  // rows[n][u]: the columns' transform at output row n
  for (int n = 0; n < NY; ++n)
    for (int u = 0; u < 8; ++u) {
      float sum = 0;
      for (int v = 0; v < 8; ++v) sum += down.K[n][v] * deq[v * 8 + u];
      rows[n][u] = sum;
    }
  for (int n = 0; n < NY; ++n) {
    uint8_t* d = AOut + n * AStride;
    for (int m = 0; m < NX; ++m) {
      float sum = 0;
      for (int u = 0; u < 8; ++u) sum += across.K[m][u] * rows[n][u];
      d[m] = SampleOf(sum);
    }
  }
}

using TTransform = void (*)(const uint16_t*, const int32_t*, uint8_t*, int32_t);

// The transforms to NY × NX samples, each side 1, 2, 4 or 8: the full one for 8 × 8.
template <int NY, int... NX>
constexpr std::array<TTransform, sizeof...(NX)> TransformRow() {
  return {(NY == 8 && NX == 8 ? static_cast<TTransform>(&InverseDCT) : &ReducedDCT<NY, NX>)...};
}
constexpr std::array<std::array<TTransform, 4>, 4> kTransforms = {
    TransformRow<1, 1, 2, 4, 8>(), TransformRow<2, 1, 2, 4, 8>(), TransformRow<4, 1, 2, 4, 8>(),
    TransformRow<8, 1, 2, 4, 8>()};

size_t Log2Of(int32_t ASize) { return ASize >= 8 ? 3 : ASize >= 4 ? 2 : ASize >= 2 ? 1 : 0; }

}  // namespace

// ---- Image decoding

void TkxDCTDecode::StoreBlock(const uint16_t* AQuant, const int32_t* AData, uint8_t* ADst, int32_t AOutWidth,
                              int32_t AOutHeight) {
  // Transformed straight to the size the block covers where that is 8 or less (a
  // subsampled component keeps its detail when the image is decoded smaller), to 8 and
  // replicated beyond.
  const int32_t nx = std::min(8, AOutWidth), ny = std::min(8, AOutHeight);
  const int32_t repX = AOutWidth / nx, repY = AOutHeight / ny;
  const TTransform transform = kTransforms[Log2Of(ny)][Log2Of(nx)];
  if (repX == 1 && repY == 1) {
    transform(AQuant, AData, ADst, FRowWidth);
    return;
  }
  uint8_t samples[64];
  transform(AQuant, AData, samples, 8);
  for (int32_t y = 0; y < ny; ++y) {
    const uint8_t* s = samples + y * 8;
    for (int32_t dy = 0; dy < repY; ++dy) {
      uint8_t* d = ADst + static_cast<size_t>(y * repY + dy) * FRowWidth;
      if (repX == 1) {
        std::memcpy(d, s, static_cast<size_t>(nx));
      } else if (repX == 2) {
        for (int32_t x = 0; x < nx; ++x) d[2 * x] = d[2 * x + 1] = s[x];
      } else {
        for (int32_t x = 0; x < nx; ++x)
          for (int32_t dx = 0; dx < repX; ++dx) d[x * repX + dx] = s[x];
      }
    }
  }
}

bool TkxDCTDecode::ReadMCURow() {
  int32_t data[64];
  for (int32_t x1 = 0; x1 < FWidth; x1 += FMCUWidth) {
    if (!CheckRestart()) return false;
    for (int32_t cc = 0; cc < FNumComps; ++cc) {
      DCTCompInfo& ci = FCompInfo[cc];
      const uint16_t* quant = FQuantTables[ci.QuantTable];
      const DCTHuffTable& dc = FdcHuffTables[FScanInfo.dcHuffTable[cc]];
      const DCTHuffTable& ac = FacHuffTables[FScanInfo.acHuffTable[cc]];
      int32_t horiz = FMCUWidth / ci.hSample;
      int32_t vert = FMCUHeight / ci.vSample;
      uint8_t* rows = FRowBuf[cc].data();
      for (int32_t y2 = 0; y2 < FMCUHeight; y2 += vert) {
        for (int32_t x2 = 0; x2 < FMCUWidth; x2 += horiz) {
          if (!ReadDataUnit(dc, ac, ci.prevDC, data)) return false;
          StoreBlock(quant, data,
                     rows + static_cast<size_t>(y2 >> FScaleShift) * FRowWidth + ((x1 + x2) >> FScaleShift),
                     horiz >> FScaleShift, vert >> FScaleShift);
        }
      }
    }
    --FRestartCtr;
  }
  return true;
}

void TkxDCTDecode::ReadScan() {
  int32_t data[64];
  int32_t dx1 = FMCUWidth, dy1 = FMCUHeight;
  if (FScanInfo.NumComps == 1) {
    int32_t cc = 0;
    while (cc < FNumComps && !FScanInfo.Comp[cc]) ++cc;
    dx1 = FMCUWidth / FCompInfo[cc].hSample;
    dy1 = FMCUHeight / FCompInfo[cc].vSample;
  }
  for (int32_t y1 = 0; y1 < FHeight; y1 += dy1) {
    for (int32_t x1 = 0; x1 < FWidth; x1 += dx1) {
      if (!CheckRestart()) return;
      for (int32_t cc = 0; cc < FNumComps; ++cc) {
        if (!FScanInfo.Comp[cc]) continue;
        DCTCompInfo& ci = FCompInfo[cc];
        const DCTHuffTable& dc = FdcHuffTables[FScanInfo.dcHuffTable[cc]];
        const DCTHuffTable& ac = FacHuffTables[FScanInfo.acHuffTable[cc]];
        int32_t horiz = FMCUWidth / ci.hSample;
        int32_t vert = FMCUHeight / ci.vSample;
        for (int32_t y2 = 0; y2 < dy1; y2 += vert) {
          for (int32_t x2 = 0; x2 < dx1; x2 += horiz) {
            int16_t* block = Coefficients(cc, (x1 + x2) / horiz, (y1 + y2) / vert);
            if (FProgressive) {
              // The scan adds to the coefficients in place.
              if (!ReadProgressiveDataUnit(dc, ac, ci.prevDC, block)) return;
              continue;
            }
            if (!ReadDataUnit(dc, ac, ci.prevDC, data)) return;
            for (int32_t k = 0; k < 64; ++k) block[k] = static_cast<int16_t>(data[k]);
          }
        }
      }
      --FRestartCtr;
    }
  }
}

// After all scans: one MCU row of the frame's coefficients transformed into the row
// buffers, as the sequential decoder leaves them; the output then takes the same path.
// AY: the frame row the MCU row starts at.
void TkxDCTDecode::DecodeMCURow(int32_t AY) {
  int32_t data[64];
  for (int32_t x1 = 0; x1 < FBufWidth; x1 += FMCUWidth) {
    for (int32_t cc = 0; cc < FNumComps; ++cc) {
      const DCTCompInfo& ci = FCompInfo[cc];
      const uint16_t* quant = FQuantTables[ci.QuantTable];
      int32_t horiz = FMCUWidth / ci.hSample;
      int32_t vert = FMCUHeight / ci.vSample;
      for (int32_t y2 = 0; y2 < FMCUHeight; y2 += vert) {
        for (int32_t x2 = 0; x2 < FMCUWidth; x2 += horiz) {
          const int16_t* block = Coefficients(cc, (x1 + x2) / horiz, (AY + y2) / vert);
          for (int32_t k = 0; k < 64; ++k) data[k] = block[k];
          StoreBlock(quant, data,
                     FRowBuf[cc].data() + static_cast<size_t>(y2 >> FScaleShift) * FRowWidth +
                         ((x1 + x2) >> FScaleShift),
                     horiz >> FScaleShift, vert >> FScaleShift);
        }
      }
    }
  }
}

// ---- Reset and output

bool TkxDCTDecode::AllocateBuffers() {
  try {
    FBufWidth = (FWidth + FMCUWidth - 1) / FMCUWidth * FMCUWidth;
    FBufHeight = (FHeight + FMCUHeight - 1) / FMCUHeight * FMCUHeight;
    FRowWidth = FBufWidth >> FScaleShift;
    FOutRow.assign(static_cast<size_t>(GetOutputWidth()) * FNumComps, 0);
    for (int32_t i = 0; i < FNumComps; ++i) {
      if (FFrameMode) {
        FBlocksWide[i] = FBufWidth / (FMCUWidth / FCompInfo[i].hSample);
        FBlocksHigh[i] = FBufHeight / (FMCUHeight / FCompInfo[i].vSample);
        FCoefs[i].assign(static_cast<size_t>(FBlocksWide[i]) * FBlocksHigh[i] * 64, 0);
      }
      FRowBuf[i].assign(static_cast<size_t>(FRowWidth) * (FMCUHeight >> FScaleShift), 0);
    }
  } catch (const std::bad_alloc&) {
    Close();
    throw StreamExceptions::ExOutofMemory(ErrStreamOutOfMemory);
  }
  return true;
}

void TkxDCTDecode::EndOutput() {
  FY = GetOutputHeight();
  FOutPos = FOutLen = 0;
}

void TkxDCTDecode::Reset() {
  Close();
  FIn.Reset();
  FProgressive = FInterleaved = false;
  FWidth = FHeight = 0;
  FNumComps = 0;
  FNumQuantTables = FNumDCHuffTables = FNumACHuffTables = 0;
  FGotJFIFMarker = FGotAdobeMarker = FGotFrame = false;
  FRestartInterval = 0;
  FColorXForm = FColorXFormParam;
  FInputBuf = 0;
  FInputBits = 0;
  FHitMarker = FPendingFF = false;
  FY = FDy = 0;
  FReady = true;
  FScaleShift = FScaleRequest;

  bool gotScan = false;
  if (!ReadHeader(gotScan) || !gotScan) {
    EndOutput();
    return;
  }
  if (FNumComps == 1) FCompInfo[0].hSample = FCompInfo[0].vSample = 1;
  int32_t hMax = 1, vMax = 1;
  for (int32_t i = 0; i < FNumComps; ++i) {
    if (FCompInfo[i].hSample > hMax) hMax = FCompInfo[i].hSample;
    if (FCompInfo[i].vSample > vMax) vMax = FCompInfo[i].vSample;
  }
  // Blocks of a component must tile the MCU exactly, or they would reach past it.
  for (int32_t i = 0; i < FNumComps; ++i)
    if (hMax % FCompInfo[i].hSample || vMax % FCompInfo[i].vSample) {
      EndOutput();
      return;
    }
  FMCUWidth = 8 * hMax;
  FMCUHeight = 8 * vMax;
  // Decided by the first scan: later scans may be interleaved while the buffers are not.
  FFrameMode = FProgressive || !FInterleaved;
  if (FColorXForm == -1) {
    if (FNumComps == 3)
      FColorXForm = !FGotJFIFMarker && FCompInfo[0].ID == 82 && FCompInfo[1].ID == 71 &&
                            FCompInfo[2].ID == 66
                        ? 0
                        : 1;
    else
      FColorXForm = 0;
  }
  AllocateBuffers();
  FRestartMarker = 0xD0;
  Restart();
  if (FFrameMode) {
    for (int32_t scans = 1;; ++scans) {
      ReadScan();
      FRestartMarker = 0xD0;
      Restart();
      // Every scan walks the whole frame, and a few bytes of end-of-band runs make a
      // scan: a bound on their number keeps hostile data from taking minutes.
      if (scans >= kMaxScans || !ReadHeader(gotScan) || !gotScan) break;
      FRestartMarker = 0xD0;
      Restart();
    }
  }
}

bool TkxDCTDecode::FillOutputRow() {
  const int32_t height = GetOutputHeight(), width = GetOutputWidth();
  if (!FReady || FY >= height) return false;
  if (FDy == 0) {
    if (FFrameMode) {
      DecodeMCURow(FY << FScaleShift);
    } else if (!ReadMCURow()) {
      EndOutput();
      return false;
    }
  }
  const int32_t n = FNumComps;
  size_t off = static_cast<size_t>(FDy) * FRowWidth;
  const uint8_t* rows[4] = {};
  for (int32_t c = 0; c < n; ++c) rows[c] = FRowBuf[c].data() + off;
  InterleaveRow(rows, n, FColorXForm != 0, width, FOutRow.data());
  if (++FDy == FMCUHeight >> FScaleShift) FDy = 0;
  FOutPos = 0;
  FOutLen = static_cast<size_t>(width) * n;
  if (++FY == height) {
    if (!FFrameMode) ReadTrailer();
    // The frame is out but for this row: its buffers go now, not with the stream (an
    // image's stream lives as long as its document).
    for (int32_t c = 0; c < 4; ++c) {
      std::vector<uint8_t>().swap(FRowBuf[c]);
      std::vector<int16_t>().swap(FCoefs[c]);
    }
  }
  return true;
}

int32_t TkxDCTDecode::LookChar() {
  if (FOutPos >= FOutLen && !FillOutputRow()) return -1;
  return FOutRow[FOutPos];
}

int32_t TkxDCTDecode::GetChar() {
  if (FOutPos >= FOutLen && !FillOutputRow()) return -1;
  return FOutRow[FOutPos++];
}

uint32_t TkxDCTDecode::ReadBlock(uint8_t* ABuffer, uint32_t ACount) {
  uint32_t done = 0;
  while (done < ACount) {
    if (FOutPos >= FOutLen && !FillOutputRow()) break;
    size_t n = FOutLen - FOutPos;
    if (n > ACount - done) n = ACount - done;
    std::memcpy(ABuffer + done, FOutRow.data() + FOutPos, n);
    FOutPos += n;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

// ---- Filter stream

TkxDCTStream::TkxDCTStream(TkxStream* AStream, bool AStreamOwned, int32_t AColorXForm)
    : TkxFilterStream(AStream, AStreamOwned) {
  FEncoder = std::make_unique<TkxDCTEncode>(AStream);
  FDecoder = std::make_unique<TkxDCTDecode>(AStream, AColorXForm);
  SetBlockReading(true);
}

TkxDCTStream::~TkxDCTStream() = default;

}  // namespace pdcore
