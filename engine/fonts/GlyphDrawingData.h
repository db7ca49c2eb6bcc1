#pragma once
// A glyph outline: an ordered list of drawing instructions (figures of lines and cubic
// curves, closings, and transformed sub-outlines), and the one rule by which devices
// turn it into a fill path.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "engine/fonts/FontEngineTypes.h"

namespace pdcore::kxFontEngine {

class TkxGlyphPathSink;

struct TkxGlyphDrawingInstruction {
  TkxGlyphDrawingCommand Command = otClosePath;
  double Arguments[8] = {};
};

// Arguments by command: otMoveTo 0-1 the point; otLineTo 0-1 start, 2-3 end;
// otCurveTo 0-1 start, 2-3 and 4-5 controls, 6-7 end; otTransform 0-5 the matrix
// m11 m12 m21 m22 dx dy (a point (x, y) goes to (m11 x + m21 y + dx, m12 x + m22 y + dy))
// for the sub-outline ended by the next otAddShape; otClosePath and otAddShape none.
//
// The instructions are kept packed: a command byte each, and apart from them only the
// arguments that the commands name and that do not repeat the current point (the end of
// the last segment) or the figure's start. A large font's outlines take a third of the
// memory of whole records, and devices walk them without records (DecomposeGlyph). A
// scaled outline keeps the unscaled arguments and a factor that every argument is
// multiplied by as it is read, which gives exactly the products a scaled copy holds; a
// handler's scaled outline reads the arguments of its unit outline in place. The
// records that Get and Items show are made from the packed form on first asking and
// kept from then on; making them is safe from several threads.
class TkxGlyphDrawingData {
public:
  TkxGlyphDrawingData() = default;
  ~TkxGlyphDrawingData();
  TkxGlyphDrawingData(const TkxGlyphDrawingData& AValue);
  TkxGlyphDrawingData& operator=(const TkxGlyphDrawingData& AValue);
  TkxGlyphDrawingData(TkxGlyphDrawingData&& AValue) noexcept;
  TkxGlyphDrawingData& operator=(TkxGlyphDrawingData&& AValue);

  // Takes the record over.
  void Add(std::unique_ptr<TkxGlyphDrawingInstruction> AValue) { Add(*AValue); }
  void Add(const TkxGlyphDrawingInstruction& AValue);
  // Appends a copy of every instruction of AValue; AValue is not changed.
  void Add(const TkxGlyphDrawingData& AValue);
  const TkxGlyphDrawingInstruction* Get(size_t AIndex) const { return &Items()[AIndex]; }
  size_t Count() const { return FCount; }
  bool Empty() const { return FCount == 0; }
  void Clear();
  // Room for ACount instructions of lines and curves.
  void Reserve(size_t ACount);

  [[gnu::always_inline]] void MoveTo(double AX, double AY) {
    Changing();
    double* p = Append(otMoveTo, 2);
    p[0] = AX, p[1] = AY;
    FPenX = FStartX = AX, FPenY = FStartY = AY;
    Counted(otMoveTo);
    if (Recorded()) Record(otMoveTo, AX, AY);
  }
  [[gnu::always_inline]] void LineTo(double AX0, double AY0, double AX1, double AY1) {
    Changing();
    if (AtPen(AX0, AY0)) {
      double* p = Append(otLineTo | kFromPen, 2);
      p[0] = AX1, p[1] = AY1;
    } else {
      double* p = Append(otLineTo, 4);
      p[0] = AX0, p[1] = AY0, p[2] = AX1, p[3] = AY1;
    }
    FPenX = AX1, FPenY = AY1;
    Counted(otLineTo);
    if (Recorded()) Record(otLineTo, AX0, AY0, AX1, AY1);
  }
  [[gnu::always_inline]] void CurveTo(double AX0, double AY0, double AX1, double AY1, double AX2, double AY2, double AX3, double AY3) {
    Changing();
    if (AtPen(AX0, AY0)) {
      double* p = Append(otCurveTo | kFromPen, 6);
      p[0] = AX1, p[1] = AY1, p[2] = AX2, p[3] = AY2, p[4] = AX3, p[5] = AY3;
    } else {
      double* p = Append(otCurveTo, 8);
      p[0] = AX0, p[1] = AY0, p[2] = AX1, p[3] = AY1, p[4] = AX2, p[5] = AY2, p[6] = AX3, p[7] = AY3;
    }
    FPenX = AX3, FPenY = AY3;
    Counted(otCurveTo);
    if (Recorded()) Record(otCurveTo, AX0, AY0, AX1, AY1, AX2, AY2, AX3, AY3);
  }
  [[gnu::always_inline]] void ClosePath() {
    Changing();
    Append(otClosePath, 0);
    Counted(otClosePath);
    if (Recorded()) Record(otClosePath);
  }
  void ClosePath(double AX0, double AY0, double AX1, double AY1);
  void Transform(double AM11, double AM12, double AM21, double AM22, double ADx, double ADy);
  [[gnu::always_inline]] void AddShape() {
    Changing();
    Append(otAddShape, 0);
    Counted(otAddShape);
    if (Recorded()) Record(otAddShape);
  }

  // Makes the outline the closed quadratic B-splines of APoints points (y pointing up),
  // kept as the points. Contour i ends at point AEnds[i] and begins after the previous
  // end; a contour that ends before it begins or past the points is left out. Each reads
  // as otClosePath, its segments and otClosePath (one of a single point as otClosePath
  // alone), then otAddShape when AAddShape, with y negated: it begins at its first point
  // when that is on the curve, else at its last when that is, else midway between them;
  // on-curve points are joined by lines or, around an off-curve point, by the exact cubic
  // of the quadratic segment; two off-curve points in a row imply the on-curve point
  // midway; a line back to the beginning closes it unless it ends there.
  void SetQuadraticContours(const double* AX, const double* AY, const uint8_t* AOnCurve, size_t APoints,
                            const uint16_t* AEnds, size_t AContours, bool AAddShape);
  // The same of integer coordinates. ANarrow, when given, tells whether all of them
  // are 16-bit values, which the caller has seen already.
  void SetQuadraticContours(const int32_t* AX, const int32_t* AY, const uint8_t* AOnCurve, size_t APoints,
                            const uint16_t* AEnds, size_t AContours, bool AAddShape,
                            std::optional<bool> ANarrow = std::nullopt);

  // A copy with every coordinate multiplied by AScale (matrices keep their 2x2 part,
  // their offsets are scaled).
  std::unique_ptr<TkxGlyphDrawingData> Scaled(double AScale) const;
  // Makes this outline such a copy of AValue.
  void SetScaled(const TkxGlyphDrawingData& AValue, double AScale);

  const std::vector<TkxGlyphDrawingInstruction>& Items() const {
    const auto* records = FRecords.load(std::memory_order_acquire);
    return records ? *records : MakeRecords();
  }

private:
  friend class TkxGlyphDrawingReader;
  friend class TkxOutlineStore;
  friend void DecomposeGlyph(const TkxGlyphDrawingData&, TkxGlyphPathSink&);

  // Command byte: the command in the low three bits (kEscape: the command follows in a
  // byte of its own, and all eight arguments), and flags.
  static constexpr uint8_t kCommandBits = 0x07, kEscape = 0x07;
  static constexpr uint8_t kFromPen = 0x08;     // arguments 0-1 are the current point
  static constexpr uint8_t kToStart = 0x10;     // otClosePath: arguments 2-3 are the figure's start
  static constexpr uint8_t kClosePoints = 0x20; // otClosePath: arguments 0-3 are given
  static constexpr uint8_t kAllArguments = 0x40;  // all eight arguments are kept

  // Bit for bit, so that -0 and 0 stay apart.
  static bool Same(double A, double B) { return std::bit_cast<uint64_t>(A) == std::bit_cast<uint64_t>(B); }
  bool AtPen(double AX, double AY) const { return Same(AX, FPenX) && Same(AY, FPenY); }
  double* Args() const { return reinterpret_cast<double*>(FBlock); }
  uint8_t* Commands() const { return FBlock + FArgCapacity * sizeof(double); }
  // Room for the command byte and AArgs arguments, the byte written.
  double* Append(uint8_t ACommand, size_t AArgs) {
    if (FArgCapacity - FArgCount < AArgs || FCommandCapacity == FCommandCount) Reallocate(AArgs, 1);
    Commands()[FCommandCount++] = ACommand;
    double* p = Args() + FArgCount;
    FArgCount += AArgs;
    return p;
  }
  void Reallocate(size_t AMoreArgs, size_t AMoreCommands, bool AExact = false);
  // Gives the empty outline room in memory it does not own (a store's).
  void Place(uint8_t* AMemory, size_t AArgs, size_t ACommands) {
    FBlock = AMemory;
    FArgCapacity = AArgs;
    FCommandCapacity = ACommands;
    FPlaced = true;
  }
  // Makes the empty outline AValue read with every argument multiplied by AScale, in
  // AValue's memory, which must outlive it.
  void ReadScaled(const TkxGlyphDrawingData& AValue, double AScale);
  // Before a change: an outline read scaled or kept as contour points becomes one of
  // plain instructions in memory of its own.
  void Changing() {
    if (FScaleOnRead || FQuadratic) [[unlikely]] MakePlain();
  }
  void MakePlain();
  // Walks the contour points, handing each instruction they read as to AConsumer
  // (ClosePath, LineTo and CurveTo with all their arguments, AddShape).
  template <typename TConsumer>
  void WalkContours(TConsumer& AConsumer) const;
  template <typename TCoordinate, typename TConsumer>
  void WalkContours(TConsumer& AConsumer) const;
  // Room for contour points, and what is kept besides the coordinates, which the
  // caller has put as ACoordinateBytes-byte values.
  uint8_t* ContourRoom(size_t APoints, size_t AContours);
  void KeepContours(uint8_t ACoordinateBytes, const uint8_t* AOnCurve, size_t APoints, const uint16_t* AEnds,
                    size_t AContours, bool AAddShape);
  // FCount and the shape marks of the contour points just kept.
  template <typename TCoordinate>
  void CountContours(const TCoordinate* AX, const TCoordinate* AY, const uint8_t* AOnCurve);
  // The plain instructions of contour points, into the empty AOut.
  void ExpandContours(TkxGlyphDrawingData& AOut) const;
  // Memory read in place belongs to another outline: it is let go, never written.
  void LetGoShared();
  void Counted(uint8_t ACommand) {
    if (ACommand == otAddShape) NoteShape();
    if (ACommand == otTransform) FTransformed = true;
    FPrevious = ACommand;
    ++FCount;
  }
  // Keeps the place after the last otAddShape that the fill rule takes.
  void NoteShape();
  bool Recorded() const { return FRecords.load(std::memory_order_relaxed) != nullptr; }
  // Keeps the records that were shown current; out of line, as it is seldom needed.
  [[gnu::noinline]] void Record(TkxGlyphDrawingCommand ACommand, double A0 = 0, double A1 = 0, double A2 = 0,
                                double A3 = 0, double A4 = 0, double A5 = 0, double A6 = 0, double A7 = 0) {
    FRecords.load(std::memory_order_relaxed)->push_back({ACommand, {A0, A1, A2, A3, A4, A5, A6, A7}});
  }
  void Record(const TkxGlyphDrawingInstruction& AValue) { FRecords.load(std::memory_order_relaxed)->push_back(AValue); }
  const std::vector<TkxGlyphDrawingInstruction>& MakeRecords() const;
  // The records shown, made anew in place after the outline was replaced.
  void RemakeRecords();
  void CopyState(const TkxGlyphDrawingData& AValue);

  // One block: the arguments (doubles) and after their room the command bytes.
  uint8_t* FBlock = nullptr;
  size_t FArgCount = 0, FArgCapacity = 0, FCommandCount = 0, FCommandCapacity = 0;
  bool FPlaced = false;       // the block belongs to a store, or to the outline read scaled
  bool FScaleOnRead = false;  // arguments are read multiplied by FScale
  double FScale = 1;
  // Kept as contour points (SetQuadraticContours): in the command room, the x and then
  // the y coordinates (16-bit or 32-bit integers where all are such, else doubles), the
  // contour ends (16-bit) and a byte per point, 1 on the curve.
  bool FQuadratic = false, FQuadraticShapes = false;
  uint8_t FCoordinateBytes = 0;
  size_t FPoints = 0, FContours = 0;
  size_t FCount = 0;
  // The current point and the figure's start, as a reader of the bytes sees them.
  double FPenX = 0, FPenY = 0, FStartX = 0, FStartY = 0;
  // What the fill rule needs: the instructions up to the last effective otAddShape
  // (0: none yet), the place of that otAddShape (-2: none yet), the last command.
  size_t FDrawEnd = 0;
  ptrdiff_t FLastShape = -2;
  uint8_t FPrevious = 0xFF;
  bool FTransformed = false;
  // Made on first asking; owned.
  mutable std::atomic<std::vector<TkxGlyphDrawingInstruction>*> FRecords{nullptr};
};

// Reads an outline's instructions in order without making its records.
class TkxGlyphDrawingReader {
public:
  explicit TkxGlyphDrawingReader(const TkxGlyphDrawingData& AData);
  ~TkxGlyphDrawingReader();
  // The next instruction, all eight arguments set; false after the last.
  bool Next(TkxGlyphDrawingInstruction& AOut);

private:
  friend class TkxGlyphDrawingData;
  friend void DecomposeGlyph(const TkxGlyphDrawingData&, TkxGlyphPathSink&);
  // AAll: the arguments a command does not name are set to zero too; AScaled: the
  // outline is read scaled.
  template <bool AAll, bool AScaled>
  bool Read(TkxGlyphDrawingInstruction& AOut);
  template <bool AScaled>
  void DecomposePlain(size_t AEnd, TkxGlyphPathSink& ASink);
  // The fill path of contour points, walked in place.
  template <bool AScaled>
  static void DecomposeContours(const TkxGlyphDrawingData& AData, size_t AEnd, TkxGlyphPathSink& ASink);
  template <int AFirst, int ACount>
  void Take(double* AArguments) {
    std::copy(FArgs, FArgs + ACount, AArguments + AFirst);
    FArgs += ACount;
  }
  // A segment's ACount arguments, the first two the current point when AFromPen.
  template <int ACount>
  void TakeSegment(double* AArguments, bool AFromPen) {
    if (AFromPen)
      AArguments[0] = FPenX, AArguments[1] = FPenY, Take<2, ACount - 2>(AArguments);
    else
      Take<0, ACount>(AArguments);
  }
  template <bool AAll, int AFirst>
  static void Zero(double* AArguments) {
    if constexpr (AAll) std::fill(AArguments + AFirst, AArguments + 8, 0.0);
  }

  // Contour points are read from their plain instructions, made for the reader.
  std::unique_ptr<TkxGlyphDrawingData> FExpanded;
  const uint8_t* FAt;
  const uint8_t* FEnd;
  const double* FArgs;
  bool FScaled;
  double FScale;
  // Unscaled, as the arguments are kept.
  double FPenX = 0, FPenY = 0, FStartX = 0, FStartY = 0;
};

// Receives a glyph's fill path (even-odd rule) figure by figure.
class TkxGlyphPathSink {
public:
  virtual ~TkxGlyphPathSink() = default;
  virtual void MoveTo(double AX, double AY) = 0;
  virtual void LineTo(double AX, double AY) = 0;
  virtual void CurveTo(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3) = 0;
  virtual void ClosePath() = 0;
};

// Builds the fill path the way devices do: segments collect into a sub-outline;
// otMoveTo and otClosePath close its current figure; otAddShape applies the pending
// otTransform to the sub-outline and appends it (an otAddShape two places after the
// previous one and right after an otClosePath is ignored); without any effective
// otAddShape the single sub-outline is the path, else what follows the last one is
// not drawn. A figure starts wherever a segment does not continue the previous one.
void DecomposeGlyph(const TkxGlyphDrawingData& AData, TkxGlyphPathSink& ASink);

}  // namespace pdcore::kxFontEngine
