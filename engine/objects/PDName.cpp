/*
 * Gives PDF name objects their construction, comparison, copying and output around one interned
 * text. Text given to the string constructors is decoded on the way in and encoded again when
 * saved, so the value held in between is the decoded form. The atom constructor and FromDecoded
 * take text that is decoded already and store it untouched.
 */
#include "engine/objects/PDName.h"

#include "engine/objects/kxMethods.h"

namespace pdcore {

TkxPDName::TkxPDName(std::string_view AText)
    : TkxPDBaseObject(kxDirectObjNumber, kxDirectObjNumber), FValue(GetDecodedName(AText)) {}

TkxPDName::TkxPDName(std::string_view AText, uint32_t AObjNumber, uint32_t AGenNumber)
    : TkxPDBaseObject(AObjNumber, AGenNumber), FValue(GetDecodedName(AText)) {}

TkxPDName::TkxPDName(TkxNameAtom AName)
    : TkxPDBaseObject(kxDirectObjNumber, kxDirectObjNumber), FValue(std::move(AName)) {}

// Goes through an atom because the text constructor would decode a second time: the file text
// A#2342 decodes to A#42, which must not turn into AB.
std::unique_ptr<TkxPDName> TkxPDName::FromDecoded(std::string_view ADecodedText) {
  return std::make_unique<TkxPDName>(TkxNameAtom(ADecodedText));
}

bool TkxPDName::IsName(const std::string& AName) const {
  // Most names asked for have no escapes: they are compared as they stand.
  if (AName.find('#') == std::string::npos) return FValue.Text() == AName;
  return GetDecodedName(AName) == FValue.Text();
}

std::unique_ptr<TkxPDBaseObject> TkxPDName::Clone() const {
  // The atom constructor makes a direct name, so the source's numbers have to be copied over
  // afterwards.
  auto clone = std::make_unique<TkxPDName>(FValue);
  clone->SetObjNumber(GetObjNumber());
  clone->SetGenNumber(GetGenNumber());
  clone->SetIsChanged(GetIsChanged());
  return clone;
}

void TkxPDName::Assign(const TkxPDBaseObject& ASourceObj) {
  TkxPDBaseObject::Assign(ASourceObj);
  // A source of another class leaves the stored name as it was.
  if (auto* source = dynamic_cast<const TkxPDName*>(&ASourceObj)) FValue = source->FValue;
}

uint32_t TkxPDName::SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  if (FValue.IsPlain()) return SaveValue(Stream, OnlyChanged, XRef, "/" + FValue.Text());
  return SaveValue(Stream, OnlyChanged, XRef, "/" + GetEncodedName(FValue.Text()));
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
    if (IsNameEscapeByte(b)) {
      result += '#';
      // The high digit comes first: a space, 0x20, gives 2 and 0 and is written as #20.
      result += CHex[b >> 4];
      result += CHex[b & 15];
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace pdcore
