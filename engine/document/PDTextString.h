#pragma once
// Text strings as PDF stores them, and URIs. A text string is written in PDFDocEncoding
// when that has a code for each of its characters, else as UTF-16BE behind the mark
// FE FF; readers take all the forms PDF allows. A URI is 7-bit bytes: characters beyond
// ASCII go in as their UTF-8 bytes, percent-encoded.
#include <string>
#include <string_view>

namespace pdcore {

class TkxPDString;

// The bytes a string object stands for: a hexadecimal string's digits decoded (an odd
// last digit followed by 0), a literal string's bytes as they are.
std::string StringBytes(const TkxPDString& AString);

std::string EncodeTextString(std::u16string_view AText);
// UTF-16BE after FE FF, UTF-8 after EF BB BF, else PDFDocEncoding (codes it leaves
// undefined read as the same Latin-1 character).
std::u16string DecodeTextBytes(std::string_view ABytes);

// ASCII stays; every other character becomes its UTF-8 bytes as %XX.
std::string EncodeURI(std::u16string_view AURI);
// Runs of %XX that spell UTF-8 characters beyond ASCII become those characters; the
// rest, escapes of ASCII included, stays as it is.
std::u16string DecodeURI(std::string_view ABytes);

}  // namespace pdcore
