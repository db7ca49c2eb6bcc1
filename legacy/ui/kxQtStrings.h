#pragma once
// Text crossing between the legacy generation (8-bit Windows-1252 and UTF-16 strings)
// and Qt's widgets.
#include <QString>
#include <string>
#include <string_view>

#include "platform/rtl/CodePage.h"

namespace legacy {

inline QString AnsiToQString(std::string_view AText) { return QString::fromStdU16String(rtl::AnsiToWide(AText)); }
inline std::string QStringToAnsi(const QString& AText) { return rtl::WideToAnsi(AText.toStdU16String()); }
inline QString WideToQString(const rtl::WideString& AText) { return QString::fromStdU16String(AText); }
inline rtl::WideString QStringToWide(const QString& AText) { return AText.toStdU16String(); }

}  // namespace legacy
