#pragma once
// A push button (/FT /Btn with bit 0x10000): its three captions in /MK. Its actions
// are the annotation's (/A, made by the action factory from /S).
#include <memory>
#include <string>

#include "engine/interactive/PDFormField.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

// The caption buttons have until one is set.
inline constexpr const char* kxDefaultButtonCaption = "Button";
inline constexpr const char16_t* kxDefaultButtonCaptionW = u"Button";

class TkxPDFormPushButton : public TkxPDFormField {
public:
  // Blank: normal and down captions "Button", no roll-over caption.
  TkxPDFormPushButton();
  // Every caption "Button" until read from /MK.
  TkxPDFormPushButton(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  ~TkxPDFormPushButton() override;

  std::unique_ptr<TkxPDFormField> Clone() const override;

  // /MK /CA and /MK /RC of the field, else of the first kid with /MK, as text strings;
  // the 8-bit forms in the code page.
  std::string GetNormalCaption() { return rtl::WideToAnsi(GetNormalCaptionW()); }
  std::string GetRollOverCaption() { return rtl::WideToAnsi(GetRollOverCaptionW()); }
  std::u16string GetNormalCaptionW();
  std::u16string GetRollOverCaptionW();
  // /MK /AC of the field itself.
  std::string GetDownCaption() { return rtl::WideToAnsi(GetDownCaptionW()); }
  std::u16string GetDownCaptionW();
  // Write text strings into the field's own /MK (made when missing); the appearance is
  // rebuilt when the value is next set.
  void SetNormalCaption(const std::string& AValue) { SetNormalCaption(rtl::AnsiToWide(AValue)); }
  void SetRollOverCaption(const std::string& AValue) { SetRollOverCaption(rtl::AnsiToWide(AValue)); }
  void SetDownCaption(const std::string& AValue) { SetDownCaption(rtl::AnsiToWide(AValue)); }
  void SetNormalCaption(const std::u16string& AValue);
  void SetRollOverCaption(const std::u16string& AValue);
  void SetDownCaption(const std::u16string& AValue);
  // Nothing sets it: submission targets are the button's actions.
  const std::u16string& getSubmitURL() const { return FSubmitURL; }
  void SetSubmitURL(const std::u16string&) {}

private:
  // The caption under AKey of AMK into ACache, when there.
  static void ReadCaption(TkxPDDictionary* AMK, const char* AKey, std::u16string& ACache);
  void WriteCaption(const char* AKey, const std::u16string& AValue);

  std::u16string FNormalCaption = kxDefaultButtonCaptionW;
  std::u16string FRollOverCaption = kxDefaultButtonCaptionW;
  std::u16string FDownCaption = kxDefaultButtonCaptionW;
  std::u16string FSubmitURL;
};

}  // namespace pdcore
