#pragma once
// Font objects made from the /Font entries of resource dictionaries, and the simple
// fonts that the engine writes text with. This is the part of the font objects that the
// document model uses: the factory, the font's kind, names and style flags, and its
// embedded font program.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/objects/PDElement.h"
#include "platform/rtl/Classes.h"

namespace pdcore {

class TkxPDDictionary;

enum TkxPDFontType {
  UnknowType, Type1, Type1C, Type1COT, Type3, TrueType, TrueTypeOT, CIDType0, CIDType0C,
  CIDType0COT, CIDType2, CIDType2OT
};

// The descriptor flags the style questions read.
inline constexpr int32_t kxFontFlagItalic = 0x40;
inline constexpr int32_t kxFontFlagForceBold = 0x40000;

class TkxPDFont;
// Font enumeration: the handler may rename the font (Name) or stop the walk (Cancel).
using TkxPDEnumFontEvent = std::function<void(TkxPDFont* Font, std::string& Name, bool& Cancel)>;

class TkxPDFont : public TkxPDElement {
public:
  ~TkxPDFont() override;

  // A new font for the dictionary AFontDict, found under the resource name ATag of the
  // resource element AResource: /Subtype Type0 gives a composite font, any other
  // subtype a simple 8-bit font. Null when there is no dictionary or it has no
  // /Subtype. The caller owns the result.
  static std::unique_ptr<TkxPDFont> MakeFont(TkxObject* AParentDoc, TkxPDElement* AResource, const std::string& ATag,
                                             TkxPDBaseObject* AFontDict);

  // The resource name under which the page's /Font resources refer to the font.
  const std::string& GetTag() const { return FTag; }
  void SetTag(std::string AValue) { FTag = std::move(AValue); }
  // The /BaseFont name (the PostScript name).
  const std::string& GetName() const { return FName; }
  TkxPDFontType GetFontType() const { return FFontType; }
  // The font dictionary; null for a font that has none yet.
  TkxPDDictionary* GetFontDict() const;

  // For a font without a dictionary: makes its descriptor and dictionary as new
  // indirect objects. Does nothing when the font already has a dictionary.
  virtual void CreateFontDict();

  // The decoded font program named by the descriptor's /FontFile, /FontFile2 or
  // /FontFile3, positioned at 0 and owned by the font; read once. Null without one.
  rtl::TStream* GetEmbeddedFontStream();

  bool IsBold();
  bool IsItalic();

protected:
  TkxPDFont(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AFontDict);

  // The dictionary holding /FontDescriptor: the font's own, or for a composite font
  // that of its descendant.
  virtual TkxPDDictionary* GetDescriptorOwner() const;
  TkxPDDictionary* GetFontDescriptor() const;
  int32_t GetDescriptorFlags() const;
  // The /Subtype of the descriptor's /FontFile3 (Type1C, CIDFontType0C, OpenType);
  // empty when it has none.
  static std::string EmbeddedProgramSubtype(TkxPDDictionary* ADescriptor);

  TkxPDFontType FFontType = UnknowType;
  std::string FName;
  std::string FTag;
  bool FBold = false;
  bool FItalic = false;
  std::unique_ptr<rtl::TMemoryStream> FEmbeddedFontStream;
  bool FEmbeddedFontRead = false;
};

}  // namespace pdcore
