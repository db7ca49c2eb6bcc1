#pragma once
// The font description that text output and form-field appearances are written with:
// name, size, style and colour, and optionally the font program as a file or stream.
#include <cstdint>
#include <string>

#include "engine/objects/kxObject.h"
#include "platform/rtl/Set.h"

namespace rtl {
class TStream;
}

namespace pdcore {

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = rtl::Set<TFontStyle>;
// A colour of the class library: the low three bytes are red, green and blue.
using TColor = int32_t;

inline constexpr const char* kxDefaultFontName = "Arial";
inline constexpr int32_t kxDefaultFontSize = 8;

class TkxFont : public TkxObject {
public:
  TkxFont() = default;

  const std::string& GetName() const { return FName; }
  void SetName(std::string AValue) { FName = std::move(AValue); }
  int32_t GetSize() const { return FSize; }
  void SetSize(int32_t AValue) { FSize = AValue; }
  TFontStyles GetStyle() const { return FStyle; }
  void SetStyle(TFontStyles AValue) { FStyle = AValue; }
  TColor GetColor() const { return FColor; }
  void SetColor(TColor AValue) { FColor = AValue; }
  // The font program to write text with, when the caller names one.
  const std::string& GetFontFileName() const { return FFontFileName; }
  void SetFontFileName(std::string AValue) { FFontFileName = std::move(AValue); }
  // Not owned: the caller keeps the stream alive while the font is used.
  rtl::TStream* GetFontStream() const { return FFontStream; }
  void SetFontStream(rtl::TStream* AValue) { FFontStream = AValue; }

private:
  std::string FName = kxDefaultFontName;
  int32_t FSize = kxDefaultFontSize;
  TFontStyles FStyle;
  TColor FColor = 0;
  std::string FFontFileName;
  rtl::TStream* FFontStream = nullptr;
};

}  // namespace pdcore
