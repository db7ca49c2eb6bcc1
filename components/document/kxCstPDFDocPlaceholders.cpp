// Placeholders of text watermarks and text out: page number, page count, date and time,
// and the application's own variables through OnCalcVariables.
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <unordered_set>

#include "components/document/kxCstPDFDoc.h"
#include "platform/rtl/CodePage.h"

namespace pdcomps {

namespace {

std::u16string Now(bool ADate, QLocale::FormatType AFormat) {
  const QLocale locale = QLocale::system();
  const QDateTime now = QDateTime::currentDateTime();
  const QString text = ADate ? locale.toString(now.date(), AFormat) : locale.toString(now.time(), AFormat);
  return text.toStdU16String();
}

}  // namespace

std::u16string TkxCustomPDFDocument::ReplacePlaceHolders(const std::u16string& Text, int32_t PageNo) {
  // Every placeholder and variable begins with "<%": a text without one has nothing to
  // replace, and no date or time is formatted for it.
  if (Text.find(u"<%") == std::u16string::npos) return Text;
  std::u16string text = ReplaceString(Text, u"<%PageNo%>", rtl::AnsiToWide(std::to_string(PageNo)));
  text = ReplaceString(text, u"<%TotPage%>", rtl::AnsiToWide(std::to_string(GetPageCount())));
  text = ReplaceString(text, u"<%ShortDate%>", Now(true, QLocale::ShortFormat));
  text = ReplaceString(text, u"<%ShortTime%>", Now(false, QLocale::ShortFormat));
  text = ReplaceString(text, u"<%LongDate%>", Now(true, QLocale::LongFormat));
  text = ReplaceString(text, u"<%LongTime%>", Now(false, QLocale::LongFormat));
  if (!OnCalcVariables) return text;

  // Each variable is asked for once per text and page, whatever its value brings in:
  // a value holding its own token never makes the walk go round again.
  std::unordered_set<std::u16string> asked;
  size_t from = 0;
  while (from < text.size()) {
    const size_t s = text.find(u"<%", from);
    if (s == std::u16string::npos) break;
    const size_t e = text.find(u"%>", s);
    if (e == std::u16string::npos) break;
    if (e - s < 3) {
      from = e + 1;
      continue;
    }
    const size_t inner = text.find(u"<%", s + 1);
    if (inner < e) {
      from = inner;
      continue;
    }
    const std::u16string name = text.substr(s + 2, e - s - 2);
    const std::u16string key = QString::fromStdU16String(name).toCaseFolded().toStdU16String();
    if (!asked.insert(key).second || name == u"PageNo" || name == u"TotPage") {
      from = e + 2;
      continue;
    }
    std::u16string value;
    OnCalcVariables(this, name, value, PageNo);
    text = ReplaceString(text, u"<%" + name + u"%>", value);
    from = s;
  }
  return text;
}

}  // namespace pdcomps
