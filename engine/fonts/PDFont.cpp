/*
 * Turns font dictionaries into font objects and holds the work that simple and composite fonts
 * share. MakeFont picks the class from /Subtype; reading the descriptor then refines the font kind
 * and records the object number of the embedded program. The program, an external font file and
 * Type 3 resources are loaded only when first asked for, each behind a flag that stops a second
 * attempt. Decoding goes through the virtual DecodeChar, and Unicode text comes from the ToUnicode
 * CMap before the fallback of the derived class.
 */
#include "engine/fonts/PDFont.h"

#include <exception>

#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDResource.h"
#include "engine/fonts/PD8bitFont.h"
#include "engine/fonts/PDCIDFont.h"
#include "engine/fonts/PDFontLimits.h"
#include "engine/fonts/PDFontObjectReaders.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore {

namespace {

// The kind a simple font's /Subtype gives before its descriptor refines it.
TkxPDFontType SimpleFontType(const std::string& ASubtype) {
  if (ASubtype == "Type1" || ASubtype == "MMType1") return Type1;
  if (ASubtype == "Type1C") return Type1C;
  if (ASubtype == "Type3") return Type3;
  if (ASubtype == "TrueType") return TrueType;
  // An unrecognised subtype still gives a simple font; MakeFont refuses only a missing one.
  return UnknowType;
}

// The object number of an indirect reference held by AKey itself; 0 otherwise.
uint32_t ReferenceOf(const TkxPDDictionary& ADict, const char* AKey) {
  const TkxPDBaseObject* value = ADict.LookupRefObj(AKey);
  // 0 can stand for "no reference" because PDF reserves object number 0 and gives it to no real
  // object.
  return value && value->IsIndirectRef() ? value->GetObjNumber() : 0;
}

// The kind that a /FontFile3 program of that /Subtype makes of a font of kind AType;
// false when the subtype names no program the font can use.
bool FontFile3Type(const std::string& ASubtype, TkxPDFontType& AType) {
  if (ASubtype == "Type1") AType = Type1;
  else if (ASubtype == "Type1C") AType = Type1C;
  else if (ASubtype == "TrueType") AType = TrueType;
  else if (ASubtype == "CIDFontType0C") AType = CIDType0C;
  else if (ASubtype == "OpenType") {
    // OpenType is only a container, so the kind known so far decides: Type1 becomes Type1COT, for
    // example. A kind outside these four stays as it is, and the result is still true.
    switch (AType) {
      case TrueType: AType = TrueTypeOT; break;
      case Type1: AType = Type1COT; break;
      case CIDType0: AType = CIDType0COT; break;
      case CIDType2: AType = CIDType2OT; break;
      default: break;
    }
  } else {
    return false;
  }
  return true;
}

// A plain file name: font names come from documents and must not reach other folders.
bool IsPlainFileName(const std::string& AName) {
  // A zero byte inside the name would end the path early in C-style file calls, and "." and ".."
  // name folders.
  return !AName.empty() && AName.find('/') == std::string::npos && AName.find('\\') == std::string::npos &&
         AName.find('\0') == std::string::npos && AName != "." && AName != "..";
}

}  // namespace

TkxPDFont::TkxPDFont(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AFontDict,
                     std::string ATag, std::string AName, TkxPDFontType AFontType)
    : FTag(std::move(ATag)), FFontType(AFontType), FName(std::move(AName)) {
  FParentDoc = AParentDoc;
  FParentElement = AParentElement;
  FBaseObject = AFontDict;
  BindTable(AsBaseDoc(AParentDoc));
}

// Defined here because the header only forward-declares TkxPDResource, and the unique_ptr that
// owns one needs the complete type to delete it.
TkxPDFont::~TkxPDFont() = default;

std::unique_ptr<TkxPDFont> TkxPDFont::MakeFont(TkxObject* AParentDoc, TkxPDElement* AResource,
                                               const std::string& ATag, TkxPDBaseObject* AFontDict) {
  TkxPDDictionary* dict = AsDictionary(AFontDict);
  if (!dict) return nullptr;
  const std::string* subtype = NameOf(dict->LookUp("Subtype"));
  if (!subtype) return nullptr;
  const std::string* baseFont = NameOf(dict->LookUp("BaseFont"));
  // A missing /BaseFont is no failure: Type 3 fonts normally have none, and the name is then
  // empty.
  const std::string name = baseFont ? *baseFont : std::string();
  try {
    if (*subtype == "Type0") return std::make_unique<TkxPDCIDFont>(AParentDoc, AResource, AFontDict, ATag, name);
    return std::make_unique<TkxPD8bitFont>(AParentDoc, AResource, AFontDict, ATag, name, SimpleFontType(*subtype));
  } catch (const std::exception&) {
    // The object layer failed under the font (a damaged cross-reference): no font.
    return nullptr;
  }
}

std::unique_ptr<TkxPDFont> TkxPDFont::Clone() const {
  // Reads the dictionary afresh under the current tag, so a program given by SetEmbeddedFontStream
  // or a failure mark is not carried over.
  return FBaseObject ? MakeFont(FParentDoc, FParentElement, FTag, FBaseObject) : nullptr;
}

TkxPDDictionary* TkxPDFont::GetFontDict() const { return IsValid() ? AsDictionary(FBaseObject) : nullptr; }

void TkxPDFont::CreateFontDict() {}

// ---- Descriptor

void TkxPDFont::ReadFontDescriptor(TkxPDDictionary* ADict) {
  // Set before the early returns, so a font without a descriptor still has defined flags and
  // width.
  FFlags = kxFontFlagSerif;
  FMissingWidth = 0;
  if (!ADict) return;
  // In "ABCDEF+Arial" the first plus sign is at index 6, which marks a subset; the six letters
  // themselves are not checked.
  const std::string* baseFont = NameOf(ADict->LookUp("BaseFont"));
  // A six-letter subset tag and "+" before the family name.
  const bool subset = baseFont && baseFont->find('+') == 6;
  TkxPDDictionary* descriptor = LookUpDict(ADict, "FontDescriptor");
  if (!descriptor) return;
  if (const TkxPDBaseObject* flags = descriptor->LookUp("Flags"); flags && flags->IsInteger())
    FFlags = static_cast<uint32_t>(static_cast<const TkxPDInteger*>(flags)->GetValue());
  if (const std::string* fontName = NameOf(descriptor->LookUp("FontName"))) FEmbeddedFontName = *fontName;

  bool embedded = false;
  // The first key that holds a reference wins, in the order FontFile, FontFile2, FontFile3.
  // /FontFile carries a Type 1 program, so it overrides the kind taken from /Subtype.
  if (const uint32_t ref = ReferenceOf(*descriptor, "FontFile")) {
    FEmbededFontObjNumber = ref;
    FFontType = Type1;
    embedded = true;
  } else if (const uint32_t ref2 = ReferenceOf(*descriptor, "FontFile2")) {
    FEmbededFontObjNumber = ref2;
    embedded = true;
    // A composite font must stay composite: CIDType0 turns into CIDType2, while a simple font
    // declared as Type1 turns into TrueType.
    if (FFontType == CIDType0) FFontType = CIDType2;
    else if (FFontType != TrueType && FFontType != CIDType2) FFontType = TrueType;
  } else if (const uint32_t ref3 = ReferenceOf(*descriptor, "FontFile3")) {
    // Set before the subtype is examined: with an unusable subtype the font still reports itself
    // as embedded, but the object number stays 0 and no program is loaded from the document.
    embedded = true;
    const TkxPDStream* program = AsStream(descriptor->LookUp("FontFile3"));
    const TkxPDDictionary* programDict = program ? program->GetDict() : nullptr;
    const std::string* kind = programDict ? NameOf(programDict->LookUp("Subtype")) : nullptr;
    if (kind && FontFile3Type(*kind, FFontType)) FEmbededFontObjNumber = ref3;
  }
  FEmbeddingType = !embedded ? etNone : subset ? etSubset : etFull;

  double value = 0;
  // Unlike the ascent and descent below, the missing width is not scaled by 0.001.
  if (NumberOf(descriptor->LookUp("MissingWidth"), value)) FMissingWidth = ClampedRound(value);
  // Descriptor values are in thousandths of the font size: 905 gives 0.905. Zero counts as absent
  // and keeps the earlier value.
  if (NumberOf(descriptor->LookUp("Ascent"), value) && value != 0) FAscent = value * 0.001;
  // Some fonts give the descent without its minus sign; 212 and -212 both become -0.212.
  if (NumberOf(descriptor->LookUp("Descent"), value) && value != 0) FDescent = -std::abs(value * 0.001);
  if (TkxPDArray* box = LookUpArray(descriptor, "FontBBox")) SetBoxFromArray(FFontBox, *box);
}

namespace {

// A composite font's /ToUnicode given as the name of an identity CMap: every two-byte
// code is its own UTF-16 value, as the common readers take it.
std::unique_ptr<TkxPDCMapParser> IdentityToUnicode() {
  TkxCMapContent content;
  TkxCodeSpaceRange space;
  space.Length = 2;
  space.High[0] = space.High[1] = 0xFF;
  content.CodeSpace.push_back(space);
  content.Ranges.push_back({0, kxMaxCID, 0, 0, 0});
  return std::make_unique<TkxPDCMapParser>(std::move(content));
}

}  // namespace

void TkxPDFont::ReadToUnicode() {
  TkxPDBaseObject* entry = GetFontDict() ? GetFontDict()->LookUp("ToUnicode") : nullptr;
  // Only composite fonts accept the name form. For a simple font the name falls through to the
  // stream test below and gives no CMap.
  if (const std::string* name = NameOf(entry); name && IsCIDFont() && (*name == "Identity-H" || *name == "Identity-V")) {
    FToUnicode = IdentityToUnicode();
    return;
  }
  TkxPDStream* stream = AsStream(entry);
  if (!stream) return;
  std::string data;
  if (!ReadBoundedStream(*stream, kxMaxFontCMapSize, data) || data.empty()) return;
  try {
    FToUnicode = std::make_unique<TkxPDCMapParser>(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  } catch (const std::exception&) {
    // A damaged ToUnicode CMap: the font's text comes from its encoding instead.
    FToUnicode.reset();
  }
}

// ---- Decoding

int32_t TkxPDFont::GetNextChar(const std::u16string& aStr, int32_t Index, int32_t& Processed, int32_t& Code,
                               std::string& CharName, double& Dx, double& Dy, double& Ox, double& Oy) {
  // The code starts at the 1-based Index and takes at most four bytes.
  uint8_t bytes[kxMaxCMapCodeBytes] = {};
  size_t count = 0;
  // Each character gives back one byte, and one that has no byte becomes '?' in its own slot, so
  // the bytes after it do not shift. An Index of 0 or less starts at the first character. With
  // Index 3 and five characters, positions 2, 3 and 4 are collected and count is 3.
  for (size_t i = static_cast<size_t>(Index > 0 ? Index - 1 : 0); i < aStr.size() && count < kxMaxCMapCodeBytes; ++i)
    if (!rtl::WideCharToAnsi(aStr[i], bytes[count++])) bytes[count - 1] = '?';
  TkxShownChar decoded;
  if (count == 0) {
    // Past the end of the string one character still counts as processed, so a caller that steps
    // by Processed moves on.
    Processed = 1;
    Code = 0;
    CharName.clear();
    Dx = Dy = Ox = Oy = 0;
    return 0;
  }
  DecodeChar(bytes, count, 0, decoded);
  Processed = decoded.Processed;
  Code = decoded.Code;
  // The decoder may leave the name pointer null; callers here get an empty string instead.
  CharName = decoded.CharName ? *decoded.CharName : std::string();
  Dx = decoded.Dx;
  Dy = decoded.Dy;
  Ox = decoded.Ox;
  Oy = decoded.Oy;
  return decoded.Decoded ? 1 : 0;
}

bool TkxPDFont::GetUnicode(uint32_t ACode, std::u16string& AText) {
  AText.clear();
  // An empty mapping counts as none. The text is cleared again below because a failed lookup may
  // have left something in it.
  if (FToUnicode && FToUnicode->GetUnicode(ACode, AText) && !AText.empty()) return true;
  AText.clear();
  return GetFallbackUnicode(ACode, AText);
}

// ---- Program

bool TkxPDFont::HasEmbeddedProgram() const {
  // Needed besides the object lookup, which gives null once a caller has supplied the program.
  if (FEmbeddedFontStream) return true;
  return GetEmbeddedProgramObject() != nullptr;
}

const TkxPDBaseObject* TkxPDFont::GetEmbeddedProgramObject() const {
  // After SetEmbeddedFontStream the document's stream is no longer the program in use, so it is
  // not offered.
  if (FProgramGiven || FEmbededFontObjNumber == 0 || !IsValid()) return nullptr;
  TkxPDBaseDoc* doc = AsBaseDoc(FParentDoc);
  const TkxPDBaseObject* program = doc ? doc->GetObject(FEmbededFontObjNumber) : nullptr;
  return program && program->IsStream() ? program : nullptr;
}

rtl::TStream* TkxPDFont::GetEmbeddedFontStream() {
  if (!FEmbeddedFontRead) {
    // Set before the read, so a missing, oversized or failing program is tried only once and later
    // calls return null.
    FEmbeddedFontRead = true;
    TkxPDBaseDoc* doc = FEmbededFontObjNumber != 0 && IsValid() ? AsBaseDoc(FParentDoc) : nullptr;
    if (TkxPDStream* program = doc ? AsStream(doc->GetObject(FEmbededFontObjNumber)) : nullptr) {
      std::string bytes;
      if (ReadBoundedStream(*program, kxMaxFontProgramSize, bytes) && !bytes.empty()) {
        FEmbeddedFontStream = std::make_unique<rtl::TMemoryStream>();
        FEmbeddedFontStream->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
      }
    }
  }
  // Callers share this one stream; every call rewinds it and so moves the position under an
  // earlier caller.
  if (FEmbeddedFontStream) FEmbeddedFontStream->SetPosition(0);
  return FEmbeddedFontStream.get();
}

void TkxPDFont::SetEmbeddedFontStream(rtl::TStream* AStream) {
  // Set even for a null AStream, which thereby stops a later load from the document but leaves an
  // already loaded program in place.
  FEmbeddedFontRead = true;
  if (!AStream) return;
  FProgramGiven = true;
  if (!FEmbeddedFontStream) FEmbeddedFontStream = std::make_unique<rtl::TMemoryStream>();
  // AStream must not be the font's own stream, since this would empty it before the copy.
  FEmbeddedFontStream->Clear();
  AStream->SetPosition(0);
  // A count of 0 asks for the whole source, not for nothing.
  FEmbeddedFontStream->CopyFrom(*AStream, 0);
  FEmbeddedFontStream->SetPosition(0);
}

rtl::TStream* TkxPDFont::GetExtFontStream() {
  if (!FExtFontRead) {
    FExtFontRead = true;
    if (!FExtFontName.empty() && rtl::FileExists(FExtFontName)) {
      try {
        // The open can fail although the file existed a moment ago, for example for lack of access
        // rights; the font then has no external file.
        FExtFontStream = std::make_unique<rtl::TFileStream>(FExtFontName, rtl::fmOpenRead | rtl::fmShareDenyNone);
      } catch (const std::exception&) {
        FExtFontStream.reset();
      }
    }
  }
  if (FExtFontStream) FExtFontStream->SetPosition(0);
  return FExtFontStream.get();
}

std::string TkxPDFont::FindFontFile(const std::vector<std::string>& ADirs, const std::string& AName,
                                    TkxPDFontType AKind) {
  // The empty extension comes last: it serves names that already carry one, and a file with an
  // added extension is preferred.
  static const char* const kType1Exts[] = {".pfa", ".pfb", ".ps", ""};
  static const char* const kTrueTypeExts[] = {".ttf", ""};
  if (!IsPlainFileName(AName)) return {};
  // For kinds other than Type1 and TrueType this stays empty, so the loops find nothing.
  std::span<const char* const> exts;
  if (AKind == Type1) exts = kType1Exts;
  else if (AKind == TrueType) exts = kTrueTypeExts;
  // Folder and name are joined without a separator, so a folder must end with its own. All
  // extensions are tried in one folder before the next.
  for (const std::string& dir : ADirs)
    for (const char* ext : exts)
      if (const std::string path = dir + AName + ext; rtl::FileExists(path)) return path;
  return {};
}

// ---- Resources of Type 3 fonts

TkxPDResource* TkxPDFont::GetResources() {
  if (!FResourcesRead && !FResources) {
    // Marked before the element is built, so a call made meanwhile, or after a failure, does not
    // start again.
    FResourcesRead = true;
    TkxPDDictionary* dict = GetFontDict();
    if (TkxPDBaseObject* resources = dict ? dict->LookUp("Resources") : nullptr; AsDictionary(resources)) {
      FOwnResources = std::make_unique<TkxPDResource>(FParentDoc, this, resources);
      // FResources is the pointer in use, whether owned or inherited; FOwnResources only keeps the
      // font's own element alive.
      FResources = FOwnResources.get();
    }
  }
  return FResources;
}

void TkxPDFont::SetResources(TkxPDResource* AElement) {
  // AElement must outlive its use by the font. An element built earlier by GetResources is kept
  // until the font is destroyed.
  FResources = AElement;
  FResourcesInherited = true;
  FResourcesRead = true;
}

}  // namespace pdcore
