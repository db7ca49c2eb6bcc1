#pragma once
// Loads the program of an installed platform font for measuring and embedding the text
// that the engine writes.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/fonts/Font.h"
#include "engine/objects/kxObject.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/RefPtr.h"

namespace fonts {
class TFontFace;
}

namespace pdcore {

// Error code of Create when the platform has no font program for the description.
inline constexpr int32_t kxFontErrNoFontData = 24;
// Error code when the font data is there but cannot be opened as a face.
inline constexpr int32_t kxFontErrInvalidFace = 2;

class TkxFontProcessor : public TkxObject {
public:
  // Finds the installed font closest to AFont's name and style and loads its program;
  // AError is 0 on success, kxFontErrNoFontData without data, else a face error.
  TkxFontProcessor(const TkxFont& AFont, int32_t& AError);
  ~TkxFontProcessor() override;

  // A memory stream over the loaded program, made on first request and owned by the
  // processor; null when no program was loaded.
  rtl::TMemoryStream* GetFontStream();
  // The loaded face; null when none was loaded.
  fonts::TFontFace* GetFace() const { return FFace.Get(); }
  // The face is of the family asked for, not a substitute the platform chose (embedding
  // a substitute under another font's name would misdraw the text).
  bool GetFamilyFound() const { return FFamilyFound; }

private:
  rtl::RefPtr<fonts::TFontFace> FFace;
  std::vector<uint8_t> FFontData;
  std::unique_ptr<rtl::TMemoryStream> FFontStream;
  bool FFamilyFound = false;
};

}  // namespace pdcore
