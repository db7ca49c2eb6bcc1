#pragma once
// The abstract output device that the content interpreter drives. The interpreter keeps
// the graphics state and tells the device, through the virtual operations below (in
// their slot order), what changed and what to draw; a device reads what it needs from
// the state it is handed and keeps no state object beyond the call. Every operation
// does nothing here except SetDefaultCTM, the two conversions, UpdateAll (seventeen
// updates), CheckPageSlice (True) and BeginType3Char (False).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/document/PDMatrix.h"
#include "engine/objects/kxObject.h"

namespace pdcore {

class TkxPDForm;
class TkxPDImage;
class TkxPDPage;
class TkxPDPattern;
class TkxPDState;

class TkxPDExportDevice : public TkxObject {
public:
  TkxPDExportDevice() = default;
  ~TkxPDExportDevice() override;
  TkxPDExportDevice(const TkxPDExportDevice&) = delete;
  TkxPDExportDevice& operator=(const TkxPDExportDevice&) = delete;

  // Keeps a copy of AMatrix (user space to device space) and its inverse; a singular
  // matrix keeps the identity as its inverse. Called at the start of every content
  // stream with the state's CTM.
  virtual void SetDefaultCTM(const TkxPDMatrix& AMatrix);
  virtual int32_t FindGlyphStream(uint16_t a) { return 0; }
  virtual void WriteFromStoredMetafile(int32_t A, int32_t I) {}
  // Whether the page (or the slice of it) is to be displayed at all.
  virtual bool CheckPageSlice(TkxPDPage* APage, double AHDPI, double AVDPI, int32_t ARotate, bool AUseMediaBox,
                              bool ACrop, double ASliceX, double ASliceY, double ASliceW, double ASliceH) {
    return true;
  }
  // Once per page display, before anything is drawn, with the state of the first
  // content stream.
  virtual void StartPage(int32_t nPage, TkxPDState* AState) {}
  // Once per page display, last, also when drawing stopped with an error.
  virtual void EndPage() {}
  virtual void Dump() {}
  // Through the inverse default matrix; needs an earlier SetDefaultCTM.
  virtual void ConvertDevToUser(double Dx, double Dy, double& Ux, double& Uy);
  // Through the default matrix, plus 0.5 on both axes; needs an earlier SetDefaultCTM.
  virtual void ConvertUserToDev(double Ux, double Uy, double& Dx, double& Dy);
  // Before the state is pushed ("q", "TJ", Type 3 text) and after it is popped.
  virtual void SaveState(TkxPDState* AState) {}
  virtual void RestoreState(TkxPDState* AState) {}
  // The seventeen non-text updates, each through its slot, in a fixed order.
  virtual void UpdateAll(TkxPDState* AState);
  // ACTM is the matrix just concatenated, not the product.
  virtual void UpdateCTM(TkxPDState* AState, const TkxPDMatrix& ACTM) {}
  virtual void UpdateLineDash(TkxPDState* AState) {}
  virtual void UpdateFlatness(TkxPDState* AState) {}
  virtual void UpdateLineJoin(TkxPDState* AState) {}
  virtual void UpdateLineCap(TkxPDState* AState) {}
  virtual void UpdateMiterLimit(TkxPDState* AState) {}
  virtual void UpdateLineWidth(TkxPDState* AState) {}
  virtual void UpdateStrokeAdjust(TkxPDState* AState) {}
  virtual void UpdateFillColorSpace(TkxPDState* AState) {}
  virtual void UpdateStrokeColorSpace(TkxPDState* AState) {}
  virtual void UpdateFillColor(TkxPDState* AState) {}
  virtual void UpdateStrokeColor(TkxPDState* AState) {}
  virtual void UpdateBlendMode(TkxPDState* AState) {}
  virtual void UpdateFillOpacity(TkxPDState* AState) {}
  virtual void UpdateStrokeOpacity(TkxPDState* AState) {}
  virtual void UpdateFillOverPrint(TkxPDState* AState) {}
  virtual void UpdateStrokeOverPrint(TkxPDState* AState) {}
  virtual void UpdateTransfer(TkxPDState* AState) {}
  virtual void ClearSoftMask(TkxPDState* AState) {}
  // Before the first string shown after Tf, Tz, Tm, BT or cm.
  virtual void UpdateFont(TkxPDState* AState) {}
  virtual void UpdateTextMatrix(TkxPDState* AState) {}
  virtual void UpdateCharSpace(TkxPDState* AState) {}
  virtual void UpdateRender(TkxPDState* AState) {}
  virtual void UpdateRise(TkxPDState* AState) {}
  virtual void UpdateWordSpace(TkxPDState* AState) {}
  virtual void UpdateHorizScaling(TkxPDState* AState) {}
  virtual void UpdateTextPos(TkxPDState* AState) {}
  // AShift: the TJ number as written.
  virtual void UpdateTextShift(TkxPDState* AState, double AShift) {}
  // Painting: the path to paint is the state's current path (user space); the
  // interpreter clears it right after.
  virtual void Stroke(TkxPDState* AState) {}
  virtual void Fill(TkxPDState* AState) {}
  virtual void EvenOddFill(TkxPDState* AState) {}
  // Clipping: after the painting operation of the same path, with that path.
  virtual void Clip(TkxPDState* AState) {}
  virtual void EvenOddClip(TkxPDState* AState) {}
  virtual void ClipToStrokePath(TkxPDState* AState) {}
  // "sh": ProcessShadingPattern with the shading (null for an unknown name), the
  // state's CTM and IsSCN False, then DoPathShade with the shading as fill pattern.
  virtual void DoPathShade(TkxPDState* AState) {}
  virtual void ProcessShadingPattern(TkxPDState* AState, TkxPDPattern* AShadingPattern, const TkxPDMatrix& ACTM,
                                     bool IsSCN) {}
  virtual void BeginStringOp(TkxPDState* AState) {}
  virtual void EndStringOp(TkxPDState* AState) {}
  // Around each shown string when UseDrawChar.
  virtual void BeginString(TkxPDState* AState, const std::string& AStr) {}
  virtual void EndString(TkxPDState* AState) {}
  // One glyph at the text point (X, Y) advancing by (Dx, Dy).
  virtual void DrawChar(TkxPDState* AState, double X, double Y, double Dx, double Dy, uint32_t ACode,
                        const std::string& ACharName) {}
  virtual void DrawString(const std::string& AStr, TkxPDState* AState) {}
  virtual bool BeginType3Char(TkxPDState* AState, double X, double Y, double Dx, double Dy, uint32_t ACode,
                              const uint16_t* AUnicode, int32_t ALen) {
    return false;
  }
  virtual void EndType3Char(TkxPDState* AState) {}
  virtual void EndTextObject(TkxPDState* AState) {}
  // "Do" of an image XObject, and inline images; the image lives for the call only.
  virtual void DrawImage(TkxPDState* AState, TkxPDImage* AImage) {}
  // "Do" of a form XObject (the device runs the form: DisplayFormXObject), and the
  // group of a soft mask named by "gs" (the state's GSSMaskOwned is set for that call).
  virtual void DrawFormXObject(TkxPDState* AState, TkxPDForm* AForm) {}
  // Before a form field's appearance is drawn.
  virtual void ResetDevice(TkxPDState* AState) {}
  // One shown string when not UseDrawChar.
  virtual void RawTextOut(TkxPDState* AState, double X, double Y, const std::string& AText) {}

  // The inverse cannot be set; the value is ignored.
  void SetDefaultInverseCTM(const TkxPDMatrix*) {}
  // Null until the first SetDefaultCTM.
  const TkxPDMatrix* GetDefaultCTM() const { return FDefaultCTM.get(); }
  const TkxPDMatrix* GetDefaultInverseCTM() const { return FDefaultInverseCTM.get(); }

  // Switches, set by the subclasses in their constructors.
  bool GetCIDToGIDNeeded() const { return FCIDToGIDNeeded; }
  bool GetUseShadedFill() const { return FUseShadedFill; }
  bool GetNeedNonText() const { return FNeedNonText; }
  bool GetInterpretType3Chars() const { return FInterpretType3Chars; }
  bool GetUseDrawChar() const { return FUseDrawChar; }
  bool GetUseDrawForm() const { return FUseDrawForm; }
  bool GetUseTillingPatternFill() const { return FUseTillingPatternFill; }
  // The device's y axis points down (the page counts slice offsets from the top).
  bool GetUpsideDown() const { return FUpsideDown; }
  // The device shows the page as a viewer does: the appearances of annotations other
  // than widgets are drawn after the content too, as their flags allow. Devices that
  // read the page's text leave them out.
  bool GetShowsAnnotations() const { return FShowsAnnotations; }

protected:
  bool FCIDToGIDNeeded = false;
  std::unique_ptr<TkxPDMatrix> FDefaultInverseCTM;
  bool FUseShadedFill = false;
  bool FNeedNonText = false;
  bool FInterpretType3Chars = false;
  bool FUseDrawChar = false;
  bool FUseDrawForm = false;
  bool FUseTillingPatternFill = false;
  std::unique_ptr<TkxPDMatrix> FDefaultCTM;
  bool FUpsideDown = false;
  bool FShowsAnnotations = false;
};

}  // namespace pdcore
