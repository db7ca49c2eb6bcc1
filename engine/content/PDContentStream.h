#pragma once
// One content stream of a page or form, as the model writes into it: path and colour
// operators appended to the stream object's data. Interpreting the stream is the
// content interpreter's work, which is not built yet.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/objects/PDElement.h"

namespace pdcore {

class TkxPDStream;

enum TkxPenJoinStyle { pjsBevel, pjsMiter, pjsRound, pjsNone };
enum TkxPenCapStyle { pcsRound, pcsSquare, pcsFlat, pcsNone };
// The pen styles of the class library, in its order.
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate };

class TkxPDContentStream : public TkxPDElement {
public:
  // AStream is the stream object (owned by the object table); AParentElement the page
  // or form whose content it is.
  TkxPDContentStream(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AStream);
  ~TkxPDContentStream() override;

  // Same document, parent element and stream object: the data is shared, not copied.
  std::unique_ptr<TkxPDContentStream> Clone() const;
  TkxPDStream* GetStream() const;
  // The bytes written so far appended to the stream object's data.
  void WriteText(const std::string& AText);

  // Path construction: points whose y the page has turned into PDF space; the lower-left
  // corner of the page's crop box (else media box) is added here.
  void MoveTo(double AX, double AY);
  void LineTo(double AX, double AY);
  void CurveTo(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3);
  void Rectangle(double AX, double AY, double AWidth, double AHeight);
  // Painting.
  void ClosePath();
  void StrokePath();
  void CloseAndStrokePath();
  void EndPath();
  void FillPath();
  void FillAndStrokePath();
  void CloseFillAndStrokePath();
  // Colours: each byte divided by 255, four decimals.
  void SetPenColor(uint8_t AR, uint8_t AG, uint8_t AB);
  void SetBrushColor(uint8_t AR, uint8_t AG, uint8_t AB);
  void SetPenWidth(double AWidth);
  void SetTextRenderMode(int32_t AMode);
  // Stroke and fill opacity in percent: a graphics-state resource of the page with /CA
  // and /ca (the previous call's when the values are the same), selected with "gs".
  void SetOpacity(int32_t AStrokePercent, int32_t AFillPercent);
  // Dash pattern of PenStyle, then line join and cap, without a line end.
  void SetDashPattern();

  bool GetEvenOddFillMode() const { return FEvenOddFillMode; }
  void SetEvenOddFillMode(bool AValue) { FEvenOddFillMode = AValue; }
  TPenStyle GetPenStyle() const { return FPenStyle; }
  void SetPenStyle(TPenStyle AValue) { FPenStyle = AValue; }
  TkxPenJoinStyle GetPenJoinStyle() const { return FPenJoinStyle; }
  void SetPenJoinStyle(TkxPenJoinStyle AValue) { FPenJoinStyle = AValue; }
  TkxPenCapStyle GetPenCapStyle() const { return FPenCapStyle; }
  void SetPenCapStyle(TkxPenCapStyle AValue) { FPenCapStyle = AValue; }

private:
  void WriteLine(const std::string& AText);
  std::string Point(double AX, double AY) const;

  bool FEvenOddFillMode = false;
  TPenStyle FPenStyle = psSolid;
  TkxPenJoinStyle FPenJoinStyle = pjsNone;
  TkxPenCapStyle FPenCapStyle = pcsNone;
  std::string FOpacityState;  // resource name of the last SetOpacity
  int32_t FStrokeOpacity = -1;
  int32_t FFillOpacity = -1;
};

}  // namespace pdcore
