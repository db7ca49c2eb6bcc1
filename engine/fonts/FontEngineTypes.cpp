/*
 * Holds the lookup data that translates numbers found in TrueType programs into encodings and
 * names, with the functions that search it. A (platform, encoding ID) pair selects a pair of
 * parallel arrays: the ID is searched in the first, and the second gives the TkxFontEncoding
 * ordinal at the same position. That ordinal in turn indexes the name list. The arrays therefore
 * depend on the order of the enum, and a change to one has to be carried into the others.
 */
#include "engine/fonts/FontEngineTypes.h"

namespace pdcore::kxFontEngine {

const std::array<uint16_t, 32> FMacintoshEncodingID = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                        11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                                        22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
// Each entry is the ID plus 5, because Macintosh_Roman has ordinal 5. ID 25 gives 30,
// Macintosh_Chinese_Simplified. An enum value inserted before the Macintosh group would shift all
// of these.
const std::array<uint8_t, 32> FMacintoshEncodingIndex = {5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                         16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                                                         27, 28, 29, 30, 31, 32, 33, 34, 35, 36};

// The order differs from that of TkxTrueTypeTable, so an enum value must not be used as an index:
// "head" is at 0 here, but the enum value head is 2. Tags have four characters, hence the blank in
// "cvt ".
const std::array<const char*, 24> C_TableNameArray = {
    "head", "hhea", "hmtx", "loca", "maxp", "name", "post", "OS/2", "cmap", "glyf", "cvt ", "EBDT",
    "EBLC", "EBSC", "fpgm", "gasp", "hdmx", "kern", "LTSH", "prep", "PCLT", "VDMX", "vhea", "vmtx"};

// The position is the standard glyph index that a post table refers to: 3 is "space", 36 is "A"
// and 257 is "dcroat". A name left out would shift the ones after it and leave a null pointer at
// the end, which the compiler accepts without an error.
const std::array<const char*, 258> macglyphorder = {
    ".notdef", ".null", "nonmarkingreturn", "space", "exclam", "quotedbl", "numbersign", "dollar", "percent",
    "ampersand", "quotesingle", "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period",
    "slash", "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "colon",
    "semicolon", "less", "equal", "greater", "question", "at", "A", "B", "C", "D", "E", "F", "G", "H", "I",
    "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "bracketleft",
    "backslash", "bracketright", "asciicircum", "underscore", "grave", "a", "b", "c", "d", "e", "f", "g",
    "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "braceleft", "bar", "braceright", "asciitilde", "Adieresis", "Aring", "Ccedilla", "Eacute", "Ntilde",
    "Odieresis", "Udieresis", "aacute", "agrave", "acircumflex", "adieresis", "atilde", "aring", "ccedilla",
    "eacute", "egrave", "ecircumflex", "edieresis", "iacute", "igrave", "icircumflex", "idieresis", "ntilde",
    "oacute", "ograve", "ocircumflex", "odieresis", "otilde", "uacute", "ugrave", "ucircumflex", "udieresis",
    "dagger", "degree", "cent", "sterling", "section", "bullet", "paragraph", "germandbls", "registered",
    "copyright", "trademark", "acute", "dieresis", "notequal", "AE", "Oslash", "infinity", "plusminus",
    "lessequal", "greaterequal", "yen", "mu", "partialdiff", "summation", "product", "pi", "integral",
    "ordfeminine", "ordmasculine", "Omega", "ae", "oslash", "questiondown", "exclamdown", "logicalnot",
    "radical", "florin", "approxequal", "Delta", "guillemotleft", "guillemotright", "ellipsis",
    "nonbreakingspace", "Agrave", "Atilde", "Otilde", "OE", "oe", "endash", "emdash", "quotedblleft",
    "quotedblright", "quoteleft", "quoteright", "divide", "lozenge", "ydieresis", "Ydieresis", "fraction",
    "currency", "guilsinglleft", "guilsinglright", "fi", "fl", "daggerdbl", "periodcentered",
    "quotesinglbase", "quotedblbase", "perthousand", "Acircumflex", "Ecircumflex", "Aacute", "Edieresis",
    "Egrave", "Iacute", "Icircumflex", "Idieresis", "Igrave", "Oacute", "Ocircumflex", "apple", "Ograve",
    "Uacute", "Ucircumflex", "Ugrave", "dotlessi", "circumflex", "tilde", "macron", "breve", "dotaccent",
    "ring", "cedilla", "hungarumlaut", "ogonek", "caron", "Lslash", "lslash", "Scaron", "scaron", "Zcaron",
    "zcaron", "brokenbar", "Eth", "eth", "Yacute", "yacute", "Thorn", "thorn", "minus", "multiply",
    "onesuperior", "twosuperior", "threesuperior", "onehalf", "onequarter", "threequarters", "franc",
    "Gbreve", "gbreve", "Idotaccent", "Scedilla", "scedilla", "Cacute", "cacute", "Ccaron", "ccaron",
    "dcroat"};

namespace {

// Indexed by the ordinal of TkxFontEncoding, so the names must stand in the order of the enum.
const char* const kEncodingNames[] = {
    "Unicode_1_0", "Unicode_1_1", "Unicode_ISO_10646_1993", "Unicode_2_0_BMPonly", "Unicode_2_0_Full",
    "Macintosh_Roman", "Macintosh_Japanese", "Macintosh_Chinese_Traditional", "Macintosh_Korean",
    "Macintosh_Arabic", "Macintosh_Hebrew", "Macintosh_Greek", "Macintosh_Russian", "Macintosh_RSymbol",
    "Macintosh_Devanagari", "Macintosh_Gurmukhi", "Macintosh_Gujarati", "Macintosh_Oriya", "Macintosh_Bengali",
    "Macintosh_Tamil", "Macintosh_Telugu", "Macintosh_Kannada", "Macintosh_Malayalam", "Macintosh_Sinhalese",
    "Macintosh_Burmese", "Macintosh_Khmer", "Macintosh_Thai", "Macintosh_Laotian", "Macintosh_Georgian",
    "Macintosh_Armenian", "Macintosh_Chinese_Simplified", "Macintosh_Tibetan", "Macintosh_Mongolian",
    "Macintosh_Geez", "Macintosh_Slavic", "Macintosh_Vietnamese", "Macintosh_Sindhi", "Microsoft_Symbol",
    "Microsoft_Unicode_BMPonly", "Microsoft_ShiftJIS", "Microsoft_PRC", "Microsoft_Big5", "Microsoft_Wansung",
    "Microsoft_Johab", "Microsoft_Unicode_Full", "Standard", "Expert", "None"};
// Catches a name added or lost, as None is the last ordinal (47, so 48 names). Two names swapped
// would pass.
static_assert(sizeof(kEncodingNames) / sizeof(kEncodingNames[0]) == None + 1);

// The shared N makes the compiler refuse two arrays of different length. Microsoft ID 10 is found
// at position 7, where the index array holds 44, Microsoft_Unicode_Full. When the ID is missing,
// AEncoding is left as it was.
template <size_t N>
bool FindEncoding(const std::array<uint16_t, N>& AIDs, const std::array<uint8_t, N>& AIndex, uint16_t AID,
                  TkxFontEncoding& AEncoding) {
  for (size_t i = 0; i < N; ++i)
    if (AIDs[i] == AID) {
      AEncoding = static_cast<TkxFontEncoding>(AIndex[i]);
      return true;
    }
  return false;
}

}  // namespace

const char* FontEncodingName(TkxFontEncoding AEncoding) {
  // The underlying type is unsigned, so the upper bound is the only check needed before indexing;
  // a value cast from a larger number gives the empty string.
  return AEncoding <= None ? kEncodingNames[AEncoding] : "";
}

// The platform numbers are those of the TrueType cmap and name tables: 0 Unicode, 1 Macintosh, 3
// Microsoft. The pair (3, 1) gives Microsoft_Unicode_BMPonly, while (0, 5) and every pair of
// platform 2 give false. On false the caller's AEncoding is unchanged, so the result must be
// tested before the value is used.
bool EncodingOfPlatform(uint16_t APlatformID, uint16_t AEncodingID, TkxFontEncoding& AEncoding) {
  switch (APlatformID) {
    case 0: return FindEncoding(FUnicodeEncodingID, FUnicodeEncodingIndex, AEncodingID, AEncoding);
    case 1: return FindEncoding(FMacintoshEncodingID, FMacintoshEncodingIndex, AEncodingID, AEncoding);
    case 3: return FindEncoding(FMicrosoftEncodingID, FMicrosoftEncodingIndex, AEncodingID, AEncoding);
    default: return false;
  }
}

}  // namespace pdcore::kxFontEngine
