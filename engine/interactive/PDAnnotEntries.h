#pragma once
// The entry formats that several annotation kinds share: colour arrays, numbers written
// as reals in place, point lists (comma-separated text on the object side, number
// arrays with y counted from the page's top edge on the dictionary side), line-ending
// names and the date stamp of new annotations.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects/PDTypes.h"
#include "engine/objects/kxTypes.h"

namespace pdcore {

class TkxPDArray;
class TkxPDBaseObject;
class TkxPDDictionary;

// Numbers in one vertex, ink or quad-point list, read from a file or from text; the
// rest is ignored.
inline constexpr size_t kxMaxAnnotCoordinates = 1 << 18;

enum TkxLineStyle {
  laSquare, laCircle, laDiamond, laOpenArrow, laClosedArrow, laNone, laButt, laROpenArrow, laRClosedArrow, laSlash
};

// The /LE name of a line ending, and the ending of a name (false for other names).
const char* LineStyleName(TkxLineStyle AStyle);
bool LineStyleOf(std::string_view AName, TkxLineStyle& AStyle);

// ---- Colours

// A colour array (/C, /IC) as DeviceRGB: three or more numbers give the first three,
// one number is a gray, an array without numbers is transparent. False when AArray is
// no array (AValue unchanged).
bool ReadColorArray(const TkxPDBaseObject* AArray, TkxPDColorValue& AValue);
// The array of AKey becomes the three components as reals (in place, so that an array
// shared by reference changes for all); a missing or non-array entry is replaced by a
// new array when ACreate, else left.
void WriteColorEntry(TkxPDDictionary& ADict, std::string_view AKey, const TkxPDColorValue& AValue, bool ACreate);
// A new direct array of the first three components as reals.
std::unique_ptr<TkxPDArray> ColorArray(const TkxPDColorValue& AValue);

// ---- Numbers

std::unique_ptr<TkxPDArray> RealArray(std::initializer_list<double> AValues);
// Element AIndex becomes AValue: a real keeps its object, any other element is
// replaced by a real. Nothing outside the array.
void PutReal(TkxPDArray& AArray, int32_t AIndex, double AValue);
// The entry becomes AValue as a real (a real entry keeps its object).
void PutRealEntry(TkxPDDictionary& ADict, std::string_view AKey, double AValue);
// The direct sub-dictionary under AKey; a missing entry, or one of another kind, is
// replaced by a new empty one.
TkxPDDictionary& SubDictionary(TkxPDDictionary& ADict, std::string_view AKey);

// ---- Point lists

// The numbers of a comma-separated text (commas and white space separate, double quotes
// group), read with '.' as decimal separator; rtl::EConvertError for an item that is no
// number. At most kxMaxAnnotCoordinates numbers are taken.
std::vector<double> ParsePointList(std::string_view AText);
// The texts of a comma-separated text's items, unparsed.
std::vector<std::string> SplitCommaText(std::string_view AText);
// The numbers of AArray as comma-separated text, odd positions (y) as ATop − y; up to 15
// significant digits, '.' as separator. Entries that are no numbers count as 0.
std::string PointArrayText(const TkxPDArray& AArray, double ATop);
// A new array of APoints as reals, odd positions (y) as ATop − y.
std::unique_ptr<TkxPDArray> PointArray(const std::vector<double>& APoints, double ATop);
// Numbers joined with commas, up to 15 significant digits each.
std::string JoinNumbers(std::initializer_list<double> AValues);

// ---- Dates

// The local date and time now, as new annotations and embedded files are stamped.
TkxDate LocalDateNow();

}  // namespace pdcore
