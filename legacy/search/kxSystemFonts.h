#pragma once
// The font families installed in the system, as the text search maps base font names
// to faces.
#include <string>
#include <string_view>

namespace legacy {

// The installed family whose name with its blanks removed equals AName (case-sensitive),
// in the order the system lists them; empty when none. The list is read once.
std::string InstalledFamilyWithoutBlanks(std::string_view AName);

}  // namespace legacy
