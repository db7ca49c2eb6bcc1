#pragma once
// A link annotation: an area of the page that goes to a destination or runs an action.
#include <memory>
#include <optional>

#include "components/document/kxPDFActions.h"
#include "components/document/kxPDFAnnotation.h"
#include "components/document/kxDestinationView.h"

namespace pdcore {
class TkxPDLinkAnnot;
}

namespace pdcomps {

enum TkxLinkHighlightType { laInvert, laOutline, laPush, laNoHighLight };

class TkxPDFLinkAnnotation : public TkxPDFAnnotation {
public:
  // Inverting highlight, no action.
  TkxPDFLinkAnnotation();
  explicit TkxPDFLinkAnnotation(pdcore::TkxPDLinkAnnot* AObject);
  explicit TkxPDFLinkAnnotation(TkxPageAnnotation APageAnnotation);
  ~TkxPDFLinkAnnotation() override;

  TkxLinkHighlightType GetLinkHighlightType() const;
  void SetLinkHighlightType(TkxLinkHighlightType AValue);
  // The action the application set; else the link's own, wrapped by its kind (a URI
  // link's as a TkxPDFURIAction), which the link keeps; a link without one gives a
  // plain action with no engine action.
  TkxPDFAction* GetAction();
  // The application keeps AValue (null clears it); InsertAnnotation writes what it
  // holds then. A page's link itself does not change.
  void SetAction(TkxPDFAction* AValue) { FActionObject = AValue; }
  // For a link whose /Dest names a page of the document: that page, as dtXYZ with left
  // 0, top 0 and zoom 100, made once; null otherwise.
  TkxPDFDestination* GetDestination();
  // Where the page's own link goes, with the view its destination asks for: its /Dest,
  // else its GoTo action's, explicit or named; none for other actions, for a link of no
  // document, or once the application has set an action of its own.
  std::optional<TkxDestinationView> GetView();

  pdcore::TkxPDAnnot* PrepareInsert(TkxCustomPDFDocument& ADocument) override;
  void FinishInsert(pdcore::TkxPDPage& APage, pdcore::TkxPDDictionary& ADict) override;

private:
  TkxPDFAction* FActionObject = nullptr;
  std::unique_ptr<TkxPDFAction> FLinkAction;
  std::unique_ptr<TkxPDFDestination> FDestination;
};

}  // namespace pdcomps
