#pragma once
// The fixed one-page PDF (330 bytes) that the component builds empty documents on:
// loaded, then its one page deleted.
#include <string>

namespace pdcomps {

std::string BlankOnePageDocument();

}  // namespace pdcomps
