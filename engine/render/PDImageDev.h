#pragma once
// The render device: draws a page, as the content interpreter describes it, through the
// graphics layer onto a picture. Either it paints straight into a bitmap of the page's
// size, or it records a page picture (GfxPicture.h), handed over when the page ends or
// written to a stream in its binary form.
//
// Coordinates: every drawing call takes the state's CTM (user space to device pixels,
// y up) followed by the page's flip (y down) as the surface's world transform, so paths,
// images and cells are handed over in their own PDF coordinates.
#include <QImage>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/PDBitmap.h"
#include "engine/content/PDExportDevice.h"
#include "engine/document/PDMatrix.h"
#include "engine/objects/kxTypes.h"
#include "engine/render/PDRenderCache.h"
#include "platform/gfx/GfxDrawTarget.h"
#include "platform/gfx/GfxPaintTarget.h"
#include "platform/gfx/GfxPicture.h"

namespace rtl {
class TStream;
}

namespace pdcore {

class TkxPDColorSpace;
class TkxPDFont;
class TkxPDShadingPattern;
class TkxPDTilingPattern;

// A page that cannot be drawn at all: a picture larger than the device's bounds.
class ExRenderError : public EDocforge {
public:
  using EDocforge::EDocforge;
};

class TkxPDImageDevice : public TkxPDExportDevice {
public:
  // Records the page; EndPage writes the recording's binary form (GfxPictureFile.h) to
  // AImage (not owned) at its position. AUseGDI has no effect; AUseDualEMFPlus is kept
  // for the callers that pass it (the recording has one format).
  TkxPDImageDevice(rtl::TStream* AImage, bool AAllowAntiAlias, bool AUseGDI = false, bool AUseDualEMFPlus = true);
  // Paints into ABitmap (not owned), which StartPage makes the page's size, white.
  TkxPDImageDevice(QImage* ABitmap, bool AAllowAntiAlias);
  // Records the page; EndPage hands the picture to APicture (not owned).
  TkxPDImageDevice(gfx::TPicture* APicture, bool AAllowAntiAlias);
  ~TkxPDImageDevice() override;
  // Keeps fonts and glyphs in ADoc's cache from page to page (the device otherwise keeps
  // them for its own life only). Before StartPage.
  void UseDocumentCache(TkxPDDocument& ADoc);

  bool CheckPageSlice(TkxPDPage*, double, double, int32_t, bool, bool, double, double, double, double) override {
    return true;
  }
  void StartPage(int32_t nPage, TkxPDState* AState) override;
  void EndPage() override;
  void SaveState(TkxPDState* AState) override;
  void RestoreState(TkxPDState* AState) override;
  void UpdateLineJoin(TkxPDState* AState) override;
  void UpdateLineCap(TkxPDState* AState) override;
  void UpdateMiterLimit(TkxPDState* AState) override;
  void UpdateLineWidth(TkxPDState* AState) override;
  void UpdateFillColor(TkxPDState* AState) override;
  void UpdateStrokeColor(TkxPDState* AState) override;
  void UpdateFillOpacity(TkxPDState* AState) override;
  void UpdateStrokeOpacity(TkxPDState* AState) override;
  // /SMask /None: the mask set in this state ends, its content composed as it stands.
  void ClearSoftMask(TkxPDState* AState) override;
  void Stroke(TkxPDState* AState) override;
  void Fill(TkxPDState* AState) override;
  void EvenOddFill(TkxPDState* AState) override;
  void Clip(TkxPDState* AState) override;
  void EvenOddClip(TkxPDState* AState) override;
  void ClipToStrokePath(TkxPDState* AState) override;
  void DoPathShade(TkxPDState* AState) override;
  void DrawImage(TkxPDState* AState, TkxPDImage* AImage) override;
  void DrawFormXObject(TkxPDState* AState, TkxPDForm* AForm) override;
  void ResetDevice(TkxPDState* AState) override;
  void UpdateFont(TkxPDState* AState) override;
  void DrawChar(TkxPDState* AState, double X, double Y, double Dx, double Dy, uint32_t ACode,
                const std::string& ACharName) override;
  void EndTextObject(TkxPDState* AState) override;

  // The page's size in device pixels, known from StartPage on.
  int32_t GetPixelWidth() const { return FPixelWidth; }
  int32_t GetPixelHeight() const { return FPixelHeight; }
  // The picture's size for a page of AWidth × AHeight device pixels (fractions rounded
  // up, as the peers do); ExRenderError beyond the device's bounds.
  static void PixelSize(double AWidth, double AHeight, int32_t& APixelWidth, int32_t& APixelHeight);

private:
  struct TSaved {
    gfx::TDrawTarget* Graphics;
    gfx::TStateToken Token;
  };
  // Drawing diverted into a layer while a soft mask is in force.
  struct TMaskLayer;
  class TDiversion;

  // The pattern that paints, while a pattern space is selected (a colour operator later
  // selects another space and leaves the pattern behind).
  static TkxPDPattern* PatternOf(const TkxPDColorSpace* ASpace, TkxPDPattern* APattern);
  // User space of AState to device pixels (y down).
  gfx::TMatrix UserToDevice(const TkxPDState& AState) const;
  gfx::TMatrix ToDevice(const TkxPDMatrix& ACTM) const;
  // Sets the world transform for drawing in AState's user space.
  void UseUserSpace(const TkxPDState& AState);
  gfx::TPath BuildPath(const TkxPDState& AState, gfx::TFillMode AMode) const;
  gfx::TPen StrokePen(const TkxPDState& AState) const;
  void FillWith(TkxPDState& AState, gfx::TFillMode AMode);

  // Patterns (PDImageDevPatterns.cpp): paint the pattern over the clip in force.
  void PaintPattern(TkxPDState& AState, TkxPDPattern* APattern, const gfx::TPath& AArea);
  void PaintTiling(TkxPDState& AState, TkxPDTilingPattern& APattern);
  void PaintTilingAsTexture(TkxPDState& AState, TkxPDTilingPattern& APattern, const TkxPDMatrix& ACellSpace);
  void RunCell(TkxPDState& AState, TkxPDTilingPattern& APattern, const TkxPDMatrix& ACellCTM);
  // Shadings (PDImageDevShading.cpp): the brush of an axial or radial shading in its own
  // space, placed in user space by APlacement; false for the kinds that are not painted.
  bool ShadingBrush(TkxPDShadingPattern& AShading, const gfx::TMatrix& APlacement, gfx::TBrush& ABrush) const;
  // Fills AArea (user space, under the world transform in force) with the shading, or
  // the whole clip for a null area.
  void PaintShading(TkxPDShadingPattern& AShading, const TkxPDMatrix& AShadingCTM, const gfx::TPath* AArea);
  // How many halvings of an image's size JPEG data may be decoded at: the image stays
  // as fine as the device (AToDevice maps its unit square) or finer.
  static int32_t DecodeReduction(TkxPDImage& AImage, const gfx::TMatrix& AToDevice);
  // A stencil mask image filled with a pattern: the pattern through the mask's coverage.
  void PaintStencilPattern(TkxPDState& AState, TkxPDPattern& APattern, gfx::TImageRef AMask,
                           const gfx::TMatrix& AToDevice, bool ASmooth);
  // Runs a form with its space as the patterns' space.
  void RunForm(TkxPDState& AState, TkxPDForm& AForm);
  // Soft masks (PDImageDevObjects.cpp).
  void BeginSoftMask(TkxPDState& AState, TkxPDForm& AForm);
  void EndSoftMask();
  void EndSoftMasksAbove(size_t ADepth);

  // Text (PDImageDevText.cpp).
  void SelectSystemFont(TkxPDFont& AFont);
  // The glyph of the current character in the installed font, and its advance in
  // thousandths of an em (0 when unknown).
  const kxFontEngine::TkxGlyphDrawingData* SystemGlyph(TkxPDFont& AFont, double& AAdvance);
  const gfx::TPath& GlyphPath(const kxFontEngine::TkxGlyphDrawingData& AData);

  rtl::TStream* FImage = nullptr;
  QImage* FBitmap = nullptr;
  gfx::TPicture* FPicture = nullptr;
  bool FAllowAntiAlias = true;
  bool FStarted = false;
  std::unique_ptr<gfx::TPictureRecorder> FRecorder;
  std::unique_ptr<gfx::TPaintTarget> FPageGraphics;
  gfx::TDrawTarget* FGraphics = nullptr;  // where drawing goes: the page or a layer
  gfx::TStateToken FPageToken = 0;       // the page's state before any content
  double FWidth = 0, FPageHeight = 0;
  int32_t FPixelWidth = 0, FPixelHeight = 0;
  // The page's CTM at StartPage; widgets (after ResetDevice) are placed in page space.
  TkxPDMatrix FPageCTM;
  bool FWidgetSpace = false;
  std::vector<TSaved> FStateStack;
  std::vector<std::unique_ptr<TMaskLayer>> FMasks;
  // The space that patterns are placed in: the page's, a form's, or an enclosing cell's.
  std::vector<TkxPDMatrix> FPatternBase;
  int32_t FPatternDepth = 0;
  gfx::TPen FPen;
  gfx::TColor FFillColor = gfx::cBlack;
  double FFillOpacity = 255, FStrokeOpacity = 255;
  TkxBitmap FImageBits;  // storage reused by every image of the page
  // Glyphs: the embedded programs, installed fonts by file, and every outline as a path
  // and an image, kept with the document's cache where the device borrows it.
  std::unique_ptr<TkxPDRenderCacheLease> FCache;
  bool FFontHasProgram = false;
  const TkxPDRenderCache::TSystemFont* FSystemFont = nullptr;
  gfx::TPath FTextClip;  // device space: the glyphs of the text object that clip
  bool FTextClipPending = false;
};

}  // namespace pdcore
