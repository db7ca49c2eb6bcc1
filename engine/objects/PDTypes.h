/*
 * Plain data types without methods, which build on one another: a watermark's parameters contain a
 * page range, and its text parameters a colour value. A freshly made struct holds zeros, false,
 * null, empty strings or first enumerators, so a caller sets just what differs. Object pointers
 * are borrowed, and copying a struct copies the pointer alone.
 */
#pragma once
// PDF-level value types of the document model, annotations, colours and drawing.
// Enumerations whose member names also occur in other engine enumerations
// (alignments, encryption levels) or are too general for the engine namespace
// (None, Transparent, DeviceRGB) are scoped; their ordinals are the declaration order.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/objects/kxObject.h"

namespace pdcore {

class TkxPDBaseObject;

enum TkxPDFormFieldOrientation { ffo0, ffo90, ffo180, ffo270 };
enum TkxPDFFontEmbeddingType { etNone, etFull, etSubset };
enum class TkxPageDisplayOptions {
  None, FitZoom, FitAll, FitHeight, FitWidth, FitRect, FitBoundingBox, FitBoundingBoxHeight,
  FitBoundingBoxWidth
};
enum TkxPDPageSpec { psAllPages, psEvenPagesOnly, psOddPagesOnly };
enum class TkxPDHorizAlign { haLeft, haCenter, haRight };
enum class TkxPDVertAlign { vaTop, vaCenter, vaBottom };
enum TkxDocActionTrigger {
  atBeforeDocClose, atBeforeDocSave, atAfterDocSave, atBeforeDocPrint, atAfterDocPrint,
  atBeforeDocOpen
};
enum TkxPDLayoutMode {
  lmNone, lmSinglePage, lmOneColumn, lmTwoColumnLeft, lmTwoColumnRight, lmTwoPageLeft,
  lmTwoPageRight
};
enum TkxFormFieldActionTriggers {
  fftOnEnter, fftOnExit, fftMouseDown, fftMouseUp, fftGotFocus, fftLostFocus, fftOnKeyPress,
  fftFormat, fftValidate, fftCalculate
};
// pmNone and pmUseNone are separate values: UseNone is a page mode name of the PDF standard, None
// is not.
enum TkxPDPageMode {
  pmNone, pmUseNone, pmUseThumbs, pmUseBookmarks, pmFullScreen, pmOCVisible,
  pmAttachmentsVisible
};
enum TkxPDTrapped { trapFalse, trapTrue, trapUnknown };
enum class TkxPDColorSpaceType { Transparent, DeviceGray, DeviceRGB, DeviceCMYK };
enum class TkxEncryptionLevel { elRC4_40Bit, elRC4_128Bit, elAES_128Bit };
// The ordinals 0, 1 and 2 equal the operands of the PDF operator Tr for fill, stroke, and fill
// then stroke, so reordering them would break a mode written as its number.
enum TTextRenderMode { trmFill, trmStroke, trmFillStroke };
enum TkxPDTransitionEffect {
  teNone, teSplitHorizontalInward, teSplitHorizontalOutward, teSplitVerticalInward,
  teSplitVerticalOutward, teBlindsHorizontal, teBlindsVertical, teBoxInward, teBoxOutward,
  teWipeLeftToRight, teWipeBottomToTop, teWipeRightToLeft, teWipeTopToBottom, teDissolve,
  teGlitterLeftToRight, teGlitterTopToBottom, teGlitterTopLeftToBottomRight
};
enum TkxAcroFieldPreferencesType { afpdReadOnly, afpdRequired, afpdNoExport };

// A default value grants no right and has Enable off; each right has to be switched on by itself.
struct TkxPDPermissions {
  bool Print = false;
  bool PrintHighQuality = false;
  bool ModifyContents = false;
  bool CopyText = false;
  bool ModifyTextAnnots = false;
  bool FillForms = false;
  bool AssmbleDoc = false;
  bool PrintToDigitalCopy = false;
  std::string OwnerPassword;
  std::string UserPassword;
  TkxEncryptionLevel Level = TkxEncryptionLevel::elRC4_40Bit;
  bool Enable = false;
};

struct TkxPDPageRange {
  int32_t StartPage = 0;
  int32_t EndPage = 0;
  TkxPDPageSpec PageSpec = psAllPages;
};

// Value means nothing without ColorSpace: four zeros are black in DeviceRGB but white in
// DeviceCMYK. Gray uses one component, RGB three and CMYK four.
struct TkxPDColorValue {
  TkxPDColorSpaceType ColorSpace = TkxPDColorSpaceType::Transparent;
  std::array<double, 4> Value{};
};

// Scale and Opacity start at 0, not at 1, and both ShowOn flags at false, until the caller sets
// them.
struct TkxPDAddWatermarkParams {
  TkxPDPageRange PageRange;
  bool FixedPrint = false;
  bool ZOrderTop = false;
  bool ShowOnScreen = false;
  bool ShowOnPrint = false;
  TkxPDHorizAlign HorizAlign = TkxPDHorizAlign::haLeft;
  TkxPDVertAlign VertAlign = TkxPDVertAlign::vaTop;
  double HorizValue = 0;
  double VertValue = 0;
  bool PercentValues = false;
  double Scale = 0;
  double Rotation = 0;
  double Opacity = 0;
};

struct TkxPDWatermarkTextParams {
  std::string SourceText;
  TkxPDHorizAlign TextAlign = TkxPDHorizAlign::haLeft;
  // The font object must outlive this struct and its copies.
  TkxObject* PDEFont = nullptr;  // not owned
  std::string SysFontName;
  double FontSize = 0;
  TkxPDColorValue Color;
};

struct TkxPageSize {
  double Width = 0;
  double Height = 0;
};

using TkxImageDecodeArray = std::array<double, 513>;

// Colour components in fixed point, 0x10000 = 1.0.
struct TkxColor {
  // The braces zero all 32 components; without them a local TkxColor would start with
  // indeterminate values. One half is stored as 0x8000.
  std::array<int32_t, 32> Comps{};
};
struct TkxRGB {
  int32_t R = 0;
  int32_t G = 0;
  int32_t B = 0;
};
struct TkxCMYK {
  int32_t C = 0;
  int32_t M = 0;
  int32_t Y = 0;
  int32_t K = 0;
};

struct TkxFormFieldVals {
  std::string FieldName;
  std::u16string FullName;  // FieldName with each partial name decoded as a text string
  std::string DAValue;
  std::string DefaultValue;
  TkxPDBaseObject* FontDict = nullptr;  // not owned: the /DR /Font dictionary of the form
  // FFlag and FfFlag are separate fields of the same type, one letter apart, so the compiler will
  // not notice a mix-up.
  int32_t FFlag = 0;
  int32_t FfFlag = 0;
};

struct TPDPoint {
  double X = 0;
  double Y = 0;
};
using TPDPoints = std::vector<TPDPoint>;

}  // namespace pdcore
