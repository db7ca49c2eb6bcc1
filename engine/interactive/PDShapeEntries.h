#pragma once
// The entries that the geometric annotations share, read into and written from the
// value a class holds: the interior colour /IC, the border effect /BE (square, circle, polygon), the line
// endings /LE (polygon, polyline, line) and the vertices /Vertices (polygon, polyline).
// A null dictionary (a blank annotation) reads the held value and writes nothing.
#include <cstdint>
#include <string>

#include "engine/interactive/PDAnnotEntries.h"

namespace pdcore {

class TkxPDDictionary;

// /IC as DeviceRGB into AHeld; AHeld without /IC.
TkxPDColorValue ReadInteriorColor(TkxPDDictionary* ADict, TkxPDColorValue& AHeld);
// /IC: an existing array in place, else a new one.
void WriteInteriorColor(TkxPDDictionary* ADict, const TkxPDColorValue& AValue);

// The intensity a border effect holds before it is read.
inline constexpr double kxIntensityNotRead = -1.0;

// /BE /I, read while AHeld is kxIntensityNotRead.
double ReadIntensity(TkxPDDictionary* ADict, double& AHeld);
// /BE /I as a real; a new /BE gets /CA 0 as well when AWithOpacity.
void WriteIntensity(TkxPDDictionary* ADict, double AValue, bool AWithOpacity);
// /BE /S C makes AHeld true; anything else leaves it.
bool ReadIsCloudy(TkxPDDictionary* ADict, bool& AHeld);
// /BE /S: C for cloudy, S for no effect.
void WriteIsCloudy(TkxPDDictionary* ADict, bool AValue);

// The two line endings a class holds: entries 0 (beginning) and 1 (ending) of /LE,
// None when /LE does not say (the file format's default).
class TkxLineEndings {
public:
  enum TEnd { leBeginning, leEnding };
  TkxLineEndings() = default;
  // Read on every call; an entry that is missing or no known name keeps the held one.
  TkxLineStyle Get(TkxPDDictionary* ADict, TEnd AEnd);
  // A missing /LE becomes [name None] or [None name].
  void Set(TkxPDDictionary* ADict, TEnd AEnd, TkxLineStyle AValue);

private:
  TkxLineStyle FStyles[2] = {laNone, laNone};
};

// /Vertices as comma-separated text, y as ATop − y; AHeld when there is none.
const std::string& ReadVertices(TkxPDDictionary* ADict, double ATop, std::string& AHeld);
// Holds the text; writes its numbers into the entries /Vertices has (y as ATop − y),
// never lengthening or creating it. rtl::EConvertError for an item written that is no
// number.
void WriteVertices(TkxPDDictionary* ADict, double ATop, const std::string& AValue, std::string& AHeld);

}  // namespace pdcore
