/*
 * Converts annotation entries between the engine's values and PDF objects, in both directions.
 * Readers turn colour and number arrays into colour values or comma-separated text; writers change
 * an existing array or real in place where its kind fits, and otherwise put a new object under the
 * key or index. Point text passes through SplitCommaText and ParsePointList before PointArray
 * makes an array of it, and PointArrayText leads back. Both directions flip y against a top edge
 * given by the caller, so a round trip needs the same value twice. Nothing is kept between calls.
 */
#include "engine/interactive/PDAnnotEntries.h"

#include <ctime>

#include "engine/document/PDEntryAccess.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/kxMethods.h"

namespace pdcore {

namespace {

// Indexed by TkxLineStyle, so the order must follow the enum exactly; the assertion below catches
// a differing count but not two swapped names.
constexpr const char* kLineStyleNames[] = {"Square", "Circle",  "Diamond",      "OpenArrow", "ClosedArrow",
                                           "None",   "Butt",    "ROpenArrow",   "RClosedArrow", "Slash"};
static_assert(sizeof kLineStyleNames / sizeof kLineStyleNames[0] == laSlash + 1);

constexpr int32_t kColorComponents = 3;

bool IsCommaSeparator(char AChar) { return AChar == ',' || static_cast<unsigned char>(AChar) <= ' '; }

}  // namespace

const char* LineStyleName(TkxLineStyle AStyle) {
  // A negative value wraps to a huge index here, so the single upper-bound test covers both ends
  // and gives the name of laNone.
  const auto index = static_cast<size_t>(AStyle);
  return index <= laSlash ? kLineStyleNames[index] : kLineStyleNames[laNone];
}

// The match is exact and case-sensitive; AStyle keeps its old value when no name fits, so a caller
// can preset a default.
bool LineStyleOf(std::string_view AName, TkxLineStyle& AStyle) {
  for (int i = 0; i <= laSlash; ++i)
    if (AName == kLineStyleNames[i]) {
      AStyle = static_cast<TkxLineStyle>(i);
      return true;
    }
  return false;
}

// ---- Colours

bool ReadColorArray(const TkxPDBaseObject* AArray, TkxPDColorValue& AValue) {
  if (!AArray || !AArray->IsArray()) return false;
  const auto& array = static_cast<const TkxPDArray&>(*AArray);
  double numbers[kColorComponents] = {0, 0, 0};
  int32_t count = 0;
  // Elements that are no numbers are passed over without using up a component, and reading stops
  // at the third number found.
  for (int32_t i = 0; i < array.GetLength() && count < kColorComponents; ++i) {
    double value = 0;
    if (NumberOf(array.Get(i), value)) numbers[count++] = value;
  }
  if (count == 0) {
    AValue.ColorSpace = TkxPDColorSpaceType::Transparent;
    AValue.Value = {0, 0, 0, 0};
    return true;
  }
  // A gray such as [0.5] becomes 0.5, 0.5, 0.5.
  if (count == 1) numbers[1] = numbers[2] = numbers[0];
  AValue.ColorSpace = TkxPDColorSpaceType::DeviceRGB;
  AValue.Value = {numbers[0], numbers[1], numbers[2], 0};
  return true;
}

std::unique_ptr<TkxPDArray> ColorArray(const TkxPDColorValue& AValue) {
  return RealArray({AValue.Value[0], AValue.Value[1], AValue.Value[2]});
}

void WriteColorEntry(TkxPDDictionary& ADict, std::string_view AKey, const TkxPDColorValue& AValue, bool ACreate) {
  TkxPDBaseObject* entry = ADict.LookUp(AKey);
  if (!entry || !entry->IsArray()) {
    if (ACreate) ADict.SetKeyValue(std::string(AKey), ColorArray(AValue));
    return;
  }
  auto& array = static_cast<TkxPDArray&>(*entry);
  // Gray and CMYK arrays become RGB: three components, nothing after them.
  while (array.GetLength() > kColorComponents) array.Remove(array.GetLength() - 1);
  // Elements present are overwritten and the missing ones appended. A gray [0.5] has index 0
  // replaced, then indexes 1 and 2 added, so Add always lands at position i.
  for (int32_t i = 0; i < kColorComponents; ++i) {
    if (i < array.GetLength())
      PutReal(array, i, AValue.Value[static_cast<size_t>(i)]);
    else
      array.Add(std::make_unique<TkxPDReal>(AValue.Value[static_cast<size_t>(i)]));
  }
  // Both are marked because the array may be an object of its own, shared by reference, while the
  // dictionary holds the entry.
  array.SetIsChanged(true);
  ADict.SetIsChanged(true);
}

// ---- Numbers

std::unique_ptr<TkxPDArray> RealArray(std::initializer_list<double> AValues) {
  auto array = std::make_unique<TkxPDArray>();
  for (double value : AValues) array->Add(std::make_unique<TkxPDReal>(value));
  return array;
}

void PutReal(TkxPDArray& AArray, int32_t AIndex, double AValue) {
  if (AIndex < 0 || AIndex >= AArray.GetLength()) return;
  TkxPDBaseObject* element = AArray.Get(AIndex);
  // Only a real can take the value as it is; an integer element would lose the fraction, so it is
  // exchanged for a new object.
  if (element && element->IsReal())
    static_cast<TkxPDReal*>(element)->SetValue(AValue);
  else
    AArray.SetValue(std::make_unique<TkxPDReal>(AValue), AIndex);
  AArray.SetIsChanged(true);
}

void PutRealEntry(TkxPDDictionary& ADict, std::string_view AKey, double AValue) {
  TkxPDBaseObject* entry = ADict.LookUp(AKey);
  if (entry && entry->IsReal()) {
    static_cast<TkxPDReal*>(entry)->SetValue(AValue);
    entry->SetIsChanged(true);
    ADict.SetIsChanged(true);
    return;
  }
  ADict.SetKeyValue(std::string(AKey), std::make_unique<TkxPDReal>(AValue));
}

TkxPDDictionary& SubDictionary(TkxPDDictionary& ADict, std::string_view AKey) {
  TkxPDBaseObject* entry = ADict.LookUp(AKey);
  if (entry && entry->IsDict()) return static_cast<TkxPDDictionary&>(*entry);
  ADict.SetKeyValue(std::string(AKey), std::make_unique<TkxPDDictionary>(ADict.GetParentDoc()));
  // Looked up again because ownership of the new dictionary has moved into ADict. The returned
  // reference lasts only as long as that entry stays in place.
  return static_cast<TkxPDDictionary&>(*ADict.LookUp(AKey));
}

// ---- Point lists

std::vector<std::string> SplitCommaText(std::string_view AText) {
  // Runs of separators count as one, so "1,,2" gives two items and an empty item arises only from
  // a pair of quotes. A quoted "a""b" gives a"b, and a quote left open runs to the end of the
  // text.
  std::vector<std::string> items;
  size_t at = 0;
  while (at < AText.size() && items.size() < kxMaxAnnotCoordinates) {
    while (at < AText.size() && IsCommaSeparator(AText[at])) ++at;
    if (at >= AText.size()) break;
    std::string item;
    if (AText[at] == '"') {
      // A quoted item runs to the next quote; a doubled quote stands for one.
      for (++at; at < AText.size(); ++at) {
        if (AText[at] != '"') {
          item += AText[at];
        } else if (at + 1 < AText.size() && AText[at + 1] == '"') {
          item += '"';
          ++at;
        } else {
          ++at;
          break;
        }
      }
    } else {
      const size_t start = at;
      while (at < AText.size() && !IsCommaSeparator(AText[at])) ++at;
      item.assign(AText.substr(start, at - start));
    }
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<double> ParsePointList(std::string_view AText) {
  std::vector<double> numbers;
  // An item that is no number throws out of the loop, so callers get a complete list or none.
  for (const std::string& item : SplitCommaText(AText)) numbers.push_back(StringToFloatLocale(item));
  return numbers;
}

std::string PointArrayText(const TkxPDArray& AArray, double ATop) {
  std::string text;
  const int32_t count = AArray.GetLength() < static_cast<int32_t>(kxMaxAnnotCoordinates)
                            ? AArray.GetLength()
                            : static_cast<int32_t>(kxMaxAnnotCoordinates);
  for (int32_t i = 0; i < count; ++i) {
    double value = 0;
    // A non-number stays 0 instead of being skipped; dropping it would shift the later elements
    // and swap x with y.
    NumberOf(AArray.Get(i), value);
    // With ATop 792 the array [100 700] becomes "100,92".
    if (i % 2 == 1) value = ATop - value;
    if (i > 0) text += ',';
    text += FloatToStringLocale(value);
  }
  return text;
}

// The same subtraction undoes the flip of PointArrayText: with ATop 792, a y of 92 is written as
// 700.
std::unique_ptr<TkxPDArray> PointArray(const std::vector<double>& APoints, double ATop) {
  auto array = std::make_unique<TkxPDArray>();
  for (size_t i = 0; i < APoints.size(); ++i)
    array->Add(std::make_unique<TkxPDReal>(i % 2 == 1 ? ATop - APoints[i] : APoints[i]));
  return array;
}

std::string JoinNumbers(std::initializer_list<double> AValues) {
  std::string text;
  for (double value : AValues) {
    if (!text.empty()) text += ',';
    text += FloatToStringLocale(value);
  }
  return text;
}

// ---- Dates

TkxDate LocalDateNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  TkxDate date;
  // The C library counts years from 1900 and months from 0, so tm_year 100 with tm_mon 0 means
  // January 2000.
  date.Year = static_cast<uint16_t>(local.tm_year + 1900);
  date.Month = static_cast<uint16_t>(local.tm_mon + 1);
  date.Day = static_cast<uint16_t>(local.tm_mday);
  date.Hour = static_cast<uint16_t>(local.tm_hour);
  date.Minutes = static_cast<uint16_t>(local.tm_min);
  date.Seconds = static_cast<uint16_t>(local.tm_sec);
  return date;
}

}  // namespace pdcore
