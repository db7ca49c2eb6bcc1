/*
 * Checks how TkxPDLexer splits bytes into PDF tokens. LexAll runs a lexer over a string to the end
 * of input, and Describe turns each token into text such as "int:12" or "name:/A", so the table
 * cases compare plain lists of strings. The tests after the table cover what is awkward to list
 * there: token offsets, moves within the input, very long input, stream ownership and the locale.
 * The process locale is the one state they share, and the test that changes it puts it back.
 */
#include "engine/objects/PDLexer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/objects/PDSyntaxTestSupport.h"

using namespace pdcore;
using syntaxtest::Describe;
using syntaxtest::MemSource;

namespace {

// Every token up to and including the first end-of-file token.
std::vector<std::string> LexAll(const std::string& AInput) {
  TkxPDLexer lexer(MemSource(AInput));
  std::vector<std::string> out;
  // The bound turns a lexer that never reports the end into a failed comparison after 10000
  // tokens, not a hang. An input with more tokens than that would lose its eof here.
  for (int guard = 0; guard < 10000; ++guard) {
    auto token = lexer.GetObject();
    out.push_back(Describe(token.get()));
    if (token->IsEOF()) break;
  }
  return out;
}

struct LexCase {
  const char* Title;
  std::string Input;
  std::vector<std::string> Tokens;  // without the final eof
};

class LexerTokens : public ::testing::TestWithParam<LexCase> {};

TEST_P(LexerTokens, GivesTheExpectedTokens) {
  const LexCase& c = GetParam();
  std::vector<std::string> expected = c.Tokens;
  expected.push_back("eof");
  EXPECT_EQ(LexAll(c.Input), expected) << c.Title;
}

// Inputs with a zero byte give std::string an explicit length, since construction from a bare
// literal stops at the first zero. Octal escapes take at most three digits and keep the low 8
// bits: \0053 gives byte 5 and the text 3, and \777 is 511, which leaves 255. In "\x01" "8" the
// literal is split because a C++ hex escape would take the 8 as another digit.
const LexCase kLexCases[] = {
    {"empty input", "", {}},
    {"white space only", std::string("\x00\t\n\f\r ", 6), {}},
    {"comment then number", "%a comment\r\n12", {"int:12"}},
    {"comment ended by CR", "%x\r7", {"int:7"}},
    {"comment to the end", "1 %never ends", {"int:1"}},
    {"white space before", std::string("\x00\t\n\f\r 7", 7), {"int:7"}},
    // Integers and their 32-bit results
    {"integers", "0 7 -12 +5", {"int:0", "int:7", "int:-12", "int:5"}},
    // The plus sign that the number syntax allows
    {"plus signs", "+.88 +0.5 + +-1", {"real:0.88", "real:0.5", "int:0", "int:0", "int:-1"}},
    {"lone minus", "-", {"int:0"}},
    {"minus minus", "--5", {"int:0", "int:-5"}},
    // Integers that do not fit 32 bits are the reals they stand for, never wrapped.
    {"32-bit edges", "2147483647 2147483648 -2147483648 -2147483649 4294967295 4294967296",
     {"int:2147483647", "real:2147483648", "int:-2147483648", "real:-2147483649", "real:4294967295",
      "real:4294967296"}},
    {"beyond 32 bits", "3000000000 -3000000000", {"real:3e+09", "real:-3e+09"}},
    {"beyond 64 bits", "99999999999999999999999 -99999999999999999999999", {"real:1e+23", "real:-1e+23"}},
    {"number ends at delimiter", "12/A", {"int:12", "name:/A"}},
    {"number then keyword", "12R", {"int:12", "cmd:R"}},
    // Reals
    {"reals", ".5 -.5 5. 0.25 -3.75", {"real:0.5", "real:-0.5", "real:5", "real:0.25", "real:-3.75"}},
    {"two dots", "1.2.3", {"real:1.2", "real:0.3"}},
    {"minus in fraction ignored", "1.-5", {"real:1.5"}},
    {"integer part beyond 32 bits", "3000000000.5 -3000000000.5", {"real:3000000000.5", "real:-3000000000.5"}},
    {"integer part beyond 53 bits", "12345678901234567890.5", {"real:12345678901234567168"}},
    {"integer part beyond 64 bits", "100000000000000000000000.0", {"real:1e+23"}},
    {"long fraction", "0.1234567890123456789999", {"real:0.12345678901234568"}},
    {"no exponent form", "1e5", {"int:1", "cmd:e5"}},
    // Literal strings
    {"simple string", "(abc)", {"str:(abc)"}},
    {"balanced parentheses", "(a(b)c)", {"str:(a(b)c)"}},
    {"escaped parenthesis", "(a\\)b)", {"str:(a)b)"}},
    {"escaped open parenthesis keeps depth", "(a\\(b)", {"str:(a(b)"}},
    {"escaped backslash", "(a\\\\b)", {"str:(a\\b)"}},
    {"named escapes", "(\\n\\r\\t\\b\\f)", {"str:(\n\r\t\b\f)"}},
    {"octal three digits", "(\\101)", {"str:(A)"}},
    {"octal stops after three", "(\\0053)", {"str:(" + std::string("\x05", 1) + "3)"}},
    {"octal one digit", "(\\7x)", {"str:(\x07x)"}},
    {"octal high bits dropped", "(\\777)", {"str:(\xFF)"}},
    {"octal then non-octal", "(\\18)", {"str:(\x01" "8)"}},
    {"line continuation LF", "(ab\\\ncd)", {"str:(abcd)"}},
    {"line continuation CR LF", "(ab\\\r\ncd)", {"str:(abcd)"}},
    {"line continuation CR", "(ab\\\rcd)", {"str:(abcd)"}},
    {"unknown escape keeps the byte", "(\\q\\8)", {"str:(q8)"}},
    {"raw end of lines kept", "(a\r\nb\rc)", {"str:(a\r\nb\rc)"}},
    {"unbalanced string ends at the end", "(abc(d", {"str:(abc(d)"}},
    {"backslash at the end", "(a\\", {"str:(a)"}},
    {"empty string", "()", {"str:()"}},
    {"string then token", "(a)b", {"str:(a)", "cmd:b"}},
    // Hexadecimal strings
    {"hex with spaces", "<48 65 6C>", {"hex:<48656C>"}},
    {"empty hex", "<>", {"hex:<>"}},
    {"odd digits stay odd", "<4 8\n6>", {"hex:<486>"}},
    {"non-digits kept", "<zz>", {"hex:<zz>"}},
    {"hex to the end", "<48", {"hex:<48>"}},
    // Delimiters
    {"dictionary delimiters", "<<>>", {"cmd:<<", "cmd:>>"}},
    {"array delimiters", "[1 2]", {"cmd:[", "int:1", "int:2", "cmd:]"}},
    {"lone greater-than", ">a", {"err", "cmd:a"}},
    {"braces", "{}", {"err", "err"}},
    {"closing parenthesis is a keyword", ")abc", {"cmd:)abc"}},
    // Names
    {"names", "/Type/Page", {"name:/Type", "name:/Page"}},
    {"name escapes", "/A#20B", {"name:/A B"}},
    {"empty name before space", "/ 1", {"name:/", "int:1"}},
    {"empty name at the end", "/", {"name:/"}},
    {"name ends at delimiter", "/A(x)", {"name:/A", "str:(x)"}},
    // Keywords
    {"values", "true false null", {"bool:true", "bool:false", "null"}},
    {"case-sensitive keywords", "True NULL truex", {"cmd:True", "cmd:NULL", "cmd:truex"}},
    {"object keywords", "obj endobj R stream", {"cmd:obj", "cmd:endobj", "cmd:R", "cmd:stream"}},
};

INSTANTIATE_TEST_SUITE_P(Lexer, LexerTokens, ::testing::ValuesIn(kLexCases), syntaxtest::CaseName<LexCase>);

TEST(Lexer, LongNamesAndKeywordsStayOneToken) {
  std::string text(300, 'a');
  for (size_t k = 0; k < text.size(); ++k) text[k] = static_cast<char>('a' + k % 26);
  for (const std::string prefix : {"/", ""}) {
    auto tokens = LexAll(prefix + text + " 5");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0], (prefix.empty() ? "cmd:" : "name:/") + text);
    EXPECT_EQ(tokens[1], "int:5");
  }
  // Beyond the bound the rest of the run is dropped, and still no token is split off.
  const std::string huge(kxMaxTokenLength + 10, 'z');
  auto tokens = LexAll("/" + huge + " 5");
  ASSERT_EQ(tokens.size(), 3u);
  // The bound counts the bytes after the slash: of the kxMaxTokenLength + 10 letters the first
  // kxMaxTokenLength stay, and the last 10 must not turn up as a keyword before int:5.
  EXPECT_EQ(tokens[0], "name:/" + huge.substr(0, kxMaxTokenLength));
  EXPECT_EQ(tokens[1], "int:5");
}

TEST(Lexer, HugeIntegerPartsStayFinite) {
  // Both integer parts, 400 and 1000 digits, exceed the largest double, about 1.8e308, so an
  // ordinary conversion would overflow to infinity. The second ends in a bare dot, which is enough
  // to make it a real.
  TkxPDLexer lexer(MemSource(std::string(400, '9') + ".5 " + "-" + std::string(1000, '1') + "."));
  for (int k = 0; k < 2; ++k) {
    auto token = lexer.GetObject();
    ASSERT_TRUE(token->IsReal());
    double v = static_cast<TkxPDReal&>(*token).GetValue();
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_GT(std::fabs(v), 1e300);
  }
}

TEST(Lexer, LongStringsAndDeepParenthesesHaveNoLimit) {
  std::string big(1 << 20, 'x');
  // 7 and 128 have no common factor, so these writes go through all byte values from 0 to 127,
  // among them zero, CR and LF, which a string must keep as they are.
  for (size_t k = 0; k < big.size(); k += 7) big[k] = static_cast<char>(k & 0x7F);
  // Keep the text free of bytes that the lexer treats specially.
  for (char& ch : big)
    if (ch == '(' || ch == ')' || ch == '\\') ch = 'y';
  // With the outer pair the depth reaches 100001, so a reader that recursed once per parenthesis
  // would risk running out of stack.
  std::string nested = std::string(100000, '(') + std::string(100000, ')');
  TkxPDLexer lexer(MemSource("(" + big + ")(" + nested + ")"));
  auto first = lexer.GetObject();
  ASSERT_TRUE(first->IsString());
  EXPECT_EQ(static_cast<TkxPDString&>(*first).GetString(), big);
  auto second = lexer.GetObject();
  ASSERT_TRUE(second->IsString());
  EXPECT_EQ(static_cast<TkxPDString&>(*second).GetString(), nested);
  EXPECT_TRUE(lexer.GetObject()->IsEOF());
}

TEST(Lexer, EndOfInputRepeats) {
  TkxPDLexer lexer(MemSource("x"));
  EXPECT_TRUE(lexer.GetObject()->IsCommand("x"));
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(lexer.GetObject()->IsEOF());
  TkxPDLexer noStream(static_cast<TkxStream*>(nullptr));
  EXPECT_TRUE(noStream.GetObject()->IsEOF());
}

TEST(Lexer, TokenOffsetIsThePositionAfterTheFirstByte) {
  const std::string input = "%c\r\n12 /Ab (x) <<\n<41> [ 3.5";
  TkxPDLexer lexer(MemSource(input));
  // The offsets come to 5, 8, 12, 16, 19, 24 and 26: "12" starts at byte 4, after the comment and
  // its line end, so its offset is 5. find returns the first match, so a token's text must not
  // occur earlier in the input.
  const std::vector<uint32_t> expected = {
      static_cast<uint32_t>(input.find("12") + 1), static_cast<uint32_t>(input.find("/Ab") + 1),
      static_cast<uint32_t>(input.find("(x)") + 1), static_cast<uint32_t>(input.find("<<") + 1),
      static_cast<uint32_t>(input.find("<41>") + 1), static_cast<uint32_t>(input.find("[") + 1),
      static_cast<uint32_t>(input.find("3.5") + 1)};
  for (uint32_t offset : expected) {
    auto token = lexer.GetObject();
    ASSERT_FALSE(token->IsEOF());
    EXPECT_EQ(lexer.GetCurrentObjOffset(), offset) << Describe(token.get());
  }
  // The end of the input leaves the offset of the last token.
  EXPECT_TRUE(lexer.GetObject()->IsEOF());
  EXPECT_EQ(lexer.GetCurrentObjOffset(), expected.back());
}

TEST(Lexer, SkiptoNextLineConsumesOneEndOfLine) {
  struct {
    const char* Input;
    const char* Next;
  } cases[] = {{"abc\r\ndef", "cmd:def"}, {"abc\ndef", "cmd:def"}, {"abc\rdef", "cmd:def"},
               {"abc\r\n\ndef", "cmd:def"}, {"abc", "eof"}};
  for (const auto& c : cases) {
    TkxPDLexer lexer(MemSource(c.Input));
    lexer.SkiptoNextLine();
    EXPECT_EQ(Describe(lexer.GetObject().get()), c.Next) << c.Input;
  }
  // The token checks cannot tell whether the LF of a CR LF pair was consumed, because white space
  // is skipped anyway. The position can: c is at byte 4, and a skip that stopped after the CR
  // would leave 3.
  TkxPDLexer lexer(MemSource("ab\r\nc"));
  lexer.SkiptoNextLine();
  EXPECT_EQ(lexer.GetPosition(), 4);
}

TEST(Lexer, PositionCanBeMoved) {
  TkxPDLexer lexer(MemSource("1 2 3"));
  // Byte 4 is the digit 3. Reading it brings the lexer to the end of the input, so the move back
  // to 0 also checks that the lexer can leave that state; SkipChar then drops the 1.
  lexer.SetPosition(4);
  EXPECT_EQ(Describe(lexer.GetObject().get()), "int:3");
  lexer.SetPosition(0);
  lexer.SkipChar();
  EXPECT_EQ(Describe(lexer.GetObject().get()), "int:2");
}

TEST(Lexer, OwnedStreamIsFreedWithTheLexer) {
  // Run under LeakSanitizer: the owned source must go with the lexer, a borrowed one not.
  auto borrowed = MemSource("7");
  {
    TkxPDLexer owned(MemSource("1"));
    TkxPDLexer notOwned(borrowed.get());
    EXPECT_EQ(Describe(notOwned.GetObject().get()), "int:7");
  }
  // Both lexers are gone by now. The 7 has been read, so the source must be rewound before it can
  // be read again.
  borrowed->Reset();
  EXPECT_EQ(borrowed->GetChar(), '7');
}

TEST(Lexer, RealsReadWithADotUnderACommaLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // The returned pointer may refer to storage that a later setlocale call overwrites, hence the
  // copy.
  std::string saved = old ? old : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  auto tokens = LexAll("3.25 -0.5 1,5");
  // Restored before the comparison, so the report of a failure and the tests that follow run in
  // the saved locale. In "1,5" the comma is no decimal separator even here: it starts the keyword
  // ",5".
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(tokens, (std::vector<std::string>{"real:3.25", "real:-0.5", "int:1", "cmd:,5", "eof"}));
}

}  // namespace
