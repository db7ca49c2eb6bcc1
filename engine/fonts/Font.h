#pragma once
// The font description that text output and form-field appearances are written with:
// name, size, style and colour, the encoding the written font declares, and optionally
// the font program as a file or a stream of its own.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/objects/kxObject.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Set.h"

namespace pdcore {

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = rtl::Set<TFontStyle>;
// A colour of the class library: the low three bytes are red, green and blue.
using TColor = int32_t;

inline constexpr const char* kxDefaultFontName = "Arial";
inline constexpr int32_t kxDefaultFontSize = 8;

namespace kxFont {
// The 8-bit encoding a written simple font declares (the font engine's character-map
// encoding shares the name in its own namespace).
enum TkxFontEncoding { feWinAnsiEncoding, feMacRomanEncoding, feMacExpertEncoding, feStandardEncoding, fePDFDocEncoding };
}  // namespace kxFont

class TkxFont : public TkxObject {
public:
  TkxFont() = default;
  TkxFont(std::string AName, int32_t ASize, TFontStyles AStyle, TColor AColor)
      : FName(std::move(AName)), FSize(ASize), FStyle(AStyle), FColor(AColor) {}
  // Copies hold a copy of the program.
  TkxFont(const TkxFont& AOther);
  TkxFont& operator=(const TkxFont& AOther);
  ~TkxFont() override;

  const std::string& GetName() const { return FName; }
  void SetName(std::string AValue) { FName = std::move(AValue); }
  int32_t GetSize() const { return FSize; }
  void SetSize(int32_t AValue) { FSize = AValue; }
  TFontStyles GetStyle() const { return FStyle; }
  void SetStyle(TFontStyles AValue) { FStyle = AValue; }
  TColor GetColor() const { return FColor; }
  void SetColor(TColor AValue) { FColor = AValue; }
  kxFont::TkxFontEncoding GetEncoding() const { return FEncoding; }
  void SetEncoding(kxFont::TkxFontEncoding AValue) { FEncoding = AValue; }
  // The font file to write text with, when the caller names one.
  const std::string& GetFileName() const { return FFileName; }
  void SetFileName(std::string AValue) { FFileName = std::move(AValue); }
  // Write the installed program of the face, embedded whole, in place of the standard
  // font of the face (full embedding).
  bool GetEmbedProgram() const { return FEmbedProgram; }
  void SetEmbedProgram(bool AValue) { FEmbedProgram = AValue; }
  // The font program the font owns (rewound by SetStream); null without one.
  rtl::TStream* GetStream() const { return FStream.get(); }
  // Copies the whole content of AStream (null: no program).
  void SetStream(rtl::TStream* AStream);
  void SetFont(std::string AFileName, int32_t ASize, TColor AColor);
  // Takes AStream itself.
  void SetFont(std::unique_ptr<rtl::TStream> AStream, int32_t ASize, TColor AColor);

private:
  std::string FName = kxDefaultFontName;
  int32_t FSize = kxDefaultFontSize;
  TFontStyles FStyle;
  TColor FColor = 0;
  std::unique_ptr<rtl::TStream> FStream;
  std::string FFileName;
  kxFont::TkxFontEncoding FEncoding = kxFont::feWinAnsiEncoding;
  bool FEmbedProgram = false;
};

}  // namespace pdcore
