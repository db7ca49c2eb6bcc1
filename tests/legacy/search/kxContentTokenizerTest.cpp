/*
 * Checks how PDF content streams are cut into tokens, with the exact text of each token spelled
 * out. Tokens() runs one content string from start to end and the table cases compare the
 * resulting list, while the tests below it drive a tokenizer by hand to reach the end of data, the
 * nesting bound and inline images. InTextObject decides how strings and arrays are grouped, so it
 * is set before the first read.
 */
#include "legacy/search/kxContentTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

using legacy::TkxContentTokenizer;

namespace {

std::vector<std::string> Tokens(const std::string& AContent, bool AInText) {
  TkxContentTokenizer t(AContent);
  t.InTextObject = AInText;
  std::vector<std::string> out;
  while (!t.AtEnd()) {
    const std::string& tok = t.ReadToken();
    // A read can come back empty although AtEnd() was false before it, as with content of
    // whitespace only, so empty tokens are left out.
    if (!tok.empty()) out.push_back(tok);
  }
  return out;
}

struct TokenCase {
  const char* Name;
  // A std::string and not a char pointer, because the whitespace case holds a NUL byte that would
  // cut a C string short.
  std::string Content;
  bool InText;
  std::vector<std::string> Expected;
};

class TokenizerCases : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizerCases, SplitsAsWritten) {
  const TokenCase& c = GetParam();
  EXPECT_EQ(Tokens(c.Content, c.InText), c.Expected) << c.Name;
}

// The expectations pin exact behaviour, including joins a PDF reader would not make. Outside a
// text object "[3 2] 0 d" gives "[3 2]0" and "d": the blank after the bracket vanishes and the
// token runs on to the next one.
INSTANTIATE_TEST_SUITE_P(
    Rules, TokenizerCases,
    ::testing::Values(
        TokenCase{"escaped paren kept", "/F1 12 Tf (a\\)b) Tj", true, {"/F1", "12", "Tf", "(a\\)b)", "Tj"}},
        TokenCase{"nested parens", "(a(b)c) Tj", true, {"(a(b)c)", "Tj"}},
        TokenCase{"raw line breaks kept", "(a\r\nb\rc) Tj", true, {"(a\r\nb\rc)", "Tj"}},
        TokenCase{"line continuation", "(a\\\nb) Tj", true, {"(ab)", "Tj"}},
        TokenCase{"line continuation CR LF", "(a\\\r\nb\\\rc) Tj", true, {"(abc)", "Tj"}},
        TokenCase{"line break in a TJ string kept, between elements dropped", "[(a\nb) 5\n(c)] TJ", true,
                  {"[(a\nb) 5(c)]", "TJ"}},
        TokenCase{"octal stays", "(\\101) Tj", true, {"(\\101)", "Tj"}},
        TokenCase{"TJ array whole", "[(A) -250 (B)] TJ", true, {"[(A) -250 (B)]", "TJ"}},
        TokenCase{"bracket inside string", "[(a]b) 5 (c)] TJ", true, {"[(a]b) 5 (c)]", "TJ"}},
        TokenCase{"array outside text to first ]", "[(A) -250 (B)] TJ", false, {"[(A) -250 (B)]TJ"}},
        TokenCase{"dash glued to phase", "[3 2] 0 d", false, {"[3 2]0", "d"}},
        TokenCase{"names split", "/F1/F2", false, {"/F1", "/F2"}},
        TokenCase{"number before name", "12/F1", false, {"12", "/F1"}},
        TokenCase{"tab does not separate", "1\t2 m", false, {"1\t2", "m"}},
        TokenCase{"comment not skipped", "% note\nq", false, {"%", "note", "q"}},
        TokenCase{"no whitespace at end", "q 1 0 0 1 0 0 cm Q", false, {"q", "1", "0", "0", "1", "0", "0", "cm", "Q"}},
        TokenCase{"dictionary ends at first >", "/P <</MCID 0>> BDC", false, {"/P", "<</MCID 0>", ">", "BDC"}},
        TokenCase{"string outside text splits", "(a b) Tj", false, {"(a", "b)", "Tj"}},
        TokenCase{"hex string", "<41 42>Tj", true, {"<41 42>", "Tj"}},
        TokenCase{"empty content", "", false, {}},
        TokenCase{"whitespace only", " \r\n\0 "s, false, {}}));

// Truncated and hostile content always ends, without reading past the data.
TEST(ContentTokenizer, UnterminatedConstructsStopAtEnd) {
  for (const std::string& content :
       {std::string("(abc"), std::string("[(a) 1"), std::string("[1 2"), std::string("<414"), std::string("(\\"),
        std::string("[(\\"), std::string("[") + std::string(100000, '['), std::string(100000, '('),
        std::string("(") + std::string(5000, ')') + "x"}) {
    for (bool inText : {false, true}) {
      TkxContentTokenizer t(content);
      t.InTextObject = inText;
      // A read that does not advance would loop forever. The guard turns that into a failed
      // AtEnd() check, and a million reads far exceed the longest content here, 100001 bytes.
      int guard = 0;
      while (!t.AtEnd() && guard++ < 1000000) t.ReadToken();
      EXPECT_TRUE(t.AtEnd());
      EXPECT_LE(t.Position(), content.size());
    }
  }
}

TEST(ContentTokenizer, DeepNestingIsBounded) {
  // Beyond the nesting bound brackets are plain characters, so the closing brackets
  // that a real array has end it, and what follows is read as tokens again.
  const std::string deep(legacy::cMaxTokenNesting + 10, '[');
  const std::string closing(legacy::cMaxTokenNesting, ']');
  TkxContentTokenizer t(deep + closing + " TJ");
  t.InTextObject = true;
  // If the ten surplus opening brackets counted, the depth would still be 10 after the last
  // closing one and the token would swallow " TJ" too.
  EXPECT_EQ(t.ReadToken().size(), deep.size() + closing.size());
  EXPECT_EQ(t.ReadToken(), "TJ");
}

TEST(ContentTokenizer, InlineImageSkipsToEI) {
  std::string content = "BI /W 1 /H 1 ID ";
  // The explicit length keeps the leading NUL. The brackets and the "EI" inside longer words must
  // not end or derail the skip.
  content += std::string("\x00\xff(E)[<\n", 8);
  content += "xEIy EI8 <~EI~> ";
  content += "EI Q";
  TkxContentTokenizer t(content);
  EXPECT_EQ(t.ReadToken(), "BI");
  for (int i = 0; i < 4; ++i) t.ReadToken();
  EXPECT_EQ(t.ReadToken(), "ID");
  t.SkipInlineImage();
  // The skip stops between the two letters of the closing EI, so the next token is "I" and not
  // "EI".
  EXPECT_EQ(t.ReadToken(), "I");
  EXPECT_EQ(t.ReadToken(), "Q");
}

TEST(ContentTokenizer, InlineImageWithoutEIStopsAtEnd) {
  TkxContentTokenizer t("ID \x01\x02\x03");
  t.ReadToken();
  t.SkipInlineImage();
  EXPECT_TRUE(t.AtEnd());
  EXPECT_EQ(t.ReadToken(), "");
}

}  // namespace
