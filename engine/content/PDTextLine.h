#pragma once
// One collected text line: its text, one rectangle per character (page space, points,
// y down) and the fonts added to it. Lists made by newLines own their lines.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/fonts/Font.h"
#include "engine/objects/kxObject.h"

namespace pdcore {

class TkxPDState;

// A character's rectangle in the line.
struct TkxCharRect {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
};

// The y factor of every line the analysis makes.
inline constexpr int32_t kxLineYFactor = 8;

class TkxLine : public TkxObject {
public:
  TkxLine() = default;
  ~TkxLine() override = default;

  int32_t GetRectSize() const { return static_cast<int32_t>(FRects.size()); }
  // Appends; AIndex is not used.
  void AddRect(const TkxCharRect& ARect, int32_t AIndex = 0) { FRects.push_back(ARect); }
  // Null when AIndex is not a rectangle's index (0-based).
  const TkxCharRect* GetRect(int32_t AIndex) const {
    return AIndex >= 0 && AIndex < GetRectSize() ? &FRects[static_cast<size_t>(AIndex)] : nullptr;
  }
  const TkxFont* GetFont(int32_t AIndex) const {
    return AIndex >= 0 && AIndex < static_cast<int32_t>(FFonts.size()) ? FFonts[static_cast<size_t>(AIndex)].get()
                                                                      : nullptr;
  }
  // Replaces the rectangle when AIndex is one's index.
  void SetRect(int32_t AIndex, const TkxCharRect& ARect) {
    if (AIndex >= 0 && AIndex < GetRectSize()) FRects[static_cast<size_t>(AIndex)] = ARect;
  }
  int32_t getYFactor() const { return FYFactor; }
  // Appends the font a run shown in AState would have.
  void AddFont(const TkxPDState& AState);

  std::u16string FText;
  std::vector<TkxCharRect> FRects;
  std::vector<std::unique_ptr<TkxFont>> FFonts;
  int32_t FStartY = 0;
  int32_t FYFactor = 0;
};

}  // namespace pdcore
