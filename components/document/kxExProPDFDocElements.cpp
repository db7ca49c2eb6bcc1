// Page elements through the enumeration device.
#include "components/document/kxEnumElementsDev.h"
#include "components/document/kxExProPDFDoc.h"
#include "engine/document/PDDocument.h"
#include "engine/render/PDDocumentRender.h"

namespace pdcomps {

// Walks one page through a display device that reports elements to a callback; the list variant is
// the same walk with a callback that collects.
void TkxExProPDFDocument::EnumPageElements(int32_t aPageNumber, TkxElementTypes aElementTypes,
                                           TkxMeasurementUnit aMUnit, TkxPDFTextType TextType,
                                           const TkxEnumPageElementCallBack& CallBackEvent) {
  // Tested before the page number, so without a document even an invalid page returns quietly.
  if (!FPDDoc) return;
  CheckedPage(aPageNumber);
  TkxEnumElementsDev device(aElementTypes, TextType, aMUnit, CallBackEvent);
  pdcore::GetFonts(*FPDDoc);
  device.SetFontList(&FPDDoc->FontList());
  // At 72 dpi one device unit is one point (72 / 72 = 1), unrotated.
  FPDDoc->DisplayPage(&device, aPageNumber, 72, 72, 0, false, false, false, false);
}

std::unique_ptr<TkxPDFPageElementList> TkxExProPDFDocument::GetPageElements(int32_t APageNo,
                                                                            TkxElementTypes ElementTypes,
                                                                            TkxMeasurementUnit MMUnit) {
  // Created before the document check, so without a document the caller gets an empty list, not
  // null.
  auto list = std::make_unique<TkxPDFPageElementList>();
  TkxPDFPageElementList* target = list.get();
  EnumPageElements(APageNo, ElementTypes, MMUnit, ttLine,
                   [target](void*, std::unique_ptr<TkxPDFPageElement> AElement, TkxPDFElementType, int32_t) {
                     // Ownership moves from the device into the list.
                     target->Add(std::move(AElement));
                   });
  return list;
}

}  // namespace pdcomps
