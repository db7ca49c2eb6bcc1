#pragma once
// The character reader and tokenizer of the legacy content parser. A token is an 8-bit
// string; strings and TJ arrays inside text objects come back whole, with their
// delimiters and escapes as written. The reader never goes past the end of the content:
// there it returns spaces, and every loop that waits for a closing character stops.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace legacy {

// Brackets or parentheses opened beyond this depth inside one token are kept as ordinary
// characters, so that hostile nesting cannot make a token swallow everything after it.
inline constexpr int32_t cMaxTokenNesting = 1024;

class TkxContentTokenizer {
public:
  TkxContentTokenizer() = default;
  explicit TkxContentTokenizer(std::string AContent) : FContent(std::move(AContent)) {}

  void SetContent(std::string AContent) {
    FContent = std::move(AContent);
    FPos = 0;
  }
  const std::string& Content() const { return FContent; }
  size_t Position() const { return FPos; }
  size_t Size() const { return FContent.size(); }
  bool AtEnd() const { return FPos >= FContent.size(); }

  // Between BT and ET strings and arrays are read as single tokens.
  bool InTextObject = false;

  // A space at the end of the content, without advancing.
  char ReadChar() { return FPos < FContent.size() ? FContent[FPos++] : ' '; }
  char PeekChar() const { return FPos < FContent.size() ? FContent[FPos] : ' '; }
  // The first character that is not NUL, LF, CR or space (tab and form feed are not
  // whitespace here); the end's space at the end.
  char SkipWhitespace();
  // The next token; empty only at the end of the content. The reference stays valid
  // until the next call.
  const std::string& ReadToken();
  // Passes over inline image data up to the 'E' of the next "EI" that stands between
  // white space (or the end); the 'I' stays unread.
  void SkipInlineImage();

private:
  // After a backslash in a string: a named escape stays whole, a backslash before a line
  // break goes together with the line break.
  void AppendEscape();
  void ReadTextString(char AFirst);
  void ReadTextArray(char AFirst);
  void ReadPlainArray(char AFirst);
  // AFirst and what follows up to and including AClose (or the end).
  void ReadThrough(char AFirst, char AClose);
  void ReadPlain(char AFirst);

  std::string FContent;
  size_t FPos = 0;
  std::string FToken;  // reused, so that tokens cost no allocation once it has grown
};

inline bool IsContentWhitespace(char AChar) {
  return AChar == '\0' || AChar == '\n' || AChar == '\r' || AChar == ' ';
}

}  // namespace legacy
