#pragma once
// Shared functions of the legacy generation: hexadecimal, octal, literal-string,
// colour and locale-independent number conversions, text search and replacement.
// Strings are 8-bit byte strings unless WideString is named.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/CodePage.h"

namespace legacy {

struct TkxRect {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// Colour value of the class library: $BBGGRR; $FF000000 and above name a system colour
// by its low bits.
using TColor = int32_t;

// Each byte as two digits of "0123456789ABCDEF".
std::string StrToHex(std::string_view AText);
void BytesToHex(const uint8_t* ABuffer, char* AText, size_t ACount);
// Two hex digits: their value / 255 with four decimals ("1.0000").
std::string HexToComponent(std::string_view AHexPair);
// A system colour becomes the RGB value of its entry in the system colour table.
void ResolveSystemColor(TColor& AColor);
// "r g b", each component / 255 with four decimals.
std::string ColorText(TColor AColor);

// Counted in UTF-16 code units; AStart is 1-based.
rtl::WideString LeftChars(const rtl::WideString& AText, int32_t ACount);
rtl::WideString RightChars(const rtl::WideString& AText, int32_t ACount);
rtl::WideString MidChars(const rtl::WideString& AText, int32_t AStart, int32_t ACount);

enum : uint32_t { soDown = 1, soMatchCase = 2, soWholeWord = 4 };
// The first match in the search direction, nil when none (see soDown …).
const char* SearchBuffer(const char* ABuffer, int32_t ALength, int32_t ASelStart, int32_t ASelLength,
                         std::string_view ASearch, uint32_t AOptions);

// Decimal (or "$"/"0x" hexadecimal) 32-bit integer, blanks in front allowed; true when
// the whole text converted.
bool TryParseInteger(std::string_view AText, int32_t& AValue);

// Upper case of the code page (Windows-1252) for a byte and a code unit.
uint8_t AnsiUpperByte(uint8_t AByte);
char16_t AnsiUpperChar(char16_t AChar);
// Every occurrence of APattern, ignoring case, replaced left to right.
rtl::WideString ReplaceTextAll(const rtl::WideString& ASource, const rtl::WideString& APattern,
                               const rtl::WideString& AReplacement);
// AText before AFrom (1-based) unchanged, then the first occurrence at or after AFrom replaced.
rtl::WideString ReplaceTextFrom(const rtl::WideString& AText, int32_t AFrom, const rtl::WideString& APattern,
                                const rtl::WideString& AReplacement);

// Backslash before "(", ")", "\"; backspace, form feed, LF, CR as \b \f \n \r.
std::string EscapeLiteralString(std::string_view AText);
// The PDF literal-string escapes undone.
std::string UnescapeLiteralString(std::string_view AText);
// The same into a caller's buffer of ABufferSize bytes (writing stops there); returns the
// number of bytes the unescaped text has.
size_t UnescapeLiteralToBuffer(std::string_view AText, uint8_t* ABuffer, size_t ABufferSize);

bool IsHexDigits(std::string_view AText);
// Two hex digits; false (and AByte 0) for other text.
bool HexPairToByte(std::string_view AText, uint8_t& AByte);
// The bytes of all digit pairs, other characters passed over; a final odd digit counts
// as followed by 0.
std::string HexTextToBytes(std::string_view AText);
void HexTextToByteArray(std::string_view AText, std::vector<uint8_t>& ABytes);
bool IsOctalDigits(std::string_view AText);
// Octal digits to a byte (the value's low 8 bits); false for other text.
bool OctalToByte(std::string_view AText, uint8_t& AByte);

// Number conversions with "." as decimal separator whatever the locale, and always in
// plain decimal notation (PDF has no exponent).
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
// Fifteen significant digits, trailing zeros removed.
std::string FloatToStrDot(double AValue);
// ffGeneral: APrecision significant digits, trimmed; ffFixed: rounded to APrecision
// significant digits, then ADigits decimals; ffNumber / ffCurrency: ffFixed with ","
// between thousands; ffExponent: "d.dddE+dddd" as the class library writes it.
std::string FloatToStrFDot(TFloatFormat AFormat, int APrecision, int ADigits, double AValue);
// Raises rtl::EConvertError "'%s' is not a valid floating point value".
double StrToFloatDot(std::string_view AText);
bool TryStrToFloatDot(std::string_view AText, double& AValue);

double DegreesToRadians(double AValue);
double PixelsToPoints(double AValue);
double PointsToPixels(double AValue);
TkxRect MakeRect(double AX1, double AY1, double AX2, double AY2);
inline int32_t ChooseInt(bool ACondition, int32_t AIfTrue, int32_t AIfFalse) {
  return ACondition ? AIfTrue : AIfFalse;
}
inline int64_t ChooseInt64(bool ACondition, int64_t AIfTrue, int64_t AIfFalse) {
  return ACondition ? AIfTrue : AIfFalse;
}
template <typename T>
void FreeAndClear(std::unique_ptr<T>& AObject) {
  AObject.reset();
}

}  // namespace legacy
