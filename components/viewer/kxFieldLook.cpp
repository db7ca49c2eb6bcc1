/*
 * Turns what a form field's dictionaries say into two things an in-place input needs: a background
 * colour and a font size. The colour is converted to 8-bit RGB, with white as the fallback. The
 * size comes from the nearest default appearance, searched from the field up through its parents
 * to the form. A size of 0 is handed back as it is, and the caller then asks AutoFontSize with the
 * height of the box.
 */
#include "components/viewer/kxFieldLook.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "components/document/kxPDFFormField.h"
#include "engine/document/PDCatalog.h"
#include "engine/document/PDNavContext.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/interactive/PDFieldContent.h"
#include "engine/interactive/PDFormField.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDString.h"

namespace pdcomps {

namespace {

// The appearance's automatic sizes, as the field appearances are drawn.
constexpr double cMinAutoSize = 4;
constexpr double cMaxAutoSize = 12;
constexpr double cTextInset = 2;
constexpr double cLineFactor = 1.15;

// Values outside 0 to 1 are clamped before scaling, so QColor gets 0 to 255; 0.5 gives 127.5,
// rounded to 128.
int Channel(double AValue) { return static_cast<int>(std::lround(std::clamp(AValue, 0.0, 1.0) * 255)); }

// Looks at this one dictionary, not its parents. A null dictionary, a /DA that is no string and
// one that does not parse all give none, so the search goes on.
std::optional<double> SizeOf(const pdcore::TkxPDDictionary* ADict) {
  auto* da = ADict ? dynamic_cast<pdcore::TkxPDString*>(ADict->LookUp("DA")) : nullptr;
  if (!da) return std::nullopt;
  int32_t size = 0;
  std::string colour;
  if (!pdcore::fieldcontent::ParseDefaultAppearance(pdcore::DecodeTextStringAnsi(*da), size, colour))
    return std::nullopt;
  return size;
}

}  // namespace

QColor FieldBackground(const TkxPDFFormField& AField) {
  pdcore::TkxPDFormField* field = AField.GetPDFormField();
  if (!field) return Qt::white;
  const pdcore::TkxPDColorValue value = field->GetBackGroundColor();
  const auto& v = value.Value;
  switch (value.ColorSpace) {
    case pdcore::TkxPDColorSpaceType::DeviceGray: return QColor(Channel(v[0]), Channel(v[0]), Channel(v[0]));
    case pdcore::TkxPDColorSpaceType::DeviceRGB: return QColor(Channel(v[0]), Channel(v[1]), Channel(v[2]));
    case pdcore::TkxPDColorSpaceType::DeviceCMYK:
      // Black is added to each ink and the sum capped at 1: cyan 0.2 with black 0.4 gives 0.6, so
      // red is 0.4 * 255 = 102.
      return QColor(Channel(1 - std::min(1.0, v[0] + v[3])), Channel(1 - std::min(1.0, v[1] + v[3])),
                    Channel(1 - std::min(1.0, v[2] + v[3])));
    case pdcore::TkxPDColorSpaceType::Transparent: break;
  }
  return Qt::white;
}

std::optional<double> FieldAppearanceFontSize(const TkxPDFFormField& AField) {
  pdcore::TkxPDFormField* field = AField.GetPDFormField();
  const pdcore::TkxPDDictionary* dict = field ? field->GetDict() : nullptr;
  // The depth limit ends the walk when /Parent links form a loop. A size of 0 counts as found and
  // stops the search.
  for (int32_t depth = 0; dict && depth <= pdcore::kxMaxFieldDepth; ++depth, dict = pdcore::LookUpDict(dict, "Parent"))
    if (std::optional<double> size = SizeOf(dict)) return size;
  return field ? SizeOf(pdcore::LookUpDict(pdcore::NavCatalogDict(field->GetParentDoc()), "AcroForm")) : std::nullopt;
}

double AutoFontSize(double AHeight) {
  // A box 15 high gives 11 / 1.15 = 9.6, so 9; one 30 high gives 22, held at 12.
  return std::clamp(std::floor((AHeight - 2 * cTextInset) / cLineFactor), cMinAutoSize, cMaxAutoSize);
}

}  // namespace pdcomps
