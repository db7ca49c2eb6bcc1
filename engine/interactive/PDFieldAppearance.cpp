// The appearance dictionaries of form fields: which appearance streams each kind has,
// for the field-side rebuild when a value is set and for the page-side writers of new
// fields. The streams themselves (CreateAppearanceStream, CreateFormObject) need the
// content writer and the written fonts; until those exist they give nothing, no /AP is
// made, and the form's /NeedAppearances has viewers draw the fields.
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/interactive/PDFieldWriter.h"
#include "engine/interactive/PDFormField.h"
#include "engine/interactive/PDFormTextField.h"
#include "engine/interactive/PDRadioItem.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "platform/rtl/CodePage.h"

#include <functional>
#include <utility>
#include <vector>

namespace pdcore {

namespace {

// Makes one appearance: a stream reference, or a dictionary of states.
using TMake = std::function<std::unique_ptr<TkxPDBaseObject>()>;
using TEntries = std::vector<std::pair<std::string, TMake>>;

// A dictionary of ADoc of the appearances of the given keys and makers (the document's,
// as it refers to streams); null when one of them gives nothing.
std::unique_ptr<TkxPDDictionary> AppearanceDict(TkxPDBaseDoc* ADoc, const TEntries& AEntries) {
  auto dict = std::make_unique<TkxPDDictionary>(ADoc);
  for (const auto& [key, make] : AEntries) {
    std::unique_ptr<TkxPDBaseObject> appearance = make();
    if (!appearance) return nullptr;
    dict->Add(key, std::move(appearance));
  }
  return dict;
}

// The maker of a dictionary of states.
TMake States(TkxPDBaseDoc* ADoc, TEntries AEntries) {
  return [ADoc, AEntries = std::move(AEntries)]() -> std::unique_ptr<TkxPDBaseObject> {
    return AppearanceDict(ADoc, AEntries);
  };
}

}  // namespace

// ---- Field side: a value was set

std::unique_ptr<TkxPDDictionary> TkxPDFormField::CreateAppDict(std::string& AFontName, TkxPDDictionary& AWidget) {
  auto state = [&](int32_t AState) -> TMake {
    return [this, &AFontName, &AWidget, AState] { return CreateAppearanceStream(AFontName, AState, AWidget); };
  };
  TkxPDBaseDoc* doc = AsBaseDoc(FParentDoc);
  switch (FFieldType) {
    case ftButton: return AppearanceDict(doc, {{"N", state(0)}, {"D", state(2)}, {"R", state(1)}});
    case ftListBox:
    case ftComboBox: return AppearanceDict(doc, {{"N", state(0)}});
    case ftText: {
      auto* text = dynamic_cast<TkxPDFormTextField*>(this);
      return AppearanceDict(doc, {{"N", state(text && text->GetIsMultiLine() ? 0 : 1)}});
    }
    default: return nullptr;
  }
}

std::unique_ptr<TkxPDIndirectRef> TkxPDFormField::CreateAppearanceStream(std::string&, int32_t, TkxPDDictionary&) {
  return nullptr;
}

// ---- Page side: a new field

std::unique_ptr<TkxPDDictionary> TkxPDFieldWriter::CreateAppDict(TkxPDFormField& AField, std::string& AFontName,
                                                                 TkxPDRadioItem* ARadioItem) {
  auto variant = [&](int32_t AVariant, bool ADown = false) -> TMake {
    return [this, &AField, &AFontName, ARadioItem, AVariant, ADown] {
      return CreateFormObject(AField, AFontName, AVariant, ARadioItem, ADown);
    };
  };
  TkxPDBaseDoc* doc = PageBaseDoc(FPage.GetParentDoc());
  switch (AField.GetFormFieldType()) {
    case ftButton: return AppearanceDict(doc, {{"N", variant(0)}, {"D", variant(2)}, {"R", variant(1)}});
    case ftText: {
      auto* text = dynamic_cast<TkxPDFormTextField*>(&AField);
      return AppearanceDict(doc, {{"N", variant(text && text->GetIsMultiLine() ? 0 : 1)}});
    }
    case ftListBox:
    case ftSignature:
    case ftComboBox: return AppearanceDict(doc, {{"N", variant(0)}});
    case ftCheckBox:
      return AppearanceDict(doc, {{"N", States(doc, {{"Yes", variant(0)}, {"Off", variant(1)}})}, {"D", variant(2)}});
    case ftRadio: {
      if (!ARadioItem) return nullptr;
      const std::string on = rtl::WideToAnsi(ARadioItem->GetValue());
      return AppearanceDict(doc, {{"N", States(doc, {{on, variant(0)}, {"Off", variant(1)}})},
                                    {"D", States(doc, {{on, variant(0, true)}, {"Off", variant(1, true)}})}});
    }
  }
  return nullptr;
}

std::unique_ptr<TkxPDIndirectRef> TkxPDFieldWriter::CreateFormObject(TkxPDFormField&, std::string&, int32_t,
                                                                     TkxPDRadioItem*, bool) {
  return nullptr;
}

}  // namespace pdcore
