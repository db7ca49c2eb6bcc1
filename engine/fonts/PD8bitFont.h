#pragma once
// Simple (one byte per character) fonts: read from Type1, MMType1, Type1C, Type3 and
// TrueType dictionaries, or made from a font description for writing text.
#include <memory>

#include "engine/fonts/Font.h"
#include "engine/fonts/PDFont.h"

namespace pdcore {

class TkxPD8bitFont : public TkxPDFont {
public:
  // A font read from its dictionary; the kind follows /Subtype and the embedded program.
  TkxPD8bitFont(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AFontDict);
  // A new font for writing text with AFont; it has no resource name and no dictionary.
  TkxPD8bitFont(TkxObject* AParentDoc, TkxPDElement* AParentElement, const TkxFont& AFont);

  // Embeds the whole of AFontFile (from position 0) as a new unfiltered stream object
  // referenced by /FontFile2 of the descriptor; the font keeps a copy of the bytes as
  // its embedded font stream.
  void EmbedFontFile(TkxPDDictionary* AFontDescriptor, rtl::TStream* AFontFile);

  // Not available yet (it needs the font processor's metrics): raises EDocforge
  // (ErrFontDictNotAvailable) for a font without a dictionary.
  void CreateFontDict() override;

  // The description the font was made from (default description for read fonts).
  const TkxFont& GetFontDescription() const { return FFont; }

private:
  TkxFont FFont;
};

}  // namespace pdcore
