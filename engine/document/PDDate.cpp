#include "engine/document/PDDate.h"

#include "engine/objects/kxMethods.h"

namespace pdcore {

namespace {

// The field at 1-based APos, two (or for the year four) characters long.
uint16_t Field(const std::string& AText, size_t APos, size_t ALength) {
  return static_cast<uint16_t>(StringToInteger(std::string_view(AText).substr(APos - 1, ALength)));
}

// 1-based position of the first AChar, 0 when absent.
size_t Position(const std::string& AText, char AChar) {
  const size_t at = AText.find(AChar);
  return at == std::string::npos ? 0 : at + 1;
}

std::string TwoDigits(uint16_t AValue) {
  std::string text = IntegerToString(AValue);
  return AValue < 10 ? "0" + text : text;
}

}  // namespace

TkxPDDate::TkxPDDate(std::string_view AString) {
  std::string text(AString);
  const size_t marker = text.find("D:");
  if (marker == std::string::npos) return;
  // The marker goes where it stands; what came before it stays part of the text.
  text.erase(marker, 2);
  const size_t length = text.size();

  if (length >= 4) FYear = Field(text, 1, 4);
  if (length >= 6) FMonth = Field(text, 5, 2);
  if (FMonth == 0 || FMonth > 12) FMonth = 1;
  if (length >= 8) FDay = Field(text, 7, 2);
  if (FDay == 0 || FDay > 31) FDay = 1;
  if (length >= 10) FHour = Field(text, 9, 2);
  if (FHour == 0) FHour = 12;
  else if (FHour > 23) FHour = 0;

  const size_t zone = Position(text, '+') | Position(text, '-') | Position(text, 'Z');
  if (length >= 12 && zone != 11) FMinutes = Field(text, 11, 2);
  if (FMinutes > 59) FMinutes = 0;
  if ((zone == 0 && length == 14) || zone == 15) FSeconds = Field(text, 13, 2);
  if (FSeconds > 59) FSeconds = 0;
}

std::string TkxPDDate::ToString() const {
  return "D:" + IntegerToString(FYear) + TwoDigits(FMonth) + TwoDigits(FDay) + TwoDigits(FHour) +
         TwoDigits(FMinutes) + TwoDigits(FSeconds);
}

}  // namespace pdcore
