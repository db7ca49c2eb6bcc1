/*
 * Holds the message texts as inline constants, so that several units can include them without
 * defining them twice.
 */
#pragma once
// Messages of the font engine. Code raises exceptions with these constants only.
namespace pdcore::kxFontEngine {

inline constexpr const char* SArgumentNil = "Argument must not be nil";
inline constexpr const char* SOffsetLengthInvalid = "Offset and length are invalid for the given array";
// The one text here with a placeholder: it must be formatted with the argument's name before it is
// shown, while the others can be used as they stand.
inline constexpr const char* SArgumentNegative = "Argument, %s, must be >= 0";
inline constexpr const char* SReadPastEnd = "Attempt to read past end of stream";
inline constexpr const char* SInvalid7BitInt = "Invalid 7 bit integer stream encoding";
inline constexpr const char* SInvalidStringLength = "Invalid string length";
inline constexpr const char* SNoSurrogates = "No Surrogates Exception";
inline constexpr const char* SUnableToReadEncoding = "Unable to read font encoding";
inline constexpr const char* SIndexOutOfRange = "Index out of range";
inline constexpr const char* SFontDataDamaged = "The font program is damaged";
inline constexpr const char* SFontLimitExceeded = "The font program exceeds a limit of the reader";

}  // namespace pdcore::kxFontEngine
