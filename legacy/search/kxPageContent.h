#pragma once
// A page's content as one decoded byte stream, as the content parser reads it.
#include <cstdint>
#include <memory>

#include "platform/rtl/Classes.h"

namespace legacy {

class TkxCustomPDFDocument;

// Content streams of one page taken at most (an array longer than this is cut there).
inline constexpr int32_t cMaxPageContentStreams = 65536;

// The page's /Contents decoded through its filters: one stream, or the streams of an
// array each followed by CR LF. A page without /Contents, or a page number outside the
// document, gives an empty stream. A content entry that is neither a stream nor a
// reference to one raises kxCstPDFDoc::EUnexpectedObjectError. The caller owns the result.
std::unique_ptr<rtl::TMemoryStream> GetPageContent(TkxCustomPDFDocument& ADocument, int32_t APageNumber);

}  // namespace legacy
