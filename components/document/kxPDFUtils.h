#pragma once
// What every part of the component layer shares: rectangle and point types, the base
// of the component exceptions, the unit conversion factors taken from the monitor's
// DPI, locale-independent number conversion, and string, hexadecimal and geometry
// functions. Positions in strings are 1-based.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/rtl/Exception.h"
#include "platform/rtl/SyncObjs.h"

namespace pdcomps {

// Page boxes, field and annotation rectangles of the component's interface.
struct TkxRect {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
  bool operator==(const TkxRect&) const = default;
};

class TkxPoint {
public:
  TkxPoint() = default;
  TkxPoint(double AX, double AY) : FX(AX), FY(AY) {}
  double GetX() const { return FX; }
  void SetX(double AValue) { FX = AValue; }
  double GetY() const { return FY; }
  void SetY(double AValue) { FY = AValue; }

private:
  double FX = 0;
  double FY = 0;
};

// The platform's integer point and rectangle (device pixels or other units).
struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
};
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

using TRoundToRange = int8_t;  // -37..37

// Runs an action when the scope ends, however it ends.
template <typename TAction>
class TkxScopeExit {
public:
  explicit TkxScopeExit(TAction AAction) : FAction(std::move(AAction)) {}
  ~TkxScopeExit() { FAction(); }
  TkxScopeExit(const TkxScopeExit&) = delete;
  TkxScopeExit& operator=(const TkxScopeExit&) = delete;

private:
  TAction FAction;
};

// Base of the component layer's exceptions.
class EPDFException : public rtl::Exception {
public:
  using rtl::Exception::Exception;
};
class EUnsupportedImage : public rtl::Exception {
public:
  using rtl::Exception::Exception;
};
class EUnsupportedImageError : public EPDFException {
public:
  using EPDFException::EPDFException;
};

// Serialises the locale-independent conversions of the component layer.
rtl::TCriticalSection& LockDecimalSep();

// ---- Conversion factors
// Taken from the DPI of the monitor that shows the application's window the first time
// a component is made (96 until then, and wherever no GUI application exists). The
// viewer may write CPixelsPerInch and call ComputeConversionFactors on a DPI change.
extern double CPixelsPerInch;
extern double CPixelToPoints, CPixelToInches, CPixelToMM, CPixelToTwips;
extern double CPointsToPixels, CPointsToInches, CPointsToMM, CPointsToTwips;
extern double CInchesToPixels, CInchesToPoints, CInchesToMM, CInchesToTwips;
extern double CMMToPixels, CMMToPoints, CMMToInches, CMMToTwips;
extern double CTwipsToPixels, CTwipsToPoints, CTwipsToInches, CTwipsToMM;

// All twenty factors again from CPixelsPerInch; the monitor is not asked from then on.
void ComputeConversionFactors();
// Takes the DPI from the monitor once (a later call does nothing).
void InitConversionFactors();

// ---- Geometry
TkxRect kxRect(double ALeft, double ATop, double ARight, double ABottom);
TkxRect kxRect(const TkxRect& R, double AFactor);
TkxRect kxRect(const TkxRect& R, double AXFactor, double AYFactor);
double PointsToPixels(double X);
double PixelsToPoints(double X);
double DegreesToRadians(double X);
bool InRange(int32_t AValue, int32_t AMin, int32_t AMax);
bool PointsEqual(const TPoint& P1, const TPoint& P2);
// Halves go away from zero; ADigits -2 rounds to hundredths.
double SimpleRoundTo(double AValue, TRoundToRange ADigits);

// ---- Numbers
// Leading blanks, a sign, decimal digits or "$"/"0x" hexadecimal; true when all of
// the text converted to a 32-bit integer.
bool TryStrToInt(std::u16string_view S, int32_t& AValue);
// "." as the decimal separator whatever the locale; rtl::EConvertError on bad text.
double StrToFloatLocale(std::u16string_view S);
// General format, 15 significant digits, "." separator.
std::u16string FloatToStrLocale(double X);

// ---- Strings
// 1-based position of ASubStr in S at or after AOffset (below 1 counts as 1); 0 when
// none or ASubStr is empty.
int32_t PosExx(std::u16string_view ASubStr, std::u16string_view S, uint32_t AOffset);
bool AnsiContainsText(std::u16string_view AText, std::u16string_view ASubText);
// Every occurrence of AOldPattern, compared case-insensitively, replaced.
std::u16string ReplaceString(std::u16string_view S, std::u16string_view AOldPattern,
                             std::u16string_view ANewPattern);
std::string LeftStr(std::string_view S, int32_t ACount);
std::string AnsiLeftStr(std::string_view S, int32_t ACount);
std::string RightStr(std::string_view S, int32_t ACount);

// ---- Hexadecimal
// "FEFF" and four upper-case digits for each byte of S.
std::string StringToHex(std::string_view S);
bool IsHex(std::string_view S);
// AValue := the digits' value modulo 256 and 0, or AValue := 0 and -1 for other text.
int32_t HexToByteValue(std::string_view S, uint8_t& AValue);
// Pairs of hexadecimal digits to bytes; other characters and an unpaired digit skipped.
std::string HexToByteString(std::string_view S);
// "FEFF" text as UTF-16BE code units ("." stands for itself, inner "FEFF" skipped);
// any other text through HexToByteString and the code page.
std::u16string UnicodeHexToString(std::string_view S);

}  // namespace pdcomps
