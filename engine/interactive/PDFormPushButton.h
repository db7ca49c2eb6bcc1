#pragma once
// A push button (/FT /Btn with bit 0x10000): its three captions in /MK. Its actions
// are the annotation's (/A, made by the action factory from /S).
#include <memory>
#include <string>

#include "engine/interactive/PDFormField.h"

namespace pdcore {

// The caption buttons have until one is set.
inline constexpr const char* kxDefaultButtonCaption = "Button";

class TkxPDFormPushButton : public TkxPDFormField {
public:
  // Blank: normal and down captions "Button", no roll-over caption.
  TkxPDFormPushButton();
  // Every caption "Button" until read from /MK.
  TkxPDFormPushButton(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  ~TkxPDFormPushButton() override;

  std::unique_ptr<TkxPDFormField> Clone() const override;

  // /MK /CA and /MK /RC of the field, else of the first kid with /MK.
  std::string GetNormalCaption();
  std::string GetRollOverCaption();
  // /MK /AC of the field itself.
  std::string GetDownCaption();
  // Write into the field's own /MK (made when missing); the appearance is rebuilt when
  // the value is next set.
  void SetNormalCaption(const std::string& AValue);
  void SetRollOverCaption(const std::string& AValue);
  void SetDownCaption(const std::string& AValue);
  // Nothing sets it: submission targets are the button's actions.
  const std::u16string& getSubmitURL() const { return FSubmitURL; }
  void SetSubmitURL(const std::u16string&) {}

private:
  // The caption under AKey of AMK into ACache, when there.
  static void ReadCaption(TkxPDDictionary* AMK, const char* AKey, std::string& ACache);
  void WriteCaption(const char* AKey, const std::string& AValue);

  std::string FNormalCaption = kxDefaultButtonCaption;
  std::string FRollOverCaption = kxDefaultButtonCaption;
  std::string FDownCaption = kxDefaultButtonCaption;
  std::u16string FSubmitURL;
};

}  // namespace pdcore
