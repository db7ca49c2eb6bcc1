#pragma once
// PDF names (/Type): the text without the slash, "#" escapes decoded.
#include <memory>
#include <string>
#include <string_view>

#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDNameAtom.h"

namespace pdcore {

class TkxPDName : public TkxPDBaseObject {
public:
  // Both constructors decode "#" escapes of AText.
  explicit TkxPDName(std::string_view AText);
  TkxPDName(std::string_view AText, uint32_t AObjNumber, uint32_t AGenNumber);
  // A direct name of an interned text.
  explicit TkxPDName(TkxNameAtom AName);
  // A direct name of ADecodedText, stored as it stands (the lexer has decoded it).
  static std::unique_ptr<TkxPDName> FromDecoded(std::string_view ADecodedText);

  const std::string& GetValue() const { return FValue.Text(); }
  const TkxNameAtom& GetAtom() const { return FValue; }
  // Stores AValue as it stands, without decoding.
  void SetName(std::string_view AValue) { FValue = TkxNameAtom(AValue); }

  bool IsName() const override { return true; }
  // AName is decoded first, then compared exactly.
  bool IsName(const std::string& AName) const override;
  // Same stored text, numbers and IsChanged.
  std::unique_ptr<TkxPDBaseObject> Clone() const override;
  void Assign(const TkxPDBaseObject& ASourceObj) override;
  // "/" and the encoded text.
  uint32_t SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) override;

  // Removes "#" escapes (one routine with kxMethods' GetDecodedName).
  static std::string GetDecodedName(std::string_view AText);
  // Escapes the bytes that may not stand in a name as "#" and two uppercase digits.
  static std::string GetEncodedName(std::string_view AText);

private:
  TkxNameAtom FValue;
};

}  // namespace pdcore
