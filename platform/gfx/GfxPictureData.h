#pragma once
// Inside a page picture: the calls as a stream of operation codes with their operands,
// and the tables of shared objects they refer to by index. The recorder writes the
// stream, the player and the file reader read it through one decoder, which checks
// every index and every count against what is there, so a stream that decodes is one
// that plays.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/GfxBrush.h"
#include "platform/gfx/GfxPath.h"
#include "platform/gfx/GfxPen.h"
#include "platform/gfx/GfxPicture.h"
#include "platform/gfx/GfxSharedImage.h"
#include "platform/gfx/GfxTypes.h"

namespace gfx {

enum class TPictureOp : uint8_t {
  Save = 1,           // -
  Restore,            // i32 token
  Transform,          // matrix
  AntiAlias,          // u8
  Clip,               // u32 path
  ClipStroke,         // u32 path, u32 pen
  FillSolid,          // u32 path, u32 colour
  FillBrush,          // u32 path, u32 brush
  Stroke,             // u32 path, u32 pen
  Glyphs,             // u32 colour, f64 m11 m12 m21 m22, u32 count, count × (u32 glyph, f64 dx, f64 dy)
  FillClipSolid,      // u32 colour
  FillClipBrush,      // u32 brush
  FillDeviceRect,     // rect, u32 colour
  Image,              // u32 image, rect, u8 interpolate, f64 opacity
  Picture,            // u32 picture, matrix
  NotDrawn,           // u32 text
  Layer,              // u32 content picture, u32 colour, i32 mask picture (-1: none), u32 colour, u8 kind
};

struct TPictureData {
  int32_t Width = 0, Height = 0;
  double ContentWidth = 0, ContentHeight = 0;  // within the frame
  std::vector<uint8_t> Ops;
  std::vector<TPath> Paths;
  std::vector<TPen> Pens;
  std::vector<TBrush> Brushes;
  std::vector<TImageRef> Images;
  std::vector<TPath> Glyphs;
  std::vector<TPicture> Pictures;
  std::vector<std::string> Texts;
};

class TOpWriter {
public:
  explicit TOpWriter(std::vector<uint8_t>& AOut) : FOut(AOut) {}
  void Op(TPictureOp AOp) { U8(static_cast<uint8_t>(AOp)); }
  void U8(uint8_t AValue) { FOut.push_back(AValue); }
  void U32(uint32_t AValue) { Raw(&AValue, 4); }
  void I32(int32_t AValue) { Raw(&AValue, 4); }
  void F64(double AValue) { Raw(&AValue, 8); }
  void Matrix(const TMatrix& AM) {
    for (const double v : {AM.M11, AM.M12, AM.M21, AM.M22, AM.Dx, AM.Dy}) F64(v);
  }
  void Rect(const TRectF& AR) {
    for (const double v : {AR.X, AR.Y, AR.Width, AR.Height}) F64(v);
  }
  void PatchU32(size_t AAt, uint32_t AValue) { std::memcpy(FOut.data() + AAt, &AValue, 4); }
  size_t Pos() const { return FOut.size(); }

private:
  void Raw(const void* AData, size_t ACount) {
    const auto* bytes = static_cast<const uint8_t*>(AData);
    FOut.insert(FOut.end(), bytes, bytes + ACount);
  }
  std::vector<uint8_t>& FOut;
};

// Reads what a TOpWriter wrote; past the end every read gives 0 and marks the reader
// failed.
class TOpReader {
public:
  TOpReader(const uint8_t* AData, size_t ASize) : FData(AData), FEnd(AData + ASize) {}
  bool AtEnd() const { return FData >= FEnd; }
  bool Failed() const { return FFailed; }
  size_t Left() const { return static_cast<size_t>(FEnd - FData); }
  uint8_t U8() { return Get<uint8_t>(); }
  uint32_t U32() { return Get<uint32_t>(); }
  int32_t I32() { return Get<int32_t>(); }
  double F64() { return Get<double>(); }
  TMatrix Matrix() {
    TMatrix m;
    m.M11 = F64(), m.M12 = F64(), m.M21 = F64(), m.M22 = F64(), m.Dx = F64(), m.Dy = F64();
    return m;
  }
  TRectF Rect() {
    TRectF r;
    r.X = F64(), r.Y = F64(), r.Width = F64(), r.Height = F64();
    return r;
  }
  void Fail() { FFailed = true; }

private:
  template <typename T>
  T Get() {
    T value{};
    if (FFailed || Left() < sizeof(T)) {
      FFailed = true;
      return value;
    }
    std::memcpy(&value, FData, sizeof(T));
    FData += sizeof(T);
    return value;
  }
  const uint8_t* FData;
  const uint8_t* FEnd;
  bool FFailed = false;
};

// What the decoder hands on, one call per operation, every index already checked.
class TPictureVisitor {
public:
  virtual ~TPictureVisitor() = default;
  virtual void Save() {}
  virtual void Restore(int32_t /*AToken*/) {}
  virtual void Transform(const TMatrix&) {}
  virtual void AntiAlias(bool) {}
  virtual void Clip(const TPath&) {}
  virtual void ClipStroke(const TPath&, const TPen&) {}
  virtual void Fill(const TPath&, const TBrush&) {}
  virtual void Stroke(const TPath&, const TPen&) {}
  virtual void Glyph(const TPath&, TColor, const TMatrix&) {}
  virtual void FillClip(const TBrush&) {}
  virtual void FillDeviceRect(const TRectF&, TColor) {}
  virtual void Image(const TImageRef&, const TRectF&, bool, double) {}
  virtual void Picture(const TPicture&, const TMatrix&) {}
  virtual void NotDrawn(const std::string&) {}
  virtual void Layer(const TPicture& /*AContent*/, TColor, const TPicture* /*AMask*/, TColor, TMaskKind) {}
};

// Decodes the whole stream; false (having stopped where it went wrong) for an unknown
// operation, an index beyond its table or a stream that ends inside an operation.
bool DecodePicture(const TPictureData& AData, TPictureVisitor& AVisitor);

}  // namespace gfx
