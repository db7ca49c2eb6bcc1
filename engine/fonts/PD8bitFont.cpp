/*
 * Turns a simple font's dictionary into tables with one entry per byte code: glyph name, width,
 * drawn code and reported name. The reading constructor fills them in a fixed order, since later
 * steps use what earlier ones found: standard name and metrics, descriptor, encoding, widths and,
 * last, the drawn codes. Decoding a character is then a plain lookup in these tables, while
 * fallback text and Type 3 procedures go back to the glyph names. A font made for writing text
 * starts with blank names and zero widths instead.
 */
#include "engine/fonts/PD8bitFont.h"

#include "engine/document/PDObjectUtils.h"
#include "engine/fonts/FontResStrings.h"
#include "engine/fonts/PDAdobeGlyphList.h"
#include "engine/fonts/PDBuiltInFontMap.h"
#include "engine/fonts/PDFontLimits.h"
#include "engine/fonts/PDFontObjectReaders.h"
#include "engine/fonts/PDStdFontMap.h"
#include "engine/fonts/PDUnicodeText.h"
#include "engine/fonts/PDWrittenFace.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "platform/fonts/FontFace.h"

namespace pdcore {

namespace {

// Shared target for codes that report no name, so that the pointers PrepareCodes stores are never
// null.
const std::string kNoName;

// The name without leading and trailing blanks and control characters.
std::string Trimmed(const std::string& AName) {
  // The casts matter where char is signed: a byte such as 0xE9 would be negative and count as a
  // blank. A name of blanks alone ends with first equal to last and gives an empty string.
  size_t first = 0, last = AName.size();
  while (first < last && static_cast<uint8_t>(AName[first]) <= 0x20) ++first;
  while (last > first && static_cast<uint8_t>(AName[last - 1]) <= 0x20) --last;
  return AName.substr(first, last - first);
}

void EraseFirst(std::string& AText, std::string_view APart) {
  if (const size_t at = AText.find(APart); at != std::string::npos) AText.erase(at, APart.size());
}

// The standard fonts that stand in by the descriptor flags for a font without widths:
// fixed pitch, sans serif, serif; each regular, italic, bold, bold italic.
constexpr const char* kSubstituteFonts[12] = {
    "Courier",   "Courier-Oblique",   "Courier-Bold",   "Courier-BoldOblique",
    "Helvetica", "Helvetica-Oblique", "Helvetica-Bold", "Helvetica-BoldOblique",
    "Times-Roman", "Times-Italic",    "Times-Bold",     "Times-BoldItalic"};

// The advance of a glyph name in a standard font; a name the font's table lacks takes
// the advance of a glyph with the same Unicode value ("uni00E9" that of "eacute").
// Negative when there is none.
double StandardWidth(const TkxBuiltInFont& AMetrics, const std::string& AName) {
  const double width = AMetrics.GetWidth(AName);
  if (width >= 0 || AName.empty()) return width;
  // Zero means the name has no Unicode value, so there is nothing to match in the glyph list.
  const int32_t value = GetScalarCode(AName, false);
  if (value == 0) return -1;
  // Several names can share one value, so the search goes on past names that the metrics lack too.
  for (const TGlyphList& entry : AdobeGlyphList())
    if (entry.ScalarValue == value)
      if (const double alias = AMetrics.GetWidth(entry.GlyphName); alias >= 0) return alias;
  return -1;
}

// The letters of the Latin ligatures (U+FB00 to U+FB06), which glyph names such as "fi"
// stand for.
bool AppendLetters(int32_t AValue, std::u16string& AText) {
  // Indexed by the distance from U+FB00: U+FB03 takes entry 3, "ffi".
  static const char16_t* const kLetters[] = {u"ff", u"fi", u"fl", u"ffi", u"ffl", u"\u017Ft", u"st"};
  if (AValue < 0xFB00 || AValue > 0xFB06) return AppendScalar(AValue, AText);
  AText += kLetters[AValue - 0xFB00];
  return true;
}

}  // namespace

bool AppendGlyphNameText(std::string_view AName, bool AZapfDingbats, std::u16string& AText) {
  int32_t values[kxMaxGlyphNameValues];
  const size_t count = GlyphNameValues(AName, AZapfDingbats, values, kxMaxGlyphNameValues);
  bool any = false;
  // The call stands left of the "or" so that it runs for each value; the other way round, the
  // first success would stop the rest from being appended.
  for (size_t i = 0; i < count; ++i) any = AppendLetters(values[i], AText) || any;
  return any;
}

TkxPD8bitFont::TkxPD8bitFont(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AFontDict,
                             std::string ATag, std::string AName, TkxPDFontType AFontType)
    : TkxPDFont(AParentDoc, AParentElement, AFontDict, std::move(ATag), std::move(AName), AFontType) {
  // A default that ApplyStandardName replaces only when the name is in the alias table.
  FBaseFont = "Arial Unicode MS";
  std::unique_ptr<TkxBuiltInFont> metrics = ApplyStandardName();
  if (metrics) {
    // Standard metrics are in thousandths of an em, the fields of a read font in ems: an ascent of
    // 718 becomes 0.718.
    FAscent = metrics->GetAscent() * 0.001;
    FDescent = metrics->GetDescent() * 0.001;
    const TkxPDRect& box = metrics->GetBBox();
    FFontBox.SetValues(box.GetLeft() * 0.001, box.GetTop() * 0.001, box.GetRight() * 0.001, box.GetBottom() * 0.001);
  } else {
    FFontBox.SetValues(0, 0, 0, 0);
  }
  TkxPDDictionary* dict = GetFontDict();
  ReadFontDescriptor(dict);
  // Must be known before the steps below: the system name, the encoding, the widths and the drawn
  // codes all depend on whether a program is referenced.
  FHasProgramRef = FEmbededFontObjNumber != 0;
  ApplySystemFontName();
  if (metrics && FHasProgramRef) {
    // An embedded program of a standard font keeps the standard metrics.
    FAscent = metrics->GetAscent() * 0.001;
    FDescent = metrics->GetDescent() * 0.001;
    const TkxPDRect& box = metrics->GetBBox();
    FFontBox.SetValues(box.GetLeft() * 0.001, box.GetTop() * 0.001, box.GetRight() * 0.001, box.GetBottom() * 0.001);
  }
  if (!metrics) FFontMatrix = std::make_unique<TkxPDMatrix>(dict ? dict->LookUp("FontMatrix") : nullptr);
  // Tested only now because ApplyStandardName may have replaced FName; ReadEncoding and DrawnCode
  // rely on both flags.
  FIsSymbolName = FName.find("Symbol") != std::string::npos;
  FIsZapfName = FName.find("ZapfDingbats") != std::string::npos;
  ReadEncoding(metrics.get());
  ReadWidths(metrics.get());
  ReadToUnicode();
  PrepareCodes();
}

// With no dictionary FHasEncoding stays false, so PrepareCodes maps each byte to itself and
// reports no names. The widths are zero until PrepareWriting fills them.
TkxPD8bitFont::TkxPD8bitFont(TkxObject* AParentDoc, TkxPDElement* AParentElement, const TkxFont& AFont)
    // Text is written with TrueType programs of installed fonts.
    : TkxPDFont(AParentDoc, AParentElement, nullptr, std::string(), AFont.GetName(), TrueType), FFont(AFont) {
  FIsBold = AFont.GetStyle().Contains(fsBold);
  FIsItalic = AFont.GetStyle().Contains(fsItalic);
  PrepareCodes();
}

// Defined here, where TkxWrittenFace is a complete type; the header only declares it, and its
// unique_ptr could not be destroyed there.
TkxPD8bitFont::~TkxPD8bitFont() = default;

// ---- Reading

std::unique_ptr<TkxBuiltInFont> TkxPD8bitFont::ApplyStandardName() {
  std::string lookup = Trimmed(FName);
  if (const TkxStdFontMapEntry* alias = FindStdFontAlias(lookup)) {
    // The two alias names part here: ProperName finds the metrics, AlternateName becomes the
    // font's visible name. Without an alias FName keeps its blanks and only the lookup is trimmed.
    lookup = alias->ProperName;
    FName = FBaseFont = alias->AlternateName;
  }
  return TkxBuiltInFont::MakeBuiltInFont(lookup);
}

void TkxPD8bitFont::ApplySystemFontName() {
  if (FEmbeddedFontName.empty() || FHasProgramRef || (FFontType != TrueType && FEmbeddingType != etNone)) return;
  std::string name;
  // "TimesNewRomanPS-BoldMT" loses the hyphen, then "PS", then "MT", and is looked up as
  // "TimesNewRomanBold". The style flags are set from this name even if the lookup finds no system
  // font, and are never cleared here.
  for (char c : FEmbeddedFontName)
    if (c != ',' && c != '+' && c != '-') name += c;
  EraseFirst(name, "PS");
  EraseFirst(name, "MT");
  if (name.find("Bold") != std::string::npos) FIsBold = true;
  if (name.find("Italic") != std::string::npos) FIsItalic = true;
  if (const char* system = FindSystemFontName(name)) FEmbeddedFontName = system;
}

void TkxPD8bitFont::ReadEncoding(const TkxBuiltInFont* AMetrics) {
  if (AMetrics) {
    FEncoding = AMetrics->FDefaultBaseEnc;
    FEncodingName = AMetrics->GetEncodingName();
  }
  TkxPDDictionary* dict = GetFontDict();
  TkxPDBaseObject* encoding = dict ? dict->LookUp("Encoding") : nullptr;
  TkxPDDictionary* encodingDict = AsDictionary(encoding);
  const TkxEncodingArray* table = nullptr;
  // The base encoding is named either by /Encoding itself or by /BaseEncoding inside an encoding
  // dictionary. A name other than the three below leaves table null, and the font's kind decides.
  const std::string* tableName = encodingDict ? NameOf(encodingDict->LookUp("BaseEncoding")) : NameOf(encoding);
  if (tableName && (*tableName == "MacRomanEncoding" || *tableName == "MacExpertEncoding" ||
                    *tableName == "WinAnsiEncoding"))
    table = FindEncoding(*tableName);

  TkxEncodingArray work;
  if (FIsZapfName) {
    work = ZapfDingbatsEncoding();
    FHasEncoding = true;
    FEncodingName = "WinAnsiEncoding";
  } else if (table) {
    work = *table;
    FHasEncoding = true;
    FEncodingName = *tableName;
    FUsesMacRomanEnc = *tableName == "MacRomanEncoding";
    // An explicit base encoding counts as naming every code; the loop at the end takes out those
    // left without a glyph name. The default tables below do not set these bits.
    FNamedCodes.set();
  } else if (AMetrics && !FHasProgramRef) {
    work = AMetrics->FDefaultBaseEnc;
    FEncodingName = AMetrics->GetEncodingName();
    FHasEncoding = true;
  } else if (FFontType == TrueType) {
    // FHasEncoding stays false for this default, so DrawnCode passes the bytes through unless
    // /Differences sets it later.
    work = WinAnsiEncoding();
    FEncodingName = "WinAnsiEncoding";
  } else if (!IsSymbolic()) {
    work = StandardEncoding();
    FEncodingName = "StandardEncoding";
  }
  // When no branch applied, as for a symbolic Type 1 font with its own program and no named
  // encoding, every name is now empty, which later steps take as the program's built-in encoding.
  FEncoding = work;

  if (TkxPDArray* differences = encodingDict ? LookUpArray(encodingDict, "Differences") : nullptr) {
    FHasEncoding = FHasDifferences = true;
    if (FIsZapfName) FEncoding = ZapfDingbatsEncoding();
    FBaseEncoding = FEncodingName;
    FEncodingName = "CustomEncoding";
    ReadDifferences(*differences);
  }
  // Only codes the dictionary names have Type 3 procedures.
  for (size_t c = 0; c < FEncoding.size(); ++c)
    if (FEncoding[c].empty()) FNamedCodes.reset(c);
}

void TkxPD8bitFont::ReadDifferences(const TkxPDArray& ADifferences) {
  const int32_t count = std::min(ADifferences.GetLength(), kxMaxDifferencesElements);
  // Names before the first number start at code 0. Codes out of range are counted but not stored:
  // with -1 /A /B, A is dropped and B lands on code 0.
  int64_t code = 0;
  for (int32_t i = 0; i < count; ++i) {
    const TkxPDBaseObject* element = ADifferences.Get(i);
    if (element && element->IsInteger()) {
      code = static_cast<const TkxPDInteger*>(element)->GetValue();
    } else if (const std::string* name = NameOf(element)) {
      if (code >= 0 && code < 256) {
        FEncoding[static_cast<size_t>(code)] = *name;
        FNamedCodes.set(static_cast<size_t>(code));
      }
      ++code;
    }
  }
}

void TkxPD8bitFont::ReadWidths(const TkxBuiltInFont* AMetrics) {
  const double missing = FMissingWidth * 0.001;
  // Codes that no later step reaches keep this width.
  FWidths.fill(missing);
  TkxPDDictionary* dict = GetFontDict();
  int32_t first = 0, last = 0;
  if (!ReadIntegerEntry(dict, "FirstChar", first) || first < 0 || first > 255) first = 0;
  if (ReadIntegerEntry(dict, "LastChar", last) && (last < 0 || last > 255)) last = 255;
  const double scale = FFontType == Type3 ? 1 : 0.001;
  if (TkxPDArray* widths = LookUpArray(dict, "Widths")) {
    // Assumed until a width differs from that of the first code.
    FFlags |= kxFontFlagFixedPitch;
    // A short array limits the range: FirstChar 32, LastChar 126 and 10 entries give a last code
    // of 41. An empty array gives last below first, and the loop does not run.
    if (widths->GetLength() < last - first + 1) last = first + widths->GetLength() - 1;
    for (int32_t c = first; c <= last; ++c) {
      double width = 0;
      // An entry that is no number keeps the missing width and leaves the fixed pitch flag alone.
      if (!NumberOf(widths->Get(c - first), width)) continue;
      FWidths[static_cast<size_t>(c)] = width * scale;
      if (FWidths[static_cast<size_t>(c)] != FWidths[static_cast<size_t>(first)]) FFlags &= ~kxFontFlagFixedPitch;
    }
    return;
  }
  // A program without /Widths and not of a standard font: its own advances.
  if (!AMetrics && FHasProgramRef && ProgramWidths()) return;
  // Owns the substitute for the rest of the method, since AMetrics then points into it.
  std::unique_ptr<TkxBuiltInFont> substitute;
  if (!AMetrics) {
    const int base = IsFixedWidth() ? 0 : IsSerif() ? 8 : 4;
    // The index is family plus style: a serif bold italic font gives 8 + 2 + 1 = 11,
    // Times-BoldItalic.
    substitute = TkxBuiltInFont::MakeBuiltInFont(kSubstituteFonts[base + (IsBold() ? 2 : 0) + (IsItalic() ? 1 : 0)]);
    AMetrics = substitute.get();
  }
  for (size_t c = 0; c < FWidths.size(); ++c) {
    // A glyph the standard font lacks keeps the missing width.
    const double width = StandardWidth(*AMetrics, FEncoding[c]);
    if (width >= 0) FWidths[c] = width * 0.001;
  }
}

bool TkxPD8bitFont::ProgramWidths() {
  rtl::TStream* program = GetEmbeddedFontStream();
  const int64_t size = program ? program->GetSize() : 0;
  // The size is checked before the buffer is allocated; an absent, empty or oversized program
  // falls back to a standard font's widths.
  if (size <= 0 || static_cast<size_t>(size) > kxMaxFontProgramSize) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // The stream belongs to the font and not to this method, so its position is put back after
  // reading.
  const int64_t saved = program->GetPosition();
  program->SetPosition(0);
  // Cuts the buffer to what was really read; a negative result counts as nothing.
  bytes.resize(static_cast<size_t>(std::max<int64_t>(program->Read(bytes.data(), size), 0)));
  program->SetPosition(saved);
  rtl::RefPtr<fonts::TFontFace> face;
  try {
    face = fonts::TFontFace::LoadFromMemory(std::move(bytes));
  } catch (const std::exception&) {
    return false;  // a program no reader takes: the standard widths stand in
  }
  // With 2048 units per em an advance of 1024 becomes 0.5; a face without a usable value is taken
  // as 1000 units.
  const double perEm = face->Metrics().UnitsPerEm > 0 ? 1.0 / face->Metrics().UnitsPerEm : 0.001;
  bool any = false;
  for (size_t c = 0; c < FWidths.size(); ++c) {
    // By the code's name, else (a symbolic font on the program's own encoding) through
    // the program's character map.
    const uint32_t glyph = FEncoding[c].empty() ? face->CharmapGlyphIndex(static_cast<uint32_t>(c))
                                                : face->GlyphIndexByName(FEncoding[c]);
    // Glyph 0 means not found, so the code keeps the missing width.
    if (glyph) {
      FWidths[c] = face->AdvanceWidth(glyph) * perEm;
      any = true;
    }
  }
  return any;
}

// ---- Decoding

int32_t TkxPD8bitFont::DrawnCode(uint8_t AByte) const {
  const std::string& name = FEncoding[AByte];
  switch (FFontType) {
    case Type1:
    case Type1C:
    case Type1COT:
    case Type3: {
      // A symbolic font's unnamed code is drawn as the byte itself. Byte 0 gives 0 here and so
      // goes on to the name lookup like the other codes.
      int32_t code = IsSymbolic() && name.empty() ? AByte : 0;
      if (code == 0) {
        code = !FIsSymbolName || FHasDifferences ? GetScalarCode(name, FIsZapfName) : AByte;
        // Without a program the code goes through the symbol table; one the table lacks falls back
        // to the byte.
        if (FIsSymbolName && !FHasProgramRef) {
          const uint16_t symbol = GetSymbolCode(static_cast<uint16_t>(code));
          code = symbol != 0 ? symbol : AByte;
        }
      }
      return code;
    }
    case TrueType:
      // Here /Differences win even over an embedded program; in the cases that fall through, an
      // embedded program gets the raw byte.
      if (FHasEncoding && FHasDifferences && !IsSymbolic()) return GetScalarCode(name, FIsZapfName);
      [[fallthrough]];
    default:
      if (!FHasEncoding || IsSymbolic() || FIsSymbolName || FEmbeddingType != etNone) return AByte;
      return GetScalarCode(name, FIsZapfName);
  }
}

void TkxPD8bitFont::PrepareCodes() {
  // Type 1 family and Type 3 fonts report their glyph names.
  const bool named = FFontType == Type1 || FFontType == Type1C || FFontType == Type1COT || FFontType == Type3;
  for (size_t c = 0; c < FEncoding.size(); ++c) {
    // The drawn codes are a snapshot, while the name pointers below lead into this object's own
    // FEncoding and show later changes to it. A member-wise copy of the font would still point
    // into the original.
    FDrawnCodes[c] = DrawnCode(static_cast<uint8_t>(c));
    FCharNames[c] = named ? &FEncoding[c] : &kNoName;
  }
}

void TkxPD8bitFont::DecodeChar(const uint8_t* AData, size_t, size_t APos, TkxShownChar& AChar) {
  // The caller must keep APos inside the data; the size is not looked at. One byte is consumed
  // each time.
  const uint8_t byte = AData[APos];
  AChar.RawCode = AChar.CID = byte;
  AChar.Processed = 1;
  AChar.Decoded = true;
  AChar.Code = FDrawnCodes[byte];
  AChar.CharName = FCharNames[byte];
  AChar.Dx = FWidths[byte];
  AChar.Dy = AChar.Ox = AChar.Oy = 0;
}

double TkxPD8bitFont::GetCharWidth(int32_t ACharCode) const {
  // A code outside the table is 0 wide and does not take the missing width.
  return ACharCode >= 0 && ACharCode < 256 ? FWidths[static_cast<size_t>(ACharCode)] : 0;
}

bool TkxPD8bitFont::GetFallbackUnicode(uint32_t ACode, std::u16string& AText) {
  if (ACode > 0xFF) return false;
  const std::string& name = FEncoding[ACode];
  if (name.empty()) {
    // A code without a glyph name (a symbolic font's built-in encoding) stands for itself.
    if (ACode == 0) return false;
    // Code 0x41 without a name gives "A"; code 0 gives no text.
    AText.push_back(static_cast<char16_t>(ACode));
    return true;
  }
  return AppendGlyphNameText(name, FIsZapfName, AText);
}

TkxPDStream* TkxPD8bitFont::GetCharProc(uint8_t ACode) const {
  // The bit test keeps names that come only from a default encoding from picking a procedure.
  if (FFontType != Type3 || !FNamedCodes.test(ACode)) return nullptr;
  TkxPDDictionary* procs = LookUpDict(GetFontDict(), "CharProcs");
  return procs ? AsStream(procs->LookUp(FEncoding[ACode])) : nullptr;
}

// ---- Writing

void TkxPD8bitFont::EmbedFontFile(TkxPDDictionary* AFontDescriptor, rtl::TStream* AFontFile) {
  if (!AFontDescriptor || !AFontFile) return;
  TkxPDBaseDoc* doc = AsBaseDoc(GetParentDoc());
  if (!doc) return;
  AFontFile->SetPosition(0);
  const int64_t size = AFontFile->GetSize();
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (!bytes.empty()) bytes.resize(static_cast<size_t>(AFontFile->Read(bytes.data(), size)));

  const uint32_t number = NewObjectNumber(*doc);
  std::unique_ptr<TkxPDStream> program = MakeDataStream(doc, number, bytes);
  // The data is stored without a filter, so Length1 equals the number of bytes read.
  program->GetDict()->Add("Length1", std::make_unique<TkxPDInteger>(static_cast<int32_t>(bytes.size())));
  doc->AddToCollection(std::move(program));
  // The program has been moved into the document by now, so the descriptor refers to it by its
  // number.
  AFontDescriptor->SetKeyValue("FontFile2", std::make_unique<TkxPDIndirectRef>(number, 0));
  SetEmbeddedFontStream(AFontFile);
}

}  // namespace pdcore
