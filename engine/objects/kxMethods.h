#pragma once
// Shared conversions of the engine: numbers to text and back with "." whatever the
// locale, hexadecimal and octal text, PDF string escapes, UTF-16BE text strings, PDF
// dates, hashing and searching streams, and small text functions.
// Texts are byte strings unless they are std::u16string. Positions are 1-based.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/objects/kxTypes.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/SyncObjs.h"

namespace pdcore {

class TkxStream;

// Serialises the locale-independent number conversions (created race-free on first use).
rtl::TCriticalSection& LockDecimalSep();

// ---- Numbers
std::string IntegerToString(int64_t AValue);
// Decimal text (a leading "$" or "0x" makes it hexadecimal) to a 32-bit value;
// rtl::EConvertError when it is not one.
int32_t StringToInteger(std::string_view AText);
// Like FloatToStringLocale, with the process locale's decimal separator.
std::string FloatToString(double AValue);
// A float in the process locale's format; rtl::EConvertError on bad text.
double StringToFloat(std::string_view AText);
// At most 15 significant digits, "." separator, no exponent, no thousand separators.
std::string FloatToStringLocale(double AValue);
// Exactly four decimals, "." separator.
std::string FloatToStringF(double AValue);
std::string FloatToStrFLocale(double AValue, rtl::TFloatFormat AFormat, int APrecision, int ADigits);
// "." separator; rtl::EConvertError on bad text.
double StringToFloatLocale(std::string_view AText);
int IfThen(bool ACondition, int ATrueValue, int AFalseValue);
// Returns the argument unchanged.
double Cosec(double AValue);

// ---- Characters
bool isAlpha(char AChar);
bool isNumeric(char AChar);
bool isxdigit(char AChar);
// White space of the lexer: NUL, tab, LF, FF, CR, space.
bool IsSpace(int ACode);
// Every character a hexadecimal digit (true for the empty text).
bool IsHex(std::string_view AText);
// Every character an octal digit (true for the empty text).
bool IsOctal(std::string_view AText);

// ---- Hexadecimal and octal
// "FEFF" and four uppercase digits per code unit.
std::string StringToHex(std::u16string_view AText);
// Two uppercase digits per byte.
std::string StringToHex2(std::string_view AText);
std::string GetHexOfString(std::string_view AText);
// Two uppercase digits for each of the first ACount bytes (at most the text's length).
std::string GetHexOfStr(std::string_view AText, uint32_t ACount);
// AValue = the hexadecimal value modulo 256 and result 0, or AValue = 0 and result -1.
int HexToByteValue(std::string_view AText, uint8_t& AValue);
void OctalToByteValue(std::string_view AText, uint8_t& AValue);
// Pairs of hexadecimal digits to bytes, other characters skipped.
Bytes HexToByteArray(std::string_view AText);
// As HexToByteArray; a "FEFF" text is UTF-16BE, converted to the 8-bit code page.
std::string HexToByteString(std::string_view AText);
// Hexadecimal text to bytes (rtl::EConvertError on a pair that is not hexadecimal);
// a "FEFF" text is UTF-16BE, converted to the 8-bit code page.
std::string HexToString(std::string_view AText);
std::u16string HexToStr(std::string_view AText);
std::u16string UnicodeHexToString(std::string_view AText);

// ---- PDF strings and text strings
// Resolves the escapes of a literal string's text.
void EscapeStringToString(std::string_view AText, std::string& AResult);
// A string token with its delimiters, literal or hexadecimal, to UTF-16.
std::u16string FromUnicodeHexToStr(std::string_view AToken);
// UTF-16BE bytes (FE FF pairs removed) to UTF-16.
std::u16string ReadTwoByteString(std::string_view AText);
void RemoveNullCharacters(std::u16string& AText);
// Text up to its first zero, through the given code page (the engine has one: 1252;
// every other code page is read as 1252 too).
std::u16string StringToWideStringEx(std::string_view AText, uint16_t ACodePage);
std::string WideStringToStringEx(std::u16string_view AText, uint16_t ACodePage);
// A name's text with its "#" escapes decoded (the routine of TkxPDName).
std::string GetDecodedName(std::string_view AText);

// ---- Dates
// "D:" year, then month, day, hour, minutes, seconds as two digits each; no time zone.
std::string DateToPDFString(const TkxDate& ADate);
// rtl::EConvertError when a field present is not a number.
TkxDate PDFStringToDate(std::string_view AText);

// ---- Search and text functions
// 1-based byte position of Text in the stream's bytes from AOffset on, 0 when absent;
// for a text beginning "e", an end-of-line marker right before it is counted out.
// Reads only as far as the first occurrence: the stream is left just after it (at its
// end when there is none).
int64_t FindInStream(TkxStream* AStream, std::u16string_view AText, int64_t AOffset);
// The token at or after the 1-based APos (leading NUL, tab, CR, LF, space skipped;
// ends before NUL, tab, CR, LF).
std::string StringTokenizer(std::string_view AText, uint32_t APos);
// 1-based position of ASubText in AText (note the order), 0 when none.
int StringPos(std::string_view AText, std::string_view ASubText);
int LastPos(std::string_view ASubText, std::string_view AText);
int NextPosRel(std::string_view ASubText, std::string_view AText, int AStart);
int NextPos(std::string_view ASubText, std::string_view AText, int AStart);
std::string ReplaceStr(std::string_view AText, std::string_view AOld, std::string_view ANew);
std::string RemoveTerminalCRLF(std::string_view AText);
// Returns the empty text.
std::string RightStr(std::string_view AText, int ACount);
// Bytes from the start up to and including the first ">", 0 when none.
int ParseMemStream(rtl::TMemoryStream& AStream);

// ---- Other
// MurmurHash2 of all the stream's bytes from its start; its position is restored.
uint32_t GetHash(TkxStream* AStream, uint32_t ASeed);
// "r g b", each component / 255 with four decimals.
std::string ColorToPDFColor(uint8_t AR, uint8_t AG, uint8_t AB);

// The variable becomes null, then the object it held is destroyed.
template <typename T>
void FreeObject(T*& AObject) {
  T* p = AObject;
  AObject = nullptr;
  delete p;
}
template <typename T>
void FreeObject(std::unique_ptr<T>& AObject) {
  std::unique_ptr<T> p = std::move(AObject);
  AObject = nullptr;
}

}  // namespace pdcore
