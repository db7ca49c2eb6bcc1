/*
 * Gives a new document one highlight rectangle with default values.
 */
#include "legacy/kxExProPDFDoc.h"

namespace legacy {

TkxExProPDFDocument::TkxExProPDFDocument() { HighlightRects.push_back(TkxHighlightRect{}); }

}  // namespace legacy
