#include "engine/content/PDFaxEncoder.h"

#include <array>
#include <vector>

#include "engine/objects/CCITTCodeWords.h"

namespace pdcore {

namespace {

struct TCode {
  uint32_t Bits = 0;
  int32_t Length = 0;
};

TCode Parse(const char* ABits) {
  TCode code;
  for (const char* p = ABits; *p; ++p) {
    code.Bits = code.Bits << 1 | static_cast<uint32_t>(*p == '1');
    ++code.Length;
  }
  return code;
}

constexpr int32_t kMakeUpStep = 64;
constexpr int32_t kMaxMakeUp = 1728;
constexpr int32_t kLongestCode = 2560;

// Codes by run length: terminating codes 0..63, make-up codes by length / 64.
struct TRunCodes {
  std::array<TCode, 64> Terminating{};
  std::array<TCode, kLongestCode / kMakeUpStep + 1> MakeUp{};
};

struct TTables {
  TRunCodes White, Black;
  std::array<TCode, 9> Modes{};
};

void Fill(TRunCodes& ACodes, const ccitt::TCodeWord* AWords, size_t ACount) {
  for (size_t i = 0; i < ACount; ++i) {
    const int32_t n = AWords[i].N;
    if (n < 64)
      ACodes.Terminating[static_cast<size_t>(n)] = Parse(AWords[i].Bits);
    else
      ACodes.MakeUp[static_cast<size_t>(n / kMakeUpStep)] = Parse(AWords[i].Bits);
  }
}

const TTables& Tables() {
  static const TTables tables = [] {
    TTables t;
    Fill(t.White, ccitt::kWhiteCodes, std::size(ccitt::kWhiteCodes));
    Fill(t.Black, ccitt::kBlackCodes, std::size(ccitt::kBlackCodes));
    Fill(t.White, ccitt::kExtendedMakeUp, std::size(ccitt::kExtendedMakeUp));
    Fill(t.Black, ccitt::kExtendedMakeUp, std::size(ccitt::kExtendedMakeUp));
    for (const ccitt::TCodeWord& w : ccitt::kTwoDimCodes) t.Modes[static_cast<size_t>(w.N)] = Parse(w.Bits);
    return t;
  }();
  return tables;
}

class TBitWriter {
public:
  explicit TBitWriter(std::string& AOut) : FOut(AOut) {}
  void Put(const TCode& ACode) {
    FBuffer = FBuffer << ACode.Length | ACode.Bits;
    FCount += ACode.Length;
    while (FCount >= 8) {
      FCount -= 8;
      FOut.push_back(static_cast<char>(FBuffer >> FCount & 0xFF));
    }
  }
  void Flush() {
    if (FCount > 0) FOut.push_back(static_cast<char>(FBuffer << (8 - FCount) & 0xFF));
    FCount = 0;
  }

private:
  std::string& FOut;
  uint64_t FBuffer = 0;
  int32_t FCount = 0;
};

// A run: 2560 codes for every full 2560, a make-up code for the largest multiple of 64
// left, then the terminating code of the rest.
void PutRun(TBitWriter& AWriter, const TRunCodes& ACodes, int32_t ALength) {
  while (ALength >= kLongestCode) {
    AWriter.Put(ACodes.MakeUp[kLongestCode / kMakeUpStep]);
    ALength -= kLongestCode;
  }
  if (ALength >= kMakeUpStep) {
    AWriter.Put(ACodes.MakeUp[static_cast<size_t>(ALength / kMakeUpStep)]);
    ALength %= kMakeUpStep;
  }
  AWriter.Put(ACodes.Terminating[static_cast<size_t>(ALength)]);
}

// The changing elements of a row: the positions whose colour differs from the pixel
// before (white before the first), then AWidth three times, so that look-ups past the
// last element need no bounds test. Even entries turn black, odd ones white.
void Changes(const uint8_t* ARow, int32_t AWidth, std::vector<int32_t>& AOut) {
  AOut.clear();
  bool black = false;
  for (int32_t x = 0; x < AWidth; ++x) {
    if ((ARow[x] == 0) != black) {
      black = !black;
      AOut.push_back(x);
    }
  }
  AOut.insert(AOut.end(), 3, AWidth);
}

void EncodeOneDimRow(TBitWriter& AWriter, const TTables& T, const std::vector<int32_t>& AChanges, int32_t AWidth) {
  int32_t at = 0;
  for (size_t i = 0;; ++i) {
    const int32_t next = AChanges[i];
    PutRun(AWriter, i % 2 == 0 ? T.White : T.Black, next - at);
    at = next;
    if (at >= AWidth) break;
  }
}

void EncodeTwoDimRow(TBitWriter& AWriter, const TTables& T, const std::vector<int32_t>& ACoding,
                     const std::vector<int32_t>& ARef, int32_t AWidth) {
  int32_t a0 = -1;  // on the imaginary white pixel before the row
  bool white = true;
  size_t ia1 = 0;  // index of a1 in the coding line
  size_t ib = 0;   // search start in the reference line
  while (a0 < AWidth) {
    while (ACoding[ia1] <= a0) ++ia1;
    const int32_t a1 = ACoding[ia1];
    // b1: the first element right of a0 whose colour is opposite to a0's: an element
    // turning black (even index) when a0 is white.
    while (ib > 0 && ARef[ib - 1] > a0) --ib;
    while (ARef[ib] <= a0 || (ib % 2 == 0) != white) ++ib;
    const int32_t b1 = ARef[ib];
    const int32_t b2 = ARef[ib + 1];
    if (b2 < a1) {
      AWriter.Put(T.Modes[ccitt::kTwoDimPass]);
      a0 = b2;
      continue;
    }
    const int32_t d = a1 - b1;
    if (d >= -3 && d <= 3) {
      static constexpr int32_t kVertical[] = {ccitt::kTwoDimVertL3, ccitt::kTwoDimVertL2, ccitt::kTwoDimVertL1,
                                              ccitt::kTwoDimVert0,  ccitt::kTwoDimVertR1, ccitt::kTwoDimVertR2,
                                              ccitt::kTwoDimVertR3};
      AWriter.Put(T.Modes[static_cast<size_t>(kVertical[d + 3])]);
      a0 = a1;
      white = !white;
      continue;
    }
    const int32_t a2 = ACoding[ia1 + 1];
    AWriter.Put(T.Modes[ccitt::kTwoDimHoriz]);
    PutRun(AWriter, white ? T.White : T.Black, a1 - (a0 < 0 ? 0 : a0));
    PutRun(AWriter, white ? T.Black : T.White, a2 - a1);
    a0 = a2;
  }
}

}  // namespace

std::string EncodeFax(const uint8_t* APixels, int32_t AWidth, int32_t AHeight, TkxFaxCoding ACoding) {
  std::string out;
  if (!APixels || AWidth <= 0 || AHeight <= 0) return out;
  const TTables& T = Tables();
  out.reserve(static_cast<size_t>(AWidth / 8 + 1) * static_cast<size_t>(AHeight) / 4);
  TBitWriter writer(out);
  std::vector<int32_t> coding, reference;
  reference.assign(3, AWidth);  // the all-white line above the first row
  for (int32_t y = 0; y < AHeight; ++y) {
    Changes(APixels + static_cast<size_t>(y) * static_cast<size_t>(AWidth), AWidth, coding);
    if (ACoding == TkxFaxCoding::Group3OneDim) {
      EncodeOneDimRow(writer, T, coding, AWidth);
    } else {
      EncodeTwoDimRow(writer, T, coding, reference, AWidth);
      coding.swap(reference);
    }
  }
  if (ACoding == TkxFaxCoding::Group4) {
    const TCode eol{1, 12};
    writer.Put(eol);
    writer.Put(eol);
  }
  writer.Flush();
  return out;
}

}  // namespace pdcore
