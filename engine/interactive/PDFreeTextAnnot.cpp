/*
 * Keeps a free-text annotation's font, intent and alignment, the last two backed by /IT and /Q
 * when there is a dictionary. The getters refresh the held value from the entry if it is one they
 * recognise, and otherwise answer what is held. The setters update the held value first, so a
 * blank annotation works the same way without a dictionary.
 */
#include "engine/interactive/PDFreeTextAnnot.h"

#include "engine/document/PDEntryAccess.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

namespace {

// Indexed by TkxFreeTextIntent, so the order must follow the enum.
constexpr const char* kIntentNames[] = {"FreeTextCallout", "FreeTextTypeWriter", ""};

}  // namespace

TkxPDFreeTextAnnot::TkxPDFreeTextAnnot() : FFont(std::make_unique<TkxFont>()) { FAnnotType = annotFreeText; }

TkxPDFreeTextAnnot::TkxPDFreeTextAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                       TkxPDBaseObject* ABaseObject)
    : TkxPDAnnot(AParentDoc, AParentElement, ABaseObject, annotFreeText, kxBoundOpacity),
      FFont(std::make_unique<TkxFont>()) {}

TkxPDFreeTextAnnot::~TkxPDFreeTextAnnot() = default;

// The annotation owns the font; callers change it in place and must not delete it.
TkxFont* TkxPDFreeTextAnnot::GetFont() {
  if (!FFont) FFont = std::make_unique<TkxFont>();
  return FFont.get();
}

TkxFreeTextIntent TkxPDFreeTextAnnot::GetIntent() {
  std::string name;
  if (ReadNameEntry(GetDict(), "IT", name)) {
    if (name == kIntentNames[ftCallout]) FIntent = ftCallout;
    else if (name == kIntentNames[ftTypeWriter]) FIntent = ftTypeWriter;
  }
  return FIntent;
}

void TkxPDFreeTextAnnot::SetIntent(TkxFreeTextIntent AValue) {
  FIntent = AValue;
  TkxPDDictionary* dict = GetDict();
  if (!dict) return;
  TkxPDBaseObject* entry = dict->LookUp("IT");
  // A missing /IT is created and a name is replaced.
  if (!entry || entry->IsName()) WriteNameEntry(dict, "IT", kIntentNames[AValue]);
}

TkxFreeTextAllign TkxPDFreeTextAnnot::GetTextAllign() {
  int32_t quadding = 0;
  if (ReadIntegerEntry(GetDict(), "Q", quadding)) {
    if (quadding == ftCentered) FTextAllign = ftCentered;
    else if (quadding == ftRightJustified) FTextAllign = ftRightJustified;
  }
  return FTextAllign;
}

void TkxPDFreeTextAnnot::SetTextAllign(TkxFreeTextAllign AValue) {
  FTextAllign = AValue;
  TkxPDDictionary* dict = GetDict();
  if (!dict) return;
  TkxPDBaseObject* entry = dict->LookUp("Q");
  if (entry && !entry->IsInteger()) return;
  // The enum value is the number written: ftRightJustified gives /Q 2.
  WriteIntegerEntry(dict, "Q", static_cast<int32_t>(AValue));
}

}  // namespace pdcore
