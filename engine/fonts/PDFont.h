#pragma once
// Font objects: one per /Font entry of a page's or form's resources (made by MakeFont),
// or one for text the engine writes. A font object decodes the codes of shown strings
// into what the devices draw (GetNextChar and DecodeChar), knows their Unicode text
// (GetUnicode), its names, style flags, metrics, descriptor and embedded program.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/PDMatrix.h"
#include "engine/document/PDRect.h"
#include "engine/fonts/PDCMap.h"
#include "engine/fonts/PDCMapParser.h"
#include "engine/objects/PDElement.h"
#include "engine/objects/PDTypes.h"
#include "platform/rtl/Classes.h"

namespace pdcore {

class TkxPDDictionary;
class TkxPDResource;
class TkxPDStream;

enum TkxPDFontType {
  UnknowType, Type1, Type1C, Type1COT, Type3, TrueType, TrueTypeOT, CIDType0, CIDType0C,
  CIDType0COT, CIDType2, CIDType2OT
};

// The descriptor flags.
inline constexpr uint32_t kxFontFlagFixedPitch = 0x1;
inline constexpr uint32_t kxFontFlagSerif = 0x2;
inline constexpr uint32_t kxFontFlagSymbolic = 0x4;
inline constexpr uint32_t kxFontFlagItalic = 0x40;
inline constexpr uint32_t kxFontFlagForceBold = 0x40000;

// Ascent, descent and box of a font without standard metrics or descriptor values.
inline constexpr double kxDefaultFontAscent = 0.95;
inline constexpr double kxDefaultFontDescent = -0.35;

// One character code of a shown string, decoded. Units are those of a font size of 1
// (text space); Type 3 advances are in glyph space.
struct TkxShownChar {
  // The code's bytes as one number (big-endian), and how many bytes it took.
  uint32_t RawCode = 0;
  int32_t Processed = 1;
  // Composite fonts: the CID; simple fonts: the byte.
  uint32_t CID = 0;
  // What the devices draw: a Unicode value found through the glyph name, the byte, the
  // Symbol font's code, a CID or a glyph index, as the font's kind decides; 0 when
  // nothing was found (the interpreter then draws the byte).
  int32_t Code = 0;
  // The glyph name where the font knows one; never null (an empty name otherwise).
  const std::string* CharName = nullptr;
  // The advance: Dx in horizontal writing, Dy (negative: downwards) in vertical writing.
  double Dx = 0;
  double Dy = 0;
  // From the current point to the glyph's origin (vertical writing; 0 otherwise).
  double Ox = 0;
  double Oy = 0;
  // False for a composite font without a CMap: the byte stands for itself.
  bool Decoded = true;

  // The code a device draws: Code, or the code itself where a simple font found no
  // value and no glyph name, or a composite font could not decode it.
  uint32_t DrawnCode(bool AComposite) const {
    const bool found = Code != 0 || (CharName && !CharName->empty()) || (AComposite && Decoded);
    return found ? static_cast<uint32_t>(Code) : RawCode;
  }
};

class TkxPDFont;
// Font enumeration: the handler may rename the font (Name) or stop the walk (Cancel).
using TkxPDEnumFontEvent = std::function<void(TkxPDFont* Font, std::string& Name, bool& Cancel)>;

class TkxPDFont : public TkxPDElement {
public:
  ~TkxPDFont() override;

  // A new font for the dictionary AFontDict, found under the resource name ATag of the
  // resource element AResource: /Subtype Type0 gives a composite font, any other
  // subtype a simple 8-bit font. Null when there is no dictionary or it has no
  // /Subtype. Damaged entries leave their defaults: reading a font raises nothing. The
  // caller owns the result.
  static std::unique_ptr<TkxPDFont> MakeFont(TkxObject* AParentDoc, TkxPDElement* AResource, const std::string& ATag,
                                             TkxPDBaseObject* AFontDict);
  // A new font object read again from the same dictionary; null for a written font
  // without one.
  std::unique_ptr<TkxPDFont> Clone() const;

  // ---- Names and kind

  // The resource name under which the resources refer to the font.
  const std::string& GetTag() const { return FTag; }
  void SetTag(std::string AValue) { FTag = std::move(AValue); }
  // Exact comparison with the resource name.
  bool Matches(const std::string& ATag) const { return FTag == ATag; }
  // The font's name: /BaseFont, a standard font under its alias ("Arial" for Helvetica).
  const std::string& GetName() const { return FName; }
  const std::string& GetOrginalName() const { return FOrginalName; }
  // "Arial Unicode MS", or the alias chosen for a standard font.
  const std::string& GetBaseFont() const { return FBaseFont; }
  // The descriptor's /FontName, for fonts shown with a system font its system name.
  const std::string& GetEmbeddedFontName() const { return FEmbeddedFontName; }
  const std::string& GetExtFontName() const { return FExtFontName; }
  TkxPDFontType GetFontType() const { return FFontType; }
  TkxPDFFontEmbeddingType GetEmbeddingType() const { return FEmbeddingType; }
  // The encoding in use: "WinAnsiEncoding", "StandardEncoding", "CustomEncoding", a CMap name.
  const std::string& GetEncodingName() const { return FEncodingName; }
  // The encoding /Differences were applied on.
  const std::string& GetBaseEncoding() const { return FBaseEncoding; }
  // The font dictionary; null for a font that has none yet.
  TkxPDDictionary* GetFontDict() const;

  // ---- Metrics (units of the font size) and flags

  uint32_t GetFlags() const { return FFlags; }
  double GetAscent() const { return FAscent; }
  double GetDescent() const { return FDescent; }
  const TkxPDRect& GetFontBox() const { return FFontBox; }
  // Simple fonts without standard metrics: /FontMatrix or the identity; null otherwise.
  const TkxPDMatrix* GetFontMatrix() const { return FFontMatrix.get(); }
  int32_t GetMissingWidth() const { return FMissingWidth; }
  int32_t GetItalicAngle() const { return FItalicAngle; }
  bool IsBold() const { return FIsBold || (FFlags & kxFontFlagForceBold) != 0; }
  bool IsItalic() const { return FIsItalic || (FFlags & kxFontFlagItalic) != 0; }
  bool IsFixedWidth() const { return (FFlags & kxFontFlagFixedPitch) != 0; }
  bool IsSerif() const { return (FFlags & kxFontFlagSerif) != 0; }
  bool IsSymbolic() const { return (FFlags & kxFontFlagSymbolic) != 0; }

  // ---- Decoding

  virtual bool IsCIDFont() const { return false; }
  virtual TkxWritingMode WritingMode() const { return wmHorizontal; }
  // Decodes the code at APos (0-based) of the shown bytes; APos < ASize. Never raises,
  // allocates nothing.
  virtual void DecodeChar(const uint8_t* AData, size_t ASize, size_t APos, TkxShownChar& AChar) = 0;
  // The same over a shown string widened through the engine's code page, at the
  // 1-based AIndex; the result is 1 when a code was decoded, 0 for a composite font
  // without a CMap.
  int32_t GetNextChar(const std::u16string& aStr, int32_t Index, int32_t& Processed, int32_t& Code,
                      std::string& CharName, double& Dx, double& Dy, double& Ox, double& Oy);
  // The character the interpreter is showing in this font: valid while the device's
  // DrawChar runs (its RawCode is what GetUnicode and ToUnicode CMaps take).
  const TkxShownChar& GetCurrentChar() const { return FCurrentChar; }
  TkxShownChar& CurrentChar() { return FCurrentChar; }
  // The advance of a code in units of the font size (Type 3: glyph space).
  virtual double GetCharWidth(int32_t ACharCode) const { return 0; }
  // The Unicode text of a character code (RawCode of DecodeChar): the ToUnicode CMap's,
  // else what the font's encoding, glyph names or character collection give; false
  // when none is known.
  bool GetUnicode(uint32_t ACode, std::u16string& AText);
  // The parsed /ToUnicode CMap; null when the font has none or it cannot be read.
  const TkxPDCMapParser* GetToUnicode() const { return FToUnicode.get(); }

  // ---- Program and resources

  // The decoded font program named by the descriptor's /FontFile, /FontFile2 or
  // /FontFile3, positioned at 0 and owned by the font; read once. Null without one.
  rtl::TStream* GetEmbeddedFontStream();
  // A copy of AStream's whole content becomes the embedded program (rewound).
  void SetEmbeddedFontStream(rtl::TStream* AStream);
  // The descriptor names a program stream (without decoding it).
  bool HasEmbeddedProgram() const;
  // The stream object that holds the program, not decoded, and its object number; null
  // without one and once SetEmbeddedFontStream gave the program.
  const TkxPDBaseObject* GetEmbeddedProgramObject() const;
  uint32_t GetEmbeddedProgramNumber() const { return FEmbededFontObjNumber; }
  // The file named by GetExtFontName, opened once; null when there is none.
  rtl::TStream* GetExtFontStream();
  // The first of ADirs + AName + an extension of the kind (Type 1: .pfa .pfb .ps and
  // none; TrueType: .ttf and none) that names an existing file; empty when none does or
  // AName is no plain file name.
  static std::string FindFontFile(const std::vector<std::string>& ADirs, const std::string& AName, TkxPDFontType AKind);
  // A Type 3 font's /Resources, made once; null when it has none.
  TkxPDResource* GetResources();
  // The font uses AElement as its resources and does not free it.
  void SetResources(TkxPDResource* AElement);

  // The font's glyphs cannot come from its program: a reader failed on it, or one of
  // its Type 3 glyph procedures did. Devices then draw the glyphs with a substitute;
  // Type 3 glyphs are not drawn. The rest of the page goes on.
  bool GetProgramFailed() const { return FProgramFailed; }
  void SetProgramFailed() { FProgramFailed = true; }

  // For a font without a dictionary: makes its descriptor and dictionary as new
  // indirect objects. Does nothing when the font already has a dictionary.
  virtual void CreateFontDict();

protected:
  // The reading constructor's start: element fields, tag, name and kind.
  TkxPDFont(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AFontDict, std::string ATag,
            std::string AName, TkxPDFontType AFontType);

  // Reads the descriptor that ADict (the font, or a composite font's descendant) refers
  // to: flags, /FontName, the program reference and kind, missing width, ascent,
  // descent and box.
  void ReadFontDescriptor(TkxPDDictionary* ADict);
  // /ToUnicode of the font dictionary; a program that cannot be read gives none.
  void ReadToUnicode();
  // Unicode text where the ToUnicode CMap has none.
  virtual bool GetFallbackUnicode(uint32_t ACode, std::u16string& AText) = 0;

  bool FResourcesInherited = false;
  std::unique_ptr<TkxPDResource> FOwnResources;
  TkxPDResource* FResources = nullptr;
  bool FResourcesRead = false;
  std::string FBaseEncoding;
  std::string FTag;
  TkxPDFontType FFontType = UnknowType;
  std::unique_ptr<TkxPDMatrix> FFontMatrix;
  double FDescent = kxDefaultFontDescent;
  TkxPDRect FFontBox;
  std::string FExtFontName;
  std::string FEmbeddedFontName;
  std::unique_ptr<rtl::TStream> FExtFontStream;
  bool FExtFontRead = false;
  std::unique_ptr<rtl::TMemoryStream> FEmbeddedFontStream;
  bool FEmbeddedFontRead = false;
  double FAscent = kxDefaultFontAscent;
  std::string FOrginalName;
  uint32_t FFlags = kxFontFlagSerif;
  std::string FName;
  int32_t FMissingWidth = 0;
  // The object number of the program's stream; 0 when none was named.
  uint32_t FEmbededFontObjNumber = 0;
  bool FProgramGiven = false;  // by SetEmbeddedFontStream
  bool FIsBold = false;
  bool FIsItalic = false;
  int32_t FItalicAngle = 0;
  std::string FEncodingName;
  std::string FBaseFont;
  TkxPDFFontEmbeddingType FEmbeddingType = etNone;
  std::unique_ptr<TkxPDCMapParser> FToUnicode;
  bool FProgramFailed = false;
  TkxShownChar FCurrentChar;
};

}  // namespace pdcore
