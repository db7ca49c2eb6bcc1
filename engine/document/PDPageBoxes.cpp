// The page's boxes as every reader of the page takes them: rendering, text positions and
// the component's page sizes all come through here, so that they agree with each other
// and with the peers on damaged or unusual boxes.
#include <algorithm>
#include <cmath>

#include "engine/document/PDPage.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

namespace {

struct TSides {
  double X0, Y0, X1, Y1;
  bool HasArea() const { return X1 - X0 > 0 && Y1 - Y0 > 0; }
};

// Ordered sides; NaN or infinite sides give no area.
TSides SidesOf(const TkxPDRect* ABox) {
  if (!ABox) return {0, 0, 0, 0};
  const double l = ABox->GetLeft(), r = ABox->GetRight(), b = ABox->GetTop(), t = ABox->GetBottom();
  if (!std::isfinite(l) || !std::isfinite(r) || !std::isfinite(b) || !std::isfinite(t)) return {0, 0, 0, 0};
  return {std::min(l, r), std::min(b, t), std::max(l, r), std::max(b, t)};
}

// The page's numbers accept no user unit below this or above this (the format's range
// is 1/72 in to 14 400 in per unit, beyond it the box is out of any device's reach).
constexpr double kxMinUserUnit = 1e-3, kxMaxUserUnit = 75000;

}  // namespace

std::unique_ptr<TkxPDRect> TkxPDPage::GetVisibleBox(bool AUseMediaBox) {
  TSides media = SidesOf(GetMediaBox());
  // No media box, or one of no area: US Letter, as the peers draw such pages.
  if (!media.HasArea()) media = {0, 0, kxDefaultPageWidth, kxDefaultPageHeight};
  TSides shown = media;
  if (!AUseMediaBox)
    if (TkxPDRect* cropBox = GetCropBox()) {
      const TSides crop = SidesOf(cropBox);
      const TSides both{std::max(crop.X0, media.X0), std::max(crop.Y0, media.Y0), std::min(crop.X1, media.X1),
                        std::min(crop.Y1, media.Y1)};
      // A crop box that leaves nothing of the media box is taken as absent.
      if (both.HasArea()) shown = both;
    }
  return std::make_unique<TkxPDRect>(shown.X0, shown.Y0, shown.X1, shown.Y1);
}

double TkxPDPage::GetUserUnit() {
  TkxPDDictionary* dict = GetPageDict();
  TkxPDBaseObject* entry = dict ? dict->LookUp("UserUnit") : nullptr;
  double value = 1;
  if (entry && entry->IsInteger()) value = static_cast<TkxPDInteger*>(entry)->GetValue();
  else if (entry && entry->IsReal()) value = static_cast<TkxPDReal*>(entry)->GetValue();
  return std::isfinite(value) && value >= kxMinUserUnit && value <= kxMaxUserUnit ? value : 1;
}

TkxPageSize TkxPDPage::GetPageSize() {
  const std::unique_ptr<TkxPDRect> box = GetVisibleBox();
  return {box->GetRight() - box->GetLeft(), box->GetBottom() - box->GetTop()};
}

}  // namespace pdcore
