#include "platform/fonts/TextItemizer.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <memory>

namespace fonts {

namespace {

struct TBidiCloser {
  void operator()(UBiDi* ABidi) const { ubidi_close(ABidi); }
};

// Scripts whose text maps one character to one glyph in logical order.
bool IsSimpleScript(UScriptCode AScript) {
  switch (AScript) {
    case USCRIPT_COMMON: case USCRIPT_INHERITED: case USCRIPT_LATIN: case USCRIPT_GREEK: case USCRIPT_CYRILLIC:
    case USCRIPT_ARMENIAN: case USCRIPT_GEORGIAN: case USCRIPT_HAN: case USCRIPT_HIRAGANA: case USCRIPT_KATAKANA:
    case USCRIPT_BOPOMOFO: case USCRIPT_YI: case USCRIPT_CHEROKEE: case USCRIPT_BRAILLE:
      return true;
    default:
      return false;
  }
}

uint32_t TagOf(UScriptCode AScript) {
  const char* name = uscript_getShortName(AScript);
  uint32_t tag = 0;
  for (int i = 0; i < 4; ++i) tag = (tag << 8) | static_cast<uint8_t>(name && name[0] ? name[i] : "Zyyy"[i]);
  return tag;
}

// Deepest nesting of brackets whose script is remembered; deeper ones take the
// surrounding script like any other common character.
constexpr size_t cMaxBracketDepth = 64;

// The script of every code point, with common and inherited characters resolved to the
// script around them: marks take their base's, a closing bracket its opening one's,
// other common characters the script before them (or, at the start, after them).
std::vector<UScriptCode> ResolvedScripts(std::u16string_view AText, std::vector<size_t>& AStarts) {
  std::vector<UScriptCode> scripts;
  struct TOpen {
    UChar32 Closer;
    UScriptCode Script;
  };
  std::vector<TOpen> open;
  UScriptCode current = USCRIPT_COMMON;
  const auto length = static_cast<int32_t>(AText.size());
  for (int32_t i = 0; i < length;) {
    AStarts.push_back(static_cast<size_t>(i));
    UChar32 c;
    U16_NEXT(AText.data(), i, length, c);
    UErrorCode error = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(c, &error);
    if (U_FAILURE(error)) script = USCRIPT_COMMON;
    if (script == USCRIPT_INHERITED) {
      script = current;
    } else if (script == USCRIPT_COMMON) {
      const auto kind = static_cast<UBidiPairedBracketType>(u_getIntPropertyValue(c, UCHAR_BIDI_PAIRED_BRACKET_TYPE));
      if (kind == U_BPT_OPEN && open.size() < cMaxBracketDepth) {
        open.push_back({u_getBidiPairedBracket(c), current});
      } else if (kind == U_BPT_CLOSE) {
        for (size_t k = open.size(); k-- > 0;)
          if (open[k].Closer == c) {
            current = open[k].Script;
            open.resize(k);
            break;
          }
      }
      script = current;
    } else {
      // The first real script also settles the brackets opened before it.
      if (current == USCRIPT_COMMON)
        for (TOpen& o : open) o.Script = script;
      current = script;
    }
    scripts.push_back(script);
  }
  // Leading common characters belong to the first script that follows them.
  size_t first = 0;
  while (first < scripts.size() && scripts[first] == USCRIPT_COMMON) ++first;
  if (first < scripts.size())
    for (size_t k = 0; k < first; ++k) scripts[k] = scripts[first];
  return scripts;
}

}  // namespace

bool IsInvisibleCodePoint(char32_t ACodePoint) {
  const auto c = static_cast<UChar32>(ACodePoint);
  const auto category = static_cast<UCharCategory>(u_charType(c));
  return category == U_CONTROL_CHAR || category == U_FORMAT_CHAR || category == U_LINE_SEPARATOR ||
         category == U_PARAGRAPH_SEPARATOR || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

bool IsMarkCodePoint(char32_t ACodePoint) {
  const auto category = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(ACodePoint)));
  return category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_COMBINING_SPACING_MARK;
}

void ItemizeText(std::u16string_view AText, std::vector<TTextItem>& AItems, std::vector<size_t>& AVisualOrder) {
  AItems.clear();
  AVisualOrder.clear();
  if (AText.empty()) return;
  const auto length = static_cast<int32_t>(AText.size());
  UErrorCode error = U_ZERO_ERROR;
  std::unique_ptr<UBiDi, TBidiCloser> bidi(ubidi_openSized(length, 0, &error));
  const UBiDiLevel* levels = nullptr;
  if (U_SUCCESS(error)) ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(AText.data()), length, 0, nullptr, &error);
  if (U_SUCCESS(error)) levels = ubidi_getLevels(bidi.get(), &error);
  if (U_FAILURE(error)) levels = nullptr;  // unresolvable text is shown left to right

  std::vector<size_t> starts;
  const std::vector<UScriptCode> scripts = ResolvedScripts(AText, starts);
  for (size_t k = 0; k < scripts.size(); ++k) {
    const size_t at = starts[k];
    const uint8_t level = levels ? levels[at] : 0;
    const uint32_t tag = TagOf(scripts[k]);
    if (AItems.empty() || AItems.back().Level != level || AItems.back().Script != tag) {
      TTextItem item;
      item.Start = at;
      item.Level = level;
      item.Script = tag;
      AItems.push_back(item);
    }
    TTextItem& item = AItems.back();
    item.Length = (k + 1 < starts.size() ? starts[k + 1] : AText.size()) - item.Start;
    item.Complex = item.Complex || (level & 1) != 0 || !IsSimpleScript(scripts[k]);
  }

  std::vector<UBiDiLevel> itemLevels;
  itemLevels.reserve(AItems.size());
  for (const TTextItem& item : AItems) itemLevels.push_back(item.Level);
  std::vector<int32_t> map(AItems.size());
  ubidi_reorderVisual(itemLevels.data(), static_cast<int32_t>(itemLevels.size()), map.data());
  AVisualOrder.assign(map.begin(), map.end());
}

}  // namespace fonts
