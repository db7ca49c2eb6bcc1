#include "engine/objects/FlateStream.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "engine/objects/DecodeLimits.h"
#include "engine/objects/StreamExceptions.h"
#include "engine/objects/kxResStrings.h"

namespace pdcore {

namespace {

// Output is decoded in blocks of kOutChunk bytes behind the history window; a match may
// run up to kMaxMatch bytes (plus one word of a wide copy) past the block's end.
constexpr uint32_t kOutChunk = 224 * 1024;
constexpr uint32_t kMaxMatch = 258;
constexpr uint32_t kSlack = kMaxMatch + 16;
constexpr uint32_t kOutLimit = TkxFlateDecode::kWindowSize + kOutChunk;
constexpr uint32_t kBufferSize = kOutLimit + kSlack;
// The history is moved to the front once less than this much room is left.
constexpr uint32_t kMinRoom = 32 * 1024;
// A literal/length code, its extra bits, a distance code and its extra bits.
constexpr int32_t kMaxSymbolBits = 15 + 5 + 15 + 13;

constexpr uint32_t kLitRootBits = 10;
constexpr uint32_t kDistRootBits = 8;
constexpr uint32_t kCodeLenRootBits = 7;
constexpr uint32_t kNumLitCodes = 288;
constexpr uint32_t kNumDistCodes = 30;
constexpr uint32_t kNumCodeLenCodes = 19;

// Table entries: bits 0-7 the code length, 8-15 the operation, 16-31 its value.
constexpr uint32_t kOpLit = 0x00;   // value: the byte
constexpr uint32_t kOpBase = 0x10;  // | extra bits; value: length or distance base
constexpr uint32_t kOpEnd = 0x20;   // end of block
constexpr uint32_t kOpSub = 0x40;   // | second-level index bits; value: its offset
constexpr uint32_t kOpBad = 0x80;   // no code reaches this entry, or an invalid symbol
constexpr uint32_t kBadEntry = kOpBad << 8;

constexpr uint32_t MakeEntry(uint32_t AOp, uint32_t AValue) { return AValue << 16 | AOp << 8; }

constexpr uint8_t kCodeLenCodeMap[kNumCodeLenCodes] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                       11, 4,  12, 3, 13, 2, 14, 1, 15};

// Length codes 257 to 287; 285 to 287 all give 258.
constexpr TkxFlateDecodeRec kLengthDecode[31] = {
    {0, 3},   {0, 4},   {0, 5},   {0, 6},   {0, 7},   {0, 8},   {0, 9},   {0, 10},
    {1, 11},  {1, 13},  {1, 15},  {1, 17},  {2, 19},  {2, 23},  {2, 27},  {2, 31},
    {3, 35},  {3, 43},  {3, 51},  {3, 59},  {4, 67},  {4, 83},  {4, 99},  {4, 115},
    {5, 131}, {5, 163}, {5, 195}, {5, 227}, {0, 258}, {0, 258}, {0, 258}};

constexpr TkxFlateDecodeRec kDistDecode[kNumDistCodes] = {
    {0, 1},     {0, 2},     {0, 3},     {0, 4},     {1, 5},     {1, 7},     {2, 9},
    {2, 13},    {3, 17},    {3, 25},    {4, 33},    {4, 49},    {5, 65},    {5, 97},
    {6, 129},   {6, 193},   {7, 257},   {7, 385},   {8, 513},   {8, 769},   {9, 1025},
    {9, 1537},  {10, 2049}, {10, 3073}, {11, 4097}, {11, 6145}, {12, 8193}, {12, 12289},
    {13, 16385}, {13, 24577}};

// What each symbol of an alphabet decodes to, without its code length.
struct TSymbolTables {
  uint32_t Lit[kNumLitCodes];
  uint32_t Dist[32];
  uint32_t CodeLen[kNumCodeLenCodes];
  TSymbolTables() {
    for (uint32_t s = 0; s < 256; ++s) Lit[s] = MakeEntry(kOpLit, s);
    Lit[256] = MakeEntry(kOpEnd, 0);
    for (uint32_t s = 257; s < kNumLitCodes; ++s) {
      const TkxFlateDecodeRec& r = kLengthDecode[s - 257];
      Lit[s] = MakeEntry(kOpBase | static_cast<uint32_t>(r.bits), static_cast<uint32_t>(r.first));
    }
    for (uint32_t s = 0; s < kNumDistCodes; ++s)
      Dist[s] = MakeEntry(kOpBase | static_cast<uint32_t>(kDistDecode[s].bits),
                          static_cast<uint32_t>(kDistDecode[s].first));
    Dist[30] = Dist[31] = kBadEntry;  // no valid stream uses distance codes 30 and 31
    for (uint32_t s = 0; s < kNumCodeLenCodes; ++s) CodeLen[s] = MakeEntry(kOpLit, s);
  }
};

const TSymbolTables& Symbols() {
  static const TSymbolTables tables;
  return tables;
}

uint32_t ReverseBits(uint32_t ACode, uint32_t ALength) {
  uint32_t r = 0;
  for (uint32_t i = 0; i < ALength; ++i) {
    r = (r << 1) | (ACode & 1);
    ACode >>= 1;
  }
  return r;
}

// CompHuffManCodes: the canonical code of RFC 1951 for ALengths (each 0..15) as a
// two-level table. Incomplete codes are allowed (unreached entries decode as bad); an
// over-subscribed set has no consistent decoding and is refused.
bool CompHuffManCodes(const uint8_t* ALengths, uint32_t ACount, const uint32_t* ASymbols,
                      uint32_t ARootBits, TkxFlateHuffManTab& ATable) {
  uint32_t count[16] = {};
  for (uint32_t i = 0; i < ACount; ++i) ++count[ALengths[i] & 15];
  count[0] = 0;
  int32_t left = 1;
  for (uint32_t len = 1; len < 16; ++len) {
    left = left * 2 - static_cast<int32_t>(count[len]);
    if (left < 0) return false;
  }
  uint32_t maxLen = 0;
  for (uint32_t len = 15; len > 0; --len)
    if (count[len]) {
      maxLen = len;
      break;
    }
  uint32_t offs[16] = {};
  for (uint32_t len = 1; len < 15; ++len) offs[len + 1] = offs[len] + count[len];
  uint16_t sorted[kNumLitCodes];
  for (uint32_t i = 0; i < ACount; ++i)
    if (ALengths[i]) sorted[offs[ALengths[i]]++] = static_cast<uint16_t>(i);

  const uint32_t root = ARootBits;
  const uint32_t rootSize = 1u << root;
  const uint32_t subBits = maxLen > root ? maxLen - root : 0;
  ATable.codes.assign(rootSize, kBadEntry);
  ATable.maxLen = static_cast<int32_t>(maxLen);
  ATable.rootBits = root;
  uint32_t code = 0;
  uint32_t next = 0;
  for (uint32_t len = 1; len <= maxLen; ++len, code <<= 1) {
    for (uint32_t k = 0; k < count[len]; ++k, ++code) {
      uint32_t entry = ASymbols[sorted[next++]] | len;
      uint32_t rev = ReverseBits(code, len);
      if (len <= root) {
        for (uint32_t i = rev; i < rootSize; i += 1u << len) ATable.codes[i] = entry;
        continue;
      }
      uint32_t prefix = rev & (rootSize - 1);
      if (((ATable.codes[prefix] >> 8) & kOpSub) == 0) {
        auto base = static_cast<uint32_t>(ATable.codes.size());
        ATable.codes.resize(base + (1u << subBits), kBadEntry);
        ATable.codes[prefix] = MakeEntry(kOpSub | subBits, base) | root;
      }
      uint32_t base = ATable.codes[prefix] >> 16;
      for (uint32_t i = rev >> root; i < (1u << subBits); i += 1u << (len - root))
        ATable.codes[base + i] = entry;
    }
  }
  return true;
}

// The fixed codes of RFC 1951 section 3.2.6.
struct TFixedTables {
  TkxFlateHuffManTab Lit;
  TkxFlateHuffManTab Dist;
  TFixedTables() {
    uint8_t lens[kNumLitCodes];
    std::fill(lens, lens + 144, 8);
    std::fill(lens + 144, lens + 256, 9);
    std::fill(lens + 256, lens + 280, 7);
    std::fill(lens + 280, lens + 288, 8);
    CompHuffManCodes(lens, kNumLitCodes, Symbols().Lit, kLitRootBits, Lit);
    std::fill(lens, lens + 32, 5);
    CompHuffManCodes(lens, 32, Symbols().Dist, kDistRootBits, Dist);
  }
};

const TFixedTables& FixedTables() {
  static const TFixedTables tables;
  return tables;
}

inline uint32_t Lookup(const uint32_t* ATable, uint32_t ARootBits, uint64_t ABits) {
  uint32_t e = ATable[ABits & ((1u << ARootBits) - 1)];
  if (e & (kOpSub << 8))
    e = ATable[(e >> 16) + ((ABits >> ARootBits) & ((1u << ((e >> 8) & 15)) - 1))];
  return e;
}

inline uint64_t LoadWord(const uint8_t* AData) {
  uint64_t v;
  std::memcpy(&v, AData, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

}  // namespace

// ---- TkxFlateDecode

TkxFlateDecode::TkxFlateDecode(TkxStream* AFlateStream, TkxStream* AStream, int32_t APredictor,
                               int32_t AColumns, int32_t AColors, int32_t ABits)
    : FFlateStream(AFlateStream), FInput(AStream), FMaxOut(TkxDecodeLimits::GetMaxDecodedSize()) {
  if (APredictor != 1) {
    FStreamPred = std::make_unique<TkxStreamPredictor>(this, APredictor, AColors, AColumns, ABits);
    if (!FStreamPred->IsOk()) FStreamPred.reset();
  }
}

TkxFlateDecode::~TkxFlateDecode() = default;

void TkxFlateDecode::StartStream() {
  if (!FBuffer) {
    try {
      FBuffer = std::make_unique_for_overwrite<uint8_t[]>(kBufferSize);
    } catch (const std::bad_alloc&) {
      throw StreamExceptions::ExOutofMemory(ErrStreamOutOfMemory);
    }
  }
  // Distances that reach before the start of the data read zeros.
  std::memset(FBuffer.get(), 0, kWindowSize);
  FIndex = FOutEnd = kWindowSize;
  FCodeBuffer = 0;
  FCodeSize = 0;
  FTotalOut = 0;
  FLastBlock = false;
  FState = bsDone;
  int32_t cmf = FInput.GetByte();
  int32_t flg = FInput.GetByte();
  if (cmf < 0 || flg < 0) return;
  if ((cmf & 0x0F) != 8 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20) != 0) return;
  FState = bsHeader;
}

// The stream starts again at its next read: a stream reset after it was read (as most
// are, once read whole) keeps no buffers and reads no input until it is read again.
void TkxFlateDecode::Reset() {
  ReleaseBuffers();
  FInput.Reset();
  FMaxOut = TkxDecodeLimits::GetMaxDecodedSize();
  FState = bsStart;
  if (FStreamPred) FStreamPred->Reset();
}

void TkxFlateDecode::RefillSlow() {
  if (FCodeSize < 64) FCodeBuffer &= (uint64_t{1} << FCodeSize) - 1;
  while (FCodeSize <= 56) {
    int32_t c = FInput.GetByte();
    if (c < 0) break;
    FCodeBuffer |= static_cast<uint64_t>(c) << FCodeSize;
    FCodeSize += 8;
  }
}

int32_t TkxFlateDecode::GetCodeWord(uint32_t ABits) {
  if (FCodeSize < static_cast<int32_t>(ABits)) RefillSlow();
  if (FCodeSize < static_cast<int32_t>(ABits)) return -1;
  auto v = static_cast<int32_t>(FCodeBuffer & ((uint64_t{1} << ABits) - 1));
  FCodeBuffer >>= ABits;
  FCodeSize -= static_cast<int32_t>(ABits);
  return v;
}

int32_t TkxFlateDecode::GetHuffManCodeWord(const TkxFlateHuffManTab& ATable) {
  if (FCodeSize < 15) RefillSlow();
  uint32_t e = Lookup(ATable.codes.data(), ATable.rootBits, FCodeBuffer);
  auto len = static_cast<int32_t>(e & 0xFF);
  if (((e >> 8) & kOpBad) || len == 0 || len > FCodeSize) return -1;
  FCodeBuffer >>= len;
  FCodeSize -= len;
  return static_cast<int32_t>(e >> 16);
}

bool TkxFlateDecode::StartBlock() {
  int32_t hdr = GetCodeWord(3);
  if (hdr < 0) return false;
  FLastBlock = (hdr & 1) != 0;
  switch (hdr >> 1) {
    case 0: {
      // Stored: continue at the next byte boundary; whole bytes already in the bit
      // buffer come first.
      int32_t drop = FCodeSize & 7;
      FCodeBuffer >>= drop;
      FCodeSize -= drop;
      FCodeBuffer &= FCodeSize < 64 ? (uint64_t{1} << FCodeSize) - 1 : ~uint64_t{0};
      int32_t b[4];
      for (int32_t& v : b) {
        v = GetCodeWord(8);
        if (v < 0) return false;
      }
      FBlockLength = static_cast<uint32_t>(b[0] | (b[1] << 8));  // NLEN is not checked
      FState = bsStored;
      return true;
    }
    case 1:
      FLitCodeTable = &FixedTables().Lit;
      FDistCodeTable = &FixedTables().Dist;
      FState = bsHuffman;
      return true;
    case 2:
      if (!ReadDynamicCodes()) return false;
      FLitCodeTable = &FDynLitCodeTab;
      FDistCodeTable = &FDynDistCodeTab;
      FState = bsHuffman;
      return true;
    default:
      return false;
  }
}

bool TkxFlateDecode::ReadDynamicCodes() {
  int32_t hlit = GetCodeWord(5);
  int32_t hdist = GetCodeWord(5);
  int32_t hclen = GetCodeWord(4);
  if (hlit < 0 || hdist < 0 || hclen < 0) return false;
  hlit += 257;
  hdist += 1;
  hclen += 4;
  if (hlit > static_cast<int32_t>(kNumLitCodes) || hdist > static_cast<int32_t>(kNumDistCodes))
    return false;
  uint8_t codeLens[kNumCodeLenCodes] = {};
  for (int32_t i = 0; i < hclen; ++i) {
    int32_t v = GetCodeWord(3);
    if (v < 0) return false;
    codeLens[kCodeLenCodeMap[i]] = static_cast<uint8_t>(v);
  }
  TkxFlateHuffManTab codeLenTab;
  if (!CompHuffManCodes(codeLens, kNumCodeLenCodes, Symbols().CodeLen, kCodeLenRootBits, codeLenTab))
    return false;

  uint8_t lens[kNumLitCodes + kNumDistCodes] = {};
  const int32_t total = hlit + hdist;
  int32_t i = 0;
  uint8_t prev = 0;
  while (i < total) {
    int32_t sym = GetHuffManCodeWord(codeLenTab);
    if (sym < 0) return false;
    if (sym < 16) {
      prev = static_cast<uint8_t>(sym);
      lens[i++] = prev;
      continue;
    }
    int32_t repeat;
    uint8_t value = 0;
    if (sym == 16) {
      repeat = GetCodeWord(2);
      if (repeat < 0) return false;
      repeat += 3;
      value = prev;
    } else if (sym == 17) {
      repeat = GetCodeWord(3);
      if (repeat < 0) return false;
      repeat += 3;
      prev = 0;
    } else {
      repeat = GetCodeWord(7);
      if (repeat < 0) return false;
      repeat += 11;
      prev = 0;
    }
    if (i + repeat > total) return false;
    std::fill(lens + i, lens + i + repeat, value);
    i += repeat;
  }
  return CompHuffManCodes(lens, static_cast<uint32_t>(hlit), Symbols().Lit, kLitRootBits, FDynLitCodeTab) &&
         CompHuffManCodes(lens + hlit, static_cast<uint32_t>(hdist), Symbols().Dist, kDistRootBits,
                          FDynDistCodeTab);
}

bool TkxFlateDecode::CopyStored(uint8_t*& AOut, uint8_t* ALimit) {
  uint8_t* out = AOut;
  while (FBlockLength > 0 && out < ALimit && FCodeSize >= 8) {
    *out++ = static_cast<uint8_t>(FCodeBuffer);
    FCodeBuffer >>= 8;
    FCodeSize -= 8;
    --FBlockLength;
  }
  while (FBlockLength > 0 && out < ALimit) {
    if (FInput.Available() == 0 && !FInput.Fill()) {
      AOut = out;
      return false;
    }
    uint32_t n = std::min({FBlockLength, FInput.Available(), static_cast<uint32_t>(ALimit - out)});
    std::memcpy(out, FInput.Data(), n);
    FInput.Skip(n);
    out += n;
    FBlockLength -= n;
  }
  AOut = out;
  if (FBlockLength == 0) FState = FLastBlock ? bsDone : bsHeader;
  return true;
}

// The hot loop: one refill of the 64-bit bit buffer per symbol, eight input bytes at a
// time where the input allows, and one or two table look-ups per code word.
bool TkxFlateDecode::DecodeHuffman(uint8_t*& AOut, uint8_t* ALimit) {
  const uint32_t* lit = FLitCodeTable->codes.data();
  const uint32_t* dist = FDistCodeTable->codes.data();
  const uint32_t litRoot = FLitCodeTable->rootBits;
  const uint32_t distRoot = FDistCodeTable->rootBits;
  uint64_t bb = FCodeBuffer;
  int32_t bc = FCodeSize;
  uint8_t* out = AOut;
  bool ok = true;
  while (out < ALimit) {
    if (bc < kMaxSymbolBits) {
      if (FInput.Available() >= 8) {
        // Bits above bc that this load leaves behind are the next input bits, which the
        // following load puts at the same place again.
        bb |= LoadWord(FInput.Data()) << bc;
        FInput.Skip(static_cast<uint32_t>(63 - bc) >> 3);
        bc |= 56;
      } else {
        FCodeBuffer = bb;
        FCodeSize = bc;
        RefillSlow();
        bb = FCodeBuffer;
        bc = FCodeSize;
      }
    }
    uint32_t e = Lookup(lit, litRoot, bb);
    uint32_t n = e & 0xFF;
    bb >>= n;
    bc -= static_cast<int32_t>(n);
    uint32_t op = (e >> 8) & 0xFF;
    if (op == kOpLit) {
      if (bc < 0) {
        ok = false;
        break;
      }
      *out++ = static_cast<uint8_t>(e >> 16);
      continue;
    }
    if (op & kOpBase) {
      uint32_t extra = op & 15;
      uint32_t length = (e >> 16) + static_cast<uint32_t>(bb & ((1u << extra) - 1));
      bb >>= extra;
      bc -= static_cast<int32_t>(extra);
      uint32_t d = Lookup(dist, distRoot, bb);
      n = d & 0xFF;
      bb >>= n;
      bc -= static_cast<int32_t>(n);
      op = (d >> 8) & 0xFF;
      if (!(op & kOpBase)) {
        ok = false;
        break;
      }
      extra = op & 15;
      uint32_t distance = (d >> 16) + static_cast<uint32_t>(bb & ((1u << extra) - 1));
      bb >>= extra;
      bc -= static_cast<int32_t>(extra);
      if (bc < 0) {
        ok = false;
        break;
      }
      // The window in front of the output always holds kWindowSize bytes, the longest
      // distance there is.
      const uint8_t* src = out - distance;
      uint8_t* end = out + length;
      if (distance >= 8) {
        do {
          std::memcpy(out, src, 8);
          out += 8;
          src += 8;
        } while (out < end);
      } else if (distance == 1) {
        std::memset(out, *src, length);
      } else {
        for (uint32_t i = 0; i < length; ++i) out[i] = src[i];
      }
      out = end;
      continue;
    }
    if (op == kOpEnd && bc >= 0) {
      FState = FLastBlock ? bsDone : bsHeader;
      break;
    }
    ok = false;
    break;
  }
  FCodeBuffer = bb;
  FCodeSize = bc < 0 ? 0 : bc;
  AOut = out;
  return ok;
}

void TkxFlateDecode::ReleaseBuffers() {
  FBuffer.reset();
  FIndex = FOutEnd = 0;
  FInput.Release();
  FDynLitCodeTab = {};
  FDynDistCodeTab = {};
  FLitCodeTable = FDistCodeTable = nullptr;
}

void TkxFlateDecode::Slide() {
  std::memmove(FBuffer.get(), FBuffer.get() + FOutEnd - kWindowSize, kWindowSize);
  FIndex = FOutEnd = kWindowSize;
}

// ReadSome: decodes the next run of output behind the bytes already handed out.
bool TkxFlateDecode::ReadSome() {
  if (FState == bsStart) StartStream();
  if (FState == bsDone) return false;
  if (FOutEnd + kMinRoom > kOutLimit) Slide();
  uint8_t* const begin = FBuffer.get() + FOutEnd;
  uint8_t* out = begin;
  uint8_t* limit = FBuffer.get() + kOutLimit;
  uint64_t allowed = FMaxOut > FTotalOut ? FMaxOut - FTotalOut : 0;
  if (allowed < static_cast<uint64_t>(limit - out)) limit = out + allowed;
  while (out < limit && FState != bsDone) {
    bool ok = true;
    switch (FState) {
      case bsHeader:
        ok = StartBlock();
        break;
      case bsStored:
        ok = CopyStored(out, limit);
        break;
      case bsHuffman:
        ok = DecodeHuffman(out, limit);
        break;
      default:
        break;
    }
    if (!ok) FState = bsDone;
  }
  auto produced = static_cast<uint64_t>(out - begin);
  if (produced > allowed) produced = allowed;  // a match that ran past the bound
  FTotalOut += produced;
  FOutEnd += static_cast<uint32_t>(produced);
  if (FTotalOut >= FMaxOut) FState = bsDone;
  return produced > 0;
}

uint32_t TkxFlateDecode::ReadRawBlock(uint8_t* ABuffer, uint32_t ACount) {
  uint32_t n = 0;
  while (n < ACount) {
    if (FIndex == FOutEnd) {
      bool more = false;
      while (FState != bsDone && !(more = ReadSome())) {
      }
      if (!more && FIndex == FOutEnd) {
        ReleaseBuffers();
        break;
      }
    }
    uint32_t k = std::min(ACount - n, FOutEnd - FIndex);
    std::memcpy(ABuffer + n, FBuffer.get() + FIndex, k);
    FIndex += k;
    n += k;
  }
  return n;
}

int32_t TkxFlateDecode::ReadRawChar() {
  uint8_t c;
  if (FIndex < FOutEnd) return FBuffer[FIndex++];
  return ReadRawBlock(&c, 1) ? c : -1;
}

int32_t TkxFlateDecode::GetChar() { return FStreamPred ? FStreamPred->ReadChar() : ReadRawChar(); }

int32_t TkxFlateDecode::LookChar() {
  if (FStreamPred) return FStreamPred->LookChar();
  if (FIndex == FOutEnd) {
    uint8_t c;
    if (ReadRawBlock(&c, 1) == 0) return -1;
    --FIndex;  // the byte is still in the buffer
  }
  return FBuffer[FIndex];
}

uint32_t TkxFlateDecode::ReadBlock(uint8_t* ABuffer, uint32_t ACount) {
  return FStreamPred ? FStreamPred->ReadBlock(ABuffer, ACount) : ReadRawBlock(ABuffer, ACount);
}

// ---- TkxFlateEncode

namespace {

constexpr uint32_t kDeflateChunk = 64 * 1024;

// A deflate state at zlib's fastest level with its buffers. Setting one up and tearing it
// down costs more than compressing a small stream (an appearance stream of a form field
// is a few hundred bytes), so each thread keeps one and resets it for every stream;
// a reset state writes the same bytes as a new one.
struct TDeflateState {
  TDeflateState() : Ready(deflateInit(&Stream, 1) == Z_OK) {}
  ~TDeflateState() {
    if (Ready) deflateEnd(&Stream);
  }
  TDeflateState(const TDeflateState&) = delete;
  TDeflateState& operator=(const TDeflateState&) = delete;

  z_stream Stream{};
  bool Ready;
  bool Busy = false;
  std::vector<uint8_t> In, Out;
};

// The thread's state while it is free, else (a compression inside a compression) one of
// its own.
class TDeflateLease {
public:
  TDeflateLease() {
    thread_local TDeflateState shared;
    if (shared.Ready && !shared.Busy && deflateReset(&shared.Stream) == Z_OK) {
      FState = &shared;
    } else {
      FOwn = std::make_unique<TDeflateState>();
      FState = FOwn.get();
    }
    if (!FState->Ready) throw StreamExceptions::ExCompressionError(ErrZlibInit);
    FState->Busy = true;
    FState->In.resize(kDeflateChunk);
    FState->Out.resize(kDeflateChunk);
  }
  ~TDeflateLease() { FState->Busy = false; }
  TDeflateLease(const TDeflateLease&) = delete;
  TDeflateLease& operator=(const TDeflateLease&) = delete;

  TDeflateState& operator*() const { return *FState; }

private:
  std::unique_ptr<TDeflateState> FOwn;
  TDeflateState* FState = nullptr;
};

// Compresses everything AReadMore supplies at zlib's fastest level into AWriteOut.
template <typename TRead, typename TWrite>
void DeflateAll(TRead AReadMore, TWrite AWriteOut) {
  const TDeflateLease lease;
  z_stream& zs = (*lease).Stream;
  uint8_t* in = (*lease).In.data();
  uint8_t* out = (*lease).Out.data();
  int flush = Z_NO_FLUSH;
  do {
    uint32_t got = AReadMore(in, kDeflateChunk);
    flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
    zs.next_in = in;
    zs.avail_in = got;
    do {
      zs.next_out = out;
      zs.avail_out = kDeflateChunk;
      if (deflate(&zs, flush) == Z_STREAM_ERROR) throw StreamExceptions::ExCompressionError(ErrZlibDeflate);
      AWriteOut(out, kDeflateChunk - zs.avail_out);
    } while (zs.avail_out == 0);
  } while (flush != Z_FINISH);
}

}  // namespace

uint32_t TkxFlateEncode::Write(TkxStream* AOutStream, uint32_t ACount) {
  try {
    if (!FStream || !AOutStream) throw StreamExceptions::ExInvalidStream(ErrInvalidStream);
    rtl::TStream* src = FStream->GetTStream();
    rtl::TStream* dst = AOutStream->GetTStream();
    // The whole data behind the source, from its start.
    if (src)
      src->SetPosition(0);
    else
      FStream->Reset();
    uint64_t written = 0;
    DeflateAll(
        [&](uint8_t* ABuf, uint32_t AMax) -> uint32_t {
          if (src) return static_cast<uint32_t>(std::max<int64_t>(src->Read(ABuf, AMax), 0));
          return FStream->Read(ABuf, AMax);
        },
        [&](const uint8_t* ABuf, uint32_t ALen) {
          if (ALen == 0) return;
          if (dst)
            dst->WriteBuffer(ABuf, ALen);
          else
            AOutStream->Write(ABuf, ALen);
          written += ALen;
        });
    return static_cast<uint32_t>(dst ? dst->GetSize() : static_cast<int64_t>(written));
  } catch (const std::exception& e) {
    throw StreamExceptions::ExCompressionError(std::string(ErrCompressionError) + e.what());
  }
}

uint32_t TkxFlateEncode::Write(const std::string& ABuffer, uint32_t ACount) {
  if (!FStream) throw StreamExceptions::ExInvalidStream(ErrInvalidStream);
  uint32_t count = std::min<uint32_t>(ACount, static_cast<uint32_t>(ABuffer.size()));
  uint32_t taken = 0;
  std::vector<uint8_t> packed;
  DeflateAll(
      [&](uint8_t* ABuf, uint32_t AMax) -> uint32_t {
        uint32_t n = std::min(AMax, count - taken);
        std::memcpy(ABuf, ABuffer.data() + taken, n);
        taken += n;
        return n;
      },
      [&](const uint8_t* ABuf, uint32_t ALen) { packed.insert(packed.end(), ABuf, ABuf + ALen); });
  return FStream->Write(packed.data(), static_cast<uint32_t>(packed.size()));
}

// ---- TkxFlateStream

TkxFlateStream::TkxFlateStream(TkxStream* AStream, int32_t APredictor, int32_t AColumns,
                               int32_t AColors, int32_t ABits, bool AStreamOwned)
    : TkxFilterStream(AStream, AStreamOwned) {
  FDecoder = std::make_unique<TkxFlateDecode>(this, AStream, APredictor, AColumns, AColors, ABits);
  FEncoder = std::make_unique<TkxFlateEncode>(AStream);
  SetBlockReading(true);
}

}  // namespace pdcore
