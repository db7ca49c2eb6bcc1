#pragma once
// The cursors of the viewer's tools by slot (cCursors): 1 open hand, 2 grabbing hand,
// 3 zoom-in magnifier, 4 zoom-out magnifier, -4 I-beam, -3 cross, 0 the arrow.
#include <QCursor>

namespace pdcomps {

QCursor ModeCursor(int ASlot);

}  // namespace pdcomps
