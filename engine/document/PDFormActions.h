#pragma once
// The form actions: submit the form's fields to a URL, reset them.
#include <memory>
#include <string>

#include "engine/document/PDAction.h"

namespace pdcore {

enum TkxFormSubmitFormat { fsfHTML, fsfFDF, fsfXML };

class TkxPDSubmitFormAction : public TkxPDAction {
public:
  TkxPDSubmitFormAction(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  TkxPDSubmitFormAction();
  ~TkxPDSubmitFormAction() override;

  // The file name of the action's own file specification of /F.
  const std::string& GetURL();
  void SetURL(const std::string& AValue);
  // Kept in memory; the page's writer turns it into /Flags.
  TkxFormSubmitFormat GetFormat() const { return FFormat; }
  void SetFormat(TkxFormSubmitFormat AValue) { FFormat = AValue; }

private:
  void MakeSubmitSpec();

  std::string FURL;
  std::unique_ptr<TkxPDFileSpec> FSubmitSpec;
  TkxFormSubmitFormat FFormat = fsfHTML;
};

class TkxPDResetFormAction : public TkxPDAction {
public:
  TkxPDResetFormAction(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  TkxPDResetFormAction();
};

}  // namespace pdcore
