#pragma once
// Saving the files a document carries into a folder the application chose. The names
// come from the document (or from a handler), so they choose no path: only their last
// path component counts, and names that are no plain file name get a counter name.
// New files are created exclusively and never through a symbolic link; a file that is
// replaced gets a new folder entry, so a link in its place is replaced, not followed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/document/PDExtractFile.h"

namespace pdcomps {

// "_Copy" numbers tried for one file before the save gives up.
inline constexpr int32_t kxMaxAttachmentCopies = 100000;
// The longest name (in UTF-8 bytes) a file is saved under, which leaves room for a
// "_Copy" number and the temporary name of a replacement within a file name's 255.
inline constexpr size_t kxMaxAttachmentNameBytes = 200;

// AName's last path component ("/" and "\" both separate); empty when that is "", ".",
// "..", holds a control character or is longer than kxMaxAttachmentNameBytes.
std::u16string SafeAttachmentName(std::u16string_view AName);
// AName with "_Copy" and ACounter before its extension ("a_Copy1.txt"); a leading dot
// starts no extension.
std::u16string AttachmentCopyName(std::u16string_view AName, int32_t ACounter);

using TkxAttachmentFill = std::function<void(const pdcore::TkxExtractWriter& AWrite)>;

// A new file AFolder/AName filled through AFill. While the name is taken (by a file, a
// folder or a link) the next name is AName_Copy<ACounter>, ACounter counting up. A file
// whose filling fails is removed. Returns the path written; rtl::EFCreateError when no
// file can be made, rtl::EWriteError when the bytes cannot be written. AMode is the new
// file's permission bits (before the umask).
std::string CreateAttachmentFile(const std::string& AFolder, const std::u16string& AName, int32_t& ACounter,
                                 const TkxAttachmentFill& AFill, uint32_t AMode = 0666);
// AFolder/AName replaced by a file filled through AFill, which goes under that name only
// once it is complete. Returns the path written; errors as above.
std::string ReplaceAttachmentFile(const std::string& AFolder, const std::u16string& AName,
                                  const TkxAttachmentFill& AFill);

}  // namespace pdcomps
