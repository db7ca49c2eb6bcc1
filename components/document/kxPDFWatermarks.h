#pragma once
// Watermark templates: text, an image or a simple shape that InsertWatermark draws onto
// pages, over or under their content. The application fills a template in and keeps
// it; the component keeps no reference to it. Lengths are in the document's
// measurement unit, from the page's top left corner with y growing downwards (pen
// widths in points); colours are TColor, clNoColor meaning no colour for the closed
// shapes; opacities are percentages.
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

#include "components/document/kxFont.h"
#include "components/document/kxMeasurementUnits.h"
#include "components/document/kxPDFUtils.h"
#include "engine/content/PDImage.h"

namespace pdcomps {

enum TkxHorizontalPosition { hpLeft, hpCenter, hpRight, hpCustom };
enum TkxVerticalPosition { vpTop, vpMiddle, vpBottom, vpCustom };
enum TkxRenderMode { rmFill, rmStroke, rmFillStroke };
enum TkxWrtMode { wmHorizontal, wmVertical };
enum TkxFontEmbedding { tfeNone, tfeFull, tfeSubset };
using TkxFontEncoding = pdcore::kxFont::TkxFontEncoding;
using pdcore::kxFont::feWinAnsiEncoding;
using pdcore::kxFont::feMacRomanEncoding;
using pdcore::kxFont::feMacExpertEncoding;
using pdcore::kxFont::feStandardEncoding;
using pdcore::kxFont::fePDFDocEncoding;
enum TkxImageWatermarkOutputFormat { iwoBMP, iwoCCITT3, iwoCCITT4 };
using TkxOutFormat = pdcore::TkxOutFormat;

class TkxWatermarkTemplate {
public:
  TkxWatermarkTemplate() = default;
  virtual ~TkxWatermarkTemplate() = default;
  const std::u16string& GetName() const { return FName; }
  void SetName(const std::u16string& AValue) { FName = AValue; }

private:
  std::u16string FName;
};

// A template placed by position: custom X and Y, or a side or the middle of the page.
class TkxCustomWatermarkTemplate : public TkxWatermarkTemplate {
public:
  int32_t GetAngle() const { return FAngle; }
  void SetAngle(int32_t AValue) { FAngle = AValue; }
  bool GetOverlay() const { return FOverlay; }
  void SetOverlay(bool AValue) { FOverlay = AValue; }
  double GetX() const { return FX; }
  void SetX(double AValue) { FX = AValue; }
  double GetY() const { return FY; }
  void SetY(double AValue) { FY = AValue; }
  TkxHorizontalPosition GetHorizPos() const { return FHorizPos; }
  void SetHorizPos(TkxHorizontalPosition AValue) { FHorizPos = AValue; }
  TkxVerticalPosition GetVertPos() const { return FVertPos; }
  void SetVertPos(TkxVerticalPosition AValue) { FVertPos = AValue; }

  // The top-left corner, in points, of an object of PageWidth x PageHeight points
  // (AWidth x AHeight) turned by Angle: by the positions, or, for the custom ones, X and
  // Y converted from AUnit to points; a custom X or Y comes in as the template's value.
  void GetXY(double PageWidth, double PageHeight, double& X, double& Y, double AWidth, double AHeight,
             TkxMeasurementUnit AUnit, int32_t Angle) const;

private:
  int32_t FAngle = 0;
  bool FOverlay = false;
  double FX = 0;
  double FY = 0;
  TkxHorizontalPosition FHorizPos = hpCustom;
  TkxVerticalPosition FVertPos = vpCustom;
};

class TkxTextWatermarkTemplate : public TkxCustomWatermarkTemplate {
public:
  // May hold line breaks and the placeholders of ReplacePlaceHolders.
  const std::u16string& GetText() const { return FText; }
  void SetText(const std::u16string& AValue) { FText = AValue; }
  const TFont& GetFont() const { return FFont; }
  void SetFont(const TFont& AValue) { FFont = AValue; }
  TkxFontEncoding GetFontEncoding() const { return FFontEncoding; }
  void SetFontEncoding(TkxFontEncoding AValue) { FFontEncoding = AValue; }
  // tfeFull embeds the installed font program; tfeSubset embeds nothing.
  TkxFontEmbedding GetEmbedTrueTypeFonts() const { return FEmbedTrueTypeFonts; }
  void SetEmbedTrueTypeFonts(TkxFontEmbedding AValue) { FEmbedTrueTypeFonts = AValue; }
  TColor GetStrokeColor() const { return FStrokeColor; }
  void SetStrokeColor(TColor AValue) { FStrokeColor = AValue; }
  TkxRenderMode GetRenderMode() const { return FRenderMode; }
  void SetRenderMode(TkxRenderMode AValue) { FRenderMode = AValue; }
  TkxWrtMode GetWritingMode() const { return FWritingMode; }
  void SetWritingMode(TkxWrtMode AValue) { FWritingMode = AValue; }
  // Both the stroke and the fill opacity of the text.
  int32_t GetOpacityStroke() const { return FStrokeOpacity; }
  void SetOpacityStroke(int32_t AValue) { FStrokeOpacity = AValue; }

private:
  std::u16string FText;
  TFont FFont;
  TkxFontEncoding FFontEncoding = feWinAnsiEncoding;
  TkxFontEmbedding FEmbedTrueTypeFonts = tfeNone;
  TColor FStrokeColor = 0;
  TkxRenderMode FRenderMode = rmFill;
  TkxWrtMode FWritingMode = wmHorizontal;
  int32_t FStrokeOpacity = 100;
};

class TkxImageWatermarkTemplate : public TkxCustomWatermarkTemplate {
public:
  // Null until set.
  const QImage& GetImage() const { return FImage; }
  // Keeps a copy. EUnsupportedImageError for an image without pixels; the template
  // keeps its previous image then.
  void SetImage(const QImage& AValue);
  // 0: the image's own size (pixels at 96 per inch).
  double GetWidth() const { return FWidth; }
  void SetWidth(double AValue) { FWidth = AValue; }
  double GetHeight() const { return FHeight; }
  void SetHeight(double AValue) { FHeight = AValue; }
  int32_t GetOpacityFill() const { return FFillOpacity; }
  void SetOpacityFill(int32_t AValue) { FFillOpacity = AValue; }
  // ofJPEG draws nothing.
  TkxOutFormat GetImageFormat() const { return FImageFormat; }
  void SetImageFormat(TkxOutFormat AValue) { FImageFormat = AValue; }
  TkxImageWatermarkOutputFormat GetOutputImageFormat() const { return FOutImageFormat; }
  void SetOutputImageFormat(TkxImageWatermarkOutputFormat AValue) { FOutImageFormat = AValue; }
  bool GetInLine() const { return FInLine; }

private:
  QImage FImage;
  double FWidth = 0;
  double FHeight = 0;
  int32_t FFillOpacity = 100;
  TkxOutFormat FImageFormat = pdcore::ofBMP;
  bool FInLine = false;
  TkxImageWatermarkOutputFormat FOutImageFormat = iwoBMP;
};

class TkxShapeWatermark : public TkxWatermarkTemplate {
public:
  TColor GetStrokeColor() const { return FStrokeColor; }
  void SetStrokeColor(TColor AValue) { FStrokeColor = AValue; }
  double GetPenWidth() const { return FPenWidth; }
  void SetPenWidth(double AValue) { FPenWidth = AValue; }
  int32_t GetOpacityStroke() const { return FStrokeOpacity; }
  void SetOpacityStroke(int32_t AValue) { FStrokeOpacity = AValue; }

private:
  TColor FStrokeColor = 0;
  double FPenWidth = 1.0;
  int32_t FStrokeOpacity = 100;
};

// The initial and end points of a line, curve or rectangle.
template <typename TBase>
class TkxTwoPointShape : public TBase {
public:
  TkxPoint& GetInitialPoint() { return FInitialPoint; }
  const TkxPoint& GetInitialPoint() const { return FInitialPoint; }
  void SetInitialPoint(const TkxPoint& AValue) { FInitialPoint = AValue; }
  TkxPoint& GetEndPoint() { return FEndPoint; }
  const TkxPoint& GetEndPoint() const { return FEndPoint; }
  void SetEndPoint(const TkxPoint& AValue) { FEndPoint = AValue; }

private:
  TkxPoint FInitialPoint;
  TkxPoint FEndPoint;
};

// The centre of a circle, ellipse or polygon.
template <typename TBase>
class TkxCentredShape : public TBase {
public:
  TkxPoint& GetCenter() { return FCenter; }
  const TkxPoint& GetCenter() const { return FCenter; }
  void SetCenter(const TkxPoint& AValue) { FCenter = AValue; }

private:
  TkxPoint FCenter;
};

class TkxOpenShapeWatermark : public TkxTwoPointShape<TkxShapeWatermark> {};

class TkxLineWatermarkTemplate : public TkxOpenShapeWatermark {};

// A control point left at (0, 0) stands for the end point next to it.
class TkxCurveWaterMarkTemplate : public TkxOpenShapeWatermark {
public:
  TkxPoint& GetFirstControlPoint() { return FFirstControlPoint; }
  const TkxPoint& GetFirstControlPoint() const { return FFirstControlPoint; }
  void SetFirstControlPoint(const TkxPoint& AValue) { FFirstControlPoint = AValue; }
  TkxPoint& GetSecondControlPoint() { return FSecondControlPoint; }
  const TkxPoint& GetSecondControlPoint() const { return FSecondControlPoint; }
  void SetSecondControlPoint(const TkxPoint& AValue) { FSecondControlPoint = AValue; }

private:
  TkxPoint FFirstControlPoint;
  TkxPoint FSecondControlPoint;
};

class TkxClosedShapeWatermark : public TkxShapeWatermark {
public:
  TColor GetFillcolor() const { return FFillcolor; }
  void SetFillcolor(TColor AValue) { FFillcolor = AValue; }
  int32_t GetOpacityFill() const { return FFillOpacity; }
  void SetOpacityFill(int32_t AValue) { FFillOpacity = AValue; }

private:
  TColor FFillcolor = clNoColor;
  int32_t FFillOpacity = 100;
};

// Filled and stroked whatever the colours: no fill colour fills white.
class TkxRectangleWatermarkTemplate : public TkxTwoPointShape<TkxClosedShapeWatermark> {};

// Circle, ellipse and polygon: stroked and filled by the colours they have (even-odd);
// with neither colour, stroked.
class TkxCircleWaterMarkTemplate : public TkxCentredShape<TkxClosedShapeWatermark> {
public:
  double GetRadius() const { return FRadius; }
  void SetRadius(double AValue) { FRadius = AValue; }

private:
  double FRadius = 0;
};

// MajorRadius is the horizontal radius, MinorRadius the vertical one.
class TkxEllipseWaterMarkTemplate : public TkxCentredShape<TkxClosedShapeWatermark> {
public:
  double GetMajorRadius() const { return FMajorRadius; }
  void SetMajorRadius(double AValue) { FMajorRadius = AValue; }
  double GetMinorRadius() const { return FMinorRadius; }
  void SetMinorRadius(double AValue) { FMinorRadius = AValue; }

private:
  double FMajorRadius = 0;
  double FMinorRadius = 0;
};

// A regular polygon whose vertex 0 stands straight above the centre; fewer than three
// sides draw nothing.
class TkxPolygonWatermark : public TkxCentredShape<TkxClosedShapeWatermark> {
public:
  int32_t GetNoOfSides() const { return FNoOfSides; }
  void SetNoOfSides(int32_t AValue) { FNoOfSides = AValue; }
  double GetSideLength() const { return FSideLength; }
  void SetSideLength(double AValue) { FSideLength = AValue; }

private:
  int32_t FNoOfSides = 0;
  double FSideLength = 0;
};

// A list of templates it does not own, inserted in list order.
class TkxCompositeWatermarkTemplate : public TkxWatermarkTemplate {
public:
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  int32_t AddWatermark(TkxWatermarkTemplate* ATemplate);
  // rtl::EListError outside the list.
  TkxWatermarkTemplate* GetWatermarkAt(int32_t AIndex) const;
  void SetWatermarkAt(int32_t AIndex, TkxWatermarkTemplate* ATemplate);

private:
  std::vector<TkxWatermarkTemplate*> FList;
};

// An 8-bit text split into lines: a line feed, or a carriage return not followed by a
// line feed, ends a line; true when a line ended at a break. An empty text gives no line.
bool ProcessControlStrings(const std::string& AText, std::vector<std::string>& ALines);

}  // namespace pdcomps
