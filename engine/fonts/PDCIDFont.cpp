/*
 * Reads a composite font from its dictionary and decodes shown strings with it. The constructor
 * works in a fixed order: the descendant's type and descriptor, the collection name, the /Encoding
 * CMap that is made with that name, and last the widths and the glyph map. DecodeChar then takes a
 * code from the bytes, maps it to a CID, and derives from it the value to draw and the advance.
 * When no CMap could be made, FCMap stays null and the decoding methods fall back to plain
 * defaults.
 */
#include "engine/fonts/PDCIDFont.h"

#include <exception>

#include "engine/document/PDDocument.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/fonts/PDCMapFolder.h"
#include "engine/fonts/PDFontLimits.h"
#include "engine/fonts/PDFontObjectReaders.h"
#include "engine/fonts/PDPredefinedCMaps.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDString.h"

namespace pdcore {

namespace {

// DecodeChar hands out the address of this string, so it needs static storage; a local one would
// leave the pointer dangling.
const std::string kNoName;

// A parent that is null or no TkxPDDocument makes the cast give null, and the default path is
// used.
std::string CMapFolderOf(TkxObject* ADoc) {
  const auto* doc = dynamic_cast<const TkxPDDocument*>(ADoc);
  return CMapFolderPath(doc ? doc->GetCMapPath() : std::u16string(kxDefaultCMapPath));
}

// A string entry's text (a hexadecimal string's bytes; UTF-16 with a byte-order mark in
// the engine's code page); empty when it is no string.
std::string TextEntry(const TkxPDDictionary& ADict, const char* AKey) {
  const TkxPDBaseObject* value = ADict.LookUp(AKey);
  return value && value->IsString() ? DecodeTextStringAnsi(static_cast<const TkxPDString&>(*value)) : std::string();
}

}  // namespace

TkxPDCIDFont::TkxPDCIDFont(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AFontDict,
                           std::string ATag, std::string AName)
    : TkxPDFont(AParentDoc, AParentElement, AFontDict, std::move(ATag), std::move(AName), UnknowType) {
  FFontBox.SetValues(0, 0, 0, 0);
  TkxPDDictionary* descendant = GetDescendantFont();
  const std::string* subtype = descendant ? NameOf(descendant->LookUp("Subtype")) : nullptr;
  // Leaves the type at UnknowType and FCMap null. Passing this test also proves that descendant is
  // not null, which the readers below rely on.
  if (!subtype || (*subtype != "CIDFontType0" && *subtype != "CIDFontType2")) return;
  FFontType = *subtype == "CIDFontType0" ? CIDType0 : CIDType2;
  ReadFontDescriptor(descendant);
  FHasProgram = HasEmbeddedProgram();
  // Fonts whose /CIDSystemInfo is damaged or incomplete still decode; they only lack
  // the collection's Unicode values.
  if (TkxPDDictionary* info = LookUpDict(descendant, "CIDSystemInfo")) {
    const std::string registry = TextEntry(*info, "Registry");
    const std::string ordering = TextEntry(*info, "Ordering");
    // "Adobe" and "Japan1" give "Adobe-Japan1-UCS2". One of the two is enough, the other then
    // stays empty between the hyphens.
    if (!registry.empty() || !ordering.empty()) FCollection = registry + "-" + ordering + "-UCS2";
  }
  ReadEncoding(GetFontDict());
  // Widths and the glyph map are looked up by CID, and without a CMap no code leads to one.
  if (!FCMap) return;
  ReadMetrics(descendant);
  ReadCIDToGIDMap(descendant);
  // Without a program, drawing decodes through the CMap (DecodeChar reads nothing).
  if (FHasProgram) DeferToUnicode();
  else ReadToUnicode();
}

TkxPDCIDFont::~TkxPDCIDFont() = default;

TkxPDDictionary* TkxPDCIDFont::GetDescendantFont() const {
  TkxPDArray* descendants = LookUpArray(GetFontDict(), "DescendantFonts");
  return descendants && descendants->GetLength() > 0 ? AsDictionary(descendants->Get(0)) : nullptr;
}

// ---- Reading

void TkxPDCIDFont::ReadEncoding(TkxPDDictionary* AFontDict) {
  TkxPDBaseObject* encoding = AFontDict ? AFontDict->LookUp("Encoding") : nullptr;
  try {
    if (TkxPDStream* stream = AsStream(encoding)) {
      // Set before the stream is read, so the name stays "Custom" even when reading fails and no
      // CMap is made.
      FEncodingName = "Custom";
      std::string data;
      if (!ReadBoundedStream(*stream, kxMaxFontCMapSize, data)) return;
      const std::string* use = stream->GetDict() ? NameOf(stream->GetDict()->LookUp("UseCMap")) : nullptr;
      FCMap = TkxPDCMap::MakeCMapFromData(reinterpret_cast<const uint8_t*>(data.data()), data.size(), FCollection,
                                          "Custom", CMapFolderOf(FParentDoc), use ? *use : std::string());
    } else if (const std::string* name = NameOf(encoding)) {
      FEncodingName = *name;
      FCMap = TkxPDCMap::MakeCMap(FCollection, *name, CMapFolderOf(FParentDoc));
    }
  } catch (const std::exception&) {
    // A CMap program that cannot be read leaves the font without one.
    FCMap.reset();
  }
}

// ADescendant must not be null. An entry that is absent leaves the matching defaults of FWidths in
// place.
void TkxPDCIDFont::ReadMetrics(TkxPDDictionary* ADescendant) {
  double value = 0;
  if (NumberOf(ADescendant->LookUp("DW"), value)) FWidths.ReadDW(value);
  if (TkxPDArray* w = LookUpArray(ADescendant, "W")) FWidths.ReadW(*w);
  if (TkxPDArray* dw2 = LookUpArray(ADescendant, "DW2")) FWidths.ReadDW2(*dw2);
  if (TkxPDArray* w2 = LookUpArray(ADescendant, "W2")) FWidths.ReadW2(*w2);
}

void TkxPDCIDFont::ReadCIDToGIDMap(TkxPDDictionary* ADescendant) {
  // The name /Identity is no stream, so it leaves FHasCIDToGID false and CIDs serve as glyph
  // indices.
  TkxPDStream* map = AsStream(ADescendant->LookUp("CIDToGIDMap"));
  std::string data;
  // A longer map only holds entries for CIDs that cannot occur.
  if (!map || !ReadBoundedStream(*map, kxMaxFontProgramSize, data)) return;
  // Entries are two bytes, high byte first, and an odd last byte is dropped: 7 bytes give 3
  // entries, and the bytes 01 2C give glyph 300.
  const size_t entries = std::min(data.size() / 2, kxMaxCIDToGIDEntries);
  FCIDToGID.resize(entries);
  for (size_t i = 0; i < entries; ++i)
    FCIDToGID[i] = static_cast<uint16_t>(static_cast<uint8_t>(data[2 * i]) << 8 | static_cast<uint8_t>(data[2 * i + 1]));
  // A flag apart from the vector, because a map with no entries still counts as a map: CIDToGID
  // then gives 0 for each CID instead of the CID itself.
  FHasCIDToGID = true;
}

// ---- Decoding

TkxWritingMode TkxPDCIDFont::WritingMode() const { return FCMap ? FCMap->GetWMode() : wmHorizontal; }

uint32_t TkxPDCIDFont::CIDToGID(uint32_t ACID) const {
  if (!FHasCIDToGID) return ACID;
  return ACID < FCIDToGID.size() ? FCIDToGID[ACID] : 0;
}

// APos must lie inside the data, since the branch without a CMap reads AData[APos] unchecked. Code
// may be set several times below, and the last assignment wins.
void TkxPDCIDFont::DecodeChar(const uint8_t* AData, size_t ASize, size_t APos, TkxShownChar& AChar) {
  AChar.CharName = &kNoName;
  AChar.Ox = AChar.Oy = 0;
  if (!FCMap) {
    AChar.RawCode = AChar.CID = AData[APos];
    AChar.Code = 0;
    AChar.Processed = 1;
    AChar.Dx = AChar.Dy = 0;
    AChar.Decoded = false;
    return;
  }
  AChar.Decoded = true;
  // The CMap decides how many bytes form the code, so the caller has to advance by Processed and
  // not by a fixed step.
  AChar.RawCode = FCMap->GetNextCode(AData, ASize, APos, AChar.Processed);
  const uint32_t cid = AChar.CID = FCMap->CodeToCID(AChar.RawCode);
  AChar.Code = static_cast<int32_t>(cid);
  // A font shown with a system font draws Unicode values where the collection has them.
  if (!FHasProgram)
    if (const TkxPDCMapParser* ucs = FCMap->GetUCSParser()) {
      const int32_t value = ucs->GetCode(cid);
      AChar.Code = value < 0 ? 0 : value & 0xFFFF;
    }
  if (FCMap->GetWMode() == wmVertical) {
    double vx = 0, vy = 0;
    FWidths.GetVertical(cid, AChar.Dy, vx, vy);
    AChar.Dx = 0;
    // The vector (vx, vy) leads from the horizontal origin to the vertical one, so the glyph is
    // shifted back by it: vx 0.5 and vy 0.88 give Ox -0.5 and Oy -0.88.
    AChar.Ox = -vx;
    AChar.Oy = -vy;
  } else {
    AChar.Dx = FWidths.GetWidth(cid);
    AChar.Dy = 0;
  }
  // A CIDType0 font skips the map even when one was read, as its CIDs select glyphs through the
  // font program itself.
  if (FHasCIDToGID && (FFontType == CIDType2 || FFontType == CIDType2OT || FFontType == CIDType0COT)) {
    AChar.Code = static_cast<int32_t>(CIDToGID(cid));
  } else if (!FHasProgram && FToUnicode) {
    // ToUnicode is keyed by the code from the string, not by the CID. A negative result means no
    // entry and keeps the Code found so far.
    const int32_t value = FToUnicode->GetCode(AChar.RawCode);
    if (value >= 0) AChar.Code = value & 0xFFFF;
  }
}

// Despite its name, ACharCode is used as a CID and does not pass through the CMap.
double TkxPDCIDFont::GetCharWidth(int32_t ACharCode) const {
  if (!FCMap || FCMap->GetWMode() == wmVertical || ACharCode < 0) return 0;
  return FWidths.GetWidth(static_cast<uint32_t>(ACharCode));
}

const TkxPDCMapParser* TkxPDCIDFont::CollectionUnicode() {
  if (FCMap && FCMap->GetUCSParser()) return FCMap->GetUCSParser();
  if (!FCollectionUCSRead) {
    // Set before the attempt, so a collection that is missing or fails to parse is not looked up
    // again for each character.
    FCollectionUCSRead = true;
    try {
      std::vector<uint8_t> data;
      // A file in the CMap folder takes precedence over the predefined CMap of the same name.
      if (ReadCMapFile(CMapFolderOf(FParentDoc), FCollection, data))
        FCollectionUCS = std::make_unique<TkxPDCMapParser>(data.data(), data.size());
      else if (IsSafeCMapName(FCollection))
        FCollectionUCS = MakePredefinedCMapParser(FCollection);
    } catch (const std::exception&) {
      FCollectionUCS.reset();
    }
  }
  return FCollectionUCS.get();
}

// Goes from code to CID through the font's CMap, then from CID to text through the collection. An
// empty text counts as not found.
bool TkxPDCIDFont::GetFallbackUnicode(uint32_t ACode, std::u16string& AText) {
  if (!FCMap) return false;
  const TkxPDCMapParser* ucs = CollectionUnicode();
  return ucs && ucs->GetUnicode(FCMap->CodeToCID(ACode), AText) && !AText.empty();
}

}  // namespace pdcore
