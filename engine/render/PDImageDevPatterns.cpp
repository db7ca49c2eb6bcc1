// The render device: tiling patterns, and shadings placed as patterns or painted by "sh".
// Tiling cells are placed in the pattern's space (its /Matrix in the space of the page,
// the form or the cell it is used in); the cell's content runs once per cell that the
// area to fill touches, or, for areas of very many cells, once into a tile that is then
// repeated.
#include <algorithm>
#include <cmath>

#include "engine/content/PDColorSpace.h"
#include "engine/content/PDContentStream.h"
#include "engine/content/PDDeviceColorSpaces.h"
#include "engine/content/PDPattern.h"
#include "engine/content/PDShadingPattern.h"
#include "engine/content/PDState.h"
#include "engine/document/PDRect.h"
#include "engine/objects/PDArray.h"
#include "engine/render/PDImageDev.h"
#include "engine/render/PDImageDevMask.h"
#include "engine/render/RenderLimits.h"

namespace pdcore {

namespace {

// Undoes the changes of one cell's run, also when it fails.
class TCellScope {
public:
  TCellScope(std::vector<TkxPDMatrix>& ABases, int32_t& ADepth, const TkxPDMatrix& ABase)
      : FBases(ABases), FDepth(ADepth) {
    FBases.push_back(ABase);
    ++FDepth;
  }
  ~TCellScope() {
    FBases.pop_back();
    --FDepth;
  }
  TCellScope(const TCellScope&) = delete;
  TCellScope& operator=(const TCellScope&) = delete;

private:
  std::vector<TkxPDMatrix>& FBases;
  int32_t& FDepth;
};

TkxPDMatrix Translated(const TkxPDMatrix& AMatrix, double ADx, double ADy) {
  return *AMatrix.PreMultiply(TkxPDMatrix(1, 0, 0, 1, ADx, ADy));
}

// The colour an uncoloured pattern was selected with, as RGB components of 0 to 65535,
// through the pattern space's underlying space.
TkxRGB UncolouredRGB(const TkxPDState& AState, const TkxPDPattern& APattern) {
  const TkxColor& color = APattern.GetFillColor();
  TkxRGB rgb{color.Comps[0], color.Comps[1], color.Comps[2]};
  TkxPDColorSpace* space = AState.GetFillColorSpace();
  auto* array = space ? dynamic_cast<TkxPDArray*>(space->GetBaseObject()) : nullptr;
  if (!array || array->GetLength() < 2) return rgb;
  if (std::unique_ptr<TkxPDColorSpace> under = TkxPDColorSpace::MakeColorSpace(array->Get(1), ""))
    under->GetRGB(color, rgb);
  return rgb;
}

}  // namespace

void TkxPDImageDevice::PaintPattern(TkxPDState& AState, TkxPDPattern* APattern, const gfx::TPath& AArea) {
  if (FPatternDepth >= kxMaxPatternDepth) return;
  if (auto* shading = dynamic_cast<TkxPDShadingPattern*>(APattern)) {
    const TkxPDMatrix* matrix = shading->GetMatrix();
    const TkxPDMatrix& base = FPatternBase.back();
    PaintShading(*shading, matrix ? *base.PreMultiply(*matrix) : base, AArea.IsEmpty() ? nullptr : &AArea);
    return;
  }
  auto* tiling = dynamic_cast<TkxPDTilingPattern*>(APattern);
  if (!tiling) return;
  const gfx::TStateToken token = FGraphics->Save();
  if (!AArea.IsEmpty()) FGraphics->IntersectClip(AArea);
  try {
    if (!FGraphics->IsClipEmpty()) PaintTiling(AState, *tiling);
  } catch (...) {
    FGraphics->Restore(token);
    throw;
  }
  FGraphics->Restore(token);
}

void TkxPDImageDevice::PaintTiling(TkxPDState& AState, TkxPDTilingPattern& APattern) {
  const TkxPDRect* box = APattern.GetBBox();
  const double xStep = std::fabs(APattern.GetCellXSpacing()), yStep = std::fabs(APattern.GetCellYSpacing());
  if (!box || !(xStep > 1e-9 && yStep > 1e-9 && std::isfinite(xStep) && std::isfinite(yStep))) return;
  const TkxPDMatrix* matrix = APattern.GetMatrix();
  const TkxPDMatrix& base = FPatternBase.back();
  const TkxPDMatrix cellSpace = matrix ? *base.PreMultiply(*matrix) : base;
  gfx::TMatrix toPattern;
  if (!ToDevice(cellSpace).Invert(toPattern)) return;
  // The cells whose box meets the clip.
  const gfx::TRectF area = toPattern.MapRect(FGraphics->GetClipBounds());
  const double left = std::min(box->GetLeft(), box->GetRight()), right = std::max(box->GetLeft(), box->GetRight());
  const double bottom = std::min(box->GetTop(), box->GetBottom()), top = std::max(box->GetTop(), box->GetBottom());
  const double i0 = std::floor((area.X - right) / xStep), i1 = std::ceil((area.Right() - left) / xStep);
  const double j0 = std::floor((area.Y - top) / yStep), j1 = std::ceil((area.Bottom() - bottom) / yStep);
  const double cells = (i1 - i0 + 1) * (j1 - j0 + 1);
  if (!std::isfinite(cells) || cells <= 0) return;
  if (cells > double(kxMaxTilingCells)) {
    PaintTilingAsTexture(AState, APattern, cellSpace);
    return;
  }
  for (double j = j0; j <= j1; ++j)
    for (double i = i0; i <= i1; ++i) RunCell(AState, APattern, Translated(cellSpace, i * xStep, j * yStep));
}

void TkxPDImageDevice::PaintTilingAsTexture(TkxPDState& AState, TkxPDTilingPattern& APattern,
                                            const TkxPDMatrix& ACellSpace) {
  const double xStep = std::fabs(APattern.GetCellXSpacing()), yStep = std::fabs(APattern.GetCellYSpacing());
  const gfx::TMatrix cellToDevice = ToDevice(ACellSpace);
  // One step of the pattern at the device's resolution, whole pixels.
  const double width = std::ceil(xStep * std::hypot(cellToDevice.M11, cellToDevice.M12));
  const double height = std::ceil(yStep * std::hypot(cellToDevice.M21, cellToDevice.M22));
  if (!(width >= 1 && height >= 1 && width * height <= double(kxMaxTilePixels))) return;
  QImage tile(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
  if (tile.isNull()) return;
  tile.fill(Qt::transparent);
  // Pattern space to tile pixels: the step's rectangle fills the tile, its top row first.
  const gfx::TMatrix patternToTile{width / xStep, 0, 0, -height / yStep, 0, height};
  gfx::TMatrix deviceToPattern;
  if (!cellToDevice.Invert(deviceToPattern)) return;
  {
    gfx::TPaintTarget tileGraphics(tile, deviceToPattern.Then(patternToTile));
    tileGraphics.SetAntiAlias(FAllowAntiAlias);
    TDiversion diversion(*this, tileGraphics);
    // The neighbours' parts that reach into the step's rectangle too.
    for (int j = -1; j <= 1; ++j)
      for (int i = -1; i <= 1; ++i) RunCell(AState, APattern, Translated(ACellSpace, i * xStep, j * yStep));
  }
  gfx::TMatrix tileToPattern;
  if (!patternToTile.Invert(tileToPattern)) return;
  FGraphics->SetWorldTransform({});
  FGraphics->FillClip(gfx::TBrush::Texture(tile, tileToPattern.Then(cellToDevice)));
}

void TkxPDImageDevice::RunCell(TkxPDState& AState, TkxPDTilingPattern& APattern, const TkxPDMatrix& ACellCTM) {
  TkxPDContentStream* content = APattern.GetContent();
  const TkxPDRect* box = APattern.GetBBox();
  if (!content || !box) return;
  std::unique_ptr<TkxPDState> cell = AState.Copy();
  cell->GetCTM().Assign(ACellCTM);
  cell->ClearPath();
  cell->SetFillPattern(nullptr);
  cell->SetStrokePattern(nullptr);
  cell->SetLineDash({}, 0, 0);
  // An uncoloured cell paints in the colour the pattern was selected with; a coloured
  // one starts from black.
  TkxColor color;
  if (APattern.GetPaintType() == 2) {
    const TkxRGB rgb = UncolouredRGB(AState, APattern);
    color.Comps[0] = rgb.R;
    color.Comps[1] = rgb.G;
    color.Comps[2] = rgb.B;
  }
  cell->SetFillColorSpace(TkxPDDeviceRGBColorSpace::Shared());
  cell->SetStrokeColorSpace(TkxPDDeviceRGBColorSpace::Shared());
  cell->SetFillColor(color);
  cell->SetStrokeColor(color);
  SaveState(cell.get());
  try {
    UpdateAll(cell.get());
    TCellScope scope(FPatternBase, FPatternDepth, ACellCTM);
    cell->MoveTo(box->GetLeft(), box->GetTop());
    cell->LineTo(box->GetRight(), box->GetTop());
    cell->LineTo(box->GetRight(), box->GetBottom());
    cell->LineTo(box->GetLeft(), box->GetBottom());
    cell->ClosePath();
    Clip(cell.get());
    cell->ClearPath();
    content->DispalyObject(this, cell.get(), APattern.GetResources());
  } catch (...) {
    RestoreState(&AState);
    throw;
  }
  RestoreState(&AState);
}

void TkxPDImageDevice::DoPathShade(TkxPDState* AState) {
  if (!FGraphics || !AState) return;
  auto* shading = dynamic_cast<TkxPDShadingPattern*>(AState->GetFillPattern());
  if (!shading) return;
  PaintShading(*shading, AState->GetCTM(), nullptr);
}

}  // namespace pdcore
