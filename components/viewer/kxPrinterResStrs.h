#pragma once
// The printer component's texts.
namespace kxPrinterResStrs {

inline constexpr const char* SJobTitlePrefix = "Lorvane PDFPrinter - ";
inline constexpr const char* SPrintingNotStarted = "Printing could not start on printer \"%s\"";

}  // namespace kxPrinterResStrs
