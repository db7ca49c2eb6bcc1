#pragma once
// The predefined CMaps, compiled in: every CID-keyed CMap of poppler-data (Adobe's CMap
// resources for the CJK collections) and the collections' CID-to-Unicode companions
// (Adobe-Japan1-UCS2 and so on). Nothing is read from the disk.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fonts/PDCMapParser.h"

namespace pdcore {

// A new parser over the compiled CMap of that exact name; null when there is none.
std::unique_ptr<TkxPDCMapParser> MakePredefinedCMapParser(std::string_view AName);
bool IsPredefinedCMap(std::string_view AName);
// All compiled names, ordered.
std::vector<std::string> PredefinedCMapNames();

}  // namespace pdcore
