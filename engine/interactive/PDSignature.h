#pragma once
// A digital signature's settings: what a new signature is to carry, or what a signed
// field's value dictionary holds.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/objects/PDElement.h"
#include "engine/objects/kxTypes.h"
#include "platform/rtl/Set.h"

namespace pdcore {

class TkxPDDictionary;

enum TkxSigDisplayOption { sdoReason, sdoName, sdoDate, sdoLogo, sdoLabels, sdoLocation };
using TkxSigDisplayOptions = rtl::Set<TkxSigDisplayOption>;
inline constexpr TkxSigDisplayOptions kxAllSigDisplayOptions = TkxSigDisplayOptions::FromBits(0x3F);

// The sub-filter names written and read.
const char* SigSubfilterName(TkxSigSubfilter AValue);

class TkxPDSignature : public TkxPDElement {
public:
  // Handler "Adobe.PPKLite", sfPkcs7Sha1, clFillFormFields, every display option.
  TkxPDSignature();
  TkxPDSignature(const std::string& AAuthorName, const std::string& AReason, const std::string& ALocation,
                 const std::string& AContactInfo, bool ACertifyDoc);
  // Filled from a signature value dictionary: /Name, /Reason, /Location, /ContactInfo,
  // /Filter, /M, /Contents, /SubFilter and /ByteRange.
  explicit TkxPDSignature(const TkxPDDictionary& AValueDict);

  std::string Author;
  std::string ContactInfo;
  std::string Location;
  std::string Reason;
  std::string Name;
  bool CertifyDocument = false;
  std::string Handler;
  TkxSigSubfilter SubFilter = sfX509RsaSha1;
  TkxSigCertLevel CertLevel = clNoChange;
  std::string PFXPassword;
  std::string PFXFileName;
  double DateTime = 0;  // days since 30 December 1899; 0 for none
  TkxSigDisplayOptions SigDispOptions;
  std::string Contents;
  bool Visible = false;

  void GetByteOffset(uint32_t& Offset1, uint32_t& Offset2, uint32_t& Offset3, uint32_t& Offset4) const;
  void SetByteOffset(uint32_t Offset1, uint32_t Offset2, uint32_t Offset3, uint32_t Offset4);

private:
  uint32_t FOffset[4] = {0, 0, 0, 0};
};

// A list of signatures that does not own them (the fields do).
class TkxPDSignatures {
public:
  void Add(TkxPDSignature* AItem) { FItems.push_back(AItem); }
  void Remove(const TkxPDSignature* AItem) { std::erase(FItems, AItem); }
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  // Null for an index outside the list.
  TkxPDSignature* GetItem(int32_t Index) const;
  void Clear() { FItems.clear(); }

private:
  std::vector<TkxPDSignature*> FItems;
};

// A calendar date as days since 30 December 1899 (the time of day as the fraction).
double PDDateToDateTime(const TkxDate& ADate);

}  // namespace pdcore
