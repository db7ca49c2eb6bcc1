/*
 * Keeps the target URL of a submit action in step across the /F entry, a file specification made
 * on first use and a field. Reading goes from /F through the specification into the field; writing
 * goes to all of them. The reset action adds nothing but its action type.
 */
#include "engine/document/PDFormActions.h"

#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDFileDesc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDString.h"

namespace pdcore {

// ---- SubmitForm

TkxPDSubmitFormAction::TkxPDSubmitFormAction(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                             TkxPDBaseObject* ABaseObject)
    : TkxPDAction(AParentDoc, AParentElement, ABaseObject, actionSubmitForm) {}

TkxPDSubmitFormAction::TkxPDSubmitFormAction() : TkxPDAction(nullptr, nullptr, actionSubmitForm) {}

TkxPDSubmitFormAction::~TkxPDSubmitFormAction() = default;

// Calls Dict() without a null check, so callers first make sure there is a dictionary. The
// specification is made once and kept; when none comes from /F, a blank one stands in and
// FSubmitSpec is never null afterwards.
void TkxPDSubmitFormAction::MakeSubmitSpec() {
  if (FSubmitSpec) return;
  FSubmitSpec = FileSpecOf(Dict()->LookUp("F"));
  if (!FSubmitSpec) FSubmitSpec = std::make_unique<TkxPDFileSpec>();
}

const std::string& TkxPDSubmitFormAction::GetURL() {
  if (Dict()) {
    MakeSubmitSpec();
    FURL = FSubmitSpec->GetFileName();
  }
  return FURL;
}

// With no dictionary to write to, only the field takes the value, and GetURL returns it from
// there.
void TkxPDSubmitFormAction::SetURL(const std::string& AValue) {
  if (TkxPDDictionary* dict = DictForWrite()) {
    MakeSubmitSpec();
    // A plain string /F is the URL itself: it takes the new value too, or the file would
    // keep the old one.
    TkxPDBaseObject* f = dict->LookUp("F");
    if (f && f->IsString()) {
      SetStringKeepingForm(static_cast<TkxPDString&>(*f), AValue);
      dict->SetIsChanged(true);
    }
    FSubmitSpec->SetFileName(AValue);
    dict->SetIsChanged(true);
  }
  FURL = AValue;
}

// ---- ResetForm

TkxPDResetFormAction::TkxPDResetFormAction(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                           TkxPDBaseObject* ABaseObject)
    : TkxPDAction(AParentDoc, AParentElement, ABaseObject, actionResetForm) {}

TkxPDResetFormAction::TkxPDResetFormAction() : TkxPDAction(nullptr, nullptr, actionResetForm) {}

}  // namespace pdcore
