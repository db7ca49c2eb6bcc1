#include "components/document/kxPDFLinkAnnotation.h"

#include "components/document/kxCstPDFDoc.h"
#include "engine/document/PDDestination.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/interactive/PDLinkAnnot.h"
#include "engine/objects/PDDictionary.h"

namespace pdcomps {

namespace {

// Where a link's destination puts its page: the top left corner at full size.
constexpr double kLinkZoom = 100;

}  // namespace

TkxPDFLinkAnnotation::TkxPDFLinkAnnotation() : TkxPDFAnnotation(std::make_unique<pdcore::TkxPDLinkAnnot>()) {}

TkxPDFLinkAnnotation::TkxPDFLinkAnnotation(pdcore::TkxPDLinkAnnot* AObject) : TkxPDFAnnotation(AObject) {}

TkxPDFLinkAnnotation::TkxPDFLinkAnnotation(TkxPageAnnotation APageAnnotation)
    : TkxPDFAnnotation(OfKind<pdcore::TkxPDLinkAnnot>(std::move(APageAnnotation))) {}

TkxPDFLinkAnnotation::~TkxPDFLinkAnnotation() = default;

TkxLinkHighlightType TkxPDFLinkAnnotation::GetLinkHighlightType() const {
  auto* link = Engine<pdcore::TkxPDLinkAnnot>();
  const int type = link ? static_cast<int>(link->GetHighLightType()) : laInvert;
  return type >= laInvert && type <= laNoHighLight ? static_cast<TkxLinkHighlightType>(type) : laInvert;
}

void TkxPDFLinkAnnotation::SetLinkHighlightType(TkxLinkHighlightType AValue) {
  auto* link = Engine<pdcore::TkxPDLinkAnnot>();
  if (link && AValue >= laInvert && AValue <= laNoHighLight)
    link->SetHighLightType(static_cast<pdcore::TkxLinkHighlightType>(AValue));
}

TkxPDFAction* TkxPDFLinkAnnotation::GetAction() {
  if (FActionObject) return FActionObject;
  if (!FLinkAction) {
    auto* link = Engine<pdcore::TkxPDLinkAnnot>();
    pdcore::TkxPDAction* action = link ? link->GetAction() : nullptr;
    // Wrapped by its kind, so that no wrapper ever reads an action of another kind.
    FLinkAction = WrapPDAction(action);
    if (!FLinkAction) FLinkAction = std::make_unique<TkxPDFAction>(action);
  }
  return FLinkAction.get();
}

TkxPDFDestination* TkxPDFLinkAnnotation::GetDestination() {
  if (FDestination) return FDestination.get();
  auto* link = Engine<pdcore::TkxPDLinkAnnot>();
  pdcore::TkxPDDestination* destination = link ? link->GetDestination() : nullptr;
  pdcore::TkxPDPage* page = destination ? destination->GetPage() : nullptr;
  if (page) FDestination = std::make_unique<TkxPDFDestination>(page->GetPageNum(), dtXYZ, 0, 0, kLinkZoom);
  return FDestination.get();
}

std::optional<TkxDestinationView> TkxPDFLinkAnnotation::GetView() {
  pdcore::TkxPDAnnot* annot = FActionObject ? nullptr : GetPDAnnot();
  auto* document = annot ? dynamic_cast<pdcore::TkxPDDocument*>(annot->GetParentDoc()) : nullptr;
  pdcore::TkxPDDictionary* dict = document ? annot->GetDict() : nullptr;
  if (!dict) return std::nullopt;
  return TargetView(*document, dict);
}

pdcore::TkxPDAnnot* TkxPDFLinkAnnotation::PrepareInsert(TkxCustomPDFDocument& ADocument) {
  // Go-to actions are in the document's unit until then, and a GoTo gets its page.
  if (FActionObject) ADocument.AddDestination(FActionObject);
  return GetPDAnnot();
}

void TkxPDFLinkAnnotation::FinishInsert(pdcore::TkxPDPage& APage, pdcore::TkxPDDictionary& ADict) {
  // The engine link would own an action handed to it: the application's is written
  // from a copy of its own.
  if (!FActionObject) return;
  if (std::unique_ptr<pdcore::TkxPDAction> copy = FActionObject->CopyPDAction())
    ADict.SetKeyValue("A", APage.CreateActionDict(*copy));
}

}  // namespace pdcomps
