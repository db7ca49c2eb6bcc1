#pragma once
// A free-text annotation: text shown directly on the page, with a font, an intent and
// an alignment.
#include <memory>

#include "engine/fonts/Font.h"
#include "engine/interactive/PDAnnot.h"

namespace pdcore {

enum TkxFreeTextIntent { ftCallout, ftTypeWriter, ftNone };
// The ordinal is the /Q value.
enum TkxFreeTextAllign { ftLeftJustified, ftCentered, ftRightJustified };

class TkxPDFreeTextAnnot : public TkxPDAnnot {
public:
  // Both constructors: a default font, no intent, left-justified.
  TkxPDFreeTextAnnot();
  TkxPDFreeTextAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  ~TkxPDFreeTextAnnot() override;

  // The held font (/DA is not read); the page writer writes it as /DS.
  TkxFont* GetFont();
  // /IT: FreeTextCallout, FreeTextTypeWriter, or the empty name for ftNone. An /IT that
  // is no name is left as it is.
  TkxFreeTextIntent GetIntent();
  void SetIntent(TkxFreeTextIntent AValue);
  // /Q: 1 centred, 2 right-justified, other values keep the held alignment. A /Q that is
  // no integer is left as it is.
  TkxFreeTextAllign GetTextAllign();
  void SetTextAllign(TkxFreeTextAllign AValue);

private:
  std::unique_ptr<TkxFont> FFont;
  TkxFreeTextIntent FIntent = ftNone;
  TkxFreeTextAllign FTextAllign = ftLeftJustified;
};

}  // namespace pdcore
