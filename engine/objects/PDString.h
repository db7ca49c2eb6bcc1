#pragma once
// PDF strings: literal "(...)" and hexadecimal "<...>", and the UTF-16BE text strings
// that the engine writes.
#include <string>
#include <string_view>

#include "engine/objects/PDBaseObject.h"

namespace pdcore {

class TkxPDBaseDoc;

class TkxPDString : public TkxPDBaseObject {
public:
  // AValue: the bytes of a literal string, or the hexadecimal digits of a hex string.
  TkxPDString(std::string AValue, bool AIsHex);
  TkxPDString(std::string AValue, uint32_t AObjNumber, uint32_t AGenNumber, bool AIsHex);
  // A text string: "FEFF" and four uppercase hexadecimal digits per UTF-16 code unit,
  // written in hexadecimal form; direct.
  explicit TkxPDString(std::u16string_view AStringForHex);
  // The same for text held in the engine's 8-bit code page.
  static std::unique_ptr<TkxPDString> CreateTextString(std::string_view AAnsiText);

  // The raw field: bytes, or the hexadecimal digits as read or given.
  const std::string& GetString() const { return FValue; }
  void SetString(std::string AValue) { FValue = std::move(AValue); }
  // The bytes of a well-formed hexadecimal string ("FEFF" text converted to the
  // engine's code page); otherwise the raw field.
  std::string GetHexToString() const;
  // A hexadecimal string becomes the text string of AText; a literal one takes AText.
  void SetHexToString(std::string_view AText);
  bool IsHexString() const { return GetFlag(kfHex); }
  void SetIsHex(bool AValue) { SetFlag(kfHex, AValue); }

  bool IsString() const override { return true; }
  // Copies value, numbers, IsHex, IsChanged and IsWritten.
  std::unique_ptr<TkxPDBaseObject> Clone() const override;
  void Assign(const TkxPDBaseObject& ASourceObj) override;
  uint32_t SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) override;

  // Writes the string encrypted with the key of object AKeyObjNum/AKeyGenNum of
  // ADoc, as "<hex>"; an indirect string takes its number and frame first and uses its
  // own numbers as the key. Returns the bytes written.
  uint32_t SaveEncrypted(TkxStream* Stream, TkxPDXRef* XRef, TkxPDBaseDoc& ADoc,
                         uint32_t AKeyObjNum, uint32_t AKeyGenNum);

  // The literal form "(...)" of ABytes with the PDF escapes.
  static std::string EscapeLiteral(std::string_view ABytes);

private:
  static constexpr uint16_t kfHex = kfOwn1;

  std::string FValue;
};

}  // namespace pdcore
