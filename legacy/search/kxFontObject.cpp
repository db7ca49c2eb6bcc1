/*
 * Builds the font description that text decoding works from, out of a PDF font dictionary.
 * LoadFontObject reads the subtype first, since it decides whether the font is composite, then
 * names and widths, the descendant font, the descriptor with its embedded program, the encoding
 * and the ToUnicode map. The small readers at the top follow references and report a missing or
 * wrong kind of value by false, null or an empty result, so that a damaged entry leaves the
 * default in place. A copy fetched for a reference lives in a holder owned by the caller, and
 * pointers into it last only as long as that holder.
 */
#include "legacy/search/kxFontObject.h"

#include <algorithm>
#include <cmath>

#include "legacy/kxCstPDFDoc.h"
#include "legacy/kxPDFObjects.h"
#include "legacy/kxPDFUtils.h"
#include "legacy/search/kxCharCollection.h"
#include "legacy/search/kxPredefinedCMaps.h"

namespace legacy {

namespace {

// Descriptor flag of a symbolic font (bit 3).
constexpr int32_t cSymbolicFlag = 4;
// Highest code of a simple font.
constexpr int32_t cMaxSimpleCode = 255;

bool ContainsNoCase(std::string_view AText, std::string_view AWord) {
  // The casts matter because tolower is undefined for negative char values, which bytes above 127
  // can be.
  return std::search(AText.begin(), AText.end(), AWord.begin(), AWord.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         }) != AText.end();
}

// Resolves references (any kind of result); AHeld keeps a copy alive.
const TkxPDFObject* Resolve(TkxCustomPDFDocument& ADoc, const TkxPDFObject* AObject, std::unique_ptr<TkxPDFObject>& AHeld) {
  // For a reference the result points into AHeld, so the caller must keep AHeld alive while using
  // it. A direct object is returned as it is, and AHeld stays untouched.
  if (const auto* ref = AsKind<TkxPDFIndirectReference>(AObject)) {
    AHeld = ADoc.FetchObjectCopy(*ref);
    return AHeld.get();
  }
  return AObject;
}

bool NumberOf(const TkxPDFObject* AObject, double& AValue) {
  if (const auto* i = AsKind<TkxPDFIntegerObject>(AObject)) AValue = i->Value;
  else if (const auto* l = AsKind<TkxPDFInt64Object>(AObject)) AValue = static_cast<double>(l->Value);
  else if (const auto* r = AsKind<TkxPDFRealObject>(AObject)) AValue = r->Value;
  else return false;
  // Infinity and NaN are refused here, which IntOf depends on: NaN would slip past both of its
  // range checks. AValue may have been overwritten even when the result is false.
  return std::isfinite(AValue);
}

// A width or count as a 32-bit integer (reals rounded, out-of-range values clamped).
int32_t IntOf(double AValue) {
  // The range is checked before rounding, because converting a value that does not fit has no
  // defined result. Halves round away from zero: 499.5 gives 500.
  if (AValue >= 2147483647.0) return 2147483647;
  if (AValue <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(std::lround(AValue));
}

// On failure AValue keeps what it held, so callers set the default first and may ignore the
// result, as with /FirstChar and /DW.
bool IntValue(TkxCustomPDFDocument& ADoc, const TkxPDFObject* AObject, int32_t& AValue) {
  std::unique_ptr<TkxPDFObject> held;
  double v = 0;
  if (!NumberOf(Resolve(ADoc, AObject, held), v)) return false;
  AValue = IntOf(v);
  return true;
}

// The text keeps its leading slash, hence comparisons with "/Type0" or "/TrueType". Any other kind
// of object gives an empty string.
std::string NameValue(TkxCustomPDFDocument& ADoc, const TkxPDFObject* AObject) {
  std::unique_ptr<TkxPDFObject> held;
  const auto* name = AsKind<TkxPDFNameObject>(Resolve(ADoc, AObject, held));
  return name ? name->Text : std::string();
}

// Accepts a name as well as a string, so a /Registry or /Ordering written either way reads the
// same.
std::string StringValue(TkxCustomPDFDocument& ADoc, const TkxPDFObject* AObject) {
  std::unique_ptr<TkxPDFObject> held;
  const TkxPDFObject* value = Resolve(ADoc, AObject, held);
  if (const auto* s = AsKind<TkxPDFStringObject>(value)) return rtl::WideToAnsi(s->AsWideString());
  if (const auto* n = AsKind<TkxPDFNameObject>(value)) return n->NameWithoutSlash();
  return {};
}

// May throw rtl::Exception while decoding, so callers catch it. ALimit applies to the decoded
// size, and data above it gives nothing at all, not a cut-off part.
std::string StreamBytes(TkxCustomPDFDocument& ADoc, const TkxPDFStreamObject& AStream, int64_t ALimit) {
  if (!AStream.Data || AStream.Data->GetSize() <= 0) return {};
  AStream.Data->SetPosition(0);
  auto decoded = ADoc.DecodeForReading(*AStream.Data, AStream.Dict->GetValue("/Filter"));
  if (!decoded || decoded->GetSize() <= 0 || decoded->GetSize() > ALimit) return {};
  std::string bytes(static_cast<size_t>(decoded->GetSize()), '\0');
  decoded->SetPosition(0);
  decoded->ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

// A stream's decoded bytes, or nothing when the object is no stream or cannot be decoded.
std::string StreamOf(TkxCustomPDFDocument& ADoc, const TkxPDFObject* AObject, int64_t ALimit) {
  std::unique_ptr<TkxPDFObject> held;
  const auto* stream = AsKind<TkxPDFStreamObject>(Resolve(ADoc, AObject, held));
  if (!stream) return {};
  // A stream that fails to decode is treated like one that is absent, so one bad part does not
  // stop the loading of the font.
  try {
    return StreamBytes(ADoc, *stream, ALimit);
  } catch (const rtl::Exception&) {
    return {};
  }
}

const TkxPDFDictObject* DictOf(TkxCustomPDFDocument& ADoc, const TkxPDFObject* AObject, std::unique_ptr<TkxPDFObject>& AHeld) {
  const TkxPDFObject* value = Resolve(ADoc, AObject, AHeld);
  // A stream counts as its dictionary here, so callers need not tell the two apart.
  if (const auto* stream = AsKind<TkxPDFStreamObject>(value)) return stream->Dict.get();
  return AsKind<TkxPDFDictObject>(value);
}

const TkxPDFArrayObject* ArrayOf(TkxCustomPDFDocument& ADoc, const TkxPDFObject* AObject, std::unique_ptr<TkxPDFObject>& AHeld) {
  return AsKind<TkxPDFArrayObject>(Resolve(ADoc, AObject, AHeld));
}

// Position i stands for code FirstChar + i. An unreadable entry is stored as 0 and not skipped, or
// all later widths would move to the wrong code.
void ReadSimpleWidths(TkxCustomPDFDocument& ADoc, const TkxPDFArrayObject& AWidths, TkxPDFFontObject& AFont) {
  const int32_t count = std::min(AWidths.Count(), cMaxSimpleFontWidths);
  AFont.Widths.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    int32_t w = 0;
    IntValue(ADoc, AWidths.GetItem(i), w);
    AFont.Widths.push_back(w);
  }
}

// /W: "c [w1 … wn]" and "c1 c2 w" groups.
void ReadCIDWidths(TkxCustomPDFDocument& ADoc, const TkxPDFArrayObject& AW, TkxPDFFontObject& AFont) {
  // Widths is indexed by the CID itself here, not by the distance from a first code. Example: [1
  // [500 600] 10 12 250] sets entries 1 and 2 to 500 and 600, entries 10 to 12 to 250, and
  // FirstCID to 1.
  const int32_t count = std::min(AW.Count(), cMaxWidthArrayItems);
  bool first = true;
  auto set = [&AFont](int32_t ACID, int32_t AWidth) {
    // CIDs outside 0 to 65535 are ignored, which bounds the size of the vector. When groups
    // overlap, the later one wins.
    if (ACID < 0 || ACID > cMaxCID) return;
    if (static_cast<size_t>(ACID) >= AFont.Widths.size()) AFont.Widths.resize(static_cast<size_t>(ACID) + 1, 0);
    AFont.Widths[static_cast<size_t>(ACID)] = AWidth;
  };
  for (int32_t i = 0; i < count;) {
    int32_t c = 0;
    // No group can start with something that is not a number; moving on by one item finds the next
    // possible start.
    if (!IntValue(ADoc, AW.GetItem(i), c)) {
      ++i;
      continue;
    }
    // This is the start of the first readable group, which need not be the lowest CID.
    if (first) AFont.FirstCID = std::clamp(c, 0, cMaxCID);
    first = false;
    std::unique_ptr<TkxPDFObject> held;
    if (const auto* list = ArrayOf(ADoc, AW.GetItem(i + 1), held)) {
      const int32_t n = std::min(list->Count(), cMaxCID + 1);
      // Comparing c with cMaxCID - k avoids computing c + k for a huge c, which could overflow.
      // From c = 65534 the loop takes two widths and stops.
      for (int32_t k = 0; k < n && c <= cMaxCID - k; ++k) {
        int32_t w = 0;
        if (IntValue(ADoc, list->GetItem(k), w)) set(c + k, w);
      }
      i += 2;
      continue;
    }
    int32_t c2 = 0, w = 0;
    if (i + 2 < count && IntValue(ADoc, AW.GetItem(i + 1), c2) && IntValue(ADoc, AW.GetItem(i + 2), w)) {
      // Cutting the range to valid CIDs keeps the loop to 65536 turns at most, whatever numbers
      // the file gives. A reversed range sets nothing.
      c = std::max(c, 0);
      c2 = std::min(c2, cMaxCID);
      for (int32_t cid = c; cid <= c2; ++cid) set(cid, w);
    }
    // A range group with an unreadable part is passed over as a whole.
    i += 3;
  }
}

// A number sets the current code and each name takes it and moves on by one: [65 /A /B 97 /alpha]
// names 65, 66 and 97. Names for codes outside 0 to 255 are counted but not stored.
void ReadDifferences(TkxCustomPDFDocument& ADoc, const TkxPDFArrayObject& ADifferences, TkxPDFFontObject& AFont) {
  const int32_t count = std::min(ADifferences.Count(), cMaxDifferencesItems);
  int32_t code = 0;
  for (int32_t i = 0; i < count; ++i) {
    std::unique_ptr<TkxPDFObject> held;
    const TkxPDFObject* item = Resolve(ADoc, ADifferences.GetItem(i), held);
    double v = 0;
    if (NumberOf(item, v)) {
      code = IntOf(v);
    } else if (const auto* name = AsKind<TkxPDFNameObject>(item)) {
      // The first name given to a code counts, as a walk from the start finds it.
      if (code >= 0 && code <= cMaxSimpleCode) AFont.Differences.emplace(static_cast<uint8_t>(code), name->NameWithoutSlash());
      // Stops at the largest integer, since going further would be a signed overflow.
      if (code < 2147483647) ++code;
    }
  }
}

// Needs Subtype to be set already: Composite() and the Type 1 fallback both read it. Decides the
// code width, the CMap tables, the base encoding and the /Differences.
void ReadEncoding(TkxCustomPDFDocument& ADoc, const TkxPDFDictObject& AFont, TkxPDFFontObject& AObject) {
  const TkxPDFObject* encoding = AFont.GetValue("/Encoding");
  std::unique_ptr<TkxPDFObject> held;
  const TkxPDFObject* value = Resolve(ADoc, encoding, held);
  // This name remains when /Encoding is of a kind that none of the branches below handles.
  AObject.EncodingName = "/WinAnsiEncoding";
  if (!value) {
    AObject.EncodingName.clear();
  } else if (const auto* name = AsKind<TkxPDFNameObject>(value)) {
    AObject.EncodingName = name->Text;
    // A predefined CMap of a composite font, other than the identity and Unicode ones.
    const std::string bare = name->NameWithoutSlash();
    // The tests run in order, so the CMap is loaded only for a composite font with another name.
    // If loading fails, CodeWidth is left alone and the last line of this function makes it two
    // bytes.
    if (AObject.Composite() && bare != "Identity-H" && bare != "Identity-V" && bare.find("UCS2") == std::string::npos &&
        bare.find("UTF16") == std::string::npos &&
        LoadPredefinedCMap(bare, 0, AObject.CodeSpace, AObject.EncodingCIDs))
      AObject.CodeWidth = TkxCodeWidth::cwCMap;
  } else if (const auto* stream = AsKind<TkxPDFStreamObject>(value)) {
    // An embedded encoding CMap of a composite font.
    AObject.EncodingName.clear();
    // In a simple font a stream as /Encoding is ignored, apart from clearing the name.
    if (AObject.Composite()) {
      std::string data;
      try {
        data = StreamBytes(ADoc, *stream, cMaxFontProgramSize);
      } catch (const rtl::Exception&) {
      }
      // usecmap by name: the predefined CMaps; /UseCMap: another stream.
      const TkxUseCMapLoader loader = LoadPredefinedCMap;
      ParseEncodingCMap(data, AObject.CodeSpace, AObject.EncodingCIDs, 0, loader);
      // A base CMap as a stream: followed a few levels, own entries first.
      const TkxPDFObject* use = stream->Dict->GetValue("/UseCMap");
      std::unique_ptr<TkxPDFObject> useHeld;
      // The depth limit also ends the walk when streams refer to each other in a circle.
      for (int32_t depth = 1; use && depth <= cMaxUseCMapDepth; ++depth) {
        std::unique_ptr<TkxPDFObject> targetHeld;
        const TkxPDFObject* target = Resolve(ADoc, use, targetHeld);
        // The walk ends after this turn unless the target is a stream that names a further base.
        use = nullptr;
        TkxCodeSpace space;
        TkxCIDMap map;
        if (const auto* baseName = AsKind<TkxPDFNameObject>(target)) {
          loader(baseName->NameWithoutSlash(), depth, space, map);
        } else if (const auto* base = AsKind<TkxPDFStreamObject>(target)) {
          std::string baseData;
          try {
            baseData = StreamBytes(ADoc, *base, cMaxFontProgramSize);
          } catch (const rtl::Exception&) {
          }
          ParseEncodingCMap(baseData, space, map, depth, loader);
          if (const TkxPDFObject* next = base->Dict->GetValue("/UseCMap"); next && (next->IsReference() || next->IsName())) {
            // next belongs to the base stream, which may live in targetHeld and vanish at the end
            // of this turn, so a copy is carried over.
            useHeld = next->Clone();
            use = useHeld.get();
          }
        }
        // The nearest CMap that has code space ranges supplies them; ranges of deeper ones are not
        // mixed in.
        if (AObject.CodeSpace.Empty()) AObject.CodeSpace = space;
        AObject.EncodingCIDs.MergeBase(map);
      }
      AObject.CodeWidth = TkxCodeWidth::cwCMap;
    }
  } else if (const auto* dict = AsKind<TkxPDFDictObject>(value)) {
    const std::string base = NameValue(ADoc, dict->GetValue("/BaseEncoding"));
    // Without /BaseEncoding the WinAnsi table is used but HasEncodingName stays false, so
    // MapSimple asks an embedded program before that table.
    AObject.EncodingName = base.empty() ? "/WinAnsiEncoding" : base;
    AObject.HasEncodingName = !base.empty();
    std::unique_ptr<TkxPDFObject> diffHeld;
    if (const auto* diffs = ArrayOf(ADoc, dict->GetValue("/Differences"), diffHeld)) {
      AObject.HasDifferences = true;
      ReadDifferences(ADoc, *diffs, AObject);
    }
  }
  // Set for any name at first; the check below takes it back for names such as /Identity-H that
  // are no simple encoding.
  if (AsKind<TkxPDFNameObject>(value)) AObject.HasEncodingName = true;
  TkxEncodingKind kind{};
  if (EncodingOfName(AObject.EncodingName, kind)) {
    AObject.BaseEncoding = kind;
  } else {
    AObject.HasEncodingName = false;
    // No usable name: the standard encoding of a Type 1 font, the usual one of the rest.
    const bool type1 = AObject.Subtype == "/Type1" || AObject.Subtype == "/MMType1";
    AObject.BaseEncoding = type1 ? TkxEncodingKind::ekStandard : TkxEncodingKind::ekWinAnsi;
  }
  // Composite fonts without an embedded CMap: the identity CMaps and the predefined ones
  // (not carried here) alike read two-byte codes.
  if (AObject.Composite() && AObject.CodeWidth != TkxCodeWidth::cwCMap) AObject.CodeWidth = TkxCodeWidth::cwTwoBytes;
}

// AFont needs its names filled in before this call, since InstalledName is made from them.
void ReadDescriptor(TkxCustomPDFDocument& ADoc, const TkxPDFDictObject& ADescriptor, TkxPDFFontObject& AFont,
                    const TkxBaseFontName& ABase, int64_t& AProgramBudget) {
  IntValue(ADoc, ADescriptor.GetValue("/MissingWidth"), AFont.MissingWidth);
  int32_t flags = 0;
  // Flags of 36 (32 + 4) mark a symbolic font, 32 alone does not. For a symbolic font MapSimple
  // asks the program even when an encoding is named.
  if (IntValue(ADoc, ADescriptor.GetValue("/Flags"), flags)) AFont.Symbolic = (flags & cSymbolicFlag) != 0;
  // The first key present is taken; if its stream turns out unreadable, the other keys are not
  // tried.
  const TkxPDFObject* file = ADescriptor.GetValue("/FontFile2");
  if (!file) file = ADescriptor.GetValue("/FontFile");
  if (!file) file = ADescriptor.GetValue("/FontFile3");
  if (!file) {
    AFont.EmbeddedKind = 0;
    return;
  }
  // Set before the program is read, so it records that the dictionary refers to one even if
  // loading fails; Installed tells whether it succeeded.
  AFont.EmbeddedKind = ABase.Subset ? 2 : 1;
  // A program larger than what is left of the budget comes back empty and costs nothing.
  const std::string program = StreamOf(ADoc, file, std::min(cMaxFontProgramSize, AProgramBudget));
  if (program.empty()) return;
  // The bytes are charged before parsing, so a program that cannot be loaded uses up budget too.
  AProgramBudget -= static_cast<int64_t>(program.size());
  AFont.Program = TkxFontProgram::Load(std::vector<uint8_t>(program.begin(), program.end()));
  if (!AFont.Program) return;
  AFont.Installed = true;
  // A subset keeps its prefix, so "ABCDEF+Serif-Bold" becomes "ABCDEFSerif-Bold"; a full font goes
  // by its family part alone.
  std::string name = ABase.Subset ? AFont.FullBaseFont : AFont.BaseName;
  std::erase_if(name, [](char c) { return c == '+' || c == '/'; });
  AFont.InstalledName = name;
}

}  // namespace

// Example: "/ABCDEF+Serif-BoldItalic" is a subset with the base name "Serif", bold and italic. The
// prefix is cut off first, so its letters cannot be mistaken for a style word.
TkxBaseFontName ParseBaseFontName(std::string_view ABaseFont) {
  TkxBaseFontName result;
  std::string t(ABaseFont);
  if (const size_t plus = t.find('+'); plus != std::string::npos) {
    t = t.substr(plus + 1);
    result.Subset = true;
  }
  std::string base;
  // A comma takes precedence over a dash, so "Serif-X,Bold" keeps "Serif-X" as its base name.
  if (const size_t comma = t.find(','); comma != std::string::npos) base = t.substr(0, comma);
  else if (const size_t dash = t.find('-'); dash != std::string::npos) base = t.substr(0, dash);
  else base = t;
  std::erase(base, '/');
  result.BaseName = base;
  const bool italic = ContainsNoCase(t, "Italic"), bold = ContainsNoCase(t, "Bold");
  // "BoldObl" has to be tested before plain "Bold", or a bold oblique face would come out as bold
  // only.
  if ((italic && bold) || ContainsNoCase(t, "BoldObl")) result.Bold = result.Italic = true;
  else if (italic) result.Italic = true;
  else if (bold) result.Bold = true;
  else if (ContainsNoCase(t, "Oblique")) result.Italic = true;
  return result;
}

// The list owns the font. The returned pointer stays valid as more fonts are added, because only
// the owning pointers move when the vector grows.
TkxPDFFontObject* TkxPDFFontList::Add(std::unique_ptr<TkxPDFFontObject> AFont) {
  FItems.push_back(std::move(AFont));
  return FItems.back().get();
}

TkxPDFFontObject* TkxPDFFontList::FindByResourceName(std::string_view AName) const {
  for (const auto& font : FItems)
    if (font->ResourceName == AName) return font.get();
  return nullptr;
}

// The caller passes the same budget for successive fonts to make them share it; it is lowered by
// each program read.
std::unique_ptr<TkxPDFFontObject> LoadFontObject(TkxCustomPDFDocument& ADocument, const TkxPDFDictObject& AFont,
                                                 std::string_view AKey, int64_t& AProgramBudget) {
  auto font = std::make_unique<TkxPDFFontObject>();
  font->Subtype = NameValue(ADocument, AFont.GetValue("/Subtype"));
  IntValue(ADocument, AFont.GetValue("/FirstChar"), font->FirstChar);
  IntValue(ADocument, AFont.GetValue("/LastChar"), font->LastChar);
  // The first code indexes the widths: a code's distance from it stays within the codes.
  font->FirstChar = std::clamp(font->FirstChar, 0, cMaxSimpleCode);
  // Composite fonts get their widths from the descendant's /W further down.
  if (font->Subtype == "/TrueType" || font->Subtype == "/Type1" || font->Subtype == "/MMType1") {
    std::unique_ptr<TkxPDFObject> held;
    if (const auto* widths = ArrayOf(ADocument, AFont.GetValue("/Widths"), held)) ReadSimpleWidths(ADocument, *widths, *font);
  }
  font->ResourceName = std::string(AKey);
  TkxBaseFontName base;
  // Without a /BaseFont all names stay empty. The name still has its slash, which substr(1)
  // removes.
  if (const std::string baseFont = NameValue(ADocument, AFont.GetValue("/BaseFont")); !baseFont.empty()) {
    font->FullBaseFont = baseFont.substr(1);
    base = ParseBaseFontName(baseFont);
    font->BaseName = base.BaseName;
    font->Bold = base.Bold;
    font->Italic = base.Italic;
  }
  // Overrides the style worked out from the name, which lacks the word "Italic".
  if (font->BaseName == "Monotype Corsiva") {
    font->Italic = true;
    font->Bold = false;
  }

  // These holders are declared at function level because descendant is used again for the
  // descriptor, after the composite block has ended.
  std::unique_ptr<TkxPDFObject> descendantsHeld, descendantHeld;
  const TkxPDFDictObject* descendant = nullptr;
  if (const auto* descendants = ArrayOf(ADocument, AFont.GetValue("/DescendantFonts"), descendantsHeld))
    descendant = DictOf(ADocument, descendants->GetItem(0), descendantHeld);
  if (font->Composite() && descendant) {
    std::unique_ptr<TkxPDFObject> held;
    if (const auto* w = ArrayOf(ADocument, descendant->GetValue("/W"), held)) ReadCIDWidths(ADocument, *w, *font);
    IntValue(ADocument, descendant->GetValue("/DW"), font->DefaultCIDWidth);
    std::unique_ptr<TkxPDFObject> infoHeld;
    if (const auto* info = DictOf(ADocument, descendant->GetValue("/CIDSystemInfo"), infoHeld))
      font->CollectionName = StringValue(ADocument, info->GetValue("/Registry")) +
                             StringValue(ADocument, info->GetValue("/Ordering"));
    // The limit is two bytes for each of the 65536 CIDs. A name such as /Identity is no stream, so
    // the table stays empty, which MapComposite reads as glyph equal to CID.
    const std::string map = StreamOf(ADocument, descendant->GetValue("/CIDToGIDMap"), 2 * (int64_t{cMaxCID} + 1));
    // Entries are two bytes, high byte first: 01 2C is glyph 300. An odd last byte is ignored.
    for (size_t i = 0; i + 1 < map.size(); i += 2)
      font->CIDToGID.push_back(static_cast<uint16_t>((static_cast<uint8_t>(map[i]) << 8) | static_cast<uint8_t>(map[i + 1])));
  }

  std::unique_ptr<TkxPDFObject> descriptorHeld;
  // A composite font's descriptor sits in its descendant; a simple font has its own.
  const TkxPDFDictObject* descriptor =
      DictOf(ADocument, (descendant ? descendant : &AFont)->GetValue("/FontDescriptor"), descriptorHeld);
  if (descriptor) ReadDescriptor(ADocument, *descriptor, *font, base, AProgramBudget);

  ReadEncoding(ADocument, AFont, *font);
  const std::string toUnicode = StreamOf(ADocument, AFont.GetValue("/ToUnicode"), cMaxFontProgramSize);
  if (!toUnicode.empty()) ParseToUnicodeCMap(toUnicode, font->ToUnicode);
  // Says that the stream had content, which does not mean that the map received entries.
  font->HasToUnicodeStream = !toUnicode.empty();
  return font;
}

}  // namespace legacy
