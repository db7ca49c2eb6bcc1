#include "components/document/kxPDFClasses.h"

#include "components/document/kxPDFUtils.h"

namespace pdcomps {

const char16_t* const kxAboutText = u"Lorvane Folioworks (https://lorvane.example)";
const char16_t* const kxVersionText = u"5.0.0.402";

TkxPDFBaseComponent::TkxPDFBaseComponent(QObject* AOwner) : QObject(AOwner) {
  // The first component takes the pixel factor from the monitor, when a GUI runs.
  InitConversionFactors();
}

}  // namespace pdcomps
