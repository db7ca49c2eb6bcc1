#pragma once
// A rubber-stamp annotation. Its icon is always the draft stamp; the factory makes no
// stamp objects for page dictionaries.
#include "engine/interactive/PDAnnot.h"

namespace pdcore {

enum TkxRubberStampIcon {
  riApproved, riExperimental, riNotApproved, riAsIs, riExpired, riNotForPublicRelease, riConfidential, riFinal,
  riSold, riDepartmental, riForComment, riTopSecret, riDraft, riForPublicRelease
};

class TkxPDRubberStampAnnot : public TkxPDAnnot {
public:
  TkxPDRubberStampAnnot() { FAnnotType = annotStamp; }
  TkxPDRubberStampAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
      : TkxPDAnnot(AParentDoc, AParentElement, ABaseObject, annotStamp, kxOwnFieldsOpacity) {}

  TkxRubberStampIcon GetIconName() const { return riDraft; }
  void SetIconName(TkxRubberStampIcon) {}
};

}  // namespace pdcore
