#include "engine/fonts/GlyphDrawingData.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>

namespace pdcore::kxFontEngine {

namespace {

// Arguments each command names; the others are zero unless the record says otherwise.
constexpr int kNamedArguments[] = {2, 4, 8, 4, 6, 0};

bool PlainZero(double AValue) { return std::bit_cast<uint64_t>(AValue) == 0; }

}  // namespace

// ---- Copying and storage

TkxGlyphDrawingData::~TkxGlyphDrawingData() {
  if (!FPlaced) std::free(FBlock);
}

TkxGlyphDrawingData::TkxGlyphDrawingData(const TkxGlyphDrawingData& AValue) { *this = AValue; }

TkxGlyphDrawingData& TkxGlyphDrawingData::operator=(const TkxGlyphDrawingData& AValue) {
  if (this == &AValue) return *this;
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
  // A line that continues the figure takes two arguments, a curve six.
  const size_t args = ACount * 4;
  if (FArgCapacity - FArgCount < args || FCommandCapacity - FCommandCount < ACount) Reallocate(args, ACount);
}

void TkxGlyphDrawingData::Clear() {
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
  const bool fromPen = AtPen(AX0, AY0), toStart = Same(AX1, FStartX) && Same(AY1, FStartY);
  double* p = Append(otClosePath | kClosePoints | (fromPen ? kFromPen : 0) | (toStart ? kToStart : 0),
                     (fromPen ? 0 : 2) + (toStart ? 0 : 2));
  if (!fromPen) *p++ = AX0, *p++ = AY0;
  if (!toStart) *p++ = AX1, *p++ = AY1;
  Counted(otClosePath);
  if (Recorded()) Record({otClosePath, {AX0, AY0, AX1, AY1}});
}

void TkxGlyphDrawingData::Transform(double AM11, double AM12, double AM21, double AM22, double ADx, double ADy) {
  double* p = Append(otTransform, 6);
  p[0] = AM11, p[1] = AM12, p[2] = AM21, p[3] = AM22, p[4] = ADx, p[5] = ADy;
  Counted(otTransform);
  if (Recorded()) Record({otTransform, {AM11, AM12, AM21, AM22, ADx, ADy}});
}

void TkxGlyphDrawingData::Add(const TkxGlyphDrawingInstruction& AValue) {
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

namespace {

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
  if (!PlainZero(0.0 * AScale)) {
    // A negative or non-finite scale turns the zero arguments too: each record is
    // scaled and written back whole.
    Clear();
    TkxGlyphDrawingReader reader(AValue);
    TkxGlyphDrawingInstruction in;
    while (reader.Next(in)) {
      ScaleRecord(in, AScale);
      Add(in);
    }
    return;
  }
  // Zeros stay zeros and equal points stay equal: the packed form scales as it stands.
  Clear();
  if (FArgCapacity < AValue.FArgCount || FCommandCapacity < AValue.FCommandCount)
    Reallocate(AValue.FArgCount, AValue.FCommandCount, true);
  if (AValue.FCommandCount) std::memcpy(Commands(), AValue.Commands(), AValue.FCommandCount);
  FArgCount = AValue.FArgCount;
  FCommandCount = AValue.FCommandCount;
  CopyState(AValue);
  const double* from = AValue.Args();
  double* to = Args();
  for (size_t i = 0; i < FArgCount; ++i) to[i] = from[i] * AScale;
  if (FTransformed) {
    // The 2x2 parts of matrices keep their values.
    TkxGlyphDrawingReader reader(*this);
    TkxGlyphDrawingInstruction in;
    for (;;) {
      const size_t first = static_cast<size_t>(reader.FArgs - to);
      if (!reader.Next(in)) break;
      if (in.Command != otTransform) continue;
      const size_t end = static_cast<size_t>(reader.FArgs - to);
      for (size_t i = first; i < end; ++i)
        if (i - first != 4 && i - first != 5) to[i] = from[i];
    }
  }
  FPenX *= AScale, FPenY *= AScale, FStartX *= AScale, FStartY *= AScale;
  if (Recorded()) {
    FRecords.clear();
    FRecordsMade.store(false, std::memory_order_relaxed);
    MakeRecords();
  }
}

// ---- Reading

// Inlined into the fill rule's loop, which walks every outline a device draws.
[[gnu::always_inline]] inline bool TkxGlyphDrawingReader::Read(TkxGlyphDrawingInstruction& AOut) {
  using D = TkxGlyphDrawingData;
  if (FAt >= FEnd) return false;
  const uint8_t head = *FAt++;
  double* a = AOut.Arguments;
  // Constant counts, so that each copy is a few moves.
  const auto take = [&]<int First, int Count>() {
    std::copy(FArgs, FArgs + Count, a + First);
    FArgs += Count;
  };
  const auto zero = [&]<int First>() { std::fill(a + First, a + 8, 0.0); };
  const uint8_t command = head & D::kCommandBits;
  if (command == D::kEscape) {
    AOut.Command = static_cast<TkxGlyphDrawingCommand>(*FAt++);
    take.operator()<0, 8>();
    return true;
  }
  AOut.Command = static_cast<TkxGlyphDrawingCommand>(command);
  const bool fromPen = head & D::kFromPen;
  if (head & D::kAllArguments) {
    take.operator()<0, 8>();
  } else {
    switch (command) {
      case otMoveTo:
        take.operator()<0, 2>();
        zero.operator()<2>();
        break;
      case otLineTo:
        if (fromPen)
          a[0] = FPenX, a[1] = FPenY, take.operator()<2, 2>();
        else
          take.operator()<0, 4>();
        zero.operator()<4>();
        break;
      case otCurveTo:
        if (fromPen)
          a[0] = FPenX, a[1] = FPenY, take.operator()<2, 6>();
        else
          take.operator()<0, 8>();
        break;
      case otClosePath:
        zero.operator()<0>();
        if (head & D::kClosePoints) {
          if (fromPen)
            a[0] = FPenX, a[1] = FPenY;
          else
            take.operator()<0, 2>();
          if (head & D::kToStart)
            a[2] = FStartX, a[3] = FStartY;
          else
            take.operator()<2, 2>();
        }
        break;
      case otTransform:
        take.operator()<0, 6>();
        zero.operator()<6>();
        break;
      default:
        zero.operator()<0>();
        break;
    }
  }
  if (command == otMoveTo) FPenX = FStartX = a[0], FPenY = FStartY = a[1];
  if (command == otLineTo) FPenX = a[2], FPenY = a[3];
  if (command == otCurveTo) FPenX = a[6], FPenY = a[7];
  return true;
}

bool TkxGlyphDrawingReader::Next(TkxGlyphDrawingInstruction& AOut) { return Read(AOut); }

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

void DecomposeGlyph(const TkxGlyphDrawingData& AData, TkxGlyphPathSink& ASink) {
  TkxGlyphDrawingReader reader(AData);
  TkxGlyphDrawingInstruction in;
  if (!AData.FTransformed) {
    // Without matrices the segments go to the sink as they come, up to the last
    // effective otAddShape (or to the end when there is none).
    const size_t end = AData.FDrawEnd ? AData.FDrawEnd : AData.FCount;
    bool open = false;
    double cx = 0, cy = 0;
    for (size_t k = 0; k < end && reader.Read(in); ++k) {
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
    return;
  }
  std::vector<TSegment> sub;
  double matrix[6];
  bool haveMatrix = false, anyShape = false;
  // Index of the previous otAddShape; -2 stands for "none yet" so that place 0 counts.
  ptrdiff_t lastShape = -2;
  TkxGlyphDrawingCommand previous = otMoveTo;
  for (ptrdiff_t k = 0; reader.Read(in); previous = in.Command, ++k) {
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
