#pragma once
// Watermark templates (a text drawn rotated, aligned or at a point, horizontally or as a
// column) and the processor that places a template on a page box and wraps its drawing
// in a content stream of the document.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "legacy/kxCstPDFDoc.h"
#include "legacy/kxDocTypes.h"
#include "legacy/kxPDFObjects.h"
#include "legacy/kxUtils.h"
#include "legacy/kxWatermarkTypes.h"
#include "platform/rtl/CodePage.h"

namespace legacy {

class TkxWatermarkTemplate {
public:
  virtual ~TkxWatermarkTemplate() = default;
  std::string Name;
};

class TkxCustomWatermarkTemplate : public TkxWatermarkTemplate {
public:
  // The content text for an origin (AX, AY) in points.
  virtual void WriteContent(const std::string& AFontName, const std::string& AGSName, std::string& AContent,
                            TkxMeasurementUnit AUnit, double AY, double AX) = 0;

  int32_t Angle = 0;  // degrees, counter-clockwise
  bool Overlay = false;
  TkxHorizontalPosition HorizPos = hpLeft;
  TkxVerticalPosition VertPos = vpTop;
  // The point for custom placement, in the document's unit, X from the left and Y down
  // from the top of the page box.
  double X = 0;
  double Y = 0;
};

class TkxTextWatermarkTemplate : public TkxCustomWatermarkTemplate {
public:
  TkxTextWatermarkTemplate();
  void WriteContent(const std::string& AFontName, const std::string& AGSName, std::string& AContent,
                    TkxMeasurementUnit AUnit, double AY, double AX) override;

  const TFont& GetFont() const { return Font; }
  void SetFont(const TFont& AFont) { Font = AFont; }

  rtl::WideString Text;  // a line feed starts a new line in horizontal writing
  TFont Font;
  TColor StrokeColor = 0;
  TkxWrtMode WritingMode = wmHorizontal;
  TkxRenderMode RenderMode = rmFill;
  TkxFontEncoding FontEncoding = feWinAnsiEncoding;
  TkxFontEmbedding EmbedTrueTypeFonts = tfeNone;
  int32_t OpacityStroke = 100;  // percent, for stroking and filling
};

// What the placement of a text needs to know about it, in points.
struct TkxTextBoxMetrics {
  double Width = 0;        // W: the text's width
  double CellHeight = 0;   // H: the height of its text cell
  double FontSize = 0;     // S
  int32_t CharCount = 0;   // n
};

// Moves the origin (AX, AY) so that the text box lands where the placement and angle
// ask (the origin itself is the anchor of GetOrigin).
void AdjustWatermarkOrigin(TkxWrtMode AMode, TkxHorizontalPosition AHorizPos, TkxVerticalPosition AVertPos,
                           int32_t AAngle, const TkxTextBoxMetrics& AMetrics, double& AX, double& AY);

class TkxWatermarkProcessor {
public:
  TkxWatermarkProcessor(TkxCustomPDFDocument* ADocument, TkxMeasurementUnit AUnit,
                        TkxCustomWatermarkTemplate* ATemplate);

  // The anchor point in points for a page box.
  void GetOrigin(const TkxPageBox& ABox, double& AX, double& AY) const;
  // A new indirect object holding the watermark's content for the box, used once; the
  // caller adds it to the store.
  std::unique_ptr<TkxPDFIndirectObject> BuildWatermarkStream(const std::string& AFontName, const std::string& AGSName,
                                                             int32_t AObjectNumber, int32_t ADocumentId,
                                                             const TkxPageBox& ABox);
  // Index of a recorded box with all four numbers equal, -1 when none.
  int32_t FindBox(const TkxPageBox& ABox) const;
  const TkxPDFIndirectReference* GetReference(int32_t AIndex) const;

private:
  TkxCustomPDFDocument* FDocument;
  TkxCustomWatermarkTemplate* FTemplate;
  std::vector<TkxPageBox> FBoxes;
  std::vector<std::unique_ptr<TkxPDFIndirectReference>> FReferences;
  TkxMeasurementUnit FUnit;
};

}  // namespace legacy
