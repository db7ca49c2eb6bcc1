#include "engine/document/PDJavaScriptAction.h"

#include "engine/document/PDEntryAccess.h"

namespace pdcore {

TkxPDJavaScriptAction::TkxPDJavaScriptAction(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                             TkxPDBaseObject* ABaseObject)
    : TkxPDAction(AParentDoc, AParentElement, ABaseObject, actionJavaScript) {}

TkxPDJavaScriptAction::TkxPDJavaScriptAction() : TkxPDAction(nullptr, nullptr, actionJavaScript) {}

const std::string& TkxPDJavaScriptAction::GetJavaScript() {
  ReadStringEntry(Dict(), "JS", FJavaScript);
  return FJavaScript;
}

void TkxPDJavaScriptAction::SetJavaScript(const std::string& AValue) {
  WriteStringEntry(DictForWrite(), "JS", AValue);
  FJavaScript = AValue;
}

}  // namespace pdcore
