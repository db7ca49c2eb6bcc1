#pragma once
// A link annotation: an area of the page that goes to a destination or runs an action
// when clicked.
#include <memory>

#include "engine/interactive/PDAnnot.h"

namespace pdcore {

class TkxPDArray;
class TkxPDDestination;

enum TkxLinkHighlightType { lhInvert, lhOutline, lhPush, lhNone };

// The /H name of a highlight mode.
const char* LinkHighlightName(TkxLinkHighlightType AValue);

class TkxPDLinkAnnot : public TkxPDAnnot {
public:
  // Blank: inverting highlight, no action.
  TkxPDLinkAnnot();
  // Over a dictionary the kind comes from /Subtype.
  TkxPDLinkAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  ~TkxPDLinkAnnot() override;

  // The action of /A, made once (the link owns it), or the one set; null without.
  TkxPDAction* GetAction();
  // The link owns AValue; nothing is written (the page writer turns it into /A).
  void SetAction(std::unique_ptr<TkxPDAction> AValue);
  // /Dest as an explicit destination, made once; null without one and for a named
  // destination.
  TkxPDDestination* GetDestination();
  // /H: N, I, O or P; other names keep the held mode.
  TkxLinkHighlightType GetHighLightType();
  void SetHighLightType(TkxLinkHighlightType AValue);
  TkxPDDictionary* GetDest() const { return nullptr; }
  TkxPDArray* GetQuadPoints() const { return nullptr; }

private:
  TkxLinkHighlightType FHighLightType = lhInvert;
  std::unique_ptr<TkxPDAction> FAction;
  std::unique_ptr<TkxPDDestination> FDestination;
};

}  // namespace pdcore
