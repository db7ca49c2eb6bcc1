/*
 * Reads and writes the script of a JavaScript action through its /JS entry, with a field as the
 * fallback. The getter returns a reference to that field, so a later get or set can change the
 * text a caller still refers to.
 */
#include "engine/document/PDJavaScriptAction.h"

#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDTextString.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDString.h"

namespace pdcore {

TkxPDJavaScriptAction::TkxPDJavaScriptAction(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                             TkxPDBaseObject* ABaseObject)
    : TkxPDAction(AParentDoc, AParentElement, ABaseObject, actionJavaScript) {}

TkxPDJavaScriptAction::TkxPDJavaScriptAction() : TkxPDAction(nullptr, nullptr, actionJavaScript) {}

const std::string& TkxPDJavaScriptAction::GetJavaScript() {
  // The script's bytes, a hexadecimal string's decoded.
  if (TkxPDDictionary* dict = Dict())
    if (TkxPDBaseObject* js = dict->LookUp("JS"); js && js->IsString())
      FJavaScript = StringBytes(static_cast<TkxPDString&>(*js));
  return FJavaScript;
}

void TkxPDJavaScriptAction::SetJavaScript(const std::string& AValue) {
  WriteStringEntry(DictForWrite(), "JS", AValue);
  FJavaScript = AValue;
}

}  // namespace pdcore
