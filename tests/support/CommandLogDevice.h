#pragma once
// An output device for the tests that records every call the interpreter makes, with
// its arguments: the path in user space, the fill rule, the CTM, colours as given and
// as RGB. It runs form XObjects the way a drawing device does (DisplayFormXObject), so
// that their content is logged in place. Device tests of later subsystems compare
// against it.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/PDExportDevice.h"
#include "engine/document/PDMatrix.h"
#include "engine/objects/PDTypes.h"

namespace testsupport {

struct TLoggedSegment {
  char Kind = 'M';  // M move, L line, C curve (three points), Z close
  std::vector<std::pair<double, double>> Points;
};

struct TDeviceCall {
  // The operation's name as the contract spells it ("Fill", "EvenOddClip", ...).
  std::string Name;
  // The call with its arguments on one line.
  std::string Text;
  // For painting and clipping calls: the state's path in user space and the CTM.
  std::vector<TLoggedSegment> Path;
  pdcore::TkxPDMatrix CTM;
  // For fills, strokes and colour updates: the colour's space (its mode's name), its
  // components as given (one per component of the space) and its RGB (0 to 1).
  std::string Space;
  std::vector<double> Color;
  double R = 0, G = 0, B = 0;
  // A painting call made while the state's colour is a pattern.
  bool WithPattern = false;
  // StartPage: the page in device pixels.
  double PageWidth = 0, PageHeight = 0;
};

class TCommandLogDevice : public pdcore::TkxPDExportDevice {
public:
  // ARunForms: form XObjects drawn are run in place; otherwise only logged.
  explicit TCommandLogDevice(bool ARunForms = true);

  std::vector<TDeviceCall> Calls;

  // The calls with one of the names, in order.
  std::vector<const TDeviceCall*> Only(std::initializer_list<std::string_view> ANames) const;
  // The names of all calls, one per element.
  std::vector<std::string> Names() const;
  // Every call's text, one per line.
  std::string Log() const;

  void SetDefaultCTM(const pdcore::TkxPDMatrix& AMatrix) override;
  int32_t FindGlyphStream(uint16_t a) override;
  void WriteFromStoredMetafile(int32_t A, int32_t I) override;
  bool CheckPageSlice(pdcore::TkxPDPage* APage, double AHDPI, double AVDPI, int32_t ARotate, bool AUseMediaBox,
                      bool ACrop, double ASliceX, double ASliceY, double ASliceW, double ASliceH) override;
  void StartPage(int32_t nPage, pdcore::TkxPDState* AState) override;
  void EndPage() override;
  void Dump() override;
  void ConvertDevToUser(double Dx, double Dy, double& Ux, double& Uy) override;
  void ConvertUserToDev(double Ux, double Uy, double& Dx, double& Dy) override;
  void SaveState(pdcore::TkxPDState* AState) override;
  void RestoreState(pdcore::TkxPDState* AState) override;
  void UpdateAll(pdcore::TkxPDState* AState) override;
  void UpdateCTM(pdcore::TkxPDState* AState, const pdcore::TkxPDMatrix& ACTM) override;
  void UpdateLineDash(pdcore::TkxPDState* AState) override;
  void UpdateFlatness(pdcore::TkxPDState* AState) override;
  void UpdateLineJoin(pdcore::TkxPDState* AState) override;
  void UpdateLineCap(pdcore::TkxPDState* AState) override;
  void UpdateMiterLimit(pdcore::TkxPDState* AState) override;
  void UpdateLineWidth(pdcore::TkxPDState* AState) override;
  void UpdateStrokeAdjust(pdcore::TkxPDState* AState) override;
  void UpdateFillColorSpace(pdcore::TkxPDState* AState) override;
  void UpdateStrokeColorSpace(pdcore::TkxPDState* AState) override;
  void UpdateFillColor(pdcore::TkxPDState* AState) override;
  void UpdateStrokeColor(pdcore::TkxPDState* AState) override;
  void UpdateBlendMode(pdcore::TkxPDState* AState) override;
  void UpdateFillOpacity(pdcore::TkxPDState* AState) override;
  void UpdateStrokeOpacity(pdcore::TkxPDState* AState) override;
  void UpdateFillOverPrint(pdcore::TkxPDState* AState) override;
  void UpdateStrokeOverPrint(pdcore::TkxPDState* AState) override;
  void UpdateTransfer(pdcore::TkxPDState* AState) override;
  void ClearSoftMask(pdcore::TkxPDState* AState) override;
  void UpdateFont(pdcore::TkxPDState* AState) override;
  void UpdateTextMatrix(pdcore::TkxPDState* AState) override;
  void UpdateCharSpace(pdcore::TkxPDState* AState) override;
  void UpdateRender(pdcore::TkxPDState* AState) override;
  void UpdateRise(pdcore::TkxPDState* AState) override;
  void UpdateWordSpace(pdcore::TkxPDState* AState) override;
  void UpdateHorizScaling(pdcore::TkxPDState* AState) override;
  void UpdateTextPos(pdcore::TkxPDState* AState) override;
  void UpdateTextShift(pdcore::TkxPDState* AState, double AShift) override;
  void Stroke(pdcore::TkxPDState* AState) override;
  void Fill(pdcore::TkxPDState* AState) override;
  void EvenOddFill(pdcore::TkxPDState* AState) override;
  void Clip(pdcore::TkxPDState* AState) override;
  void EvenOddClip(pdcore::TkxPDState* AState) override;
  void ClipToStrokePath(pdcore::TkxPDState* AState) override;
  void DoPathShade(pdcore::TkxPDState* AState) override;
  void ProcessShadingPattern(pdcore::TkxPDState* AState, pdcore::TkxPDPattern* AShadingPattern,
                             const pdcore::TkxPDMatrix& ACTM, bool IsSCN) override;
  void BeginStringOp(pdcore::TkxPDState* AState) override;
  void EndStringOp(pdcore::TkxPDState* AState) override;
  void BeginString(pdcore::TkxPDState* AState, const std::string& AStr) override;
  void EndString(pdcore::TkxPDState* AState) override;
  void DrawChar(pdcore::TkxPDState* AState, double X, double Y, double Dx, double Dy, uint32_t ACode,
                const std::string& ACharName) override;
  void DrawString(const std::string& AStr, pdcore::TkxPDState* AState) override;
  bool BeginType3Char(pdcore::TkxPDState* AState, double X, double Y, double Dx, double Dy, uint32_t ACode,
                      const uint16_t* AUnicode, int32_t ALen) override;
  void EndType3Char(pdcore::TkxPDState* AState) override;
  void EndTextObject(pdcore::TkxPDState* AState) override;
  void DrawImage(pdcore::TkxPDState* AState, pdcore::TkxPDImage* AImage) override;
  void DrawFormXObject(pdcore::TkxPDState* AState, pdcore::TkxPDForm* AForm) override;
  void ResetDevice(pdcore::TkxPDState* AState) override;
  void RawTextOut(pdcore::TkxPDState* AState, double X, double Y, const std::string& AText) override;

private:
  TDeviceCall& Add(std::string AName, std::string AText = std::string());
  // A painting or clipping call with the state's path and CTM; AFill: the colour logged
  // is the fill colour, else the stroke colour.
  void AddPainting(const char* AName, pdcore::TkxPDState* AState, bool AFill);
  void AddColor(TDeviceCall& ACall, pdcore::TkxPDState* AState, bool AFill);

  bool FRunForms;
};

// A number as the log writes it (up to six decimals, no trailing zeros).
std::string LogNumber(double AValue);

}  // namespace testsupport
