#include "engine/fonts/GlyphDrawingData.h"

#include <cstdlib>
#include <mutex>
#include <new>

namespace pdcore::kxFontEngine {

namespace {

// Arguments each command names; the others are zero unless the record says otherwise.
constexpr int kNamedArguments[] = {2, 4, 8, 4, 6, 0};

bool PlainZero(double AValue) { return std::bit_cast<uint64_t>(AValue) == 0; }

// The record scaled as the format scales it: matrices keep their 2x2 part.
void ScaleRecord(TkxGlyphDrawingInstruction& AValue, double AScale) {
  if (AValue.Command == otTransform) {
    AValue.Arguments[4] *= AScale;
    AValue.Arguments[5] *= AScale;
  } else {
    for (double& a : AValue.Arguments) a *= AScale;
  }
}

}  // namespace

// ---- Copying and storage

TkxGlyphDrawingData::~TkxGlyphDrawingData() {
  if (!FPlaced) std::free(FBlock);
}

TkxGlyphDrawingData::TkxGlyphDrawingData(const TkxGlyphDrawingData& AValue) { *this = AValue; }

TkxGlyphDrawingData& TkxGlyphDrawingData::operator=(const TkxGlyphDrawingData& AValue) {
  if (this == &AValue) return *this;
  LetGoShared();
  FArgCount = FCommandCount = 0;
  if (FArgCapacity < AValue.FArgCount || FCommandCapacity < AValue.FCommandCount)
    Reallocate(AValue.FArgCount, AValue.FCommandCount, true);
  if (AValue.FArgCount) std::memcpy(Args(), AValue.Args(), AValue.FArgCount * sizeof(double));
  if (AValue.FCommandCount) std::memcpy(Commands(), AValue.Commands(), AValue.FCommandCount);
  FArgCount = AValue.FArgCount;
  FCommandCount = AValue.FCommandCount;
  CopyState(AValue);
  FRecords.clear();
  // Records already shown stay current, as a list of records would.
  if (Recorded()) {
    FRecordsMade.store(false, std::memory_order_relaxed);
    MakeRecords();
  }
  return *this;
}

TkxGlyphDrawingData::TkxGlyphDrawingData(TkxGlyphDrawingData&& AValue) noexcept { *this = std::move(AValue); }

TkxGlyphDrawingData& TkxGlyphDrawingData::operator=(TkxGlyphDrawingData&& AValue) noexcept {
  if (this == &AValue) return *this;
  if (!FPlaced) std::free(FBlock);
  FBlock = AValue.FBlock;
  FPlaced = AValue.FPlaced;
  FArgCount = AValue.FArgCount, FArgCapacity = AValue.FArgCapacity;
  FCommandCount = AValue.FCommandCount, FCommandCapacity = AValue.FCommandCapacity;
  CopyState(AValue);
  FRecords = std::move(AValue.FRecords);
  FRecordsMade.store(AValue.Recorded(), std::memory_order_relaxed);
  AValue.FBlock = nullptr;
  AValue.FArgCapacity = AValue.FCommandCapacity = 0;
  AValue.FPlaced = false;
  AValue.Clear();
  return *this;
}

void TkxGlyphDrawingData::CopyState(const TkxGlyphDrawingData& AValue) {
  FScaleOnRead = AValue.FScaleOnRead;
  FScale = AValue.FScale;
  FCount = AValue.FCount;
  FPenX = AValue.FPenX, FPenY = AValue.FPenY, FStartX = AValue.FStartX, FStartY = AValue.FStartY;
  FDrawEnd = AValue.FDrawEnd;
  FLastShape = AValue.FLastShape;
  FPrevious = AValue.FPrevious;
  FTransformed = AValue.FTransformed;
}

void TkxGlyphDrawingData::Reallocate(size_t AMoreArgs, size_t AMoreCommands, bool AExact) {
  // Outlines built piece by piece double their room; copies get their exact size.
  size_t args = FArgCount + AMoreArgs, commands = FCommandCount + AMoreCommands;
  if (!AExact) {
    args = std::max(args, 2 * FArgCapacity);
    commands = std::max(commands, 2 * FCommandCapacity);
  }
  auto* block = static_cast<uint8_t*>(std::malloc(args * sizeof(double) + commands));
  if (!block && args + commands) throw std::bad_alloc();
  if (FArgCount) std::memcpy(block, Args(), FArgCount * sizeof(double));
  if (FCommandCount) std::memcpy(block + args * sizeof(double), Commands(), FCommandCount);
  if (!FPlaced) std::free(FBlock);
  FBlock = block;
  FPlaced = false;
  FArgCapacity = args;
  FCommandCapacity = commands;
}

void TkxGlyphDrawingData::Reserve(size_t ACount) {
  Changing();
  // A line that continues the figure takes two arguments, a curve six.
  const size_t args = ACount * 4;
  if (FArgCapacity - FArgCount < args || FCommandCapacity - FCommandCount < ACount) Reallocate(args, ACount);
}

void TkxGlyphDrawingData::LetGoShared() {
  if (!FScaleOnRead || !FPlaced) return;
  FBlock = nullptr;
  FArgCount = FArgCapacity = FCommandCount = FCommandCapacity = 0;
  FPlaced = false;
}

void TkxGlyphDrawingData::Clear() {
  LetGoShared();
  FScaleOnRead = false;
  FScale = 1;
  FArgCount = FCommandCount = 0;
  FCount = 0;
  FPenX = FPenY = FStartX = FStartY = 0;
  FDrawEnd = 0;
  FLastShape = -2;
  FPrevious = 0xFF;
  FTransformed = false;
  FRecords.clear();
}

void TkxGlyphDrawingData::NoteShape() {
  const ptrdiff_t here = static_cast<ptrdiff_t>(FCount), base = FLastShape < 0 ? 0 : FLastShape;
  if (here == base + 2 && FPrevious == otClosePath) return;
  FLastShape = here;
  FDrawEnd = FCount + 1;
}

void TkxGlyphDrawingData::MakeRecords() const {
  static std::mutex making;
  const std::lock_guard<std::mutex> lock(making);
  if (FRecordsMade.load(std::memory_order_relaxed)) return;
  FRecords.clear();
  FRecords.reserve(FCount);
  TkxGlyphDrawingReader reader(*this);
  TkxGlyphDrawingInstruction in;
  while (reader.Next(in)) FRecords.push_back(in);
  FRecordsMade.store(true, std::memory_order_release);
}

// ---- Writing

void TkxGlyphDrawingData::ClosePath(double AX0, double AY0, double AX1, double AY1) {
  if (PlainZero(AX0) && PlainZero(AY0) && PlainZero(AX1) && PlainZero(AY1)) return ClosePath();
  Changing();
  const bool fromPen = AtPen(AX0, AY0), toStart = Same(AX1, FStartX) && Same(AY1, FStartY);
  double* p = Append(otClosePath | kClosePoints | (fromPen ? kFromPen : 0) | (toStart ? kToStart : 0),
                     (fromPen ? 0 : 2) + (toStart ? 0 : 2));
  if (!fromPen) *p++ = AX0, *p++ = AY0;
  if (!toStart) *p++ = AX1, *p++ = AY1;
  Counted(otClosePath);
  if (Recorded()) Record(otClosePath, AX0, AY0, AX1, AY1);
}

void TkxGlyphDrawingData::Transform(double AM11, double AM12, double AM21, double AM22, double ADx, double ADy) {
  Changing();
  double* p = Append(otTransform, 6);
  p[0] = AM11, p[1] = AM12, p[2] = AM21, p[3] = AM22, p[4] = ADx, p[5] = ADy;
  Counted(otTransform);
  if (Recorded()) Record(otTransform, AM11, AM12, AM21, AM22, ADx, ADy);
}

void TkxGlyphDrawingData::Add(const TkxGlyphDrawingInstruction& AValue) {
  Changing();
  const uint8_t command = AValue.Command;
  const double* a = AValue.Arguments;
  if (command > otAddShape) {
    // Not a command of the format: kept as it stands, drawn as nothing.
    std::copy(a, a + 8, Append(kEscape, 8));
    Append(command, 0);
    Counted(command);
    if (Recorded()) Record(AValue);
    return;
  }
  if (std::all_of(a + kNamedArguments[command], a + 8, PlainZero)) {
    switch (command) {
      case otMoveTo: return MoveTo(a[0], a[1]);
      case otLineTo: return LineTo(a[0], a[1], a[2], a[3]);
      case otCurveTo: return CurveTo(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
      case otClosePath: return ClosePath(a[0], a[1], a[2], a[3]);
      case otTransform: return Transform(a[0], a[1], a[2], a[3], a[4], a[5]);
      default: return AddShape();
    }
  }
  // Arguments that the command does not name are set: all eight are kept.
  std::copy(a, a + 8, Append(command | kAllArguments, 8));
  if (command == otMoveTo) FPenX = FStartX = a[0], FPenY = FStartY = a[1];
  if (command == otLineTo) FPenX = a[2], FPenY = a[3];
  if (command == otCurveTo) FPenX = a[6], FPenY = a[7];
  Counted(command);
  if (Recorded()) Record(AValue);
}

void TkxGlyphDrawingData::Add(const TkxGlyphDrawingData& AValue) {
  if (&AValue == this) {
    const TkxGlyphDrawingData copy(AValue);
    return Add(copy);
  }
  TkxGlyphDrawingReader reader(AValue);
  TkxGlyphDrawingInstruction in;
  while (reader.Next(in)) Add(in);
}

// ---- Scaling

std::unique_ptr<TkxGlyphDrawingData> TkxGlyphDrawingData::Scaled(double AScale) const {
  auto out = std::make_unique<TkxGlyphDrawingData>();
  out->SetScaled(*this, AScale);
  return out;
}

void TkxGlyphDrawingData::SetScaled(const TkxGlyphDrawingData& AValue, double AScale) {
  if (&AValue == this) {
    const TkxGlyphDrawingData copy(AValue);
    return SetScaled(copy, AScale);
  }
  if (AValue.FScaleOnRead) {
    // Scaled twice: each product is rounded, as in a copy of a copy; the records are
    // scaled and written back.
    Clear();
    TkxGlyphDrawingReader reader(AValue);
    TkxGlyphDrawingInstruction in;
    while (reader.Next(in)) {
      ScaleRecord(in, AScale);
      Add(in);
    }
    return;
  }
  *this = AValue;
  FScaleOnRead = true;
  FScale = AScale;
  if (Recorded()) {
    FRecords.clear();
    FRecordsMade.store(false, std::memory_order_relaxed);
    MakeRecords();
  }
}

void TkxGlyphDrawingData::ReadScaled(const TkxGlyphDrawingData& AValue, double AScale) {
  FBlock = AValue.FBlock;
  FArgCount = AValue.FArgCount, FArgCapacity = AValue.FArgCapacity;
  FCommandCount = AValue.FCommandCount, FCommandCapacity = AValue.FCommandCapacity;
  FPlaced = true;
  CopyState(AValue);
  FScaleOnRead = true;
  FScale = AScale;
}

void TkxGlyphDrawingData::Unscale() {
  std::vector<TkxGlyphDrawingInstruction> records;
  records.reserve(FCount);
  TkxGlyphDrawingReader reader(*this);
  TkxGlyphDrawingInstruction in;
  while (reader.Next(in)) records.push_back(in);
  // The records shown, if any, are these already.
  const bool shown = Recorded();
  FRecordsMade.store(false, std::memory_order_relaxed);
  std::vector<TkxGlyphDrawingInstruction> kept = std::move(FRecords);
  Clear();
  for (const TkxGlyphDrawingInstruction& r : records) Add(r);
  FRecords = std::move(kept);
  FRecordsMade.store(shown, std::memory_order_relaxed);
}

// ---- Reading

// Inlined into the fill rule's loop, which walks every outline a device draws. Counts
// are constants, so that each copy is a few moves.
template <bool AAll, bool AScaled>
[[gnu::always_inline]] inline bool TkxGlyphDrawingReader::Read(TkxGlyphDrawingInstruction& AOut) {
  using D = TkxGlyphDrawingData;
  if (FAt >= FEnd) return false;
  const uint8_t head = *FAt++;
  double* a = AOut.Arguments;
  const uint8_t command = head & D::kCommandBits;
  if (command == D::kEscape) {
    AOut.Command = static_cast<TkxGlyphDrawingCommand>(*FAt++);
    Take<0, 8>(a);
    if constexpr (AScaled)
      for (int i = 0; i < 8; ++i) a[i] *= FScale;
    return true;
  }
  AOut.Command = static_cast<TkxGlyphDrawingCommand>(command);
  const bool fromPen = head & D::kFromPen;
  if (head & D::kAllArguments) {
    Take<0, 8>(a);
  } else {
    switch (command) {
      case otMoveTo:
        Take<0, 2>(a);
        Zero<AAll, 2>(a);
        break;
      case otLineTo:
        if (fromPen)
          a[0] = FPenX, a[1] = FPenY, Take<2, 2>(a);
        else
          Take<0, 4>(a);
        Zero<AAll, 4>(a);
        break;
      case otCurveTo:
        if (fromPen)
          a[0] = FPenX, a[1] = FPenY, Take<2, 6>(a);
        else
          Take<0, 8>(a);
        break;
      case otClosePath:
        Zero<AAll, 0>(a);
        if (head & D::kClosePoints) {
          if (fromPen)
            a[0] = FPenX, a[1] = FPenY;
          else
            Take<0, 2>(a);
          if (head & D::kToStart)
            a[2] = FStartX, a[3] = FStartY;
          else
            Take<2, 2>(a);
        }
        break;
      case otTransform:
        Take<0, 6>(a);
        Zero<AAll, 6>(a);
        break;
      default:
        Zero<AAll, 0>(a);
        break;
    }
  }
  if (command == otMoveTo) FPenX = FStartX = a[0], FPenY = FStartY = a[1];
  if (command == otLineTo) FPenX = a[2], FPenY = a[3];
  if (command == otCurveTo) FPenX = a[6], FPenY = a[7];
  if constexpr (AScaled) {
    if (command == otTransform) {
      a[4] *= FScale, a[5] *= FScale;
    } else {
      for (int i = 0; i < 8; ++i) a[i] *= FScale;
    }
  }
  return true;
}

bool TkxGlyphDrawingReader::Next(TkxGlyphDrawingInstruction& AOut) {
  return FScaled ? Read<true, true>(AOut) : Read<true, false>(AOut);
}

// ---- The fill rule

namespace {

// Points of one sub-outline before its matrix is known.
struct TSegment {
  TkxGlyphDrawingCommand Command;  // otLineTo, otCurveTo, or otClosePath for a figure end
  double P[8];
};

void Apply(const double* AM, double& AX, double& AY) {
  const double x = AX, y = AY;
  AX = AM[0] * x + AM[2] * y + AM[4];
  AY = AM[1] * x + AM[3] * y + AM[5];
}

void Emit(std::vector<TSegment>& ASub, const double* AMatrix, TkxGlyphPathSink& ASink) {
  bool open = false;
  double cx = 0, cy = 0;
  for (TSegment& s : ASub) {
    if (s.Command == otClosePath) {
      if (open) ASink.ClosePath();
      open = false;
      continue;
    }
    const int points = s.Command == otLineTo ? 2 : 4;
    if (AMatrix)
      for (int i = 0; i < points; ++i) Apply(AMatrix, s.P[2 * i], s.P[2 * i + 1]);
    if (!open || s.P[0] != cx || s.P[1] != cy) {
      if (open) ASink.ClosePath();
      ASink.MoveTo(s.P[0], s.P[1]);
      open = true;
    }
    if (s.Command == otLineTo) {
      ASink.LineTo(s.P[2], s.P[3]);
    } else {
      ASink.CurveTo(s.P[2], s.P[3], s.P[4], s.P[5], s.P[6], s.P[7]);
    }
    cx = s.P[2 * points - 2];
    cy = s.P[2 * points - 1];
  }
  if (open) ASink.ClosePath();
  ASub.clear();
}

}  // namespace

// Without matrices the segments go to the sink as they come, up to the last effective
// otAddShape (or to the end when there is none).
template <bool AScaled>
void TkxGlyphDrawingReader::DecomposePlain(size_t AEnd, TkxGlyphPathSink& ASink) {
  const double scale = FScale;
  const auto out = [scale](double AValue) { return AScaled ? AValue * scale : AValue; };
  bool open = false;
  double cx = 0, cy = 0;
  TkxGlyphDrawingInstruction in;
  for (size_t k = 0; k < AEnd && FAt < FEnd; ++k) {
    // Most instructions are segments that go on from the current point.
    const uint8_t head = *FAt;
    if (head == (otLineTo | TkxGlyphDrawingData::kFromPen) || head == (otCurveTo | TkxGlyphDrawingData::kFromPen)) {
      ++FAt;
      const double x0 = out(FPenX), y0 = out(FPenY);
      if (!open || x0 != cx || y0 != cy) {
        if (open) ASink.ClosePath();
        ASink.MoveTo(x0, y0);
        open = true;
      }
      const double* q = FArgs;
      if ((head & TkxGlyphDrawingData::kCommandBits) == otCurveTo) {
        ASink.CurveTo(out(q[0]), out(q[1]), out(q[2]), out(q[3]), out(q[4]), out(q[5]));
        FArgs += 6;
      } else {
        ASink.LineTo(out(q[0]), out(q[1]));
        FArgs += 2;
      }
      FPenX = FArgs[-2];
      FPenY = FArgs[-1];
      cx = out(FPenX), cy = out(FPenY);
      continue;
    }
    Read<false, AScaled>(in);
    if (in.Command != otLineTo && in.Command != otCurveTo) {
      if (open && (in.Command == otMoveTo || in.Command == otClosePath || in.Command == otAddShape)) {
        ASink.ClosePath();
        open = false;
      }
      continue;
    }
    const double* p = in.Arguments;
    if (!open || p[0] != cx || p[1] != cy) {
      if (open) ASink.ClosePath();
      ASink.MoveTo(p[0], p[1]);
      open = true;
    }
    if (in.Command == otLineTo) {
      ASink.LineTo(p[2], p[3]);
      cx = p[2], cy = p[3];
    } else {
      ASink.CurveTo(p[2], p[3], p[4], p[5], p[6], p[7]);
      cx = p[6], cy = p[7];
    }
  }
  if (open) ASink.ClosePath();
}

void DecomposeGlyph(const TkxGlyphDrawingData& AData, TkxGlyphPathSink& ASink) {
  TkxGlyphDrawingReader reader(AData);
  if (!AData.FTransformed) {
    const size_t end = AData.FDrawEnd ? AData.FDrawEnd : AData.FCount;
    return AData.FScaleOnRead ? reader.DecomposePlain<true>(end, ASink) : reader.DecomposePlain<false>(end, ASink);
  }
  std::vector<TSegment> sub;
  double matrix[6];
  bool haveMatrix = false, anyShape = false;
  // Index of the previous otAddShape; -2 stands for "none yet" so that place 0 counts.
  ptrdiff_t lastShape = -2;
  TkxGlyphDrawingInstruction in;
  TkxGlyphDrawingCommand previous = otMoveTo;
  for (ptrdiff_t k = 0; reader.Next(in); previous = in.Command, ++k) {
    switch (in.Command) {
      case otMoveTo:
      case otClosePath:
        sub.push_back({otClosePath, {}});
        break;
      case otLineTo:
      case otCurveTo: {
        TSegment s{in.Command, {}};
        for (int i = 0; i < 8; ++i) s.P[i] = in.Arguments[i];
        sub.push_back(s);
        break;
      }
      case otTransform:
        for (int i = 0; i < 6; ++i) matrix[i] = in.Arguments[i];
        haveMatrix = true;
        break;
      case otAddShape: {
        const ptrdiff_t base = lastShape < 0 ? 0 : lastShape;
        if (k == base + 2 && previous == otClosePath) break;
        anyShape = true;
        lastShape = k;
        Emit(sub, haveMatrix ? matrix : nullptr, ASink);
        haveMatrix = false;
        break;
      }
      default:
        break;
    }
  }
  if (!anyShape) Emit(sub, nullptr, ASink);
}

}  // namespace pdcore::kxFontEngine
