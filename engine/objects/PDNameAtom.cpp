/*
 * Interns decoded name texts, so that equal names share one data block and handles can be compared
 * by pointer. A lookup first probes a fixed hash index of common names, computed at compile time
 * and read without a lock. Texts not found there go to a shared map under a mutex, where each
 * entry carries a reference count. The handle that drops a count to zero removes the entry and
 * frees the data. Built-in data is not counted and stays for the life of the process.
 */
#include "engine/objects/PDNameAtom.h"

#include <mutex>
#include <unordered_map>

namespace pdcore {

namespace {

// The names of the format that files use most, as keys and as values: texts of up to 15
// bytes, which need no memory of their own (longer ones in the list are shared like any
// other name).
constexpr std::string_view kBuiltInNames[] = {
    "", "A", "AA", "AC", "AESV2", "AESV3", "AN", "AP", "AS", "Action", "AcroForm", "Alternate", "Annot",
    "Annots", "AntiAlias", "Approved", "Art", "ArtBox", "Ascent", "Author", "AvgWidth", "B", "BBox", "BC",
    "BE", "BG", "BM", "BS", "Background", "BaseEncoding", "BaseFont", "BaseState", "Bead", "Beads",
    "BitsPerComponent", "BlackIs1", "BleedBox", "Border", "Bounds", "Btn", "ByteRange", "C", "C0", "C1", "CA",
    "CCITTFaxDecode", "CF", "CFM", "CIDFontType0", "CIDFontType2", "CIDSet", "CIDSystemInfo", "CIDToGIDMap",
    "CMap", "CMapName", "CO", "CS", "CalGray", "CalRGB", "CapHeight", "Caret", "Catalog", "Ch", "CharProcs",
    "CharSet", "CheckSum", "Circle", "ClassMap", "Colors", "ColorSpace", "ColorTransform", "Columns",
    "Contents", "Coords", "Count", "Courier", "CreationDate", "Creator", "CropBox", "D", "DA", "DCTDecode",
    "DL", "DP", "DR", "DS", "DV", "DW", "DW2", "Decode", "DecodeParms", "Desc", "DescendantFonts", "Descent",
    "Dest", "Dests", "DeviceCMYK", "DeviceGray", "DeviceN", "DeviceRGB", "Differences", "Direction",
    "DisplayDocTitle", "Domain", "Dur", "E", "EF", "EarlyChange", "EmbeddedFile", "EmbeddedFiles",
    "EncodedByteAlign", "Encoding", "Encrypt", "EncryptMetadata", "EndOfBlock", "EndOfLine", "ExtGState",
    "Extend", "F", "FB", "FDF", "FS", "FT", "FWScale", "Ff", "Fields", "FileAttachment", "Filespec", "Filter",
    "First", "FirstChar", "Fit", "FitB", "FitBH", "FitBV", "FitH", "FitR", "FitV", "FitWindow", "Flags",
    "FlateDecode", "Font", "FontBBox", "FontDescriptor", "FontFamily", "FontFile", "FontFile2", "FontFile3",
    "FontMatrix", "FontName", "FontStretch", "FontWeight", "Form", "FormType", "FreeText", "Function",
    "FunctionType", "Functions", "G", "GoTo", "GoToR", "Gamma", "Group", "H", "HT", "Height", "Helvetica",
    "HideMenubar", "HideToolbar", "I", "IC", "ID", "IDTree", "IRT", "IT", "ImageB", "ImageC", "ImageI",
    "ImageMask", "Identity", "Identity-H", "Identity-V", "Image", "Index", "Indexed", "Info", "Ink", "InkList",
    "Intent", "Interpolate", "IsMap", "ItalicAngle", "JBIG2Decode", "JBIG2Globals", "JPXDecode", "JS",
    "JavaScript", "K", "Keywords", "Kids", "L", "LC", "LE", "LJ", "LL", "LW", "Lab", "Lang", "Last",
    "LastChar", "LastModified", "Launch", "Leading", "Length", "Length1", "Length2", "Length3", "Limits",
    "Line", "Linearized", "Link", "M", "MCID", "MK", "ML", "MarkInfo", "Marked", "Mask", "Matrix", "MaxLen",
    "MaxWidth", "MediaBox", "Metadata", "MissingWidth", "ModDate", "Multiply", "N", "NM", "Name", "Named",
    "Names", "NeedAppearances", "NewWindow", "Next", "NextPage", "NonFullScreenPageMode", "Normal", "Nums",
    "O", "OC", "OCG", "OCGs", "OCMD", "OCProperties", "OE", "OFF", "ON", "OP", "OPM", "Off", "On", "OneColumn",
    "Open", "OpenAction", "Opt", "Order", "Ordering", "Outlines", "P", "PDF", "Page", "PageLabels",
    "PageLayout", "PageMode", "Pages", "PaintType", "Params", "Parent", "ParentTree", "Pattern",
    "PatternType", "Perms", "Pg", "Polygon", "PolyLine", "Popup", "Predictor", "Prev", "PrevPage", "Print",
    "ProcSet", "Producer", "Properties", "Q", "QuadPoints", "R", "RBGroups", "RC", "RD", "RGB", "RI", "Range",
    "Reason", "Rect", "Registry", "Resources", "Rotate", "Rows", "S", "SA", "SM", "SMask", "ST", "Screen",
    "Separation", "SetOCGState", "Shading", "ShadingType", "Sig", "SigFlags", "SinglePage", "Size", "Sound",
    "Span", "Square", "Squiggly", "Stamp", "Standard", "StdCF", "StemH", "StemV", "StmF", "StrF", "StrikeOut",
    "StructParent", "StructParents", "StructTreeRoot", "Style", "SubFilter", "Subj", "Subject", "Subtype",
    "Supplement", "Sy", "Symbol", "T", "TK", "TR", "TR2", "TU", "Tabs", "Text", "Thread", "Threads", "Thumb",
    "Times-Roman", "Title", "ToUnicode", "Trans", "TransparencyGroup", "TrapNet", "TrimBox", "TrueType", "Tx",
    "Type", "Type0", "Type1", "Type3", "Types", "U", "UF", "URI", "Underline", "UseCMap", "UseNone",
    "UseOutlines", "UseThumbs", "UserUnit", "V", "V2", "Version", "Vertices", "VP", "W", "W2", "WhitePoint",
    "Widget", "Width", "Widths", "Win", "WinAnsiEncoding", "WMode", "X", "XFA", "XHeight", "XML", "XObject",
    "XRef", "XRefStm", "XStep", "XYZ", "YStep", "ZapfDingbats", "ca", "op",
};

// The 32-bit FNV-1a hash; the unsigned multiplication is meant to wrap. It is constexpr because
// the built-in index is filled at compile time with the same values that lookups compute at run
// time.
constexpr uint32_t HashOf(std::string_view AText) {
  uint32_t h = 2166136261u;
  for (char c : AText) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

// Has to agree with TkxPDName::GetEncodedName, since saving skips the encoder for plain names. A
// text of only spaces and control bytes, or an empty one, counts as plain although a space is an
// escape byte; "A B" does not.
constexpr bool IsPlainName(std::string_view AText) {
  bool blank = true;
  for (char c : AText)
    if (static_cast<uint8_t>(c) > 0x20) blank = false;
  if (blank) return true;
  for (char c : AText)
    if (IsNameEscapeByte(static_cast<uint8_t>(c))) return false;
  return true;
}

// Longer list entries are left out of the table: "FontDescriptor" has 14 bytes and is built in,
// "BitsPerComponent" has 16 and goes through the shared map. InternName uses the same limit to
// skip the index.
constexpr size_t kMaxBuiltInLength = 15;
constexpr size_t CountBuiltIn() {
  size_t n = 0;
  for (std::string_view name : kBuiltInNames) n += name.size() <= kMaxBuiltInLength;
  return n;
}
constexpr size_t kBuiltInCount = CountBuiltIn();

struct TBuiltInTexts {
  std::string_view Names[kBuiltInCount];
};
// Keeps the order of the list, so the empty text stays at index 0, where default and moved-from
// handles expect it.
constexpr TBuiltInTexts MakeBuiltInTexts() {
  TBuiltInTexts t{};
  size_t n = 0;
  for (std::string_view name : kBuiltInNames)
    if (name.size() <= kMaxBuiltInLength) t.Names[n++] = name;
  return t;
}
constexpr TBuiltInTexts kTexts = MakeBuiltInTexts();

// Made on first use and never freed: no code runs at start-up or exit for it, and handles
// in objects that static destructors free may still refer to it.
TkxNameData* MakeBuiltIn() {
  auto* table = new TkxNameData[kBuiltInCount];
  for (size_t i = 0; i < kBuiltInCount; ++i) {
    table[i].Text = kTexts.Names[i];
    table[i].Hash = HashOf(kTexts.Names[i]);
    table[i].Plain = IsPlainName(kTexts.Names[i]);
    // Refs stays at 0 for these entries, since handles check this flag before counting.
    table[i].BuiltIn = true;
  }
  return table;
}

// The static is initialised once even when several threads arrive together; afterwards the table
// is only read.
TkxNameData* BuiltIn() {
  static TkxNameData* const table = MakeBuiltIn();
  return table;
}

// A power of two, so that masking with kIndexSize - 1 replaces a division. At least half the slots
// stay empty, which keeps probe runs short and ensures that each search ends.
constexpr size_t kIndexSize = 2048;
static_assert(kIndexSize >= 2 * kBuiltInCount);
struct TIndex {
  uint16_t Slots[kIndexSize];  // built-in index + 1; 0 for an empty slot
};
// Open addressing with linear probing: with slots 5 and 6 taken, a name that hashes to 5 lands in
// 7, and the slot after 2047 is 0. FindBuiltIn has to walk the slots in the same way.
constexpr TIndex MakeIndex() {
  TIndex t{};
  for (size_t i = 0; i < kBuiltInCount; ++i) {
    size_t at = HashOf(kTexts.Names[i]) & (kIndexSize - 1);
    while (t.Slots[at] != 0) at = (at + 1) & (kIndexSize - 1);
    t.Slots[at] = static_cast<uint16_t>(i + 1);
  }
  return t;
}
constexpr TIndex kIndex = MakeIndex();

const TkxNameData* FindBuiltIn(std::string_view AText, uint32_t AHash) {
  for (size_t at = AHash & (kIndexSize - 1);; at = (at + 1) & (kIndexSize - 1)) {
    const uint16_t slot = kIndex.Slots[at];
    // An empty slot ends the run: had the name been inserted, it would have been placed here at
    // the latest.
    if (slot == 0) return nullptr;
    const TkxNameData& data = BuiltIn()[slot - 1];
    // The hash is compared first as a cheap filter; the text decides, as different names can share
    // a hash.
    if (data.Hash == AHash && data.Text == AText) return &data;
  }
}

// The names that are not built in, while something holds them. Never destroyed: handles
// in objects that static destructors free may still release into it.
struct TShared {
  struct THash {
    size_t operator()(std::string_view AText) const noexcept { return HashOf(AText); }
  };
  std::mutex Lock;
  // Each key is a view into the Text of its own data, so an entry must leave the map before that
  // data is deleted.
  std::unordered_map<std::string_view, TkxNameData*, THash> Names;
};

TShared& Shared() {
  static TShared* shared = new TShared();
  return *shared;
}

}  // namespace

const TkxNameData* InternName(std::string_view ADecodedText) {
  const uint32_t hash = HashOf(ADecodedText);
  if (ADecodedText.size() <= kMaxBuiltInLength) {
    if (const TkxNameData* data = FindBuiltIn(ADecodedText, hash)) return data;
  }
  TShared& shared = Shared();
  // Held to the end, so that two threads asking for the same new text cannot both add it. It also
  // keeps the found data alive, because ReleaseData needs this lock before it can delete.
  std::lock_guard<std::mutex> guard(shared.Lock);
  auto found = shared.Names.find(ADecodedText);
  if (found != shared.Names.end()) {
    // A name whose last holder is letting it go is not taken up again: it makes way for
    // a new one.
    int32_t refs = found->second->Refs.load(std::memory_order_relaxed);
    // The count only rises from a value above zero. A failed exchange reloads refs, so a count
    // that drops to 0 meanwhile ends the loop.
    while (refs > 0)
      if (found->second->Refs.compare_exchange_weak(refs, refs + 1, std::memory_order_relaxed)) return found->second;
    // Without this the emplace below would find the key taken and leave the dying data in the map.
    shared.Names.erase(found);
  }
  auto* data = new TkxNameData{std::string(ADecodedText), hash, IsPlainName(ADecodedText), false, 1};
  // Keyed by the copy in data, not by the argument, whose bytes may go away after the call. The
  // count already stands at 1 for the caller.
  shared.Names.emplace(data->Text, data);
  return data;
}

void TkxNameAtom::ReleaseData(const TkxNameData* AData) noexcept {
  // Acquire-release order makes the other holders' last uses of the data happen before the delete.
  if (AData->BuiltIn || AData->Refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // Nothing holds it and nothing can take it up any more: only this call sees it now.
  {
    TShared& shared = Shared();
    std::lock_guard<std::mutex> guard(shared.Lock);
    auto found = shared.Names.find(AData->Text);
    // Between the count reaching 0 and the lock, another thread may have interned the same text,
    // replacing this entry with new data. The pointer check leaves that newer entry in place.
    if (found != shared.Names.end() && found->second == AData) shared.Names.erase(found);
  }
  delete AData;
}

// Points at entry 0, the empty name, so FData is not null and needs no counting.
TkxNameAtom::TkxNameAtom() noexcept : FData(BuiltIn()) {}

TkxNameAtom::TkxNameAtom(std::string_view ADecodedText) : FData(InternName(ADecodedText)) {}

const TkxNameData* TkxNameAtom::Empty() noexcept { return BuiltIn(); }

// Counts map entries, so a name whose last holder has dropped the count but not yet taken the lock
// is still included.
size_t TkxNameAtom::SharedCount() {
  TShared& shared = Shared();
  std::lock_guard<std::mutex> guard(shared.Lock);
  return shared.Names.size();
}

}  // namespace pdcore
