#include "engine/objects/PDName.h"

#include "engine/objects/kxMethods.h"

namespace pdcore {

namespace {
bool NeedsEscape(uint8_t AByte) {
  switch (AByte) {
    case 0x07: case 0x09: case 0x0A: case 0x0C: case 0x0D: case 0x20:
    case '#': case '%': case '(': case ')': case '/': case '<': case '>':
    case '[': case ']': case '{': case '}':
      return true;
    default:
      return false;
  }
}
}  // namespace

TkxPDName::TkxPDName(std::string_view AText)
    : TkxPDBaseObject(kxDirectObjNumber, kxDirectObjNumber), FValue(GetDecodedName(AText)) {}

TkxPDName::TkxPDName(std::string_view AText, uint32_t AObjNumber, uint32_t AGenNumber)
    : TkxPDBaseObject(AObjNumber, AGenNumber), FValue(GetDecodedName(AText)) {}

TkxPDName::TkxPDName(std::string ADecodedText, TDecoded)
    : TkxPDBaseObject(kxDirectObjNumber, kxDirectObjNumber), FValue(std::move(ADecodedText)) {}

std::unique_ptr<TkxPDName> TkxPDName::FromDecoded(std::string ADecodedText) {
  return std::unique_ptr<TkxPDName>(new TkxPDName(std::move(ADecodedText), TDecoded{}));
}

bool TkxPDName::IsName(const std::string& AName) const { return GetDecodedName(AName) == FValue; }

std::unique_ptr<TkxPDBaseObject> TkxPDName::Clone() const {
  auto clone = std::make_unique<TkxPDName>(std::string_view(), FObjNumber, FGenNumber);
  clone->FValue = FValue;
  clone->FIsChanged = FIsChanged;
  return clone;
}

void TkxPDName::Assign(const TkxPDBaseObject& ASourceObj) {
  TkxPDBaseObject::Assign(ASourceObj);
  if (auto* source = dynamic_cast<const TkxPDName*>(&ASourceObj)) FValue = source->FValue;
}

uint32_t TkxPDName::SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  return SaveValue(Stream, OnlyChanged, XRef, "/" + GetEncodedName(FValue));
}

std::string TkxPDName::GetDecodedName(std::string_view AText) { return pdcore::GetDecodedName(AText); }

std::string TkxPDName::GetEncodedName(std::string_view AText) {
  // A name of nothing but spaces and control bytes is written as it stands.
  bool blank = true;
  for (char c : AText) {
    if (static_cast<uint8_t>(c) > 0x20) {
      blank = false;
      break;
    }
  }
  if (blank) return std::string(AText);

  static constexpr char CHex[] = "0123456789ABCDEF";
  std::string result;
  result.reserve(AText.size() + 8);
  for (char c : AText) {
    const uint8_t b = static_cast<uint8_t>(c);
    if (NeedsEscape(b)) {
      result += '#';
      result += CHex[b >> 4];
      result += CHex[b & 15];
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace pdcore
