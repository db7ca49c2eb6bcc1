/*
 * Expands short run lists into code-to-SID and glyph-to-SID tables, and joins them with the
 * standard strings to get glyph names. A SID is an index into that string array, so encodings,
 * charsets and names agree only while its order stays fixed. The derived tables build on one
 * another: runs give SIDs, SIDs give names by code, and those fill the map with octal-digit keys.
 * They are function-local statics, built on the first call and returned by reference, so callers
 * need no set-up order.
 */
#include "engine/fonts/CFFStandardData.h"

#include <vector>

namespace pdcore::kxFontEngine {

// The position of a string is its SID: "space" is 1, "A" is 34 and "Semibold" is 390. Inserting,
// removing or swapping a name would change what the runs below mean. A list that is too short
// would still compile and leave null pointers at its end.
const std::array<const char*, kCFFStandardStringCount> CFFStandardStrings = {
    ".notdef", "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quoteright",
    "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash", "zero", "one", "two",
    "three", "four", "five", "six", "seven", "eight", "nine", "colon", "semicolon", "less", "equal", "greater",
    "question", "at", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z", "bracketleft", "backslash", "bracketright", "asciicircum",
    "underscore", "quoteleft", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p",
    "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "braceleft", "bar", "braceright", "asciitilde",
    "exclamdown", "cent", "sterling", "fraction", "yen", "florin", "section", "currency", "quotesingle",
    "quotedblleft", "guillemotleft", "guilsinglleft", "guilsinglright", "fi", "fl", "endash", "dagger",
    "daggerdbl", "periodcentered", "paragraph", "bullet", "quotesinglbase", "quotedblbase", "quotedblright",
    "guillemotright", "ellipsis", "perthousand", "questiondown", "grave", "acute", "circumflex", "tilde",
    "macron", "breve", "dotaccent", "dieresis", "ring", "cedilla", "hungarumlaut", "ogonek", "caron", "emdash",
    "AE", "ordfeminine", "Lslash", "Oslash", "OE", "ordmasculine", "ae", "dotlessi", "lslash", "oslash", "oe",
    "germandbls", "onesuperior", "logicalnot", "mu", "trademark", "Eth", "onehalf", "plusminus", "Thorn",
    "onequarter", "divide", "brokenbar", "degree", "thorn", "threequarters", "twosuperior", "registered",
    "minus", "eth", "multiply", "threesuperior", "copyright", "Aacute", "Acircumflex", "Adieresis", "Agrave",
    "Aring", "Atilde", "Ccedilla", "Eacute", "Ecircumflex", "Edieresis", "Egrave", "Iacute", "Icircumflex",
    "Idieresis", "Igrave", "Ntilde", "Oacute", "Ocircumflex", "Odieresis", "Ograve", "Otilde", "Scaron",
    "Uacute", "Ucircumflex", "Udieresis", "Ugrave", "Yacute", "Ydieresis", "Zcaron", "aacute", "acircumflex",
    "adieresis", "agrave", "aring", "atilde", "ccedilla", "eacute", "ecircumflex", "edieresis", "egrave",
    "iacute", "icircumflex", "idieresis", "igrave", "ntilde", "oacute", "ocircumflex", "odieresis", "ograve",
    "otilde", "scaron", "uacute", "ucircumflex", "udieresis", "ugrave", "yacute", "ydieresis", "zcaron",
    "exclamsmall", "Hungarumlautsmall", "dollaroldstyle", "dollarsuperior", "ampersandsmall", "Acutesmall",
    "parenleftsuperior", "parenrightsuperior", "twodotenleader", "onedotenleader", "zerooldstyle",
    "oneoldstyle", "twooldstyle", "threeoldstyle", "fouroldstyle", "fiveoldstyle", "sixoldstyle",
    "sevenoldstyle", "eightoldstyle", "nineoldstyle", "commasuperior", "threequartersemdash", "periodsuperior",
    "questionsmall", "asuperior", "bsuperior", "centsuperior", "dsuperior", "esuperior", "isuperior",
    "lsuperior", "msuperior", "nsuperior", "osuperior", "rsuperior", "ssuperior", "tsuperior", "ff", "ffi",
    "ffl", "parenleftinferior", "parenrightinferior", "Circumflexsmall", "hyphensuperior", "Gravesmall",
    "Asmall", "Bsmall", "Csmall", "Dsmall", "Esmall", "Fsmall", "Gsmall", "Hsmall", "Ismall", "Jsmall",
    "Ksmall", "Lsmall", "Msmall", "Nsmall", "Osmall", "Psmall", "Qsmall", "Rsmall", "Ssmall", "Tsmall",
    "Usmall", "Vsmall", "Wsmall", "Xsmall", "Ysmall", "Zsmall", "colonmonetary", "onefitted", "rupiah",
    "Tildesmall", "exclamdownsmall", "centoldstyle", "Lslashsmall", "Scaronsmall", "Zcaronsmall",
    "Dieresissmall", "Brevesmall", "Caronsmall", "Dotaccentsmall", "Macronsmall", "figuredash",
    "hypheninferior", "Ogoneksmall", "Ringsmall", "Cedillasmall", "questiondownsmall", "oneeighth",
    "threeeighths", "fiveeighths", "seveneighths", "onethird", "twothirds", "zerosuperior", "foursuperior",
    "fivesuperior", "sixsuperior", "sevensuperior", "eightsuperior", "ninesuperior", "zeroinferior",
    "oneinferior", "twoinferior", "threeinferior", "fourinferior", "fiveinferior", "sixinferior",
    "seveninferior", "eightinferior", "nineinferior", "centinferior", "dollarinferior", "periodinferior",
    "commainferior", "Agravesmall", "Aacutesmall", "Acircumflexsmall", "Atildesmall", "Adieresissmall",
    "Aringsmall", "AEsmall", "Ccedillasmall", "Egravesmall", "Eacutesmall", "Ecircumflexsmall",
    "Edieresissmall", "Igravesmall", "Iacutesmall", "Icircumflexsmall", "Idieresissmall", "Ethsmall",
    "Ntildesmall", "Ogravesmall", "Oacutesmall", "Ocircumflexsmall", "Otildesmall", "Odieresissmall",
    "OEsmall", "Oslashsmall", "Ugravesmall", "Uacutesmall", "Ucircumflexsmall", "Udieresissmall",
    "Yacutesmall", "Thornsmall", "Ydieresissmall", "001.000", "001.001", "001.002", "001.003", "Black", "Bold",
    "Book", "Light", "Medium", "Regular", "Roman", "Semibold"};

namespace {

// (first code, first SID, count) runs.
struct TRun {
  // Code and SID rise together within a run, so a new run starts wherever either of them jumps.
  // Sids ignores Code, which is why the charset runs have 0 there.
  uint16_t Code, Sid, Count;
};

// Codes outside the runs keep SID 0 from the value-initialised array. The run {161, 96, 15} fills
// codes 161 to 175 with SIDs 96 to 110. Code plus Count must not exceed 256, the size of the
// array.
std::array<uint16_t, 256> FromRuns(std::initializer_list<TRun> ARuns) {
  std::array<uint16_t, 256> out{};
  for (const TRun& r : ARuns)
    for (uint16_t i = 0; i < r.Count; ++i) out[r.Code + i] = static_cast<uint16_t>(r.Sid + i);
  return out;
}

// Appends the runs one after the other, so the order of the list is the glyph order. Element 0
// belongs to glyph 1, since .notdef has no element.
std::vector<uint16_t> Sids(std::initializer_list<TRun> ARuns) {
  std::vector<uint16_t> out;
  for (const TRun& r : ARuns)
    for (uint16_t i = 0; i < r.Count; ++i) out.push_back(static_cast<uint16_t>(r.Sid + i));
  return out;
}

}  // namespace

// The runs cover 149 codes with SIDs 1 to 149. Code 65 lies 33 places into the first run and so
// gets SID 1 + 33 = 34, which is "A".
const std::array<uint16_t, 256>& CFFStandardEncodingSIDs() {
  static const std::array<uint16_t, 256> table = FromRuns({
      {32, 1, 95},   {161, 96, 15}, {177, 111, 4}, {182, 115, 8},  {191, 123, 1}, {193, 124, 8},
      {202, 132, 2}, {205, 134, 4}, {225, 138, 1}, {227, 139, 1},  {232, 140, 4}, {241, 144, 1},
      {245, 145, 1}, {248, 146, 4}});
  return table;
}

// The SIDs do not simply rise with the codes, because some glyphs come from the standard range:
// codes 188, 189 and 190 get SIDs 158, 155 and 163, which are "onequarter", "onehalf" and
// "threequarters".
const std::array<uint16_t, 256>& CFFExpertEncodingSIDs() {
  static const std::array<uint16_t, 256> table = FromRuns({
      {32, 1, 1},     {33, 229, 2},   {36, 231, 8},   {44, 13, 3},    {47, 99, 1},    {48, 239, 10},
      {58, 27, 2},    {60, 249, 4},   {65, 253, 5},   {73, 258, 1},   {76, 259, 4},   {82, 263, 3},
      {86, 266, 1},   {87, 109, 2},   {89, 267, 3},   {93, 270, 4},   {97, 274, 29},  {126, 303, 1},
      {161, 304, 3},  {166, 307, 5},  {172, 312, 1},  {175, 313, 1},  {178, 314, 2},  {182, 316, 3},
      {188, 158, 1},  {189, 155, 1},  {190, 163, 1},  {191, 319, 7},  {200, 326, 1},  {201, 150, 1},
      {202, 164, 1},  {203, 169, 1},  {204, 327, 20}, {224, 347, 32}});
  return table;
}

// Glyph n has SID n here, from "space" at 1 to "zcaron" at 228.
const std::vector<uint16_t>& CFFISOAdobeCharsetSIDs() {
  static const std::vector<uint16_t> sids = Sids({{0, 1, 228}});
  return sids;
}

// The 165 entries are in glyph order, which is not ascending: after "space" and SIDs 229 to 238,
// glyph 12 goes back to SID 13, "comma". Sorting the runs would give glyphs the wrong names.
const std::vector<uint16_t>& CFFExpertCharsetSIDs() {
  static const std::vector<uint16_t> sids =
      Sids({{0, 1, 1},    {0, 229, 10},  {0, 13, 3},    {0, 99, 1},    {0, 239, 10},  {0, 27, 2},
            {0, 249, 18}, {0, 109, 2},   {0, 267, 52},  {0, 158, 1},   {0, 155, 1},   {0, 163, 1},
            {0, 319, 8},  {0, 150, 1},   {0, 164, 1},   {0, 169, 1},   {0, 327, 52}});
  return sids;
}

// Has 86 entries in glyph order. The gaps between runs are glyphs left out: SIDs 231 and 232 are
// followed by 235, so 233 and 234 are absent.
const std::vector<uint16_t>& CFFExpertSubsetCharsetSIDs() {
  static const std::vector<uint16_t> sids =
      Sids({{0, 1, 1},   {0, 231, 2},  {0, 235, 4},  {0, 13, 3},   {0, 99, 1},   {0, 239, 10}, {0, 27, 2},
            {0, 249, 3}, {0, 253, 14}, {0, 109, 2},  {0, 267, 4},  {0, 272, 1},  {0, 300, 3},  {0, 305, 1},
            {0, 314, 2}, {0, 158, 1},  {0, 155, 1},  {0, 163, 1},  {0, 320, 7},  {0, 150, 1},  {0, 164, 1},
            {0, 169, 1}, {0, 327, 20}});
  return sids;
}

// The remainders by 8 come lowest digit first, and scale gives them their decimal place: 65 yields
// 1, 0 and 1, so 1 + 0 + 100 = 101. Codes 0 to 255 give keys from 0 to 377, which cannot meet the
// negative keys of the extra names.
int32_t StandardEncodingKey(int32_t ACode) {
  if (ACode < 0) return ACode;
  int32_t key = 0, scale = 1;
  for (int32_t c = ACode; c > 0; c /= 8, scale *= 10) key += (c % 8) * scale;
  return key;
}

const std::string& StandardEncodingName(int32_t ACode) {
  static const std::array<std::string, 256> names = [] {
    std::array<std::string, 256> out;
    const auto& sids = CFFStandardEncodingSIDs();
    // Codes with SID 0 are skipped and stay empty, so a caller sees that there is no name and does
    // not get ".notdef".
    for (int c = 0; c < 256; ++c)
      if (sids[c]) out[c] = CFFStandardStrings[sids[c]];
    return out;
  }();
  static const std::string empty;
  return ACode >= 0 && ACode < 256 ? names[ACode] : empty;
}

const std::map<int32_t, std::string>& StdCharcodeAdobeProperties() {
  static const std::map<int32_t, std::string> table = [] {
    std::map<int32_t, std::string> out;
    for (int c = 0; c < 256; ++c)
      if (!StandardEncodingName(c).empty()) out[StandardEncodingKey(c)] = StandardEncodingName(c);
    // None of these names has a StandardEncoding code, so no name ends up under two keys.
    const char* extra[] = {
        "Aacute", "Acircumflex", "Adieresis", "Agrave", "Aring", "Atilde", "Ccedilla", "Eacute", "Ecircumflex",
        "Edieresis", "Egrave", "Eth", "Euro", "Iacute", "Icircumflex", "Idieresis", "Igrave", "Ntilde", "Oacute",
        "Ocircumflex", "Odieresis", "Ograve", "Otilde", "Scaron", "Thorn", "Uacute", "Ucircumflex", "Udieresis",
        "Ugrave", "Yacute", "Ydieresis", "Zcaron", "aacute", "acircumflex", "adieresis", "agrave", "aring",
        "atilde", "brokenbar", "ccedilla", "copyright", "degree", "divide", "eacute", "ecircumflex", "edieresis",
        "egrave", "eth", "iacute", "icircumflex", "idieresis", "igrave", "logicalnot", "minus", "mu", "multiply",
        "ntilde", "oacute", "ocircumflex", "odieresis", "ograve", "onehalf", "onequarter", "onesuperior",
        "otilde", "plusminus", "registered", "scaron", "thorn", "threequarters", "threesuperior", "trademark",
        "twosuperior", "uacute", "ucircumflex", "udieresis", "ugrave", "yacute", "ydieresis", "zcaron"};
    // A key follows from the position in the list: "Aacute" is -1, "Acircumflex" -2 and "Euro"
    // -13, down to "zcaron" at -80. A name inserted in the middle would renumber those after it.
    int32_t key = -1;
    for (const char* name : extra) out[key--] = name;
    return out;
  }();
  return table;
}

}  // namespace pdcore::kxFontEngine
