#include "engine/document/PDNameTree.h"

namespace pdcore {

// Out of line so that the class's virtual table has one home.
TkxPDNameTree::~TkxPDNameTree() = default;

}  // namespace pdcore
