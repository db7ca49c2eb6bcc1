#pragma once
// The glyph-name list compiled into the program (the Adobe Glyph List: a name, ';' and
// one or more Unicode values of four hexadecimal digits), searched by name.
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/CodePage.h"

namespace legacy {

namespace resources {
extern const char KXPDFGLYPH[];
extern const unsigned KXPDFGLYPHSize;
}  // namespace resources

// The decompressed resource "KXPDFGLYPH": its lines in byte order of the names. Loaded
// once for the process and shared (it never changes).
const std::vector<std::string>& GlyphListLines();

// The value part of the name's line ("0041", "05D3 05B2"); empty when the list has none.
std::string FindGlyphUnicode(std::string_view AGlyphName);

// The Unicode text of a glyph name: the list, else the "uniXXXX" and "uXXXX[XX]" forms,
// else a name with a suffix after '.' or ligature parts joined by '_' taken part by part.
// Empty when none of them applies.
rtl::WideString GlyphNameToUnicode(std::string_view AGlyphName);

}  // namespace legacy
