#include "engine/document/PDBead.h"

namespace pdcore {

// Nothing of the arguments is kept: the bead has no state.
TkxPDBead::TkxPDBead(TkxObject*, TkxPDElement*, TkxPDDictionary*) {}

}  // namespace pdcore
