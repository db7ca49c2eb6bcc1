#pragma once
// Font files of Debian's font packages that the font tests read, and the check that one
// is installed (under CI a missing font fails).
#include <filesystem>
#include <string>

#include "tests/support/TestSupport.h"

namespace fonttest {

inline const std::string cDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string cDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
inline const std::string cLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
inline const std::string cLiberationSerif = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
inline const std::string cNotoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
inline const std::string cNotoArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
inline const std::string cNotoHebrew = "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf";
inline const std::string cNotoDevanagari = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf";
inline const std::string cNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

}  // namespace fonttest

#define REQUIRE_FONT(path) \
  do { if (!std::filesystem::exists(path)) PD_SKIP_OR_FAIL(std::string(path) + " is not installed"); } while (0)
