#pragma once
// The font engine: given the bytes of an embedded font program, it finds the reader
// that accepts them (TrueType/OpenType, Type 1, bare CFF, CID-keyed CFF, asked in that
// order) and keeps it for the engine's life, one engine per device and page.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/fonts/FontHandler.h"
#include "platform/rtl/Classes.h"

namespace pdcore::kxFontEngine {

// A handler class: makes a fresh, unchecked handler.
using TkxBaseFontClass = std::unique_ptr<TkxBaseFontHandler> (*)();

class TkxFontClassRegistry {
public:
  void RegisterFontHandler(TkxBaseFontClass AFontClass) { FFontClassList.push_back(AFontClass); }
  // Removes the first occurrence.
  void UnRegisterFontHandler(TkxBaseFontClass AFontClass);
  const std::vector<TkxBaseFontClass>& GetFontClassList() const { return FFontClassList; }

private:
  std::vector<TkxBaseFontClass> FFontClassList;
};

// Null until the first engine is made; then the four readers in their order.
extern TkxFontClassRegistry* FontClassRegistry;

class TkxFontEngine {
public:
  TkxFontEngine();
  ~TkxFontEngine();
  TkxFontEngine(const TkxFontEngine&) = delete;
  TkxFontEngine& operator=(const TkxFontEngine&) = delete;

  // The handler of the first reader that accepts the program, owned by the engine; nil
  // when none does. The stream must outlive the handler. A program that a reader
  // accepts but cannot read raises a TkxXFEException descendant.
  TkxBaseFontHandler* CreateFontFromStream(rtl::TStream* AStream);
  // Loads the file into memory that the handler owns; nil when no reader accepts it.
  // AFaceIndex chooses the face of a TrueType collection.
  TkxBaseFontHandler* CreateFontFromFile(const std::string& AFileName, uint32_t AFaceIndex = 0);
  void FreeFontHandlers() { FFontHandlers.clear(); }
  size_t GetHandlerCount() const { return FFontHandlers.size(); }

private:
  std::vector<std::unique_ptr<TkxBaseFontHandler>> FFontHandlers;
};

// The seed of the handler cache key.
inline constexpr uint32_t kxFontHandlerHashSeed = 0x9747B28C;
// The key under which devices keep a handler per embedded program: the decimal text of
// the program's 32-bit MurmurHash2 (seed 0x9747B28C, taken as unsigned) followed by
// ATag (the font's resource tag for the render device, empty for the text collector).
// The stream's position is kept.
std::string FontHandlerCacheKey(rtl::TStream* AProgram, const std::string& ATag);

}  // namespace pdcore::kxFontEngine
