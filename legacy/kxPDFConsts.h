#pragma once
// PDF name tables of the legacy generation.
#include <array>
#include <string_view>

namespace legacy {

// Indexed by TkxPageMode.
inline constexpr std::array<std::string_view, 5> PageModeNames = {
    "/UseNone", "/UseOutlines", "/UseThumbs", "/FullScreen", "/UseAttachments"};
// Indexed by TkxPageLayout.
inline constexpr std::array<std::string_view, 5> PageLayoutNames = {
    "/None", "/SinglePage", "/OneColumn", "/TwoColumnLeft", "/TwoColumnRight"};
// Object kind names, in kind order without the 64-bit integer kind (TkxPDFObject::KindName
// maps a kind onto this table).
inline constexpr std::array<std::string_view, 11> ObjectKindNames = {
    "Boolean Object", "Integer Object", "Real Object",       "String Object",
    "Name Object",    "Array Object",   "Dictionary Object", "Stream Object",
    "Null Object",    "IndirectReference Object", "Indirect Object"};
inline constexpr std::array<std::string_view, 8> ResourceKindNames = {
    "/Font", "/XObject", "/ExtGState", "/ColorSpace", "/Pattern", "/Shading", "/ProcSet", "/Properties"};
inline constexpr std::array<std::string_view, 8> DestinationKindNames = {
    "/XYZ", "/Fit", "/FitH", "/FitV", "/FitR", "/FitB", "/FitBH", "/FitBV"};
inline constexpr std::array<std::string_view, 3> OldPageModeNames = {"/UseNone", "/UseOutlines", "/UseThumbs"};

// Compression filters of the writer (0 Flate, 1 RunLength) and its ASCII encodings.
inline constexpr std::array<std::string_view, 2> CompressionFilterNames = {"/FlateDecode", "/RunLengthDecode"};
inline constexpr std::array<std::string_view, 2> AsciiEncodingFilterNames = {"/ASCIIHexDecode", "/ASCII85Decode"};
// Indexed by TkxFontEncoding.
inline constexpr std::array<std::string_view, 5> FontEncodingNames = {
    "WinAnsiEncoding", "MacRomanEncoding", "MacExpertEncoding", "StandardEncoding", "PDFDocEncoding"};
// Base-font suffix parts, indexed by a Boolean (false, true).
inline constexpr std::array<std::string_view, 2> BoldSuffixes = {"", "Bold"};
inline constexpr std::array<std::string_view, 2> ItalicSuffixes = {"", "Italic"};
inline constexpr std::array<std::string_view, 2> StyleSeparators = {"", ","};

}  // namespace legacy
