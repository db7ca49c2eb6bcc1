#pragma once
// The JavaScript action: a script the viewer runs.
#include <string>

#include "engine/document/PDAction.h"

namespace pdcore {

class TkxPDJavaScriptAction : public TkxPDAction {
public:
  TkxPDJavaScriptAction(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  TkxPDJavaScriptAction();

  // /JS when it is a string.
  // The script's bytes as its string stores them (PDTextString decodes them).
  const std::string& GetJavaScript();
  void SetJavaScript(const std::string& AValue);

private:
  std::string FJavaScript;
};

}  // namespace pdcore
