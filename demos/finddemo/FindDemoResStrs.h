#pragma once
// Texts of the text-search demo.

namespace finddemo::resstrs {

inline constexpr const char* SFormCaption = "Search Text in PDF";
inline constexpr const char* SFileNameLabel = "Filename :";
inline constexpr const char* SBrowse = "...";
inline constexpr const char* SEnterText = "Enter the text :";
inline constexpr const char* SCaseSensitive = "Case-sensitive";
inline constexpr const char* SWholeWord = "Whole words only";
inline constexpr const char* SSearch = "Search";
inline constexpr const char* SOpenFilter = "PDF files (*.pdf);;All files (*)";

inline constexpr const char* SNoMatchFound = "No Match Found";
// After the number of matches.
inline constexpr const char* SMatchesFound = " Matches Found ";
// Occurrence number, CR LF, the line, CR LF, X, Y (two decimals), CR LF, page.
inline constexpr const char* SOccurrence =
    " Occurance Number : %d%s In: %s%s At  X = %f and Y = %f%s On Page: %d ";
inline constexpr const char* SLineBreak = "\r\n";

// Why a file was not searched.
inline constexpr const char* SFileNotFound = "The file \"%s\" was not found.";
inline constexpr const char* SNeedsPassword = "The file \"%s\" needs a password; it was not searched.";
inline constexpr const char* SCannotLoad = "The file \"%s\" could not be loaded: %s";
inline constexpr const char* SNotLoaded = "The file \"%s\" could not be loaded.";

}  // namespace finddemo::resstrs
