#pragma once
// A graphics-state parameter dictionary of a resource dictionary (/ExtGState).
#include <string>

#include "engine/objects/PDElement.h"

namespace pdcore {

class TkxPDGState : public TkxPDElement {
public:
  // Stores the four; the dictionary's entries are read when used. Never fails.
  TkxPDGState(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AGStateDict, std::string ATag);

  const std::string& GetTag() const { return FTag; }
  // Byte-for-byte comparison with the resource name.
  bool IsName(const std::string& AName) const { return FTag == AName; }
  // /CA and /ca of the dictionary (1 when absent or not a number).
  double GetStrokeAlpha() const;
  double GetFillAlpha() const;

private:
  double Alpha(const char* AKey) const;
  std::string FTag;
};

}  // namespace pdcore
