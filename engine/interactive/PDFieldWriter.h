#pragma once
// Writing new form fields into a page: the form dictionary (/AcroForm with /Fields,
// /NeedAppearances, /SigFlags, /DR), one field dictionary per field class (a radio group
// with a widget dictionary per item), the entries every widget shares, the page's
// /Annots and annotation list, and the document's field list. The field object handed
// in stays the caller's; the document lists a field object of its own for the new
// dictionary.
//
// Every dictionary is complete before anything is numbered or linked, so a field that
// cannot be written (a class without a writer, a damaged form, a failing action)
// leaves the document as it was. Top-down rectangles become PDF rectangles for the
// page's rotation; pages whose crop box does not start at the origin are allowed for.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/PDAction.h"
#include "engine/interactive/PDFormField.h"

namespace pdcore {

class TkxPDArray;
class TkxPDDictionary;
class TkxPDFormCheckBox;
class TkxPDFormChoiceBox;
class TkxPDFormComboBox;
class TkxPDFormListBox;
class TkxPDFormPushButton;
class TkxPDFormRadioButton;
class TkxPDFormTextField;
class TkxPDIndirectRef;
class TkxPDPage;
class TkxPDRadioItem;
class TkxPDRect;
class TkxPDSignature;
class TkxPDSignatureField;
struct TkxFieldLook;

// The field and annotation flag words of a new widget.
struct TkxWidgetFlags {
  int32_t Field = 0;
  int32_t Annot = 0;
};

class TkxPDFieldWriter {
public:
  explicit TkxPDFieldWriter(TkxPDPage& APage);

  // Writes AField into the document on this page. ExBadFormField for a field of a class
  // without a writer or a damaged form dictionary; the document is then unchanged.
  void AddFormField(TkxPDFormField& AField);

  // ---- Entries every widget has

  // /Type /Annot, /Subtype /Widget, /Rect (PDF space of the page), /BS, and unless
  // ATitled is false /T and /TU.
  void AddCommonWidgetEntries(TkxPDFormField& AField, TkxPDDictionary& ADict, bool ATitled = true);
  // /BS: /Type /Border, /S by the border style, /W the border width.
  void InsertBSDictEntries(TkxPDFormField& AField, TkxPDDictionary& ADict);
  // The top-down rectangle in PDF space of this page for the orientation; the sides
  // are not normalised.
  void GetTransformedRect(const TkxPDRect& ARect, TkxPDFormFieldOrientation AOrientation, TkxPDRect& AResult);
  // /Ff from the preferences and the kind's settings, /F from the annotation flags
  // (print always set).
  TkxWidgetFlags SetWidgetFlagBits(TkxPDFormField& AField);
  // /BG, /BC, /R and the kind's captions or symbol.
  void InsertMKDictEntries(TkxPDFormField& AField, TkxPDDictionary& AMK);
  // /DA: the font resource, the font size times 0.75 (halves to even), the font colour.
  void InsertDADictEntries(TkxPDFormField& AField, TkxPDDictionary& ADict, const std::string& AFontName);
  // /AA: one entry per action under its trigger's key (a later action of the same
  // trigger replaces an earlier one); a calculate action has the field listed in
  // /AcroForm /CO.
  std::unique_ptr<TkxPDDictionary> CreateFormFieldAActionDict(TkxPDActionList* AActions,
                                                              const TkxFormFieldTriggers& ATriggers);

  // ---- Field dictionaries by class (each complete and not yet numbered)

  std::unique_ptr<TkxPDDictionary> CreatePushButtonDict(TkxPDFormPushButton& AField, std::string& AFontName);
  std::unique_ptr<TkxPDDictionary> CreateCheckBoxDict(TkxPDFormCheckBox& AField, std::string& AFontName);
  // The group's dictionary; its widgets go to AKids in item order.
  std::unique_ptr<TkxPDDictionary> CreateRadioBtnDict(TkxPDFormRadioButton& AField, std::string& AFontName,
                                                      std::vector<std::unique_ptr<TkxPDDictionary>>& AKids);
  std::unique_ptr<TkxPDDictionary> CreateTextFieldDict(TkxPDFormTextField& AField, std::string& AFontName);
  std::unique_ptr<TkxPDDictionary> CreateComboBoxDict(TkxPDFormComboBox& AField, std::string& AFontName);
  std::unique_ptr<TkxPDDictionary> CreateListBoxDict(TkxPDFormListBox& AField, std::string& AFontName);
  // /V is a new placeholder when the field's signature names a certificate file (the
  // document is then signed on its next save).
  std::unique_ptr<TkxPDDictionary> CreateSigFieldDict(TkxPDSignatureField& AField, std::string& AFontName);
  // The lines a visible signature shows, by its display options: the signer's name
  // (the certificate's display name), reason, location and date, each after its label
  // when labels are on. The certificate errors of the signing pass through.
  static std::vector<std::string> GetSigText(const TkxPDSignature& ASignature);
  // The content of a visible signature's appearance (variant 0; other variants are
  // empty) in a box of AW by AH: ALook's background, and the lines of GetSigText when
  // the signature names a certificate file, broken at blanks and drawn smaller until
  // they fit the box (the field font at 4 at the least; the box clips what still does
  // not fit). The certificate errors of GetSigText pass through.
  static std::string GetSigFormStream(double AW, double AH, const TkxFieldLook& ALook, int32_t AVariant,
                                      TkxPDSignatureField& AField);

  // ---- Appearances

  // The appearance dictionary of a new widget of AField (ARadioItem's widget for a
  // radio group); null when no appearance can be made. AFontName receives the font
  // resource name the streams use.
  std::unique_ptr<TkxPDDictionary> CreateAppDict(TkxPDFormField& AField, std::string& AFontName,
                                                 TkxPDRadioItem* ARadioItem);
  // One appearance of the widget, a form XObject for a variant (0, 1, 2 as the kinds use
  // them; ADown for the pressed states of radio items), and a reference to it. Null for
  // a widget without an area.
  std::unique_ptr<TkxPDIndirectRef> CreateFormObject(TkxPDFormField& AField, std::string& AFontName,
                                                     int32_t AVariant, TkxPDRadioItem* ARadioItem, bool ADown);

private:
  // New containers belong to the document, so that the references they hold are
  // written (and renumbered) with it.
  std::unique_ptr<TkxPDDictionary> NewDict() const;
  // The entries shared by the dictionaries of the value fields: widget entries, /Q, /AA,
  // /MK and /AP in this order.
  void BeginValueField(TkxPDFormField& AField, TkxPDDictionary& ADict, std::string& AFontName);
  void AddChoiceEntries(TkxPDFormChoiceBox& AField, TkxPDDictionary& ADict, std::string& AFontName,
                        const std::string& AValue);
  void AddFlagEntries(TkxPDFormField& AField, TkxPDDictionary& ADict);
  // The form dictionary, made when the catalog has none (not yet linked: see Commit).
  TkxPDDictionary& Form();
  // Numbers the dictionaries and links them into the form, the page and the lists.
  void Commit(TkxPDFormField& AField, std::unique_ptr<TkxPDDictionary> ADict,
              std::vector<std::unique_ptr<TkxPDDictionary>> AKids, const std::string& AFontName);
  // The font resource that /DA names, in /DR /Font: a standard font when the
  // appearances registered none.
  std::string DefaultAppearanceFont(TkxPDFormField& AField, const std::string& AFontName);

  TkxPDPage& FPage;
  std::unique_ptr<TkxPDDictionary> FNewForm;
  TkxPDDictionary* FForm = nullptr;
  // The field has a calculate action: it joins /AcroForm /CO.
  bool FCOEntryRequired = false;
  // Standard fonts for /DA still to go into /DR /Font: resource name and font name.
  std::vector<std::pair<std::string, std::string>> FStandardFonts;
};

}  // namespace pdcore
