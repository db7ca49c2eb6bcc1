/*
 * Reads a PDF date text into six numbers through the engine's shared parser, and writes those
 * numbers back as a "D:" text.
 */
#include "engine/document/PDDate.h"

#include "engine/objects/kxMethods.h"

namespace pdcore {

namespace {

// Pads single digits only: 7 gives "07" and 12 stays "12".
std::string TwoDigits(uint16_t AValue) {
  std::string text = IntegerToString(AValue);
  return AValue < 10 ? "0" + text : text;
}

}  // namespace

TkxPDDate::TkxPDDate(std::string_view AString) {
  // One reading of date texts for the whole engine.
  const TkxDate date = PDFStringToDate(AString);
  FYear = date.Year;
  FMonth = date.Month;
  FDay = date.Day;
  FHour = date.Hour;
  FMinutes = date.Minutes;
  FSeconds = date.Seconds;
}

std::string TkxPDDate::ToString() const {
  return "D:" + IntegerToString(FYear) + TwoDigits(FMonth) + TwoDigits(FDay) + TwoDigits(FHour) +
         TwoDigits(FMinutes) + TwoDigits(FSeconds);
}

}  // namespace pdcore
