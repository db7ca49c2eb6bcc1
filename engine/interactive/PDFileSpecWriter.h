#pragma once
// The file specification of a new file-attachment annotation: a /Filespec dictionary
// naming the file and an embedded file stream holding all of its bytes.
#include <memory>
#include <string>

namespace pdcore {

class TkxPDBaseDoc;
class TkxPDIndirectRef;

// An embedded file's /Length is a PDF integer.
inline constexpr int64_t kxMaxEmbeddedFileSize = 0x7FFFFFFF;

// Reads the whole file named AFileName (a path), then makes two new indirect objects of
// ADoc: the file specification (/Type /Filespec, /F and /UF the name without its folder,
// /EF << /F stream >>) and, numbered one higher, the embedded file stream (/Length,
// /Params with /CreationDate, /ModDate and /Size). Returns a reference to the file
// specification. The file is read before any object is made, so a file that cannot be
// read (rtl::EFOpenError and its kin, or EDocforge for a file too large to embed) leaves
// the document as it was.
std::unique_ptr<TkxPDIndirectRef> CreateFileSpec(TkxPDBaseDoc& ADoc, const std::string& AFileName);

// The part of a path after its last '/' or '\'.
std::string FileNamePart(const std::string& APath);

}  // namespace pdcore
