/*
 * Fills and reads the lists of form-field controls and their rectangles, answering a bad index
 * with null, and makes the region label's font italic.
 */
#include "components/viewer/kxViewerWidgets.h"

namespace pdcomps {

TkxRegionSelectorSettings::TkxRegionSelectorSettings() {
  FLabelFont.setItalic(true);
}

QWidget* TkxViewerFormFieldList::Get(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < GetCount() ? FItems[static_cast<size_t>(AIndex)] : nullptr;
}

int32_t TkxViewerFormFieldList::Add(QWidget* AControl) {
  FItems.push_back(AControl);
  return GetCount() - 1;
}

TkxViewerRect* TkxViewerFieldRectList::Get(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < GetCount() ? FItems[static_cast<size_t>(AIndex)].get() : nullptr;
}

int32_t TkxViewerFieldRectList::Add(const TkxViewerRect& ARect) {
  // Each rectangle has its own allocation, so pointers from Get stay valid while the list grows.
  FItems.push_back(std::make_unique<TkxViewerRect>(ARect));
  return GetCount() - 1;
}

}  // namespace pdcomps
