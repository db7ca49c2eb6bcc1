#pragma once
// The lexer: turns the bytes of a PDF file, an object stream or a content stream into
// tokens (values, commands, error and end-of-file tokens), one byte at a time with one
// byte of look-ahead, and records where each token began for the repair scan.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDNameAtom.h"
#include "engine/objects/kxObject.h"

namespace pdcore {

class TkxStream;

// Names and keywords keep at most this many bytes; the rest of a longer run of regular
// bytes is read and dropped, so that it never becomes a token of its own. Real files
// stay far below it (the format's own guidance is 127).
inline constexpr size_t kxMaxTokenLength = 65536;

enum class TkxPDTokenKind : uint8_t {
  tkBoolean, tkInteger, tkReal, tkString, tkName, tkNull, tkCommand, tkError, tkEOF
};

// A command of one to three bytes as one number (its length and bytes), so that the
// parser tells its delimiters apart without comparing texts; 0 for anything else.
constexpr uint32_t TkxPDShortCode(std::string_view ACommand) {
  if (ACommand.empty() || ACommand.size() > 3) return 0;
  uint32_t code = static_cast<uint32_t>(ACommand.size());
  for (size_t k = 0; k < ACommand.size(); ++k)
    code |= static_cast<uint32_t>(static_cast<uint8_t>(ACommand[k])) << (8 * (k + 1));
  return code;
}

// One token in a reusable form, so that the parser turns only values into objects and
// steps over delimiters and keywords without allocating.
struct TkxPDToken {
  TkxPDTokenKind Kind = TkxPDTokenKind::tkEOF;
  bool BoolValue = false;
  bool IsHex = false;  // for strings
  bool HasEscape = false;  // for names: the text holds a "#"
  int32_t IntValue = 0;
  // TkxPDShortCode of a command's text; 0 for other tokens and longer commands.
  uint32_t ShortCode = 0;
  double RealValue = 0.0;
  // Command text, the name's text as read ("#" escapes not yet decoded), the literal
  // string's bytes or the hexadecimal string's digits.
  std::string Text;

  // Exact, case-sensitive; written out so that comparisons with short literals stay
  // inline in the parser's loops.
  bool IsCommand(std::string_view ACommand) const {
    if (!ACommand.empty() && ACommand.size() <= 3) return ShortCode == TkxPDShortCode(ACommand);
    if (Kind != TkxPDTokenKind::tkCommand || Text.size() != ACommand.size()) return false;
    for (size_t k = 0; k < ACommand.size(); ++k)
      if (Text[k] != ACommand[k]) return false;
    return true;
  }
  bool IsEOF() const { return Kind == TkxPDTokenKind::tkEOF; }
  bool IsError() const { return Kind == TkxPDTokenKind::tkError; }
  bool IsName() const { return Kind == TkxPDTokenKind::tkName; }
  bool IsInteger() const { return Kind == TkxPDTokenKind::tkInteger; }
  bool IsString() const { return Kind == TkxPDTokenKind::tkString; }

  // The token as a new object owned by the caller; string texts are moved out.
  std::unique_ptr<TkxPDBaseObject> TakeObject();
  // The decoded name text (moved out when it holds no "#").
  std::string TakeNameText();
  // The decoded name, interned.
  TkxNameAtom TakeNameAtom() const;
  // The same into ATarget.
  void TakeNameText(std::string& ATarget);
};

class TkxPDLexer : public TkxObject {
public:
  // The lexer frees AStream when it is destroyed.
  explicit TkxPDLexer(std::unique_ptr<TkxStream> AStream);
  // The lexer reads AStream but does not own it. A null stream yields end-of-file tokens.
  explicit TkxPDLexer(TkxStream* AStream);
  ~TkxPDLexer() override;
  TkxPDLexer(const TkxPDLexer&) = delete;
  TkxPDLexer& operator=(const TkxPDLexer&) = delete;

  // The next token as a new object owned by the caller.
  std::unique_ptr<TkxPDBaseObject> GetObject();
  // The next token into AToken (its buffers are reused).
  void NextToken(TkxPDToken& AToken);

  // The stream position just after the first byte of the token most recently started
  // (the token begins one byte before it); unchanged by the end of the input.
  uint32_t GetCurrentObjOffset() const { return FOffset; }
  TkxStream* GetStream() const { return FStream; }
  int64_t GetPosition() const;
  // Moves the stream to an absolute position.
  void SetPosition(int64_t APosition);
  void SkipChar();
  // Consumes up to and including the next LF, or the next CR with an LF right after
  // it, or to the end of the input.
  void SkiptoNextLine();

private:
  TkxStream* FStream;
  std::unique_ptr<TkxStream> FOwnedStream;
  uint32_t FOffset = 0;
};

}  // namespace pdcore
