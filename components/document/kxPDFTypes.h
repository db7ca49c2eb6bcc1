#pragma once
// The messages that a document component sends its linked controls, and the interface
// through which a control (the viewer) receives them. Messages are delivered
// synchronously, on the caller's thread, from the last registered control to the first.
#include <cstdint>

namespace pdcomps {

class TkxCustomPDFDocument;

// A document was loaded or reloaded.
inline constexpr uint32_t CM_PDFDOCUMENTCHANGED = 0xBF32;
// The component is being destroyed, or a save ended the loaded state without a reload.
inline constexpr uint32_t CM_PDFDOCUMENTDESTROYING = 0xBF33;
// A page's content changed (its redraw flag is set).
inline constexpr uint32_t CM_PDFDOCUMENTUPDATED = 0xBF35;

// The message as a control reads it: the number, the document, an unused parameter
// (always 0) and a result, which the document ignores.
struct TCMPDFDocumentChanged {
  uint32_t Msg = 0;
  TkxCustomPDFDocument* Document = nullptr;
  intptr_t Unused = 0;
  intptr_t Result = 0;
};

// A control linked to a document component. The document does not own it; a control
// unregisters itself before it goes.
class IkxLinkedControl {
public:
  virtual ~IkxLinkedControl() = default;
  virtual void PDFDocumentMessage(TCMPDFDocumentChanged& AMessage) = 0;
};

}  // namespace pdcomps
