/*
 * Fills a signature's settings from its value dictionary and holds the date and sub-filter
 * conversions they need. The dictionary constructor starts from the default one, then overwrites
 * what it finds; its two lookup helpers answer an empty string for a missing entry or one of
 * another type. PDDateToDateTime turns the parsed /M into a day count, with 0 for no date.
 * SigSubfilterName serves both directions: reading compares /SubFilter with its names, and
 * CreateSigDictionary passes them to the save settings.
 */
#include "engine/interactive/PDSignature.h"

#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxMethods.h"
#include "engine/objects/kxSigner.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"

namespace pdcore {

namespace {

constexpr int32_t kByteRangeNumbers = 4;

// Bytes of a string entry; text strings (FE FF) in the 8-bit code page.
std::string TextEntry(const TkxPDDictionary& ADict, const char* AKey) {
  TkxPDBaseObject* value = ADict.LookUp(AKey);
  if (!value || !value->IsString()) return {};
  const auto& s = static_cast<TkxPDString&>(*value);
  if (s.IsHexString()) return s.GetHexToString();
  const std::string& bytes = s.GetString();
  // The casts matter because plain char may be signed, and FE would then compare as -2. The size
  // is tested first, so an empty or one-byte string is returned unchanged.
  if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFE && static_cast<uint8_t>(bytes[1]) == 0xFF)
    return rtl::WideToAnsi(ReadTwoByteString(bytes));
  return bytes;
}

std::string NameEntry(const TkxPDDictionary& ADict, const char* AKey) {
  TkxPDBaseObject* value = ADict.LookUp(AKey);
  return value && value->IsName() ? static_cast<TkxPDName*>(value)->GetValue() : std::string();
}

// Days from 1 January of year 1 (proleptic Gregorian) to the given date.
int64_t DaysFromCivil(int64_t AYear, int64_t AMonth, int64_t ADay) {
  // The year is counted from March so that the leap day comes last; January and February belong to
  // the year before. 1 January 1970 becomes year 1969: era 4, year of era 369, day of year 306,
  // day of era 135080, and 4 * 146097 + 135080 - 719468 = 0.
  AYear -= AMonth <= 2;
  // Integer division truncates toward zero, so a negative year is lowered by 399 first: -1 gives
  // era -1 and year of era 399.
  const int64_t era = (AYear >= 0 ? AYear : AYear - 399) / 400;
  const int64_t yoe = AYear - era * 400;
  // March is month 0 here. For 1 May, month 2, (153 * 2 + 2) / 5 = 61, the days of March and
  // April.
  const int64_t doy = (153 * (AMonth + (AMonth > 2 ? -3 : 9)) + 2) / 5 + ADay - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;  // days since 1 January 1970
}

}  // namespace

const char* SigSubfilterName(TkxSigSubfilter AValue) {
  switch (AValue) {
    case sfX509RsaSha1: return "adbe.x509.rsa_sha1";
    case sfPkcs7Detached: return kxSigSubFilterDetached;
    case sfPkcs7Sha1: return kxSigSubFilterSha1;
  }
  return kxSigSubFilterSha1;
}

double PDDateToDateTime(const TkxDate& ADate) {
  // Year 0 means no date. A zero month or day counts as 1, so the bare year 1970 gives 25569, and
  // noon on that day 25569.5.
  if (ADate.Year == 0) return 0;
  // 25569 days lie between 30 December 1899 and 1 January 1970.
  const int64_t days = DaysFromCivil(ADate.Year, ADate.Month ? ADate.Month : 1, ADate.Day ? ADate.Day : 1) + 25569;
  const double seconds = ADate.Hour * 3600.0 + ADate.Minutes * 60.0 + ADate.Seconds;
  return static_cast<double>(days) + seconds / 86400.0;
}

TkxPDSignature::TkxPDSignature()
    : Handler(kxSigDefaultFilter), SubFilter(sfPkcs7Sha1), CertLevel(clFillFormFields),
      SigDispOptions(kxAllSigDisplayOptions) {}

// Does not go through the default constructor, so the in-class initialisers hold: Handler is
// empty, SubFilter is sfX509RsaSha1 and CertLevel is clNoChange.
TkxPDSignature::TkxPDSignature(const std::string& AAuthorName, const std::string& AReason,
                               const std::string& ALocation, const std::string& AContactInfo, bool ACertifyDoc)
    : Author(AAuthorName), ContactInfo(AContactInfo), Location(ALocation), Reason(AReason),
      CertifyDocument(ACertifyDoc) {}

TkxPDSignature::TkxPDSignature(const TkxPDDictionary& AValueDict) : TkxPDSignature() {
  Author = TextEntry(AValueDict, "Name");
  Reason = TextEntry(AValueDict, "Reason");
  Location = TextEntry(AValueDict, "Location");
  ContactInfo = TextEntry(AValueDict, "ContactInfo");
  if (std::string filter = NameEntry(AValueDict, "Filter"); !filter.empty()) Handler = filter;
  if (std::string date = TextEntry(AValueDict, "M"); !date.empty()) {
    // A damaged date is normal input: the signature then has none.
    try {
      DateTime = PDDateToDateTime(PDFStringToDate(date));
    } catch (const rtl::EConvertError&) {
      DateTime = 0;
    }
  }
  if (TkxPDBaseObject* contents = AValueDict.LookUp("Contents"); contents && contents->IsString()) {
    const auto& s = static_cast<TkxPDString&>(*contents);
    if (s.IsHexString()) {
      // A hex string holds its digits as text, so they are decoded first. Contents is binary in
      // both branches and may hold zero bytes: go by its size.
      const Bytes bytes = HexToByteArray(s.GetString());
      Contents.assign(bytes.begin(), bytes.end());
    } else {
      Contents = s.GetString();
    }
  }
  const std::string subFilter = NameEntry(AValueDict, "SubFilter");
  // A name that matches none of the three leaves the default sfPkcs7Sha1.
  for (TkxSigSubfilter value : {sfX509RsaSha1, sfPkcs7Detached, sfPkcs7Sha1})
    if (subFilter == SigSubfilterName(value)) SubFilter = value;
  if (TkxPDBaseObject* range = AValueDict.LookUp("ByteRange"); range && range->IsArray()) {
    const auto& array = static_cast<TkxPDArray&>(*range);
    // A short array, or an element that is no integer, leaves its slot at 0.
    for (int32_t i = 0; i < kByteRangeNumbers && i < array.GetLength(); ++i)
      if (TkxPDBaseObject* n = array.Get(i); n && n->IsInteger())
        FOffset[i] = static_cast<uint32_t>(static_cast<TkxPDInteger*>(n)->GetValue());
  }
}

void TkxPDSignature::GetByteOffset(uint32_t& Offset1, uint32_t& Offset2, uint32_t& Offset3,
                                   uint32_t& Offset4) const {
  Offset1 = FOffset[0];
  Offset2 = FOffset[1];
  Offset3 = FOffset[2];
  Offset4 = FOffset[3];
}

void TkxPDSignature::SetByteOffset(uint32_t Offset1, uint32_t Offset2, uint32_t Offset3, uint32_t Offset4) {
  FOffset[0] = Offset1;
  FOffset[1] = Offset2;
  FOffset[2] = Offset3;
  FOffset[3] = Offset4;
}

TkxPDSignature* TkxPDSignatures::GetItem(int32_t Index) const {
  return Index >= 0 && Index < GetCount() ? FItems[static_cast<size_t>(Index)] : nullptr;
}

}  // namespace pdcore
