#pragma once
// A PDF date text ("D:" year, month, day, hour, minutes, seconds, optional zone) read
// into six numbers. The zone is not kept; a date is fixed once constructed.
#include <cstdint>
#include <string>
#include <string_view>

namespace pdcore {

class TkxPDDate {
public:
  TkxPDDate() = default;
  // rtl::EConvertError when a field present is not a decimal number.
  explicit TkxPDDate(std::string_view AString);

  uint16_t GetYear() const { return FYear; }
  uint16_t GetMonth() const { return FMonth; }
  uint16_t GetDay() const { return FDay; }
  uint16_t GetHOur() const { return FHour; }
  uint16_t GetHour() const { return FHour; }
  uint16_t GetMinutes() const { return FMinutes; }
  uint16_t GetSeconds() const { return FSeconds; }
  // The date cannot be changed after construction.
  void SetYear(uint16_t) {}
  void SetMonth(uint16_t) {}
  void SetDay(uint16_t) {}
  void SetHour(uint16_t) {}
  void SetMinutes(uint16_t) {}
  void SetSeconds(uint16_t) {}

  // "D:" year, then the other five fields as two digits each; no zone.
  std::string ToString() const;

private:
  uint16_t FYear = 0;
  uint16_t FMonth = 0;
  uint16_t FDay = 0;
  uint16_t FHour = 0;
  uint16_t FMinutes = 0;
  uint16_t FSeconds = 0;
};

}  // namespace pdcore
