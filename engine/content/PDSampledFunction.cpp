/*
 * Evaluates a function given as a table of samples on a grid with one dimension per input. The
 * constructor checks the dictionary and loads the whole table, scaled to 0 to 1, so Transform
 * needs no stream. Transform maps each input to a grid position, blends the surrounding grid
 * points and maps the result through the decode pairs into the range.
 */
#include "engine/content/PDSampledFunction.h"

#include <cmath>

#include "engine/content/PDContentObjects.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDStream.h"

namespace pdcore {

namespace {

// Reads samples of ABits bits, most significant bit first; the end of the data reads
// as zero bits.
class TSampleReader {
public:
  TSampleReader(TkxPDStream& AStream, int32_t ABits) : FStream(AStream), FBits(ABits) {}
  uint32_t Next() {
    // Whole bytes need no bit buffer. The width is fixed for a reader, so the two paths never mix.
    if (FBits == 8) return Byte();
    uint64_t value = 0;
    for (int32_t left = FBits; left > 0;) {
      if (FHave == 0) {
        FBuffer = Byte();
        FHave = 8;
      }
      // Takes what the buffered byte still has, at most what the sample needs. A 12-bit sample
      // takes 8 bits and then 4, and the next sample starts with the 4 left over.
      const int32_t take = left < FHave ? left : FHave;
      value = (value << take) | ((FBuffer >> (FHave - take)) & ((1u << take) - 1));
      FHave -= take;
      left -= take;
    }
    return static_cast<uint32_t>(value);
  }

private:
  uint32_t Byte() {
    const int32_t c = FStream.GetChar();
    return c < 0 ? 0 : static_cast<uint32_t>(c);
  }
  TkxPDStream& FStream;
  int32_t FBits;
  uint32_t FBuffer = 0;
  int32_t FHave = 0;
};

}  // namespace

TkxPDSampledFunction::TkxPDSampledFunction(TkxPDBaseObject* AFunctionObj, const TkxPDDictionary* ADict) {
  FOk = Read(AFunctionObj, ADict);
}

// Fails only when an array of the right length holds something that is not a number. An entry of
// another type or length counts as present, so the pairs become zeros and not the caller's
// defaults.
bool TkxPDSampledFunction::ReadPairsOrDefault(const TkxPDDictionary* ADict, const char* AKey, int32_t ACount,
                                              std::array<std::pair<double, double>, kxMaxFunctionComps>& APairs) {
  TkxPDBaseObject* value = ADict->LookUp(AKey);
  if (!value) return true;  // the caller's defaults stay
  APairs.fill({0.0, 0.0});
  if (!value->IsArray()) return true;
  const auto* array = static_cast<TkxPDArray*>(value);
  if (array->GetLength() != 2 * ACount) return true;
  for (int32_t i = 0; i < ACount; ++i) {
    auto& pair = APairs[static_cast<size_t>(i)];
    if (!NumberOf(array->Get(2 * i), pair.first) || !NumberOf(array->Get(2 * i + 1), pair.second)) return false;
  }
  return true;
}

bool TkxPDSampledFunction::Read(TkxPDBaseObject* AFunctionObj, const TkxPDDictionary* ADict) {
  if (!Init(ADict) || !FHasRange || FM > kxMaxSampledFunctionInputs || FM < 1 || FN < 1) return false;
  if (!AFunctionObj->IsStream()) return false;
  TkxPDBaseObject* size = ADict->LookUp("Size");
  if (!size || !size->IsArray() || static_cast<TkxPDArray*>(size)->GetLength() != FM) return false;
  int64_t points = 1;
  for (int32_t i = 0; i < FM; ++i) {
    TkxPDBaseObject* element = static_cast<TkxPDArray*>(size)->Get(i);
    if (!element || !element->IsInteger()) return false;
    const int32_t value = static_cast<TkxPDInteger*>(element)->GetValue();
    // A dimension without grid points has nothing to interpolate between.
    if (value < 1) return false;
    FSampleSize[static_cast<size_t>(i)] = value;
    points *= value;
    // Tested after every factor, so the product is stopped early and the table size is bounded
    // before memory is reserved.
    if (points * FN > kxMaxSampledFunctionSamples) return false;
  }
  int32_t bits = 0;
  if (!ReadIntegerEntry(ADict, "BitsPerSample", bits) || bits < 1 || bits > 32) return false;

  // By default the domain spans the whole grid: a size of 4 encodes to 0 to 3.
  for (int32_t i = 0; i < FM; ++i) FEncode[static_cast<size_t>(i)] = {0.0, FSampleSize[static_cast<size_t>(i)] - 1.0};
  if (!ReadPairsOrDefault(ADict, "Encode", FM, FEncode)) return false;
  FDecode = FRange;
  if (!ReadPairsOrDefault(ADict, "Decode", FN, FDecode)) return false;

  FNSamples = points * FN;
  FSamples.resize(static_cast<size_t>(FNSamples));
  auto* stream = static_cast<TkxPDStream*>(AFunctionObj);
  stream->Reset();
  TSampleReader reader(*stream, bits);
  // Samples are unsigned at every width (32-bit samples included).
  const double scale = 1.0 / (std::ldexp(1.0, bits) - 1.0);
  // The largest sample value becomes 1: with 8 bits the scale is 1/255. The reader runs straight
  // through the data, without padding between samples or rows.
  for (double& sample : FSamples) sample = reader.Next() * scale;
  stream->Close();
  return true;
}

std::unique_ptr<TkxPDFunction> TkxPDSampledFunction::Copy() const {
  auto copy = std::unique_ptr<TkxPDSampledFunction>(new TkxPDSampledFunction());
  *copy = *this;
  return copy;
}

// Interpolates linearly in every dimension at once. The first input varies fastest in the table:
// on a 4 by 3 grid, point (1, 2) has index 1 + 2 * 4 = 9, and with three outputs its samples start
// at 27.
void TkxPDSampledFunction::Transform(const TkxDoubleArray& AInput, TkxDoubleArray& AOutput) const {
  CheckValid();
  // Per input: the grid cell (its lower index) and the position inside it; only the
  // inputs that fall between two grid points add corners.
  int64_t base = 0;
  int64_t stride = 1;
  int64_t cornerStride[kxMaxSampledFunctionInputs];
  double fraction[kxMaxSampledFunctionInputs];
  int32_t between = 0;
  for (int32_t p = 0; p < FM; ++p) {
    const auto& domain = FDomain[static_cast<size_t>(p)];
    const int32_t size = FSampleSize[static_cast<size_t>(p)];
    double x = AInput[static_cast<size_t>(p)];
    if (x < domain.first) x = domain.first;
    if (x > domain.second) x = domain.second;
    const auto& encode = FEncode[static_cast<size_t>(p)];
    double e = Lerp(x, domain.first, domain.second, encode.first, encode.second);
    // Written as a negation so that a NaN also ends up at 0 and cannot become an index.
    if (!(e > 0)) e = 0;
    if (e > size - 1) e = size - 1;
    const double lo = std::floor(e);
    base += static_cast<int64_t>(lo) * stride;
    // An input exactly on a grid point adds no corner. This also keeps the last point, where e is
    // size - 1, from reaching past the table.
    if (e > lo) {
      cornerStride[between] = stride;
      fraction[between] = e - lo;
      ++between;
    }
    stride *= size;
  }
  for (int32_t j = 0; j < FN; ++j) {
    double sum = 0;
    // Each bit of corner chooses the lower or upper neighbour in one dimension. With fractions
    // 0.25 and 0.5 the four weights are 0.375, 0.125, 0.375 and 0.125, which add up to 1.
    for (uint32_t corner = 0; corner < (1u << between); ++corner) {
      double weight = 1;
      int64_t index = base;
      for (int32_t k = 0; k < between; ++k) {
        if (corner & (1u << k)) {
          weight *= fraction[k];
          index += cornerStride[k];
        } else {
          weight *= 1 - fraction[k];
        }
      }
      sum += weight * FSamples[static_cast<size_t>(index * FN + j)];
    }
    const auto& decode = FDecode[static_cast<size_t>(j)];
    AOutput[static_cast<size_t>(j)] = ClipToRange(Lerp(sum, 0, 1, decode.first, decode.second), j);
  }
}

}  // namespace pdcore
