#pragma once
// CMap files of the application's CMap folder. Their names come from PDF files, so a name
// is a plain file name or nothing: it never builds a path outside the folder, and only a
// regular file of bounded size is read (never a link, a device or a FIFO).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pdcore {

inline constexpr size_t kxMaxCMapNameLength = 127;
// Far above the largest CMap in use (about 1 MB).
inline constexpr int64_t kxMaxCMapFileSize = int64_t(16) << 20;

// Letters, digits, ".", "_" and "-" only, at most kxMaxCMapNameLength, and no "..".
bool IsSafeCMapName(std::string_view AName);

// The folder as a path of this system: the default folder and applications give it in
// the Windows form, whose backslashes become slashes.
std::string CMapFolderPath(std::u16string_view AFolder);

// Reads the file AName of AFolder into AData. False, with AData empty, when the name is not
// safe, the folder or file is missing, the file is no regular file (a symbolic link
// included) or it is larger than kxMaxCMapFileSize.
bool ReadCMapFile(const std::string& AFolder, std::string_view AName, std::vector<uint8_t>& AData);

}  // namespace pdcore
