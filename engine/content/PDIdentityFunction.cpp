/*
 * Sets equal input and output counts and a unit domain.
 */
#include "engine/content/PDIdentityFunction.h"

namespace pdcore {

TkxPDIdentityFunction::TkxPDIdentityFunction() {
  FM = FN = kxMaxFunctionComps;
  FDomain.fill({0.0, 1.0});
}

}  // namespace pdcore
