#pragma once
// The mark-up of TextOut texts: "<B>", "<I>", "<U>", "<StrikeOut>" and their closing
// tags, and "<FONT SIZE=… COLOR=… FACE="…" CHARSET="…">" … "</FONT>". The text is cut
// into runs that share one font; TkxExPDFDocument::TextOut stamps each run.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "legacy/kxCstPDFDoc.h"
#include "platform/rtl/CodePage.h"

namespace legacy {

// The font of text outside any tag: Arial 12, ANSI character set, default colour.
TFont MarkupBaseFont();

// The colour of a "COLOR" value: a colour name, else "#RRGGBB"; black when neither.
TColor MarkupColor(std::u16string_view AValue);
// The character set of a "CHARSET" value (a name such as "RUSSIAN_CHARSET"); nothing
// for another name.
std::optional<uint8_t> MarkupCharset(std::u16string_view AValue);

// Receives each non-empty run with its font, in text order.
using TkxMarkupRunEvent = std::function<void(const rtl::WideString& ARun, const TFont& AFont)>;
// Reads AText and hands over the runs as it reaches them, so that a failure part way
// through leaves the runs before it handled. A "SIZE" value that is not an integer
// raises rtl::EConvertError.
void ParseMarkupText(const rtl::WideString& AText, const TkxMarkupRunEvent& AOnRun);

}  // namespace legacy
