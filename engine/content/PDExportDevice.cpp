/*
 * Keeps the default matrix with its inverse, converts points through them, and fans UpdateAll out
 * to the virtual updates that subclasses override.
 */
#include "engine/content/PDExportDevice.h"

namespace pdcore {

TkxPDExportDevice::~TkxPDExportDevice() = default;

void TkxPDExportDevice::SetDefaultCTM(const TkxPDMatrix& AMatrix) {
  // The matrices are allocated once and reused, so pointers from the getters stay valid but see
  // new values.
  if (!FDefaultCTM) FDefaultCTM = std::make_unique<TkxPDMatrix>();
  if (!FDefaultInverseCTM) FDefaultInverseCTM = std::make_unique<TkxPDMatrix>();
  FDefaultCTM->Assign(AMatrix);
  const double a = AMatrix.GetM11(), b = AMatrix.GetM12(), c = AMatrix.GetM21(), d = AMatrix.GetM22();
  const double e = AMatrix.GetDx(), f = AMatrix.GetDy();
  const double det = a * d - b * c;
  if (det == 0) {
    FDefaultInverseCTM->SetValues(1, 0, 0, 1, 0, 0);
    return;
  }
  const double k = 1 / det;
  // Scale 2 with offset (10, 20) has determinant 4 and inverts to scale 0.5 with offset (-5, -10).
  FDefaultInverseCTM->SetValues(d * k, -b * k, -c * k, a * k, (c * f - d * e) * k, (b * e - a * f) * k);
}

void TkxPDExportDevice::ConvertDevToUser(double Dx, double Dy, double& Ux, double& Uy) {
  const TkxPDMatrix& m = *FDefaultInverseCTM;
  Ux = m.GetM11() * Dx + m.GetM21() * Dy + m.GetDx();
  Uy = m.GetM12() * Dx + m.GetM22() * Dy + m.GetDy();
}

void TkxPDExportDevice::ConvertUserToDev(double Ux, double Uy, double& Dx, double& Dy) {
  const TkxPDMatrix& m = *FDefaultCTM;
  // ConvertDevToUser does not take the half off again: with that matrix, user (0, 0) goes to
  // (10.5, 20.5) and comes back as (0.25, 0.25).
  Dx = m.GetM11() * Ux + m.GetM21() * Uy + m.GetDx() + 0.5;
  Dy = m.GetM12() * Ux + m.GetM22() * Uy + m.GetDy() + 0.5;
}

// Each colour space is announced before its colour. The CTM and the text state are not included
// and need their own updates.
void TkxPDExportDevice::UpdateAll(TkxPDState* AState) {
  UpdateLineDash(AState);
  UpdateFlatness(AState);
  UpdateLineJoin(AState);
  UpdateLineCap(AState);
  UpdateMiterLimit(AState);
  UpdateLineWidth(AState);
  UpdateStrokeAdjust(AState);
  UpdateFillColorSpace(AState);
  UpdateFillColor(AState);
  UpdateStrokeColorSpace(AState);
  UpdateStrokeColor(AState);
  UpdateBlendMode(AState);
  UpdateFillOpacity(AState);
  UpdateStrokeOpacity(AState);
  UpdateFillOverPrint(AState);
  UpdateStrokeOverPrint(AState);
  UpdateTransfer(AState);
}

}  // namespace pdcore
