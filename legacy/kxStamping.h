#pragma once
// Placeholders of stamped texts: document, date, time and page values and the values an
// application supplies for names of its own. The stamping itself is
// TkxCustomPDFDocument::InsertWatermark (kxStamping.cpp).
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "legacy/kxCstPDFDoc.h"
#include "platform/rtl/CodePage.h"

namespace legacy {

// The date and time formats of the user's settings; this platform has none of its own,
// so the class library's defaults stand in.
rtl::WideString FormatShortDate(const std::tm& ATime);
rtl::WideString FormatLongDate(const std::tm& ATime);
rtl::WideString FormatShortTime(const std::tm& ATime);
rtl::WideString FormatLongTime(const std::tm& ATime);

// The placeholders replaced once per stamping call: page count, dates and times (each
// reading the clock anew) and the document information.
rtl::WideString ReplaceCallPlaceholders(const rtl::WideString& AText, TkxCustomPDFDocument& ADoc);

// Asks for the value of a placeholder name on a page.
using TkxPlaceholderValue = std::function<rtl::WideString(const rtl::WideString& AName, int32_t APageNo)>;
// Every "<%name%>" with a non-empty name that is still in AText, each name asked once
// (all its occurrences replaced, ignoring case).
rtl::WideString ReplaceCustomPlaceholders(const rtl::WideString& AText, int32_t APageNo,
                                          const TkxPlaceholderValue& AValue);

}  // namespace legacy
