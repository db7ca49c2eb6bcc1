/*
 * Keeps a glyph outline in one memory block and plays it back as drawing instructions. An outline
 * is held either as command bytes with only the arguments that cannot be derived, or as
 * TrueType-style quadratic contours with narrow coordinates. TkxGlyphDrawingReader restores full
 * records from both, and DecomposeGlyph sends the drawn part to a path sink. Writer and reader
 * follow the same pen and figure start, since omitted points are rebuilt from them. A scale can be
 * stored beside the data and applied on reading, and a list of records that was already handed out
 * is kept up to date when the data changes.
 */
#include "engine/fonts/GlyphDrawingData.h"

#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <type_traits>

namespace pdcore::kxFontEngine {

namespace {

// Arguments each command names; the others are zero unless the record says otherwise.
constexpr int kNamedArguments[] = {2, 4, 8, 4, 6, 0};

// Compares bits, so -0.0 does not count as zero. An argument may be left out only if the reader's
// +0.0 restores it exactly.
bool PlainZero(double AValue) { return std::bit_cast<uint64_t>(AValue) == 0; }

// The record scaled as the format scales it: matrices keep their 2x2 part.
void ScaleRecord(TkxGlyphDrawingInstruction& AValue, double AScale) {
  // Only the translation is scaled, because the points are scaled too: M * (s * p) + s * d equals
  // s * (M * p + d). At scale 0.5 a shift of 100 becomes 50 while a matrix factor of 1 stays 1.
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
  // FPlaced marks a block that this object must not free, such as one borrowed by ReadScaled.
  if (!FPlaced) std::free(FBlock);
  delete FRecords.load(std::memory_order_relaxed);
}

TkxGlyphDrawingData::TkxGlyphDrawingData(const TkxGlyphDrawingData& AValue) { *this = AValue; }

TkxGlyphDrawingData& TkxGlyphDrawingData::operator=(const TkxGlyphDrawingData& AValue) {
  if (this == &AValue) return *this;
  // Must come before any write, because a borrowed block belongs to another object.
  LetGoShared();
  // With the counts at 0, Reallocate carries nothing over and its exact sizes are those of AValue.
  // A block that is already large enough is reused.
  FArgCount = FCommandCount = 0;
  if (FArgCapacity < AValue.FArgCount || FCommandCapacity < AValue.FCommandCount)
    Reallocate(AValue.FArgCount, AValue.FCommandCount, true);
  if (AValue.FArgCount) std::memcpy(Args(), AValue.Args(), AValue.FArgCount * sizeof(double));
  if (AValue.FCommandCount) std::memcpy(Commands(), AValue.Commands(), AValue.FCommandCount);
  FArgCount = AValue.FArgCount;
  FCommandCount = AValue.FCommandCount;
  CopyState(AValue);
  // Records already shown stay current, as a list of records would.
  RemakeRecords();
  return *this;
}

TkxGlyphDrawingData::TkxGlyphDrawingData(TkxGlyphDrawingData&& AValue) noexcept { *this = std::move(AValue); }

// Takes over the block instead of copying it and leaves AValue empty but usable.
TkxGlyphDrawingData& TkxGlyphDrawingData::operator=(TkxGlyphDrawingData&& AValue) {
  if (this == &AValue) return *this;
  if (!FPlaced) std::free(FBlock);
  FBlock = AValue.FBlock;
  FPlaced = AValue.FPlaced;
  FArgCount = AValue.FArgCount, FArgCapacity = AValue.FArgCapacity;
  FCommandCount = AValue.FCommandCount, FCommandCapacity = AValue.FCommandCapacity;
  CopyState(AValue);
  // Records already shown stay where they are and show the new instructions.
  auto* mine = FRecords.load(std::memory_order_relaxed);
  // If both sides have a record list, the contents move into this object's vector, so references
  // to that vector stay valid. If only the source has one it is adopted, and if only this object
  // has one it is filled again.
  auto* theirs = AValue.FRecords.exchange(nullptr, std::memory_order_relaxed);
  if (!mine) {
    FRecords.store(theirs, std::memory_order_relaxed);
  } else if (theirs) {
    *mine = std::move(*theirs);
    delete theirs;
  } else {
    RemakeRecords();
  }
  // The block now has a new owner. It must be detached before Clear and before AValue's
  // destructor, or it would be freed twice.
  AValue.FBlock = nullptr;
  AValue.FArgCapacity = AValue.FCommandCapacity = 0;
  AValue.FPlaced = false;
  AValue.Clear();
  return *this;
}

// Copies what describes the instructions but not the block, its counts and capacities, or the
// record list, which the callers handle in different ways. The pen, the figure start and the last
// shape are included so that appending to a copy goes on correctly.
void TkxGlyphDrawingData::CopyState(const TkxGlyphDrawingData& AValue) {
  FScaleOnRead = AValue.FScaleOnRead;
  FScale = AValue.FScale;
  FQuadratic = AValue.FQuadratic;
  FQuadraticShapes = AValue.FQuadraticShapes;
  FCoordinateBytes = AValue.FCoordinateBytes;
  FPoints = AValue.FPoints;
  FContours = AValue.FContours;
  FCount = AValue.FCount;
  FPenX = AValue.FPenX, FPenY = AValue.FPenY, FStartX = AValue.FStartX, FStartY = AValue.FStartY;
  FDrawEnd = AValue.FDrawEnd;
  FLastShape = AValue.FLastShape;
  FPrevious = AValue.FPrevious;
  FTransformed = AValue.FTransformed;
}

// Makes room for the given numbers beyond the current counts, not beyond the capacities. Pointers
// obtained from Args or Commands before the call are invalid after it.
void TkxGlyphDrawingData::Reallocate(size_t AMoreArgs, size_t AMoreCommands, bool AExact) {
  // Outlines built piece by piece double their room; copies get their exact size.
  size_t args = FArgCount + AMoreArgs, commands = FCommandCount + AMoreCommands;
  if (!AExact) {
    args = std::max(args, 2 * FArgCapacity);
    commands = std::max(commands, 2 * FCommandCapacity);
  }
  // Doubles come first so that they are aligned, and the command bytes follow the argument
  // capacity. Room for 10 arguments and 4 commands takes 84 bytes, with the commands at byte 80.
  auto* block = static_cast<uint8_t*>(std::malloc(args * sizeof(double) + commands));
  // malloc may return null for a size of 0, so null is a failure only when something was asked
  // for.
  if (!block && args + commands) throw std::bad_alloc();
  if (FArgCount) std::memcpy(block, Args(), FArgCount * sizeof(double));
  // Commands are copied separately because their place depends on the argument capacity, which may
  // have changed.
  if (FCommandCount) std::memcpy(block + args * sizeof(double), Commands(), FCommandCount);
  if (!FPlaced) std::free(FBlock);
  FBlock = block;
  FPlaced = false;
  FArgCapacity = args;
  FCommandCapacity = commands;
}

// Counts four arguments per instruction, the middle of two and six: 10 instructions reserve 40
// doubles. It is an estimate that saves reallocations, not a limit.
void TkxGlyphDrawingData::Reserve(size_t ACount) {
  Changing();
  // A line that continues the figure takes two arguments, a curve six.
  const size_t args = ACount * 4;
  if (FArgCapacity - FArgCount < args || FCommandCapacity - FCommandCount < ACount) Reallocate(args, ACount);
}

// Scaling on read together with a placed block is the state that ReadScaled sets up: a view of
// another object's memory. The view is dropped without freeing. A placed block without that scale
// flag is kept and may be written to.
void TkxGlyphDrawingData::LetGoShared() {
  if (!FScaleOnRead || !FPlaced) return;
  FBlock = nullptr;
  FArgCount = FArgCapacity = FCommandCount = FCommandCapacity = 0;
  FPlaced = false;
}

// Keeps the block and its capacity for the next outline. The record list is emptied, not deleted,
// so references to the vector survive.
void TkxGlyphDrawingData::Clear() {
  LetGoShared();
  FScaleOnRead = false;
  FScale = 1;
  FQuadratic = FQuadraticShapes = false;
  FCoordinateBytes = 0;
  FPoints = FContours = 0;
  FArgCount = FCommandCount = 0;
  FCount = 0;
  FPenX = FPenY = FStartX = FStartY = 0;
  FDrawEnd = 0;
  // A negative index stands for no otAddShape so far, so that one at place 0 can be told apart
  // from none.
  FLastShape = -2;
  FPrevious = 0xFF;
  FTransformed = false;
  if (auto* records = FRecords.load(std::memory_order_relaxed)) records->clear();
}

// Must run before FCount is raised, since FCount is then the place of this otAddShape. One that
// comes two places after the previous effective one, with an otClosePath between, adds nothing and
// is ignored: with the last at 5, a close at 6 and a shape at 7, FDrawEnd stays 6. DecomposeGlyph
// repeats this test, and the two must agree.
void TkxGlyphDrawingData::NoteShape() {
  const ptrdiff_t here = static_cast<ptrdiff_t>(FCount), base = FLastShape < 0 ? 0 : FLastShape;
  if (here == base + 2 && FPrevious == otClosePath) return;
  FLastShape = here;
  FDrawEnd = FCount + 1;
}

const std::vector<TkxGlyphDrawingInstruction>& TkxGlyphDrawingData::MakeRecords() const {
  // One mutex serves all objects, which is enough because a list is built at most once between
  // resets.
  static std::mutex making;
  const std::lock_guard<std::mutex> lock(making);
  // Another thread may have built the list while this one waited for the lock.
  if (const auto* made = FRecords.load(std::memory_order_relaxed)) return *made;
  auto records = std::make_unique<std::vector<TkxGlyphDrawingInstruction>>();
  records->reserve(FCount);
  TkxGlyphDrawingReader reader(*this);
  TkxGlyphDrawingInstruction in;
  while (reader.Next(in)) records->push_back(in);
  // Published with release order only after it is filled, so a thread that loads the pointer with
  // acquire order sees the whole list. Until then the unique_ptr frees it if an allocation throws.
  FRecords.store(records.get(), std::memory_order_release);
  return *records.release();
}

// Does nothing unless a list was already asked for. It refills the same vector, so a reference to
// the vector stays valid while pointers to its elements may not.
void TkxGlyphDrawingData::RemakeRecords() {
  auto* records = FRecords.load(std::memory_order_relaxed);
  if (!records) return;
  records->clear();
  TkxGlyphDrawingReader reader(*this);
  TkxGlyphDrawingInstruction in;
  while (reader.Next(in)) records->push_back(in);
}

// ---- Writing

void TkxGlyphDrawingData::ClosePath(double AX0, double AY0, double AX1, double AY1) {
  // Four plain zeros are what the reader produces for a close without points, so the shorter form
  // loses nothing.
  if (PlainZero(AX0) && PlainZero(AY0) && PlainZero(AX1) && PlainZero(AY1)) return ClosePath();
  Changing();
  // Points equal to the pen or to the figure start become flag bits. With the pen at (10, 20) and
  // the start at (0, 0), a close from (10, 20) to (0, 0) stores no doubles at all.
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
  // The order is the one that Apply expects: x becomes M11 * x + M21 * y + Dx.
  p[0] = AM11, p[1] = AM12, p[2] = AM21, p[3] = AM22, p[4] = ADx, p[5] = ADy;
  Counted(otTransform);
  if (Recorded()) Record(otTransform, AM11, AM12, AM21, AM22, ADx, ADy);
}

// Stores a record so that reading gives back the same eight arguments. There are three forms: an
// escape for unknown commands, the compact writers when the unnamed arguments are plain zeros, and
// otherwise all eight in full.
void TkxGlyphDrawingData::Add(const TkxGlyphDrawingInstruction& AValue) {
  Changing();
  const uint8_t command = AValue.Command;
  const double* a = AValue.Arguments;
  if (command > otAddShape) {
    // Not a command of the format: kept as it stands, drawn as nothing.
    std::copy(a, a + 8, Append(kEscape, 8));
    // The real command number goes into a second byte after kEscape, and Read takes them in the
    // same order.
    Append(command, 0);
    Counted(command);
    if (Recorded()) Record(AValue);
    return;
  }
  // A line names four arguments, so one with a fifth argument of 3 fails this test and is stored
  // in full. A curve names all eight, so it passes whatever its values are.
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
  // The pen must follow the same rules as in Read. If it differed, a later instruction that omits
  // its start point would be read back from the wrong place.
  if (command == otMoveTo) FPenX = FStartX = a[0], FPenY = FStartY = a[1];
  if (command == otLineTo) FPenX = a[2], FPenY = a[3];
  if (command == otCurveTo) FPenX = a[6], FPenY = a[7];
  Counted(command);
  if (Recorded()) Record(AValue);
}

void TkxGlyphDrawingData::Add(const TkxGlyphDrawingData& AValue) {
  // Appending may move the block that the reader is walking, so an outline added to itself is
  // copied first.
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
  // The steps below overwrite this object while AValue is still needed, so scaling in place works
  // from a copy.
  if (&AValue == this) {
    const TkxGlyphDrawingData copy(AValue);
    return SetScaled(copy, AScale);
  }
  // Multiplying by both scales in turn can differ in the last bit from multiplying by their
  // product, so the first scale is applied by the reader and the second here.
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
  // The stored coordinates stay as they are; the reader multiplies by FScale. The assignment above
  // refilled any record list without this scale, so it is filled once more below.
  FScaleOnRead = true;
  FScale = AScale;
  RemakeRecords();
}

// Makes a view without copying: the block still belongs to AValue, which must outlive the view and
// leave its block in place. This object's own block pointer is simply overwritten, so call it on
// an object that owns none.
void TkxGlyphDrawingData::ReadScaled(const TkxGlyphDrawingData& AValue, double AScale) {
  FBlock = AValue.FBlock;
  FArgCount = AValue.FArgCount, FArgCapacity = AValue.FArgCapacity;
  FCommandCount = AValue.FCommandCount, FCommandCapacity = AValue.FCommandCapacity;
  FPlaced = true;
  CopyState(AValue);
  FScaleOnRead = true;
  FScale = AScale;
}

void TkxGlyphDrawingData::MakePlain() {
  std::vector<TkxGlyphDrawingInstruction> records;
  records.reserve(FCount);
  {
    // The records are read out completely before Clear and Add reuse the block they come from. The
    // inner scope ends the reader before that happens.
    TkxGlyphDrawingReader reader(*this);
    TkxGlyphDrawingInstruction in;
    while (reader.Next(in)) records.push_back(in);
  }
  // The records shown, if any, are these already.
  auto* shown = FRecords.exchange(nullptr, std::memory_order_relaxed);
  Clear();
  for (const TkxGlyphDrawingInstruction& r : records) Add(r);
  FRecords.store(shown, std::memory_order_relaxed);
}

// ---- Contour points

namespace {

// The coordinate kept as a TCoordinate gives it back bit for bit.
template <typename TCoordinate>
bool Exact(double AValue) {
  if constexpr (std::is_floating_point_v<TCoordinate>) {
    return true;
  } else {
    // The range test must come before the cast, since converting a value that does not fit is
    // undefined. Written as a negated condition, it also rejects NaN.
    if (!(AValue >= std::numeric_limits<TCoordinate>::min() && AValue <= std::numeric_limits<TCoordinate>::max()))
      return false;
    // Comparing bits rejects 12.5, which comes back as 12, and also -0.0, which comes back as
    // +0.0.
    return std::bit_cast<uint64_t>(static_cast<double>(static_cast<TCoordinate>(AValue))) ==
           std::bit_cast<uint64_t>(AValue);
  }
}

// Puts the x and then the y coordinates as TCoordinate; false when one is not exact so.
template <typename TCoordinate>
bool PutExact(uint8_t* AAt, const double* AX, const double* AY, size_t ACount) {
  // Stops at the first coordinate that does not fit, with part of the output written. Callers
  // start again from the same address with a wider type.
  for (const double* values : {AX, AY})
    for (size_t i = 0; i < ACount; ++i, AAt += sizeof(TCoordinate)) {
      if (!Exact<TCoordinate>(values[i])) return false;
      const auto v = static_cast<TCoordinate>(values[i]);
      std::memcpy(AAt, &v, sizeof v);
    }
  return true;
}

// Reads through memcpy because the block is plain bytes, which keeps clear of alignment and
// aliasing rules.
template <typename T>
T Load(const uint8_t* AAt, size_t AIndex) {
  T v;
  std::memcpy(&v, AAt + AIndex * sizeof(T), sizeof v);
  return v;
}

}  // namespace

// Reserves for the widest case, so that a retry with wider coordinates needs no new block. For 100
// points in 2 contours that is 1600 bytes of coordinates, 4 of contour ends and 100 of flags, 1704
// in all.
uint8_t* TkxGlyphDrawingData::ContourRoom(size_t APoints, size_t AContours) {
  Clear();
  const size_t most = 2 * APoints * sizeof(double) + 2 * AContours + APoints;
  if (FCommandCapacity < most) Reallocate(0, most, true);
  return Commands();
}

// Expects the coordinates to be in place already and adds the contour ends and the on-curve flags
// behind them. The final layout is all x, all y, the ends, the flags.
void TkxGlyphDrawingData::KeepContours(uint8_t ACoordinateBytes, const uint8_t* AOnCurve, size_t APoints,
                                       const uint16_t* AEnds, size_t AContours, bool AAddShape) {
  uint8_t* at = Commands() + 2 * APoints * ACoordinateBytes;
  if (AContours) std::memcpy(at, AEnds, 2 * AContours);
  if (APoints) std::memcpy(at + 2 * AContours, AOnCurve, APoints);
  // For contours this counts bytes, not commands: 4 points in 1 contour with 2-byte coordinates
  // take 16 + 2 + 4 = 22. Copying moves that many bytes without knowing the form.
  FCommandCount = 2 * APoints * ACoordinateBytes + 2 * AContours + APoints;
  FQuadratic = true;
  FQuadraticShapes = AAddShape;
  FCoordinateBytes = ACoordinateBytes;
  FPoints = APoints;
  FContours = AContours;
}

void TkxGlyphDrawingData::SetQuadraticContours(const double* AX, const double* AY, const uint8_t* AOnCurve,
                                               size_t APoints, const uint16_t* AEnds, size_t AContours,
                                               bool AAddShape) {
  // The coordinates go in as 16-bit integers; where one is not such, as 32-bit ones;
  // else as they are.
  uint8_t* room = ContourRoom(APoints, AContours);
  uint8_t size = 2;
  if (!PutExact<int16_t>(room, AX, AY, APoints)) {
    size = 4;
    if (!PutExact<int32_t>(room, AX, AY, APoints)) {
      size = 8;
      std::memcpy(room, AX, APoints * sizeof(double));
      std::memcpy(room + APoints * sizeof(double), AY, APoints * sizeof(double));
    }
  }
  // Must come before CountContours, which finds the contour ends through the fields set here.
  KeepContours(size, AOnCurve, APoints, AEnds, AContours, AAddShape);
  CountContours(AX, AY, AOnCurve);
  RemakeRecords();
}

// ANarrow lets a caller that knows the range skip the scan. When it is true, every coordinate must
// fit 16 bits: 40000 would be stored as -25536.
void TkxGlyphDrawingData::SetQuadraticContours(const int32_t* AX, const int32_t* AY, const uint8_t* AOnCurve,
                                               size_t APoints, const uint16_t* AEnds, size_t AContours,
                                               bool AAddShape, std::optional<bool> ANarrow) {
  uint8_t* room = ContourRoom(APoints, AContours);
  if (!ANarrow) {
    // Starting both limits at 0 does not affect the answer, because 0 fits the narrow type.
    int32_t low = 0, high = 0;
    for (const int32_t* values : {AX, AY})
      for (size_t i = 0; i < APoints; ++i) low = std::min(low, values[i]), high = std::max(high, values[i]);
    ANarrow = low >= std::numeric_limits<int16_t>::min() && high <= std::numeric_limits<int16_t>::max();
  }
  const bool narrow = *ANarrow;
  for (const int32_t* values : {AX, AY}) {
    if (narrow)
      for (size_t i = 0; i < APoints; ++i, room += 2) {
        const auto v = static_cast<int16_t>(values[i]);
        std::memcpy(room, &v, 2);
      }
    else
      std::memcpy(room, values, APoints * 4), room += APoints * 4;
  }
  KeepContours(narrow ? 2 : 4, AOnCurve, APoints, AEnds, AContours, AAddShape);
  CountContours(AX, AY, AOnCurve);
  RemakeRecords();
}

// Gives FCount, FDrawEnd and FPrevious the values that writing the instructions one by one would
// give. Its choices must match WalkContours branch for branch, since the drawing end is a position
// in that sequence. Four separate on-curve points count as a close, three lines, the closing line
// and a close: 6, or 7 with otAddShape.
template <typename TCoordinate>
void TkxGlyphDrawingData::CountContours(const TCoordinate* AX, const TCoordinate* AY, const uint8_t* AOnCurve) {
  // What WalkContours hands out, counted without walking: per contour otClosePath, then
  // (when it has more than one point) a segment per on-curve point, one more per
  // off-curve point after another, the closing segment and otClosePath, then otAddShape
  // (the instruction before it always an otClosePath).
  const uint8_t* ends = Commands() + 2 * FPoints * FCoordinateBytes;
  size_t first = 0;
  for (size_t c = 0; c < FContours; ++c) {
    const size_t f = first, e = Load<uint16_t>(ends, c);
    first = e + 1;
    // A contour that ends before it starts or beyond the points is skipped, yet the next one still
    // starts after its end. WalkContours skips the same ones.
    if (e < f || e >= FPoints) continue;
    size_t count = 1;
    if (e > f) {
      size_t from = f, to = e, start = f;
      if (AOnCurve[f])
        from = f + 1;
      else if (AOnCurve[e])
        to = e - 1, start = e;
      size_t segments = 0;
      bool control = false;
      for (size_t k = from; k <= to; ++k) {
        const bool onCurve = AOnCurve[k];
        // An off-curve point straight after another one implies an on-curve point between them,
        // which ends a segment. A single off-curve point ends none until the curve is completed.
        segments += onCurve || control;
        control = !onCurve;
      }
      // Ending on the curve, the contour closes with a line unless it ends where it began;
      // a contour without an on-curve start (both ends off) always ends off the curve.
      if (control || AX[to] != AX[start] || AY[to] != AY[start]) ++segments;
      count += segments + 1;
    }
    // Added before NoteShape, which takes FCount as the place of the otAddShape that follows.
    FCount += count;
    FPrevious = otClosePath;
    if (FQuadraticShapes) {
      NoteShape();
      ++FCount;
      FPrevious = otAddShape;
    }
  }
}

// Picks the reader for the stored coordinate width. Any width other than 2 or 4 is read as double.
template <typename TConsumer>
void TkxGlyphDrawingData::WalkContours(TConsumer& AConsumer) const {
  if (FCoordinateBytes == 2) return WalkContours<int16_t>(AConsumer);
  if (FCoordinateBytes == 4) return WalkContours<int32_t>(AConsumer);
  WalkContours<double>(AConsumer);
}

// Calls ClosePath, LineTo, CurveTo and AddShape on the consumer in drawing order, so the same walk
// can build instructions or draw directly. Coordinates are handed over without the outline's
// scale, which is left to the consumer.
template <typename TCoordinate, typename TConsumer>
void TkxGlyphDrawingData::WalkContours(TConsumer& AOut) const {
  const uint8_t* xs = Commands();
  const uint8_t* ys = xs + FPoints * sizeof(TCoordinate);
  const uint8_t* ends = ys + FPoints * sizeof(TCoordinate);
  const uint8_t* on = ends + 2 * FContours;
  const size_t points = FPoints;
  auto px = [&](size_t k) { return static_cast<double>(Load<TCoordinate>(xs, k)); };
  // Turns y over, since the stored contours grow upwards and the instructions grow downwards.
  auto py = [&](size_t k) { return -static_cast<double>(Load<TCoordinate>(ys, k)); };
  size_t first = 0;
  for (size_t c = 0; c < FContours; ++c) {
    const size_t f = first, e = Load<uint16_t>(ends, c);
    first = e + 1;
    if (e < f || e >= points) continue;
    AOut.ClosePath();
    if (e > f) {
      double sx, sy;
      size_t from, to;
      // A contour starts at its first point if that is on the curve, else at its last, else
      // halfway between the two. With both off the curve at (0, 0) and (100, 0) the start is (50,
      // 0). The point used as start is left out of the loop below.
      if (on[f]) {
        sx = px(f), sy = py(f), from = f + 1, to = e;
      } else if (on[e]) {
        sx = px(e), sy = py(e), from = f, to = e - 1;
      } else {
        sx = (px(e) + px(f)) / 2, sy = (py(e) + py(f)) / 2, from = f, to = e;
      }
      double cx = sx, cy = sy, qx = 0, qy = 0;
      bool control = false;
      auto quad = [&](double AX, double AY) __attribute__((always_inline)) {
        // Raises a quadratic curve to a cubic one: both controls lie two thirds of the way from an
        // end to the quadratic control. From (0, 0) over (30, 60) to (60, 0) they are (20, 40) and
        // (40, 40).
        AOut.CurveTo(cx, cy, cx + 2.0 / 3.0 * (qx - cx), cy + 2.0 / 3.0 * (qy - cy), AX + 2.0 / 3.0 * (qx - AX),
                     AY + 2.0 / 3.0 * (qy - AY), AX, AY);
        cx = AX, cy = AY;
      };
      for (size_t k = from; k <= to; ++k) {
        const double x = px(k), y = py(k);
        if (on[k]) {
          if (control)
            quad(x, y);
          else
            AOut.LineTo(cx, cy, x, y);
          cx = x, cy = y, control = false;
        } else {
          // Two off-curve points in a row meet at their midpoint. The pending curve ends there
          // before the new control replaces the old one.
          if (control) quad((qx + x) / 2, (qy + y) / 2);
          qx = x, qy = y, control = true;
        }
      }
      // A pending control needs one last curve back to the start. Without one, a line closes the
      // contour only if it did not end at its start; CountContours makes the same comparison.
      if (control)
        quad(sx, sy);
      else if (cx != sx || cy != sy)
        AOut.LineTo(cx, cy, sx, sy);
      AOut.ClosePath();
    }
    if (FQuadraticShapes) AOut.AddShape();
  }
}

// Rewrites contours as ordinary instructions by passing the walk on to the writers of AOut, which
// should be empty. The scale is not passed on; the reader takes it from the original.
void TkxGlyphDrawingData::ExpandContours(TkxGlyphDrawingData& AOut) const {
  struct TBuild {
    TkxGlyphDrawingData& D;
    void ClosePath() { D.ClosePath(); }
    void LineTo(double A0, double A1, double A2, double A3) { D.LineTo(A0, A1, A2, A3); }
    void CurveTo(double A0, double A1, double A2, double A3, double A4, double A5, double A6, double A7) {
      D.CurveTo(A0, A1, A2, A3, A4, A5, A6, A7);
    }
    void AddShape() { D.AddShape(); }
  } build{AOut};
  WalkContours(build);
}

// ---- Reading

// Inlined into the fill rule's loop, which walks every outline a device draws. Counts
// are constants, so that each copy is a few moves.
template <bool AAll, bool AScaled>
[[gnu::always_inline]] inline bool TkxGlyphDrawingReader::Read(TkxGlyphDrawingInstruction& AOut) {
  using D = TkxGlyphDrawingData;
  // The head byte holds the command in its low bits and, in flags, which arguments were stored.
  // AAll tells whether unnamed arguments are set to zero; loops that look only at the named ones
  // leave that out.
  if (FAt >= FEnd) return false;
  const uint8_t head = *FAt++;
  double* a = AOut.Arguments;
  const uint8_t command = head & D::kCommandBits;
  // Unknown commands have their number in the next byte and all eight arguments stored. They do
  // not move the pen.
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
        TakeSegment<4>(a, fromPen);
        Zero<AAll, 4>(a);
        break;
      case otCurveTo:
        TakeSegment<8>(a, fromPen);
        break;
      case otClosePath:
        Zero<AAll, 0>(a);
        // Without kClosePoints the zeros stand. With it, a point is taken from the pen, the figure
        // start or the stored arguments, in the order ClosePath wrote them.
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
  // The pen is saved before scaling because omitted points are in stored units. At scale 0.5 a pen
  // of 100 gives a next start of 50; a pen saved as 50 would give 25.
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

// Quadratic contours are first expanded into an outline that the reader owns. Otherwise the reader
// points straight into AData's block, so AData must stay alive and unchanged while it is read. The
// scale comes from AData in both cases.
TkxGlyphDrawingReader::TkxGlyphDrawingReader(const TkxGlyphDrawingData& AData)
    : FScaled(AData.FScaleOnRead), FScale(AData.FScale) {
  const TkxGlyphDrawingData* plain = &AData;
  if (AData.FQuadratic) {
    FExpanded = std::make_unique<TkxGlyphDrawingData>();
    AData.ExpandContours(*FExpanded);
    plain = FExpanded.get();
  }
  FAt = plain->Commands();
  FEnd = FAt + plain->FCommandCount;
  FArgs = plain->Args();
}

TkxGlyphDrawingReader::~TkxGlyphDrawingReader() = default;

bool TkxGlyphDrawingReader::Next(TkxGlyphDrawingInstruction& AOut) {
  // Zeroes the unnamed arguments, since these records are passed on, compared and stored again as
  // whole ones.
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
  // Both inputs are copied first because the results overwrite them. The matrix 0 1 -1 0 10 0
  // takes (3, 4) to (6, 3).
  const double x = AX, y = AY;
  AX = AM[0] * x + AM[2] * y + AM[4];
  AY = AM[1] * x + AM[3] * y + AM[5];
}

// Draws the gathered segments, through the matrix if there is one, and empties the list for the
// next shape. An open figure is closed at the end even without an otClosePath.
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
    // Segments carry their own start point. If it differs from where the last one ended, a new
    // figure begins: after a line to (10, 0), a segment from (20, 0) closes the old figure and
    // moves there. The comparison uses transformed points.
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
    // Picks the last point: places 2 and 3 for a line, 6 and 7 for a curve.
    cx = s.P[2 * points - 2];
    cy = s.P[2 * points - 1];
  }
  if (open) ASink.ClosePath();
  ASub.clear();
}

}  // namespace

// The fill rule without matrices, instruction by instruction: segments go to the sink
// as they come, otMoveTo, otClosePath and otAddShape end the open figure, and nothing
// after the first AEnd instructions (the last effective otAddShape) is drawn.
template <bool AScaled>
struct TPlainPath {
  TkxGlyphPathSink& Sink;
  double Scale;
  size_t End;
  // Counts the instructions seen so far, including those that draw nothing, since End is a
  // position among all of them.
  size_t Done = 0;
  bool Open = false;
  double CX = 0, CY = 0;

  double Out(double AValue) const {
    if constexpr (AScaled) return AValue * Scale;
    return AValue;
  }
  // Must be called exactly once per instruction, because asking also counts.
  bool Drawn() { return Done++ < End; }
  void Start(double AX, double AY) {
    // CX and CY hold scaled values, so the start is compared after scaling too.
    if (Open && AX == CX && AY == CY) return;
    if (Open) Sink.ClosePath();
    Sink.MoveTo(AX, AY);
    Open = true;
  }
  void LineTo(double A0, double A1, double A2, double A3) {
    if (!Drawn()) return;
    Start(Out(A0), Out(A1));
    CX = Out(A2), CY = Out(A3);
    Sink.LineTo(CX, CY);
  }
  void CurveTo(double A0, double A1, double A2, double A3, double A4, double A5, double A6, double A7) {
    if (!Drawn()) return;
    Start(Out(A0), Out(A1));
    CX = Out(A6), CY = Out(A7);
    Sink.CurveTo(Out(A2), Out(A3), Out(A4), Out(A5), CX, CY);
  }
  void ClosePath() {
    // Drawn comes first in the condition so that a close without an open figure is still counted.
    if (Drawn() && Open) {
      Sink.ClosePath();
      Open = false;
    }
  }
  void AddShape() { ClosePath(); }
  void Other() { Drawn(); }
  void Finish() {
    if (Open) Sink.ClosePath();
  }
};

// Draws an outline without matrices straight from its command bytes. The two commonest heads skip
// the record altogether; the rest go through Read without scaling, because TPlainPath scales what
// it passes on.
template <bool AScaled>
void TkxGlyphDrawingReader::DecomposePlain(size_t AEnd, TkxGlyphPathSink& ASink) {
  TPlainPath<AScaled> path{ASink, FScale, AEnd};
  TkxGlyphDrawingInstruction in;
  while (path.Done < AEnd && FAt < FEnd) {
    // Most instructions are segments that go on from the current point.
    const uint8_t head = *FAt;
    // Matches the whole byte, so a line with any other flag takes the general way. The pen is kept
    // in stored units, as Read keeps it.
    if (head == (otLineTo | TkxGlyphDrawingData::kFromPen)) {
      ++FAt;
      path.LineTo(FPenX, FPenY, FArgs[0], FArgs[1]);
      FPenX = FArgs[0], FPenY = FArgs[1];
      FArgs += 2;
      continue;
    }
    if (head == (otCurveTo | TkxGlyphDrawingData::kFromPen)) {
      ++FAt;
      path.CurveTo(FPenX, FPenY, FArgs[0], FArgs[1], FArgs[2], FArgs[3], FArgs[4], FArgs[5]);
      FPenX = FArgs[4], FPenY = FArgs[5];
      FArgs += 6;
      continue;
    }
    Read<false, false>(in);
    const double* p = in.Arguments;
    switch (in.Command) {
      case otLineTo:
        path.LineTo(p[0], p[1], p[2], p[3]);
        break;
      case otCurveTo:
        path.CurveTo(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        break;
      // A move only ends the figure here. Read has moved the pen, and the next segment's own start
      // point makes the sink move.
      case otMoveTo:
      case otClosePath:
      case otAddShape:
        path.ClosePath();
        break;
      default:
        path.Other();
        break;
    }
  }
  path.Finish();
}

// Draws quadratic contours directly from the walk, without building instructions. The walk runs to
// its end, but TPlainPath ignores everything past AEnd.
template <bool AScaled>
void TkxGlyphDrawingReader::DecomposeContours(const TkxGlyphDrawingData& AData, size_t AEnd,
                                              TkxGlyphPathSink& ASink) {
  TPlainPath<AScaled> path{ASink, AData.FScale, AEnd};
  AData.WalkContours(path);
  path.Finish();
}

void DecomposeGlyph(const TkxGlyphDrawingData& AData, TkxGlyphPathSink& ASink) {
  using R = TkxGlyphDrawingReader;
  // With an effective otAddShape, drawing stops after the last one; without any, the whole outline
  // is drawn.
  const size_t end = AData.FDrawEnd ? AData.FDrawEnd : AData.FCount;
  if (AData.FQuadratic)
    return AData.FScaleOnRead ? R::DecomposeContours<true>(AData, end, ASink)
                              : R::DecomposeContours<false>(AData, end, ASink);
  TkxGlyphDrawingReader reader(AData);
  if (!AData.FTransformed)
    return AData.FScaleOnRead ? reader.DecomposePlain<true>(end, ASink) : reader.DecomposePlain<false>(end, ASink);
  // Segments must wait here because their matrix may come after them, up to the next otAddShape.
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
        // A later matrix before the same otAddShape replaces the earlier one; they are not
        // multiplied.
        for (int i = 0; i < 6; ++i) matrix[i] = in.Arguments[i];
        haveMatrix = true;
        break;
      case otAddShape: {
        const ptrdiff_t base = lastShape < 0 ? 0 : lastShape;
        // The same test as in NoteShape. An ignored otAddShape leaves the gathered segments and
        // the matrix waiting for the next one.
        if (k == base + 2 && previous == otClosePath) break;
        anyShape = true;
        lastShape = k;
        Emit(sub, haveMatrix ? matrix : nullptr, ASink);
        // A matrix applies to one shape only; the next starts without one.
        haveMatrix = false;
        break;
      }
      default:
        break;
    }
  }
  // Without an effective otAddShape everything gathered is drawn, and any matrix is left aside. If
  // there was one, the segments after the last are dropped.
  if (!anyShape) Emit(sub, nullptr, ASink);
}

}  // namespace pdcore::kxFontEngine
