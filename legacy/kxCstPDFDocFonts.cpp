// The document component's font objects for the text it writes onto pages: simple
// TrueType or Type 1 fonts with /Widths, composite Type0 fonts over a CIDFontType2,
// font descriptors and the embedded (optionally subset) font programs.
#include <cstdio>

#include "legacy/kxCstPDFDoc.h"
#include "legacy/kxFilters.h"
#include "legacy/kxPDFConsts.h"
#include "legacy/kxPDFFont.h"
#include "legacy/kxPDFResStrs.h"
#include "legacy/kxPDFUtils.h"
#include "platform/rtl/Format.h"

namespace legacy {

namespace {

// The prefix that marks a subset font program.
constexpr std::string_view cSubsetTag = "WYOIAS+";

// A name object's text: "/" and the bytes, those PDF names cannot hold as they are
// written as "#xx".
std::string NameText(std::string_view AName) {
  std::string result = "/";
  // The bytes are taken as unsigned, so those above 0x7E compare as 127 to 255 and not as negative
  // numbers. A blank becomes "#20" and the byte 0xE9 becomes "#E9", while the comma before a style
  // suffix stays as it is.
  for (unsigned char c : AName) {
    if (c < 0x21 || c > 0x7E || c == '#' || c == '/' || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' ||
        c == ']' || c == '{' || c == '}' || c == '%') {
      // Room for "#", two hex digits and the terminating zero.
      char buffer[4];
      std::snprintf(buffer, sizeof buffer, "#%02X", c);
      result += buffer;
    } else {
      result += static_cast<char>(c);
    }
  }
  return result;
}

// Drops the blank character alone, other white space stays: "Times New Roman" gives
// "TimesNewRoman".
std::string WithoutBlanks(const std::string& AText) {
  std::string result;
  for (char c : AText)
    if (c != ' ') result += c;
  return result;
}

// A missing object or one of another kind gives an empty string. The names it is compared with all
// start with "/", so a dictionary that lacks the entry cannot match.
std::string NameOf(const TkxPDFObject* AObject) {
  const auto* name = AsKind<TkxPDFNameObject>(AObject);
  return name ? name->Text : std::string();
}

// The characters the subset always holds besides the text: every text that the
// stamping writes with this font (page numbers, dates, values of placeholders) is only
// known after the font is made, and a simple font is shared by later stampings. A simple
// font therefore keeps every character of its 8-bit encoding, a composite font the
// printable ASCII characters.
rtl::WideString AlwaysKeptCharacters(bool AComposite) {
  rtl::WideString result;
  // Codes 32 to 255 are the 224 characters that the simple font dictionary announces with
  // /FirstChar and /LastChar, so the two ranges have to change together.
  for (int code = 32; code <= (AComposite ? 126 : 255); ++code)
    result += rtl::AnsiCharToWide(static_cast<uint8_t>(code));
  return result;
}

// PDF reads /Widths as one entry per code from /FirstChar on, so for the range 32 to 255 the list
// has to hold 224 widths in code order.
std::unique_ptr<TkxPDFArrayObject> WidthsArray(const TkxPDFFontInfo& AInfo) {
  auto array = std::make_unique<TkxPDFArrayObject>();
  for (int32_t w : AInfo.Widths) array->AddInteger(w);
  return array;
}

// Runs of equal widths from glyph 1 on as first, last, width; the last glyph stands
// in a triple of its own.
std::unique_ptr<TkxPDFArrayObject> CIDWidthsArray(const std::vector<int32_t>& AWidths) {
  auto array = std::make_unique<TkxPDFArrayObject>();
  const auto count = static_cast<int32_t>(AWidths.size());
  // Starts at 1, so glyph 0 gets no entry and takes the /DW value. With the widths 500, 600, 600,
  // 600, 700 the result is 1 3 600 4 4 700. Lists of no or one width give an empty array.
  int32_t g = 1;
  while (g < count) {
    int32_t last = g;
    while (last + 1 < count - 1 && AWidths[static_cast<size_t>(last + 1)] == AWidths[static_cast<size_t>(g)]) ++last;
    array->AddInteger(g);
    array->AddInteger(last);
    array->AddInteger(AWidths[static_cast<size_t>(g)]);
    g = last + 1;
  }
  return array;
}

}  // namespace

// Both the lookup and the creation of fonts build their names here, so a change of the form would
// keep them from finding fonts already in a document. "Times New Roman" in bold and italic gives
// "TimesNewRoman,BoldItalic"; styles other than these two do not show in the name.
std::string TkxCustomPDFDocument::GetPDFFontName(const TFont& AFont) {
  const bool bold = AFont.Style.Contains(fsBold);
  const bool italic = AFont.Style.Contains(fsItalic);
  std::string result = WithoutBlanks(AFont.Name);
  if (bold || italic) result += ',';
  if (bold) result += "Bold";
  if (italic) result += "Italic";
  return result;
}

// Returns the number of bytes written, which the caller stores as /Length. When the encoder yields
// nothing, ADest is left untouched and the result is 0.
int64_t TkxCustomPDFDocument::CompressStream(rtl::TMemoryStream& ASource, rtl::TMemoryStream& ADest) {
  constexpr int cDefaultLevel = 2;
  std::unique_ptr<rtl::TMemoryStream> packed = TkxFlateFilter().EncodeStream(ASource, cDefaultLevel);
  if (!packed || packed->GetSize() == 0) return 0;
  return ADest.Write(packed->GetMemory(), packed->GetSize());
}

// Works out the three names that GetFontReference would write for this font and returns the key of
// the first entry that has them all, or an empty string. The base font is compared without the
// subset tag, so an entry named with the tag does not match.
std::string TkxCustomPDFDocument::FindFontResource(const TkxPDFDictObject* AFontResources, const TFont& AFont,
                                                   TkxFontEncoding AEncoding) {
  if (!AFontResources) return {};
  const TkxPDFFont font(AFont, false, false);
  // Without TrueType data a font counts as simple here, where GetFontReference raises an error for
  // the same non-ANSI font.
  const bool composite = !font.IsANSIFont() && AFont.Charset != SYMBOL_CHARSET && font.IsTrueTypeWithData();
  const std::string baseFont = NameText(GetPDFFontName(AFont));
  const std::string subtype = composite ? "/Type0" : font.IsTrueTypeWithData() ? "/TrueType" : "/Type1";
  // An encoding beyond the name table falls back to its first entry, as it does where the font
  // dictionary is written.
  const std::string encoding =
      composite ? "/Identity-H" : "/" + std::string(FontEncodingNames[AEncoding < FontEncodingNames.size() ? AEncoding : 0]);
  for (int32_t i = 0; i < AFontResources->Count(); ++i) {
    const auto* dict = AsKind<TkxPDFDictObject>(Objects->ResolveDirect(AFontResources->ValueAt(i)));
    if (!dict || !dict->GetValue("/Subtype")) continue;
    if (NameOf(Objects->ResolveDirect(dict->GetValue("/BaseFont"))) == baseFont &&
        NameOf(Objects->ResolveDirect(dict->GetValue("/Subtype"))) == subtype &&
        NameOf(Objects->ResolveDirect(dict->GetValue("/Encoding"))) == encoding)
      return AFontResources->KeyAt(i)->Text;
  }
  return {};
}

// Returns a reference to a font the pages already have, or builds a new one from the bottom up:
// font program, descriptor, for a composite font also the /ToUnicode map and the CID font, and the
// font dictionary last. Each part is added to the store before the object that refers to it,
// because a reference needs the part's number.
std::unique_ptr<TkxPDFIndirectReference> TkxCustomPDFDocument::GetFontReference(const TFont& AFont,
                                                                                const std::string& AResourceName,
                                                                                TkxFontEmbedding AEmbedding,
                                                                                TkxFontEncoding AEncoding,
                                                                                const rtl::WideString& AText) {
  TkxPDFFont font(AFont, false, true);
  const bool trueType = font.IsTrueTypeWithData();
  const std::string pdfName = GetPDFFontName(AFont);
  const std::string plainName = NameText(pdfName);
  const std::string subsetName = NameText(std::string(cSubsetTag) + pdfName);

  // An equal simple font that a page already uses.
  for (const TkxPDFIndirectObject* page : Pages) {
    const auto* pageDict = page ? AsKind<TkxPDFDictObject>(page->Value.get()) : nullptr;
    const auto* resources = pageDict ? AsKind<TkxPDFDictObject>(Objects->ResolveDirect(pageDict->GetValue("/Resources"))) : nullptr;
    const auto* fontsDict = resources ? AsKind<TkxPDFDictObject>(Objects->ResolveDirect(resources->GetValue("/Font"))) : nullptr;
    if (!fontsDict) continue;
    for (int32_t i = 0; i < fontsDict->Count(); ++i) {
      // The indirect object itself is needed and not just its dictionary, since the result is a
      // reference to it.
      TkxPDFIndirectObject* stored = Objects->Find(fontsDict->ValueAt(i));
      const auto* dict = stored ? AsKind<TkxPDFDictObject>(Objects->ResolveDirect(stored->Value.get())) : nullptr;
      if (!dict) continue;
      const std::string subtype = NameOf(Objects->ResolveDirect(dict->GetValue("/Subtype")));
      const std::string baseFont = NameOf(Objects->ResolveDirect(dict->GetValue("/BaseFont")));
      // A stored /Type0 font never matches, so composite fonts are made anew with the glyphs of
      // their own text. A stored /TrueType font with the plain name serves for every embedding
      // mode, one with the tagged name only when a subset is asked for.
      bool match;
      if (!trueType || subtype != "/TrueType")
        match = subtype == "/Type1" && baseFont == plainName;
      else
        match = (AEmbedding == tfeSubset && baseFont == subsetName) || baseFont == plainName;
      if (match) return MakeReference(*stored);
    }
  }

  // Only TrueType data is embedded; a Type 1 font gets a descriptor without a font program,
  // whatever AEmbedding says.
  const bool embed = trueType && (AEmbedding == tfeFull || AEmbedding == tfeSubset);
  const bool subset = trueType && AEmbedding == tfeSubset;
  const std::string baseFont = subset ? subsetName : plainName;
  const std::string resourceName =
      AResourceName.empty() || AResourceName[0] == '/' ? AResourceName : "/" + AResourceName;
  // A composite font is built on glyph data, so it cannot be made without it. The check stands
  // before the first addObject call, so the error leaves no half-made font in the store.
  const bool composite = !font.IsANSIFont() && AFont.Charset != SYMBOL_CHARSET;
  if (composite && !trueType)
    throw EUnsupportedFontError(rtl::FormatMessage(resstrs::SUnsupportedFont, {AFont.Name}));

  // Gives the value the next free object number and generation 0. The last argument sets the used
  // mark, the one LoadObjectStream fills from LUsed.
  auto addObject = [&](std::unique_ptr<TkxPDFObject> AValue) {
    return Objects->Add(std::make_unique<TkxPDFIndirectObject>(DocumentId, Objects->NewObjectNumber(), 0,
                                                               std::move(AValue), true));
  };
  // /Length is the packed size and /Length1 the size before packing: a program of 40000 bytes
  // packed to 22000 gets /Length 22000 and /Length1 40000. The character map is written without
  // /Length1.
  auto compressedStream = [&](rtl::TMemoryStream& AData, bool ALength1) {
    auto packed = std::make_unique<rtl::TMemoryStream>();
    const int64_t length = CompressStream(AData, *packed);
    auto dict = std::make_unique<TkxPDFDictObject>();
    dict->AddInteger("/Length", static_cast<int32_t>(length));
    dict->AddName("/Filter", "/FlateDecode");
    if (ALength1) dict->AddInteger("/Length1", static_cast<int32_t>(AData.GetSize()));
    return std::make_unique<TkxPDFStreamObject>(std::move(dict), std::move(packed));
  };

  // The font descriptor, with the font program.
  const TkxPDFFontInfo& info = font.GetFontInfo();
  auto descriptor = std::make_unique<TkxPDFDictObject>();
  descriptor->AddName("/Type", "/FontDescriptor");
  descriptor->AddName("/FontName", NameText((subset ? std::string(cSubsetTag) : std::string()) + WithoutBlanks(AFont.Name)));
  descriptor->AddInteger("/Flags", info.Flags);
  auto bbox = std::make_unique<TkxPDFArrayObject>();
  // PDF wants left, bottom, right, top, so the entries 1 and 3 change places: -100, 900, 1000,
  // -200 is written as -100 -200 1000 900.
  for (int k : {0, 3, 2, 1}) bbox->AddInteger(info.FontBBox[static_cast<size_t>(k)]);
  descriptor->AddObject("/FontBBox", std::move(bbox));
  descriptor->AddReal("/Ascent", info.Ascent);
  descriptor->AddReal("/Descent", info.Descent);
  descriptor->AddReal("/CapHeight", info.CapHeight);
  descriptor->AddInteger("/AvgWidth", info.AvgWidth);
  descriptor->AddInteger("/MaxWidth", info.MaxWidth);
  descriptor->AddInteger("/MissingWidth", info.MaxWidth);
  descriptor->AddInteger("/StemV", info.StemV);
  descriptor->AddInteger("/ItalicAngle", info.ItalicAngle);
  if (embed) {
    rtl::TMemoryStream program;
    // The glyphs of the text and the characters always kept have to be registered before Subset
    // writes the program, or they would be missing from it. AText matters in this branch alone.
    if (subset) {
      font.TextToGlyphCodes(AText, AFont.Charset);
      font.MarkUsed(AlwaysKeptCharacters(composite));
      font.Subset(program);
    } else {
      font.GetFontFile(program);
    }
    // An empty program leaves the descriptor without /FontFile2, and the font is still written.
    if (program.GetSize() > 0)
      descriptor->AddObject("/FontFile2", MakeReference(*addObject(compressedStream(program, true))));
  }
  TkxPDFIndirectObject* descriptorObject = addObject(std::move(descriptor));

  auto fontDict = std::make_unique<TkxPDFDictObject>();
  fontDict->AddName("/Type", "/Font");
  if (composite) {
    // The text codes of an /Identity-H font are glyph numbers, so a viewer needs this map to
    // search or copy the text.
    rtl::TMemoryStream cmap;
    font.WriteCMap(cmap);
    TkxPDFIndirectObject* toUnicode = addObject(compressedStream(cmap, false));

    auto cidFont = std::make_unique<TkxPDFDictObject>();
    cidFont->AddName("/Type", "/Font");
    cidFont->AddName("/Subtype", "/CIDFontType2");
    cidFont->AddName("/BaseFont", baseFont);
    cidFont->AddObject("/FontDescriptor", MakeReference(*descriptorObject));
    auto systemInfo = std::make_unique<TkxPDFDictObject>();
    systemInfo->AddObject("/Registry", std::make_unique<TkxPDFStringObject>("(Adobe)"));
    systemInfo->AddObject("/Ordering", std::make_unique<TkxPDFStringObject>("(Identity)"));
    systemInfo->AddInteger("/Supplement", 0);
    cidFont->AddObject("/CIDSystemInfo", std::move(systemInfo));
    cidFont->AddObject("/W", CIDWidthsArray(font.GetWidthList()));
    // Applies to glyphs that /W does not list, such as glyph 0.
    cidFont->AddInteger("/DW", 1000);
    // A character number is used as the glyph index as it stands, so the codes on the page have to
    // be the glyph indexes of the embedded program.
    cidFont->AddName("/CIDToGIDMap", "/Identity");
    TkxPDFIndirectObject* cidObject = addObject(std::move(cidFont));

    fontDict->AddName("/Subtype", "/Type0");
    fontDict->AddName("/Name", resourceName);
    fontDict->AddName("/BaseFont", baseFont);
    fontDict->AddName("/Encoding", "/Identity-H");
    fontDict->AddObject("/ToUnicode", MakeReference(*toUnicode));
    // The PDF format asks for an array even though a Type0 font has just one descendant.
    auto descendants = std::make_unique<TkxPDFArrayObject>();
    descendants->Add(MakeReference(*cidObject));
    fontDict->AddObject("/DescendantFonts", std::move(descendants));
  } else {
    fontDict->AddName("/Subtype", trueType ? "/TrueType" : "/Type1");
    fontDict->AddName("/BaseFont", trueType ? baseFont : plainName);
    fontDict->AddName("/Name", resourceName);
    fontDict->AddName("/Encoding",
                      "/" + std::string(FontEncodingNames[AEncoding < FontEncodingNames.size() ? AEncoding : 0]));
    fontDict->AddInteger("/FirstChar", 32);
    fontDict->AddInteger("/LastChar", 255);
    fontDict->AddObject("/Widths", WidthsArray(info));
    fontDict->AddObject("/FontDescriptor", MakeReference(*descriptorObject));
  }
  return MakeReference(*addObject(std::move(fontDict)));
}

}  // namespace legacy
