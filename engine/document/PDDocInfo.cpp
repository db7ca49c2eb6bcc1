/*
 * Gives access to the entries of the information dictionary as text, by method or by key name. The
 * text and date getters look an entry up once and keep any non-empty result, while the setters
 * write to the dictionary alone. Construction has an effect of its own: it reads the file's
 * producer and then replaces it in the dictionary. GetUnicodeText and GetXMLMetaData bypass the
 * kept texts and read the document on each call.
 */
#include "engine/document/PDDocInfo.h"

#include "engine/document/PDCatalog.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxMethods.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

namespace {

// The casts matter where char is signed: there the byte 0xFE would compare as -2 and never match.
bool HasUnicodeMark(const std::string& ABytes) {
  return ABytes.size() >= 2 && static_cast<uint8_t>(ABytes[0]) == 0xFE && static_cast<uint8_t>(ABytes[1]) == 0xFF;
}

}  // namespace

TkxPDDocInfo::TkxPDDocInfo(TkxObject* AParentDoc, TkxPDCatalog* ACatalog)
    : FParentDoc(AParentDoc), FCatalog(ACatalog) {
  if (TkxPDBaseDoc* doc = AsBaseDoc(AParentDoc)) FPDFInfoObj = doc->GetDocInfo();
  // Must run before SetProducer: it puts the file's own producer into FProducer, from where
  // GetProducer goes on returning it. If the file had none, nothing is kept and a later
  // GetProducer finds the new entry.
  GetProducer();
  SetProducer(kxDocInfoProducer);
}

// Null when there is no information object or it is not a dictionary; getters then return empty
// text and setters do nothing.
TkxPDDictionary* TkxPDDocInfo::Dict() const { return AsDictionary(FPDFInfoObj); }

// An empty cache means "not read yet", so a missing or empty entry is looked up again on each
// call.
std::string TkxPDDocInfo::GetText(std::string& ACache, const char* AKey) {
  if (!ACache.empty()) return ACache;
  TkxPDDictionary* dict = Dict();
  TkxPDBaseObject* value = dict ? dict->LookUp(AKey) : nullptr;
  // Entries that are not strings read as empty.
  if (!value || !value->IsString()) return {};
  auto* text = static_cast<TkxPDString*>(value);
  if (!text->IsHexString() && HasUnicodeMark(text->GetString())) {
    // A literal text string in UTF-16BE, as many writers store it.
    ACache = DecodeTextStringAnsi(*text);
  } else {
    ACache = text->GetHexToString();
  }
  return ACache;
}

// The date "D:20240305140709" becomes "5/3/2024/ 14:7:9". A parse error leaves the cache empty and
// passes to the caller.
std::string TkxPDDocInfo::GetDate(std::string& ACache, const char* AKey) {
  if (!ACache.empty()) return ACache;
  TkxPDDictionary* dict = Dict();
  TkxPDBaseObject* value = dict ? dict->LookUp(AKey) : nullptr;
  if (!value || !value->IsString()) return {};
  const TkxDate d = PDFStringToDate(static_cast<TkxPDString*>(value)->GetHexToString());
  ACache = std::to_string(d.Day) + "/" + std::to_string(d.Month) + "/" + std::to_string(d.Year) + "/ " +
           std::to_string(d.Hour) + ":" + std::to_string(d.Minutes) + ":" + std::to_string(d.Seconds);
  return ACache;
}

// The true flag marks the text as hexadecimal, so AHexText must already be hex digits; it is not
// converted here.
void TkxPDDocInfo::SetHex(const char* AKey, const std::string& AHexText) {
  if (TkxPDDictionary* dict = Dict()) dict->SetKeyValue(AKey, std::make_unique<TkxPDString>(AHexText, true));
}

void TkxPDDocInfo::SetProducer(const std::string& AValue) {
  if (TkxPDDictionary* dict = Dict()) dict->SetKeyValue("Producer", std::make_unique<TkxPDString>(AValue, false));
}

void TkxPDDocInfo::GetInfo(const std::string& AInfoKey, std::string& AValue) {
  if (AInfoKey == "Author") AValue = GetAuthor();
  else if (AInfoKey == "Subject") AValue = GetSubject();
  else if (AInfoKey == "Producer") AValue = GetProducer();
  else if (AInfoKey == "Title") AValue = GetTitle();
  else if (AInfoKey == "Creator") AValue = GetCreator();
  else if (AInfoKey == "Keywords") AValue = GetKeyword();
  else if (AInfoKey == "ModDate") AValue = GetModDate();
  else if (AInfoKey == "CreationDate") AValue = GetCreateDate();
}

// Producer takes plain text, while the other keys pass their value on to SetHex and need
// hexadecimal text.
void TkxPDDocInfo::SetDocInfo(const std::string& AInfoKey, const std::string& AValue) {
  if (AInfoKey == "Author") SetAuthor(AValue);
  else if (AInfoKey == "Producer") SetProducer(AValue);
  else if (AInfoKey == "Subject") SetSubject(AValue);
  else if (AInfoKey == "Keywords") SetKeyword(AValue);
  else if (AInfoKey == "Title") SetTitle(AValue);
  else if (AInfoKey == "Creator") SetCreator(AValue);
  else if (AInfoKey == "CreationDate") SetCreateDate(AValue);
  else if (AInfoKey == "ModDate") SetModDate(AValue);
}

std::u16string TkxPDDocInfo::GetUnicodeText(const std::string& AInfoKey) {
  TkxPDDictionary* dict = Dict();
  TkxPDBaseObject* value = dict ? dict->LookUp(AInfoKey) : nullptr;
  if (!value || !value->IsString()) return {};
  return DecodeTextString(*static_cast<TkxPDString*>(value));
}

std::string TkxPDDocInfo::GetXMLMetaData() {
  if (!FCatalog) return {};
  try {
    std::unique_ptr<rtl::TMemoryStream> metadata = FCatalog->GetMetadata();
    if (!metadata) return {};
    const auto& bytes = metadata->Bytes();
    return std::string(bytes.begin(), bytes.end());
  } catch (const rtl::Exception&) {
    // A damaged metadata stream reads as none.
    return {};
  }
}

}  // namespace pdcore
