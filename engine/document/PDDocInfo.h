#pragma once
// The document information dictionary (/Info) as text properties: each entry is read
// once and changes go straight into the dictionary. Setters take hexadecimal text (a
// text string "FEFF..." or the bytes of a date as two digits each).
#include <cstdint>
#include <string>

#include "engine/objects/PDBaseObject.h"

namespace pdcore {

class TkxPDCatalog;
class TkxPDDictionary;

// The /Producer that every save of a loaded document writes.
inline constexpr const char* kxDocInfoProducer = "Lorvane Folioworks 5.0.0.402";

enum TkxPDCustomInfoSchema { scAdobePDF, scBasic, scDublinCore, scJobTicket, scRightsManagement, scPagedText };

class TkxPDDocInfo : public TkxObject {
public:
  // AParentDoc is the engine document (a TkxPDBaseDoc); its information dictionary is
  // made when the file has none. The producer the file had is kept for Producer, and
  // the dictionary's /Producer becomes the toolkit's.
  TkxPDDocInfo(TkxObject* AParentDoc, TkxPDCatalog* ACatalog);
  ~TkxPDDocInfo() override = default;
  TkxPDDocInfo(const TkxPDDocInfo&) = delete;
  TkxPDDocInfo& operator=(const TkxPDDocInfo&) = delete;

  std::string GetAuthor() { return GetText(FAuthor, "Author"); }
  std::string GetCreator() { return GetText(FCreator, "Creator"); }
  std::string GetKeyword() { return GetText(FKeyword, "Keywords"); }
  std::string GetProducer() { return GetText(FProducer, "Producer"); }
  std::string GetSubject() { return GetText(FSubject, "Subject"); }
  std::string GetTitle() { return GetText(FTitle, "Title"); }
  // "D/M/YYYY/ h:m:s", numbers without leading zeros; rtl::EConvertError for a date
  // whose fields are not numbers.
  std::string GetCreateDate() { return GetDate(FCreateDate, "CreationDate"); }
  std::string GetModDate() { return GetDate(FModDate, "ModDate"); }

  void SetAuthor(const std::string& AValue) { SetHex("Author", AValue); }
  void SetCreator(const std::string& AValue) { SetHex("Creator", AValue); }
  void SetKeyword(const std::string& AValue) { SetHex("Keywords", AValue); }
  void SetSubject(const std::string& AValue) { SetHex("Subject", AValue); }
  void SetTitle(const std::string& AValue) { SetHex("Title", AValue); }
  void SetCreateDate(const std::string& AValue) { SetHex("CreationDate", AValue); }
  void SetModDate(const std::string& AValue) { SetHex("ModDate", AValue); }
  // A literal string, always set.
  void SetProducer(const std::string& AValue);

  // By the information key ("Author", "CreationDate", ...); other keys leave AValue
  // unchanged / do nothing.
  void GetInfo(const std::string& AInfoKey, std::string& AValue);
  void SetDocInfo(const std::string& AInfoKey, const std::string& AValue);

  // The entry AInfoKey ("Title", ...) as Unicode text: a text string in UTF-16BE
  // (hexadecimal or literal) decoded, any other string through the engine's code page.
  // Empty when missing or not a string. Not cached.
  std::u16string GetUnicodeText(const std::string& AInfoKey);

  // The document's XMP metadata (the catalog's /Metadata stream, read whole); empty
  // without one.
  std::string GetXMLMetaData();
  // Operations without effect.
  void AddCustomPDMetadata(const std::string&, const std::string&, TkxPDCustomInfoSchema) {}
  void SetXMPMetadataArrayItem(const std::string&, const std::string&, const std::string&, int32_t,
                               const std::string&) {}
  int32_t CountXMPMetadataArrayItems(const std::string&, const std::string&) { return 0; }
  std::string GetXMPMetadataArrayItem(const std::string&, const std::string&, int32_t) { return {}; }

  TkxPDBaseObject* GetInfoObject() const { return FPDFInfoObj; }

private:
  TkxPDDictionary* Dict() const;
  std::string GetText(std::string& ACache, const char* AKey);
  std::string GetDate(std::string& ACache, const char* AKey);
  void SetHex(const char* AKey, const std::string& AHexText);

  TkxObject* FParentDoc;
  TkxPDCatalog* FCatalog;
  TkxPDBaseObject* FPDFInfoObj = nullptr;
  std::string FAuthor, FCreateDate, FCreator, FModDate, FProducer, FSubject, FTitle, FKeyword;
};

}  // namespace pdcore
