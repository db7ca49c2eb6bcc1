#pragma once
// printf-style formatting of the layer's message templates ("%s", "%d" only).
#include <string>
#include <string_view>

namespace rtl {

// Replaces each "%s" by the next argument and each "%d" likewise (the caller passes
// numbers already as text); "%%" is a literal percent sign.
std::string FormatMessage(std::string_view ATemplate, std::initializer_list<std::string_view> AArgs);

}  // namespace rtl
