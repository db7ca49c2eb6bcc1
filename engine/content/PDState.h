#pragma once
// The interpreter's graphics and text state: the CTM that maps user space to device
// pixels, the current path, line style, colours with their spaces and patterns,
// opacity, and the text state. States form a save stack: "q" continues with a copy
// that remembers the state below it, "Q" returns to that state.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/PDColorSpace.h"
#include "engine/content/PDPath.h"
#include "engine/document/PDMatrix.h"

namespace pdcore {

class TkxPDFont;
class TkxPDPattern;
class TkxPDRect;

using TkxDashArray = std::vector<float>;

// The box a state uses when it is given none.
inline constexpr double kxDefaultStateBoxWidth = 850;
inline constexpr double kxDefaultStateBoxHeight = 1191;
// ConcatCTM keeps every component of the CTM within this magnitude.
inline constexpr double kxMaxCTMComponent = 1e10;

class TkxPDState : public TkxObject {
public:
  // A page's state: the CTM maps the page box (null: 0 0 850 1191) at the resolution,
  // turned by the rotation, onto 0..PageWidth × 0..PageHeight pixels; two owned
  // DeviceGray spaces; every other member at its default.
  TkxPDState(double AHDPI, double AVDPI, int32_t ARotate, const TkxPDRect* APageBox);
  ~TkxPDState() override;
  TkxPDState(const TkxPDState&) = delete;
  TkxPDState& operator=(const TkxPDState&) = delete;

  // A new state with the same values (path, matrices and dash copied; font, colour
  // spaces and patterns shared and not owned; rotation and current character width
  // 0) and the same saved state below it.
  std::unique_ptr<TkxPDState> Copy() const;
  // The state to go on with after a save: a copy whose saved state is AState.
  static std::shared_ptr<TkxPDState> Save(const std::shared_ptr<TkxPDState>& AState);
  // The state to go on with after a restore: the saved state, which takes over AState's
  // path, current point and text line start; AState itself when nothing is saved.
  static std::shared_ptr<TkxPDState> Restore(const std::shared_ptr<TkxPDState>& AState);
  bool HasSaves() const { return FSaved != nullptr; }
  // The number of saves below this state.
  int32_t GetSaveLevel() const { return FSaveLevel; }

  // ---- Matrices and coordinates ([a b c d e f]: x' = a·x + c·y + e, y' = b·x + d·y + f)

  // CTM := AMatrix × CTM, each component then kept within ±kxMaxCTMComponent.
  void ConcatCTM(const TkxPDMatrix& AMatrix);
  void Transform(double X1, double Y1, double& X2, double& Y2) const;
  void TransformDelta(double X1, double Y1, double& X2, double& Y2) const;
  void TextTransformDelta(double X1, double Y1, double& X2, double& Y2) const;
  // A new matrix: the linear part of text matrix × CTM times the font size.
  std::unique_ptr<TkxPDMatrix> GetFontTransMatrix() const;
  // The length of (0, FontSize) through the text matrix and the CTM.
  double GetTransformedFontSize() const;
  const TkxPDMatrix& GetCTM() const { return FCTM; }
  TkxPDMatrix& GetCTM() { return FCTM; }
  const TkxPDMatrix& GetTextMatrix() const { return FTextMatrix; }
  void SetTextMatrix(const TkxPDMatrix& AValue) { FTextMatrix.Assign(AValue); }

  // ---- Path (user space; each also moves the current point)

  // With a negative box top and a negative y, y is raised by the box top first.
  void MoveTo(double X, double Y);
  void LineTo(double X, double Y);
  void CurveTo(double X1, double Y1, double X2, double Y2, double X3, double Y3);
  void ClosePath();
  // An empty path; the current point stays.
  void ClearPath();
  const TkxPDPath& GetPath() const { return FPath; }
  TkxPDPath& GetPath() { return FPath; }
  // APath becomes the path; the previous one goes back to the caller.
  TkxPDPath SetPath(TkxPDPath APath);
  bool GetIsCurrentPoint() const { return FPath.IsCurrentPoint(); }
  bool GetIsCurrentPath() const { return FPath.IsPath(); }
  void SetIsCurrentPoint(bool AValue) { FIsCurrentPoint = AValue; }
  void SetIsCurrentPath(bool AValue) { FIsCurrentPath = AValue; }

  // ---- Text positions (text space)

  // The line start and the current point; a negative y is raised as for MoveTo.
  void TextMoveTo(double Tx, double Ty);
  void TextSetPos(double Tx, double Ty);
  void TextShift(double Tx, double Ty);
  void Shift(double Dx, double Dy);

  // ---- Line style

  void SetLineDash(const TkxDashArray& ADash, int32_t ALength, double AStart);
  void GetLineDash(TkxDashArray& ADash, int32_t& ALength, double& AStart) const;

  // ---- Colours

  void GetFillColor(TkxColor& AColor) const { AColor = FFillColor; }
  void GetStrokeColor(TkxColor& AColor) const { AColor = FStrokeColor; }
  const TkxColor& GetFillColor() const { return FFillColor; }
  const TkxColor& GetStrokeColor() const { return FStrokeColor; }
  void SetFillColor(const TkxColor& AValue) { FFillColor = AValue; }
  void SetStrokeColor(const TkxColor& AValue) { FStrokeColor = AValue; }
  // Through the colour space; 0 (all four 0) without one.
  void GetFillGray(int32_t& AGray) const;
  void GetStrokeGray(int32_t& AGray) const;
  void GetFillCMYK(TkxCMYK& ACMYK) const;
  void GetStrokeCMYK(TkxCMYK& ACMYK) const;
  // Through the colour space; the first three components as they are without one or
  // with a pattern space.
  void GetFillRGB(TkxRGB& ARGB) const;
  // Through the colour space (a pattern space too); black without one.
  void GetStrokeRGB(TkxRGB& ARGB) const;
  // Free the previous space when the state owns it; the ownership flag is the
  // caller's to set afterwards.
  void SetFillColorSpace(TkxPDColorSpace* AValue);
  void SetStrokeColorSpace(TkxPDColorSpace* AValue);
  TkxPDColorSpace* GetFillColorSpace() const { return FFillColorSpace; }
  TkxPDColorSpace* GetStrokeColorSpace() const { return FStrokeColorSpace; }
  bool GetFillCSOwned() const { return FFillCSOwned; }
  bool GetStrokeCSOwned() const { return FStrokeCSOwned; }
  void SetFillCSOwned(bool AValue) { FFillCSOwned = AValue; }
  void SetStrokeCSOwned(bool AValue) { FStrokeCSOwned = AValue; }
  TkxPDPattern* GetFillPattern() const { return FFillPattern; }
  TkxPDPattern* GetStrokePattern() const { return FStrokePattern; }
  void SetFillPattern(TkxPDPattern* AValue) { FFillPattern = AValue; }
  void SetStrokePattern(TkxPDPattern* AValue) { FStrokePattern = AValue; }

  // ---- Plain members

  int32_t GetLineJoin() const { return FLineJoin; }
  void SetLineJoin(int32_t AValue) { FLineJoin = AValue; }
  double GetLineWidth() const { return FLineWidth; }
  void SetLineWidth(double AValue) { FLineWidth = AValue; }
  int32_t GetLineCap() const { return FLineCap; }
  void SetLineCap(int32_t AValue) { FLineCap = AValue; }
  double GetMiterLimit() const { return FMiterLimit; }
  void SetMiterLimit(double AValue) { FMiterLimit = AValue; }
  double GetFlatness() const { return FFlatness; }
  void SetFlatness(double AValue) { FFlatness = AValue; }
  double GetFillOpacity() const { return FFillOpacity; }
  void SetFillOpacity(double AValue) { FFillOpacity = AValue; }
  double GetStrokeOpacity() const { return FStrokeOpacity; }
  void SetStrokeOpacity(double AValue) { FStrokeOpacity = AValue; }
  bool GetStrokeAdjust() const { return FStrokeAdjust; }
  void SetStrokeAdjust(bool AValue) { FStrokeAdjust = AValue; }
  bool GetFillOverprint() const { return FFillOverprint; }
  void SetFillOverprint(bool AValue) { FFillOverprint = AValue; }
  bool GetStrokeOverPrint() const { return FStrokeOverPrint; }
  void SetStrokeOverPrint(bool AValue) { FStrokeOverPrint = AValue; }
  double GetvDPI() const { return FvDPI; }
  double GethDPI() const { return FhDPI; }
  double GetPageWidth() const { return FPageWidth; }
  void SetPageWidth(double AValue) { FPageWidth = AValue; }
  double GetPageHeight() const { return FPageHeight; }
  void SetPageHeight(double AValue) { FPageHeight = AValue; }
  double GetX1() const { return FX1; }
  double GetY1() const { return FY1; }
  double GetX2() const { return FX2; }
  double GetY2() const { return FY2; }
  double GetLineX() const { return FLineX; }
  double GetLineY() const { return FLineY; }
  double GetCurX() const { return FCurX; }
  double GetCurY() const { return FCurY; }
  int32_t GetRotate() const { return FRotate; }

  // ---- Text state

  TkxPDFont* GetFont() const { return FFont; }
  void SetFont(TkxPDFont* AValue) { FFont = AValue; }
  double GetFontSize() const { return FFontSize; }
  void SetFontSize(double AValue) { FFontSize = AValue; }
  double GetWordSpace() const { return FWordSpace; }
  void SetWordSpace(double AValue) { FWordSpace = AValue; }
  double GetCharSpace() const { return FCharSpace; }
  void SetCharSpace(double AValue) { FCharSpace = AValue; }
  double GetCurCharW() const { return FCurCharW; }
  void SetCurCharW(double AValue) { FCurCharW = AValue; }
  // A factor: 1 = 100 %.
  double GetHorizScaling() const { return FHorizScaling; }
  void SetHorizScaling(double AValue) { FHorizScaling = AValue; }
  // Text render mode 0 to 7, held as a number.
  double GetRender() const { return FRender; }
  void SetRender(double AValue) { FRender = AValue; }
  double GetLeading() const { return FLeading; }
  void SetLeading(double AValue) { FLeading = AValue; }
  double GetRise() const { return FRise; }
  void SetRise(double AValue) { FRise = AValue; }

  // ---- Device-side members

  // A matrix of the render device's graphics library, stored while it paints a pattern
  // cell; never owned.
  const void* GetPatternParentTransform() const { return FPatternParentTransform; }
  void SetPatternParentTransform(const void* AValue) { FPatternParentTransform = AValue; }
  // The form passed to DrawFormXObject is the group of a soft mask, not a form to paint.
  bool GetGSSMaskOwned() const { return FGSSMaskOwned; }
  void SetGSSMaskOwned(bool AValue) { FGSSMaskOwned = AValue; }
  int32_t GetPageNumber() const { return FPageNumber; }
  void SetPageNumber(int32_t AValue) { FPageNumber = AValue; }

private:
  TkxPDState() = default;
  double RaisedY(double AY) const { return AY < 0 && FY2 < 0 ? AY + FY2 : AY; }

  TkxPDPath FPath;
  bool FIsCurrentPath = false;
  bool FIsCurrentPoint = false;
  bool FSavedStateNeeded = false;
  int32_t FLineJoin = 0;
  TkxDashArray FLineDash;
  int32_t FLineLength = 0;
  double FLineStart = 0;
  double FLineWidth = 1;
  int32_t FLineCap = 0;
  double FMiterLimit = 10;
  double FFillOpacity = 1;
  double FFlatness = 1;
  double FvDPI = 0;
  double FhDPI = 0;
  double FPageWidth = 0;
  double FPageHeight = 0;
  double FX1 = 0, FY1 = 0, FX2 = 0, FY2 = 0;
  double FLineX = 0, FLineY = 0;
  double FCurX = 0, FCurY = 0;
  TkxPDMatrix FCTM;
  TkxPDMatrix FTextMatrix;
  double FFontSize = 0;
  TkxPDFont* FFont = nullptr;
  double FWordSpace = 0;
  double FCharSpace = 0;
  double FCurCharW = 0;
  bool FStrokeAdjust = false;
  double FHorizScaling = 1;
  bool FFillOverprint = false;
  bool FStrokeOverPrint = false;
  double FRender = 0;
  double FLeading = 0;
  double FStrokeOpacity = 1;
  TkxPDPattern* FFillPattern = nullptr;
  TkxPDColorSpace* FStrokeColorSpace = nullptr;
  TkxPDColorSpace* FFillColorSpace = nullptr;
  TkxColor FFillColor;
  TkxColor FStrokeColor;
  TkxPDPattern* FStrokePattern = nullptr;
  double FRise = 0;
  // The state below this one; shared with the copies made for later content streams.
  std::shared_ptr<TkxPDState> FSaved;
  int32_t FSaveLevel = 0;
  bool FFillCSOwned = false;
  bool FStrokeCSOwned = false;
  int32_t FRotate = 0;
  const void* FPatternParentTransform = nullptr;
  bool FGSSMaskOwned = false;
  int32_t FPageNumber = 0;
};

}  // namespace pdcore
