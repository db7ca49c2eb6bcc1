/*
 * Finds a text in a line, optionally ignoring case or matching whole words, and keeps the elements
 * that go with found strings. Positions are 1-based, which leaves 0 to mean no match or empty
 * input.
 */
#include "components/document/kxPDFSearch.h"

#include <QChar>

namespace pdcomps {

namespace {

// QChar counts half of a surrogate pair as neither letter nor number, so a character beyond the
// BMP acts as a word boundary.
bool IsWordChar(char16_t AChar) { return AChar == u'_' || QChar(AChar).isLetterOrNumber(); }

std::u16string Upper(std::u16string_view AText) {
  // One unit for one unit, so that positions in the upper-cased line are the line's.
  std::u16string result(AText);
  for (char16_t& c : result) c = QChar(c).toUpper().unicode();
  return result;
}

bool AtWordBoundaries(std::u16string_view ALine, size_t AAt, size_t ALength) {
  const bool before = AAt == 0 || !IsWordChar(ALine[AAt - 1]);
  const bool after = AAt + ALength >= ALine.size() || !IsWordChar(ALine[AAt + ALength]);
  return before && after;
}

}  // namespace

std::unique_ptr<TkxSearchElement> TkxSearchElement::Copy() const {
  auto copy = std::make_unique<TkxSearchElement>();
  copy->FIndex = FIndex;
  copy->FRect = FRect;
  copy->FText = FText;
  copy->FPageNum = FPageNum;
  return copy;
}

int32_t TkxSearchStringList::AddObject(const std::u16string& AString, std::unique_ptr<TkxSearchElement> AObject) {
  FItems.push_back({AString, std::move(AObject)});
  return GetCount() - 1;
}

int32_t SearchInText(std::u16string_view AText, std::u16string_view ALine, int32_t AStart, TkxSearchTypes AOptions) {
  if (AText.empty() || ALine.empty()) return 0;
  std::u16string text, line;
  if (!AOptions.Contains(stCaseSensitive)) {
    text = Upper(AText);
    line = Upper(ALine);
    AText = text;
    ALine = line;
  }
  const bool wholeWord = AOptions.Contains(stWholeWord);
  // AStart is 1-based.
  for (size_t at = AStart > 1 ? static_cast<size_t>(AStart - 1) : 0;; ++at) {
    at = ALine.find(AText, at);
    if (at == std::u16string_view::npos) return 0;
    // A rejected hit moves the search on by one unit. Whole word "cat" in "concat cat" fails at
    // index 3, after an n, then matches at index 7 and returns 8.
    if (!wholeWord || AtWordBoundaries(ALine, at, AText.size())) return static_cast<int32_t>(at + 1);
  }
}

}  // namespace pdcomps
