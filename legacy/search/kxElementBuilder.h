#pragma once
// The element builders of a page-element parse: in element mode the text-showing
// operators, l, c, v, re and Do append page elements to the parser's element list instead
// of drawing. Each takes its operands from the parser's stack.
#include <memory>

#include "legacy/search/kxContentOperators.h"
#include "legacy/search/kxPageElements.h"

namespace legacy {

class TkxPDFContentStreamParser;
class TkxSearchExtension;

// Tj, TJ, ' and ": the string decoded through AExtension's font side, one text element at
// the text position: the start of the line (the world transform) moved on by the strings
// shown on it before. The run then advances the text position by its width; ' and " move
// to the next line first, as they do when drawn.
void BuildTextElement(TkxPDFContentStreamParser& AParser, TkxSearchExtension& AExtension, TkxContentOp AOp);
// l: the last point moves, no segment is added.
void BuildLineElement(TkxPDFContentStreamParser& AParser);
// c and v: the segment's four points; nothing is added to the path.
void BuildCurveElement(TkxPDFContentStreamParser& AParser, TkxContentOp AOp);
// re: the normalised rectangle's left and top edges; nothing is added to the path.
void BuildRectangleElement(TkxPDFContentStreamParser& AParser);
// Do with image elements asked for: an element whenever an item was loaded, holding the
// item when it has a bitmap (AItem is then taken over); nil AItem appends nothing.
void BuildImageElement(TkxPDFContentStreamParser& AParser, std::unique_ptr<TkxPDFImageItem> AItem);

// Bitmap or JPEG data present.
bool ItemHasBitmap(const TkxPDFImageItem& AItem);

}  // namespace legacy
