#pragma once
// Records and codes that the document component's page, transition and save operations
// take and give.
#include <array>
#include <cstdint>
#include <vector>

namespace legacy {

// Width then height.
struct TkxPageSize {
  double Width = 0;
  double Height = 0;
};
// Left, bottom, right, top: the order of a PDF rectangle.
using TkxPageBox = std::array<double, 4>;

// Page numbers from 1, in the order a page-range text gives them, duplicates kept.
using TkxPageNumbers = std::vector<int32_t>;

enum TkxTransitionEffect : uint8_t {
  teNone,
  teSplitHorizontalInward,
  teSplitHorizontalOutward,
  teSplitVerticalInward,
  teSplitVerticalOutward,
  teBlindsHorizontal,
  teBlindsVertical,
  teBoxInward,
  teBoxOutward,
  teWipeLeftToRight,
  teWipeBottomToTop,
  teWipeRightToLeft,
  teWipeTopToBottom,
  teDissolve,
  teGlitterLeftToRight,
  teGlitterTopToBottom,
  teGlitterTopLeftToBottomRight
};

// What a save does with the AcroForm's /NeedAppearances.
enum TkxNeedAppearanceState : uint8_t { nasSetTrue = 0, nasSetFalse = 1, nasLeave = 2 };

// Compression levels as the settings dialog hands them to CompressDocument.
enum TkxCompressionLevel : uint8_t { clNone = 0, clNormal = 1, clMaximum = 2, clFastest = 3 };

// Modal results of the settings dialog.
inline constexpr int32_t mrNone = 0;
inline constexpr int32_t mrOk = 1;
inline constexpr int32_t mrCancel = 2;

}  // namespace legacy
