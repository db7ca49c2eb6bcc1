#pragma once
// A graphics-state parameter dictionary of a resource dictionary (/ExtGState): the
// stroke and fill alpha and the soft mask that "gs" applies.
#include <memory>
#include <string>

#include "engine/objects/PDElement.h"

namespace pdcore {

class TkxPDDictionary;
class TkxPDFont;

// What the alpha getters answer for an entry that is absent or not a number.
inline constexpr double kxAlphaAbsent = -1.0;

class TkxPDGState : public TkxPDElement {
public:
  // Stores the four; the dictionary's entries are read when asked for. Never fails.
  TkxPDGState(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AGStateDict, std::string ATag);
  ~TkxPDGState() override;

  const std::string& GetTag() const { return FTag; }
  // Byte-for-byte comparison with the resource name.
  bool IsName(const std::string& AName) const { return FTag == AName; }
  // /CA and /ca; kxAlphaAbsent when absent or not a number. These and GetSMask raise
  // PDBaseExceptions::ExInvalidObject once the object table is gone.
  double GetStrokeAlpha();
  double GetNonStrokeAlpha();
  // The /SMask dictionary (not owned); null when absent or the name /None.
  TkxPDBaseObject* GetSMask();
  // /SMask is the name /None: the soft mask in force ends.
  bool GetSMaskIsNone();
  // The dictionary itself (not owned), for the entries that "gs" sets like their
  // operators; null when the object is no dictionary.
  TkxPDDictionary* GetDict();
  // The font of /Font [font size], read once and owned here; null when absent or no
  // font dictionary. ASize takes the size (unchanged without one).
  TkxPDFont* GetFont(double& ASize);
  // Not read from the dictionary: always 0.
  double GetLineWidth() const { return 0.0; }
  double GetLineCap() const { return 0.0; }

private:
  double Alpha(const char* AKey);
  std::string FTag;
  double FStrokeAlpha = kxAlphaAbsent;
  double FNonStrokeAlpha = kxAlphaAbsent;
  TkxPDBaseObject* FSMask = nullptr;
  std::unique_ptr<TkxPDFont> FFont;
  bool FFontRead = false;
};

}  // namespace pdcore
