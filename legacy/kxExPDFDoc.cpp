#include "legacy/kxExPDFDoc.h"

namespace legacy {

TkxExPDFDocument::~TkxExPDFDocument() = default;

// The form-field list joins the released state once the form-field reader builds it.
void TkxExPDFDocument::FreeDocument() { TkxCustomPDFDocument::FreeDocument(); }

}  // namespace legacy
