#include "components/viewer/kxViewerWidgets.h"

namespace pdcomps {

TkxRegionSelectorSettings::TkxRegionSelectorSettings() {
  FLabelFont.setItalic(true);
}

}  // namespace pdcomps
