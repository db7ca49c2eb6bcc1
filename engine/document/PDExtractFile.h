#pragma once
// Writing files whose names come from a PDF (embedded files, attachments) into a folder
// the caller chose, so that a hostile name can never place or replace a file elsewhere:
// only the name's last path component is used, and files are created exclusively
// without following symbolic links.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pdcore {

// Names tried for one file: the name, then "name (2).ext" up to this number.
inline constexpr int32_t kxMaxExtractNameClashes = 1000;

// The last path component of AName ("/" and "\" both separate; a NUL ends the name);
// empty for ".", ".." and names that leave nothing.
std::string SafeExtractName(std::string_view AName);

// The AIndex-th name tried for AName (1: AName itself, 2: "stem (2).ext", ...).
std::string NumberedName(const std::string& AName, int32_t AIndex);

// Creates a new file for AName (already safe and not empty) in ADirectory, taking the
// next numbered name while the name exists (as file, folder or link), and fills it
// through AFill, which gets a writer of byte blocks. A file whose filling fails is
// removed. Returns the path written. rtl::EFCreateError when no file can be created,
// rtl::EWriteError when the bytes cannot be written; errors of AFill pass through.
using TkxExtractWriter = std::function<void(const char* AData, size_t ACount)>;
std::string WriteNewFile(const std::string& ADirectory, const std::string& AName,
                         const std::function<void(const TkxExtractWriter&)>& AFill);

}  // namespace pdcore
