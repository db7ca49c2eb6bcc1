/*
 * Holds the message texts as compile-time constants, several of them templates whose placeholders
 * are filled by position, so a caller's argument order must follow the text.
 */
#pragma once
// Messages of the class library layer.
namespace rtl::consts {
inline constexpr const char* SAbstractError = "Abstract Error";
// The file name comes first, then the reason.
inline constexpr const char* SFOpenError = "Cannot open file \"%s\". %s";
inline constexpr const char* SFCreateError = "Cannot create file \"%s\". %s";
inline constexpr const char* SReadError = "Stream read error";
inline constexpr const char* SFileChanged =
    "The file \"%s\" was changed by another program while it was open";
inline constexpr const char* SWriteError = "Stream write error";
inline constexpr const char* SMemoryStreamError = "Out of memory while expanding memory stream";
// The index must be passed as text already.
inline constexpr const char* SListIndexError = "List index out of bounds (%d)";
inline constexpr const char* SInvalidFloat = "'%s' is not a valid floating point value";
inline constexpr const char* SInvalidInteger = "'%s' is not a valid integer value";
inline constexpr const char* SSystemLibraryMissing = "The system library \"%s\" cannot be loaded";
// The function comes before the library here, so swapped arguments would still format but mislead.
inline constexpr const char* SSystemFunctionMissing = "The function %s is missing from the system library \"%s\"";
}  // namespace rtl::consts
