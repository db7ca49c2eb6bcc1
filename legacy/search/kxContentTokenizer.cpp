#include "legacy/search/kxContentTokenizer.h"

namespace legacy {

namespace {
bool IsLineBreak(char AChar) { return AChar == '\n' || AChar == '\r'; }
bool IsImageDataBreak(char AChar) { return IsContentWhitespace(AChar) || AChar == '\t' || AChar == '\f'; }
bool IsTokenStop(char AChar) { return AChar == '(' || AChar == '[' || AChar == '/' || AChar == '<'; }
}  // namespace

char TkxContentTokenizer::SkipWhitespace() {
  char c = ReadChar();
  // At the end ReadChar keeps answering a space; the position test ends the loop there.
  while (IsContentWhitespace(c) && !AtEnd()) c = ReadChar();
  return c;
}

const std::string& TkxContentTokenizer::ReadToken() {
  FToken.clear();
  const char c = SkipWhitespace();
  if (IsContentWhitespace(c)) return FToken;
  if (c == '(' && InTextObject)
    ReadTextString(c);
  else if (c == '[' && InTextObject)
    ReadTextArray(c);
  else if (c == '[')
    ReadPlainArray(c);
  else if (c == '<')
    ReadThrough(c, '>');
  else
    ReadPlain(c);
  return FToken;
}

void TkxContentTokenizer::AppendEscape() {
  const char next = PeekChar();
  if (next == 'b' || next == 'n' || next == 'r' || next == 't' || next == '(' || next == ')' || next == '\\') {
    FToken += '\\';
    FToken += ReadChar();
  } else if (IsLineBreak(next)) {
    // A line continuation: the backslash and its end of line (CR, LF or both) go.
    if (ReadChar() == '\r' && PeekChar() == '\n' && !AtEnd()) ReadChar();
  } else {
    FToken += '\\';  // octal digits follow as ordinary characters
  }
}

void TkxContentTokenizer::ReadTextString(char AFirst) {
  int32_t depth = 0;
  char c = AFirst;
  for (;;) {
    // Every other byte stays, line breaks included: they are data of the string (two-byte
    // codes hold 0x0A and 0x0D often enough).
    if (c == '\\') {
      AppendEscape();
    } else {
      if (c == '(') {
        if (depth < cMaxTokenNesting) ++depth;
      } else if (c == ')') {
        --depth;
      }
      FToken += c;
    }
    if (depth <= 0 || AtEnd()) return;
    c = ReadChar();
  }
}

void TkxContentTokenizer::ReadTextArray(char AFirst) {
  int32_t brackets = 0;
  int32_t parens = 0;
  char c = AFirst;
  for (;;) {
    // Line breaks between the elements go; inside a string they are its data.
    if (c == '\\') {
      AppendEscape();
    } else if (parens > 0 || !IsLineBreak(c)) {
      if (c == '[' && parens == 0) {
        if (brackets < cMaxTokenNesting) ++brackets;
      } else if (c == ']' && parens == 0) {
        --brackets;
      } else if (c == '(') {
        if (parens < cMaxTokenNesting) ++parens;
      } else if (c == ')') {
        // A stray ')' must not hide the array's end behind a negative depth.
        if (parens > 0) --parens;
      }
      FToken += c;
    }
    if (brackets <= 0 || AtEnd()) return;
    c = ReadChar();
  }
}

void TkxContentTokenizer::ReadThrough(char AFirst, char AClose) {
  FToken += AFirst;
  while (!AtEnd()) {
    const char c = ReadChar();
    FToken += c;
    if (c == AClose) break;
  }
}

void TkxContentTokenizer::ReadPlainArray(char AFirst) {
  ReadThrough(AFirst, ']');
  // The operand after the array is glued to it ("[3 2] 0" gives "[3 2]0").
  char c = SkipWhitespace();
  while (!IsContentWhitespace(c)) {
    FToken += c;
    if (AtEnd()) break;
    c = ReadChar();
  }
}


void TkxContentTokenizer::ReadPlain(char AFirst) {
  char c = AFirst;
  for (;;) {
    FToken += c;
    if (AtEnd() || IsTokenStop(PeekChar())) return;
    c = ReadChar();
    if (IsContentWhitespace(c)) return;
  }
}

void TkxContentTokenizer::SkipInlineImage() {
  // "EI" counts only as a word of its own: image data (ASCII85 above all) holds the two
  // letters often enough, and stopping there would read the rest of the data as operators.
  const size_t size = FContent.size();
  while (FPos + 1 < size) {
    if (FContent[FPos] == 'E' && FContent[FPos + 1] == 'I' &&
        (FPos == 0 || IsImageDataBreak(FContent[FPos - 1])) &&
        (FPos + 2 >= size || IsImageDataBreak(FContent[FPos + 2]))) {
      ++FPos;
      return;
    }
    ++FPos;
  }
  FPos = size;
}

}  // namespace legacy
