#include "engine/objects/kxSigner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

#include "engine/objects/EncryptionSettings.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/PDXRefEntry.h"
#include "engine/objects/kxMethods.h"
#include "engine/objects/kxResStrings.h"
#include "platform/crypto/Pkcs12.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

namespace {

constexpr int64_t kMillisecondsPerDay = 86400000;

bool IsBlank(char AChar) {
  return AChar == ' ' || AChar == '\r' || AChar == '\n' || AChar == '\t' || AChar == '\f' || AChar == '\0';
}

TkxPDDictionary* AsDict(TkxPDBaseObject* AObject) {
  return AObject && AObject->IsDict() ? static_cast<TkxPDDictionary*>(AObject) : nullptr;
}

// Signature fields nested deeper than this are not looked at.
constexpr int32_t kMaxSigFieldDepth = 64;

// A field's /T in the 8-bit code page, as the model names fields.
std::string PartialName(const TkxPDBaseObject& AName) {
  if (!AName.IsString()) return {};
  const auto& text = static_cast<const TkxPDString&>(AName);
  if (text.IsHexString()) return text.GetHexToString();
  const std::string& bytes = text.GetString();
  if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFE && static_cast<uint8_t>(bytes[1]) == 0xFF)
    return rtl::WideToAnsi(ReadTwoByteString(bytes));
  return bytes;
}

// The field ANode (named AName) or the first below it that is a signature field whose
// value is an indirect dictionary with the placeholder key and, when AWanted is not
// empty, whose fully qualified name is AWanted. Each indirect node is looked at once.
bool FindPlaceholderIn(TkxPDBaseObject* ANode, const std::string& AName, const std::string& AWanted,
                       int32_t ADepth, std::unordered_set<uint32_t>& AVisited, uint32_t& AObjNumber,
                       uint32_t& AGenNumber) {
  TkxPDDictionary* field = AsDict(ANode);
  if (!field || ADepth > kMaxSigFieldDepth) return false;
  TkxPDBaseObject* type = field->LookUp("FT");
  if (type && type->IsName() && static_cast<TkxPDName*>(type)->GetValue() == "Sig" &&
      (AWanted.empty() || AWanted == AName)) {
    TkxPDBaseObject* ref = field->LookupRefObj("V");
    TkxPDDictionary* value = AsDict(field->LookUp("V"));
    // Only an object of its own has an offset in the file to patch at.
    if (ref && ref->IsIndirectRef() && value && value->LookupRefObj(kxSigPlaceholderKey)) {
      AObjNumber = ref->GetObjNumber();
      AGenNumber = ref->GetGenNumber();
      return true;
    }
  }
  TkxPDBaseObject* kidsObject = field->LookUp("Kids");
  if (!kidsObject || !kidsObject->IsArray()) return false;
  auto* kids = static_cast<TkxPDArray*>(kidsObject);
  for (int32_t i = 0; i < kids->GetLength(); ++i) {
    TkxPDBaseObject* element = kids->GetRefObj(i);
    if (element && element->IsIndirectRef() && !AVisited.insert(element->GetObjNumber()).second) continue;
    TkxPDDictionary* kid = AsDict(kids->Get(i));
    TkxPDBaseObject* partial = kid ? kid->LookUp("T") : nullptr;
    // A kid without a name of its own is a widget of this field.
    std::string name = AName;
    if (partial && partial->IsString()) name = AName.empty() ? PartialName(*partial) : AName + "." + PartialName(*partial);
    if (FindPlaceholderIn(kid, name, AWanted, ADepth + 1, AVisited, AObjNumber, AGenNumber)) return true;
  }
  return false;
}

// The placeholder's object and numbers in the written file: that of the signature
// field the settings name, else of the first signature field of /AcroForm /Fields with
// a placeholder.
bool FindPlaceholder(TkxPDBaseDoc& ADoc, const std::string& AWanted, uint32_t& AObjNumber, uint32_t& AGenNumber) {
  TkxPDDictionary* root = AsDict(ADoc.GetDocRoot());
  TkxPDDictionary* form = root ? AsDict(root->LookUp("AcroForm")) : nullptr;
  TkxPDBaseObject* fieldsObject = form ? form->LookUp("Fields") : nullptr;
  if (!fieldsObject || !fieldsObject->IsArray()) return false;
  auto* fields = static_cast<TkxPDArray*>(fieldsObject);
  std::unordered_set<uint32_t> visited;
  for (int32_t i = 0; i < fields->GetLength(); ++i) {
    TkxPDBaseObject* element = fields->GetRefObj(i);
    if (element && element->IsIndirectRef() && !visited.insert(element->GetObjNumber()).second) continue;
    TkxPDDictionary* field = AsDict(fields->Get(i));
    TkxPDBaseObject* partial = field ? field->LookUp("T") : nullptr;
    const std::string name = partial ? PartialName(*partial) : std::string();
    if (FindPlaceholderIn(field, name, AWanted, 0, visited, AObjNumber, AGenNumber)) return true;
  }
  return false;
}

// Loads the written file with the first password that opens it: the one the document
// was opened with, else those of the encryption the save applied.
void ReloadWritten(TkxPDBaseDoc& AReloaded, TkxPDBaseDoc& ADoc, rtl::TStream* AFile) {
  std::vector<std::string> passwords{ADoc.GetPassword()};
  if (TkxEncryptionSettings* settings = ADoc.GetUserEncryptionSettings()) {
    passwords.push_back(settings->GetUserPassword());
    passwords.push_back(settings->GetOwnerPassword());
  }
  for (size_t i = 0; i < passwords.size(); ++i) {
    try {
      AReloaded.LoadDocument(AFile, passwords[i]);
      return;
    } catch (const PDBaseExceptions::ExInvalidPassword&) {
      if (i + 1 == passwords.size()) throw;
    }
  }
}

}  // namespace

TkxDate DateTimeToPDDate(double ADateTime) {
  TkxDate result;
  if (!(ADateTime > 0) || ADateTime > 2958466.0) ADateTime = 0;  // up to 31 December 9999
  int64_t days = static_cast<int64_t>(std::floor(ADateTime));
  int64_t ms = static_cast<int64_t>(std::floor((ADateTime - static_cast<double>(days)) * kMillisecondsPerDay + 0.5));
  if (ms >= kMillisecondsPerDay) {
    ++days;
    ms -= kMillisecondsPerDay;
  }
  // Civil date from days since 1970-01-01; day 0 of the class library is 1899-12-30.
  const int64_t z = days - 25569 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  result.Year = static_cast<uint16_t>(year);
  result.Month = static_cast<uint16_t>(month);
  result.Day = static_cast<uint16_t>(day);
  result.Hour = static_cast<uint16_t>(ms / 3600000);
  result.Minutes = static_cast<uint16_t>(ms / 60000 % 60);
  result.Seconds = static_cast<uint16_t>(ms / 1000 % 60);
  result.MilliSeconds = static_cast<uint16_t>(ms % 1000);
  return result;
}

TkxSigner::TkxSigner(TkxPDBaseDoc& ADoc, rtl::TStream* AFile) : FDoc(ADoc), FFile(AFile) {}

TkxSigner::~TkxSigner() = default;

void TkxSigner::ReadFile() {
  const int64_t size = FFile ? FFile->GetSize() : 0;
  // Offsets in the file and in /ByteRange are 32-bit.
  if (size <= 0 || size > static_cast<int64_t>(std::numeric_limits<uint32_t>::max()))
    throw ExSigningError(ErrSigFileTooLarge);
  FImage.assign(static_cast<size_t>(size), '\0');
  FFile->Seek(0, rtl::soBeginning);
  FFile->ReadBuffer(FImage.data(), size);
}

size_t TkxSigner::PlaceholderEnd(size_t ADictStart) const {
  size_t at = ADictStart;
  while (at < FImage.size() && IsBlank(FImage[at])) ++at;
  const std::string key = std::string("/") + kxSigPlaceholderKey;
  if (FImage.compare(at, key.size(), key) != 0) return 0;
  at += key.size();
  if (at >= FImage.size() || !IsBlank(FImage[at])) return 0;
  while (at < FImage.size() && IsBlank(FImage[at])) ++at;
  if (at >= FImage.size() || FImage[at] != '/') return 0;
  ++at;
  while (at < FImage.size() && IsBlank(FImage[at])) ++at;
  if (FImage.compare(at, 2, ">>") != 0) return 0;
  return at;
}

uint32_t TkxSigner::GetSigDictOffset() {
  if (FImage.empty()) ReadFile();
  uint32_t number = 0;
  uint32_t generation = 0;
  uint32_t objectOffset = 0;
  {
    TkxPDBaseDoc reloaded;
    ReloadWritten(reloaded, FDoc, FFile);
    if (!FindPlaceholder(reloaded, FDoc.GetSignature()->FieldName, number, generation)) return 0;
    TkxPDXRefEntry* entry = reloaded.GetReaderXRef() ? reloaded.GetReaderXRef()->GetEntry(number) : nullptr;
    if (!entry || entry->GetEntryType() != xeUnCompressed) throw ExSigningError(ErrSigBadPlaceholder);
    objectOffset = entry->GetOffset();
  }
  // The object header as the writer wrote it: number, generation, "obj", then "<<".
  const std::string header = std::to_string(number) + " " + std::to_string(generation) + " obj";
  if (objectOffset >= FImage.size() || FImage.compare(objectOffset, header.size(), header) != 0)
    throw ExSigningError(ErrSigBadPlaceholder);
  size_t at = objectOffset + header.size();
  while (at < FImage.size() && at - objectOffset < kxSigMaxObjectHeader && IsBlank(FImage[at])) ++at;
  if (FImage.compare(at, 2, "<<") != 0) throw ExSigningError(ErrSigBadPlaceholder);
  const size_t start = at + 2;
  FRoomEnd = PlaceholderEnd(start);
  if (FRoomEnd == 0) throw ExSigningError(ErrSigBadPlaceholder);
  FSigObjNumber = number;
  FSigGenNumber = generation;
  return static_cast<uint32_t>(start);
}

std::string TkxSigner::TextString(const std::string& AText) const {
  // /Contents is the one string of the dictionary that stays unencrypted.
  if (FDoc.IsEncryptingOnSave())
    return "<" + StringToHex2(FDoc.EncryptData(AText, FSigObjNumber, FSigGenNumber)) + ">";
  return TkxPDString::EscapeLiteral(AText);
}

std::string TkxSigner::BuildEntries(const std::string& AFilter, const std::string& ASubFilter) const {
  const TkxSignature& settings = *FDoc.GetSignature();
  std::string result = "/Type /Sig /Filter /" + TkxPDName::GetEncodedName(AFilter) + " /SubFilter /" +
                       TkxPDName::GetEncodedName(ASubFilter);
  const struct {
    const char* Key;
    const std::string& Text;
  } texts[] = {{"Name", settings.Author},
               {"Reason", settings.Reason},
               {"Location", settings.Location},
               {"ContactInfo", settings.ContactInfo}};
  for (const auto& text : texts)
    if (!text.Text.empty()) result += std::string(" /") + text.Key + " " + TextString(text.Text);
  if (settings.DateTime != 0) result += "/M " + TextString(DateToPDFString(DateTimeToPDDate(settings.DateTime)));
  result += " /Contents<";
  return result;
}

std::string TkxSigner::ChooseForm() {
  const TkxSignature& settings = *FDoc.GetSignature();
  const std::string subFilter = settings.Subfilter.empty() ? std::string(kxSigDefaultSubFilter) : settings.Subfilter;
  // /Contents must be what /SubFilter announces; only the two PKCS #7 forms are made.
  if (subFilter == kxSigSubFilterDetached) FDetached = true;
  else if (subFilter == kxSigSubFilterSha1) FDetached = false;
  else throw ExSigningError(ErrSigUnsupportedSubFilter + subFilter);
  return subFilter;
}

void TkxSigner::WriteSignature() {
  TkxSignature& settings = *FDoc.GetSignature();
  const std::string filter = settings.Filter.empty() ? std::string(kxSigDefaultFilter) : settings.Filter;
  const std::string subFilter = ChooseForm();
  // The certificate first: a file or password problem is reported before any work.
  FCert = FPKCS7.GetPFXCertWithPvtKey(settings.PFXFileName, settings.PFXPassWord);

  const uint32_t offset = GetSigDictOffset();
  if (offset == 0) throw ExSigningError(ErrSigNoPlaceholder);
  const std::string entries = BuildEntries(filter, subFilter);
  // /Contents gets its full room unless long entries need part of it, as encrypted
  // texts do; a signature that then does not fit is refused below.
  const size_t fixed = entries.size() + 1 + kxSigMaxByteRangeText;
  if (offset + fixed > FRoomEnd) throw ExSigningError(ErrSigNoRoom);
  const size_t digits = std::min(kxSigContentsDigits, FRoomEnd - offset - fixed) & ~size_t{1};
  const uint32_t b = offset + static_cast<uint32_t>(entries.size()) - 1;
  const uint32_t c = b + static_cast<uint32_t>(digits) + 2;
  const uint32_t d = static_cast<uint32_t>(FImage.size()) - c;
  const std::string byteRange =
      "/ByteRange [0 " + std::to_string(b) + " " + std::to_string(c) + " " + std::to_string(d) + "]";
  if (c + byteRange.size() > FRoomEnd) throw ExSigningError(ErrSigNoRoom);

  FRoomStart = offset;
  FRoom.assign(FRoomEnd - offset, ' ');
  FRoom.replace(0, entries.size(), entries);
  FRoom.replace(b + 1 - offset, digits, digits, '0');
  FRoom[c - 1 - offset] = '>';
  FRoom.replace(c - offset, byteRange.size(), byteRange);
  FImage.replace(offset, FRoom.size(), FRoom);
  WriteSignatureContents(0, b, c, d);
}

void TkxSigner::WriteSignatureContents(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  if (FImage.empty()) ReadFile();
  if (!FCert) {
    ChooseForm();
    FCert = FPKCS7.GetPFXCertWithPvtKey(FDoc.GetSignature()->PFXFileName, FDoc.GetSignature()->PFXPassWord);
  }
  // The signed bytes start at the file's first byte.
  if (a != 0 || c < b + 2 || static_cast<uint64_t>(c) + d > FImage.size()) throw ExSigningError(ErrSigBadPlaceholder);
  const size_t digits = c - b - 2;
  // The signed bytes: everything but the hexadecimal string, taken out of the image in
  // place.
  FImage.erase(b, c - b);
  FImage.resize((b - a) + static_cast<size_t>(d));
  const auto* data = reinterpret_cast<const uint8_t*>(FImage.data()) + a;
  const size_t count = FImage.size() - a;
  std::string message;
  if (FDetached) {
    message = FPKCS7.SignMessage(*FCert, data, count, true);
  } else {
    const std::string digest = FPKCS7.ComputeHash(data, count);
    message = FPKCS7.SignMessage(*FCert, reinterpret_cast<const uint8_t*>(digest.data()), digest.size(), false);
  }
  FImage.clear();
  if (message.size() > kxSigMaxBytes || message.size() * 2 > digits) throw ExSigningError(ErrSigTooLarge);
  const std::string hex = StringToHex2(message);

  if (FRoom.empty()) {
    // Called on its own: the contents alone are completed in the file.
    FRoomStart = b + 1;
    FRoom.assign(digits, '0');
  }
  FRoom.replace(b + 1 - FRoomStart, hex.size(), hex);
  FFile->Seek(FRoomStart, rtl::soBeginning);
  FFile->WriteBuffer(FRoom.data(), static_cast<int64_t>(FRoom.size()));
  FFile->Seek(0, rtl::soEnd);
  FRoom.clear();
}

}  // namespace pdcore
