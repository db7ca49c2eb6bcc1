#pragma once
// One font of a page's or a form's resources as the text search reads it: the names,
// style, widths and everything its codes need to become Unicode text.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "legacy/search/kxCMap.h"
#include "legacy/search/kxEncodings.h"
#include "legacy/search/kxFontProgram.h"
#include "platform/rtl/CodePage.h"

namespace legacy {

class TkxCustomPDFDocument;
class TkxPDFDictObject;
class TkxPDFObject;

// Limits on what a font dictionary may ask for.
inline constexpr int32_t cMaxSimpleFontWidths = 256;        // /Widths entries taken
inline constexpr int32_t cMaxCID = 65535;                   // highest CID of a /W array
inline constexpr int32_t cMaxWidthArrayItems = 1 << 20;     // /W array items read
inline constexpr int32_t cMaxDifferencesItems = 4096;       // /Differences items read
inline constexpr int64_t cMaxFontProgramSize = 32 * 1024 * 1024;  // decoded font program bytes
inline constexpr int64_t cMaxDocumentProgramBytes = 256 * 1024 * 1024;  // programs kept for one document

// What the font's /BaseFont says: the family part mapped to a face, and the style.
struct TkxBaseFontName {
  std::string BaseName;
  bool Bold = false;
  bool Italic = false;
  bool Subset = false;  // a subset prefix ending in "+"
};
TkxBaseFontName ParseBaseFontName(std::string_view ABaseFont);

enum class TkxCodeWidth : uint8_t { cwOneByte, cwTwoBytes, cwCMap };

class TkxPDFFontObject {
public:
  TkxPDFFontObject() = default;
  TkxPDFFontObject(const TkxPDFFontObject&) = delete;
  TkxPDFFontObject& operator=(const TkxPDFFontObject&) = delete;

  int32_t LastChar = 255;
  int32_t FirstChar = 32;
  std::string BaseName;
  std::string ResourceName;
  std::string Subtype;
  bool Bold = false;
  bool Italic = false;
  uint8_t EmbeddedKind = 0;  // 0 none, 1 embedded program, 2 embedded subset
  // The embedded program could be read (from memory; nothing is installed in the system).
  bool Installed = false;
  std::string InstalledName;
  int32_t MissingWidth = 0;
  int32_t FirstCID = 0;
  std::vector<int32_t> Widths;

  // Decoding state, read once from the font dictionary.
  std::string FullBaseFont;       // /BaseFont without its slash
  std::string EncodingName;       // "/WinAnsiEncoding", "/Identity-H", … as written
  TkxEncodingKind BaseEncoding = TkxEncodingKind::ekWinAnsi;
  bool HasEncodingName = false;   // /Encoding (or its /BaseEncoding) named one of the four
  bool HasDifferences = false;
  std::map<uint8_t, std::string> Differences;  // code → glyph name without slash
  TkxToUnicodeMap ToUnicode;      // empty when the font has none
  TkxCodeWidth CodeWidth = TkxCodeWidth::cwOneByte;
  TkxCodeSpace CodeSpace;         // of a composite font's encoding CMap (cwCMap)
  TkxCIDMap EncodingCIDs;         // code → CID of a composite font's non-identity CMap
  std::string CollectionName;     // Registry + Ordering, "AdobeJapan1"
  std::vector<uint16_t> CIDToGID; // /CIDToGIDMap stream (empty: identity)
  int32_t DefaultCIDWidth = 1000; // /DW of a composite font
  bool HasToUnicodeStream = false;
  rtl::RefPtr<TkxFontProgram> Program;  // nil without a readable embedded program
  bool Composite() const { return Subtype == "/Type0"; }
  bool Symbolic = false;          // descriptor flag 4
  // The text of each one-byte code once worked out (simple fonts; the sources behind it
  // never change after loading).
  mutable std::vector<rtl::WideString> SimpleCodeTexts;
  mutable std::vector<bool> SimpleCodeKnown;
};

class TkxPDFFontList {
public:
  TkxPDFFontObject* Add(std::unique_ptr<TkxPDFFontObject> AFont);
  TkxPDFFontObject* GetItem(int32_t AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // First font loaded under the resource name, nil when none.
  TkxPDFFontObject* FindByResourceName(std::string_view AName) const;

private:
  std::vector<std::unique_ptr<TkxPDFFontObject>> FItems;
};

// Reads the font dictionary AFont (resolved) under the resource name AKey. Damaged parts
// of the dictionary leave their defaults. An embedded program is read only while it fits
// in AProgramBudget (bytes), which it then uses up.
std::unique_ptr<TkxPDFFontObject> LoadFontObject(TkxCustomPDFDocument& ADocument, const TkxPDFDictObject& AFont,
                                                 std::string_view AKey, int64_t& AProgramBudget);

}  // namespace legacy
