#pragma once
// The document component settings that both demos' windows start with.
#include "legacy/kxPDFDoc.h"

namespace demos {

inline void ApplyDemoDocumentSettings(legacy::TkxPDFDocument& ADoc, bool AOpenAfterSave) {
  ADoc.OpenAfterSave = AOpenAfterSave;
  ADoc.ShowSetupDialog = true;
  ADoc.MergeOptions = legacy::TkxMergeOptions{legacy::moIncludeOutlines, legacy::moIncludeFormFields};
  ADoc.PDFVersion = legacy::pvPDF14;
  ADoc.PageMode = legacy::pmNone;
  ADoc.PageLayout = legacy::plNone;
  ADoc.Encryption->SetLevel(legacy::el40bit);
  ADoc.EMailAfterSave = false;
  ADoc.CustomRenderText = false;
}

}  // namespace demos
