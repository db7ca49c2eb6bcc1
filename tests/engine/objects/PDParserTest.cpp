/*
 * Feeds short PDF fragments to the object parser and compares what comes back with expected text.
 * Input strings become a lexer source for a new parser, whose objects are drained one by one and
 * turned into comparable strings by Describe. Two parameterised tables cover plain syntax and the
 * delimiting of stream data, while single tests cover nesting, offsets, inline images, decryption
 * arguments and error recovery. The parser looks two tokens ahead, so the order of object, stream
 * and offset calls matters.
 */
#include "engine/objects/PDParser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/Exception.h"
#include "tests/engine/objects/PDSyntaxTestSupport.h"

using namespace pdcore;
using syntaxtest::Describe;
using syntaxtest::MemSource;

namespace {

// The parser takes ownership of the lexer, but AXRef is a plain pointer: the tests declare the
// table and its document before the parser, so that both outlive it.
std::unique_ptr<TkxPDParser> MakeParser(const std::string& AInput, bool AAllowStreams = false,
                                        TkxPDXRef* AXRef = nullptr) {
  return std::make_unique<TkxPDParser>(AXRef, std::make_unique<TkxPDLexer>(MemSource(AInput)),
                                       AAllowStreams);
}

// Every object up to and including the first end-of-file token.
std::vector<std::string> ParseAll(TkxPDParser& AParser) {
  std::vector<std::string> out;
  // The bound turns a parser that never reaches the end into a failed comparison instead of a
  // hanging test: the list then lacks its final "eof".
  for (int guard = 0; guard < 10000; ++guard) {
    auto object = AParser.GetObject();
    out.push_back(Describe(object.get()));
    if (object->IsEOF()) break;
  }
  return out;
}

std::vector<std::string> ParseAll(const std::string& AInput, bool AAllowStreams = false) {
  return ParseAll(*MakeParser(AInput, AAllowStreams));
}

struct ParseCase {
  const char* Title;
  std::string Input;
  std::vector<std::string> Objects;  // without the final eof
};

class ParserObjects : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParserObjects, GivesTheExpectedObjects) {
  const ParseCase& c = GetParam();
  std::vector<std::string> expected = c.Objects;
  expected.push_back("eof");
  EXPECT_EQ(ParseAll(c.Input), expected) << c.Title;
}

// A reference needs look-ahead: in "1 2 3 R" the parser finds 3 instead of R after 1 2, gives out
// 1 alone, and then joins 2 3 R into ref:2,3. A value is taken as it comes, so in "<< /B >> /C 2
// >>" the first >> becomes the value of /B and the second closes the dictionary. An error token
// stays in an array as an element, but after a key it drops that key and ends the dictionary,
// leaving /C, 3 and >> as top-level objects.
const ParseCase kParseCases[] = {
    {"empty input", "", {}},
    {"scalars", "1 -2.5 true null (s) <41> /N", {"int:1", "real:-2.5", "bool:true", "null", "str:(s)", "hex:<41>", "name:/N"}},
    // References
    {"reference", "12 0 R", {"ref:12,0"}},
    {"object header", "12 0 obj", {"int:12", "int:0", "cmd:obj"}},
    {"two integers", "1 2", {"int:1", "int:2"}},
    {"integer then R", "1 R", {"int:1", "cmd:R"}},
    {"reference after an integer", "1 2 3 R", {"int:1", "ref:2,3"}},
    {"real is not a generation", "1 2.0 R", {"int:1", "real:2", "cmd:R"}},
    {"references in an array", "[1 2 R 3]", {"[ref:1,2 int:3]"}},
    // Arrays
    {"nested arrays", "[[1] [] [[2]]]", {"[[int:1] [] [[int:2]]]"}},
    {"array to the end", "[1 2", {"[int:1 int:2]"}},
    {"stray closing bracket", "] 1", {"cmd:]", "int:1"}},
    {"array holding a dictionary", "[<</A 1>> /B]", {"[<</A int:1>> name:/B]"}},
    {"error token inside an array", "[1 } 2]", {"[int:1 err int:2]"}},
    // Dictionaries
    {"dictionary", "<< /Type /Page /Count 3 >>", {"<</Type name:/Page /Count int:3>>"}},
    {"nested dictionary", "<</A <</B [1 2 0 R]>> >>", {"<</A <</B [int:1 ref:2,0]>>>>"}},
    {"stray integer before a key", "<< 5 /A 1 >>", {"<</A int:1>>"}},
    {"stray tokens skipped", "<< (x) [ /A 1 >>", {"<</A int:1>>"}},
    {"key followed by the end", "<< /B >> /C 2 >>", {"<</B cmd:>> /C int:2>>"}},
    {"repeated key kept twice", "<< /A 1 /A 2 >>", {"<</A int:1 /A int:2>>"}},
    {"escaped key decoded", "<< /A#20B 1 >>", {"<</A B int:1>>"}},
    {"dictionary to the end", "<< /A 1", {"<</A int:1>>"}},
    {"key at the end", "<< /A", {"<<>>"}},
    {"error token after a key ends the dictionary", "<< /A 1 /B > /C 3 >>", {"<</A int:1>>", "name:/C", "int:3", "cmd:>>"}},
    {"stream keyword without streams", "<< /A 1 >> stream", {"<</A int:1>>", "cmd:stream"}},
    {"empty dictionary", "<<>>", {"<<>>"}},
    // Tokens passed on
    {"commands", "obj endobj xref trailer", {"cmd:obj", "cmd:endobj", "cmd:xref", "cmd:trailer"}},
    {"stray dictionary end", ">> 1", {"cmd:>>", "int:1"}},
};

INSTANTIATE_TEST_SUITE_P(Parser, ParserObjects, ::testing::ValuesIn(kParseCases), syntaxtest::CaseName<ParseCase>);

// The parser has no document argument and takes the owner from the table. The input nests array,
// dictionary and array, so the parent is checked at three levels and not just on the outermost
// container.
TEST(Parser, ContainersBelongToTheTablesDocument) {
  TkxPDBaseDoc doc;
  TkxPDXRef xref(&doc, nullptr);
  auto parser = MakeParser("[<</A [1]>>]", false, &xref);
  auto object = parser->GetObject();
  auto& array = dynamic_cast<TkxPDArray&>(*object);
  EXPECT_EQ(array.GetParentDoc(), &doc);
  auto& dict = dynamic_cast<TkxPDDictionary&>(*array.GetRefObj(0));
  EXPECT_EQ(dict.GetParentDoc(), &doc);
  EXPECT_EQ(dynamic_cast<TkxPDArray&>(*dict.LookupRefObj("A")).GetParentDoc(), &doc);
  // As if built with Add: containers with entries are changed.
  EXPECT_TRUE(array.GetIsChanged());
  EXPECT_TRUE(dict.GetIsChanged());
}

// Depth of nested arrays in the result: the count of first elements that are arrays.
int ArrayDepth(const TkxPDBaseObject* AObject) {
  int depth = 0;
  while (auto* array = dynamic_cast<const TkxPDArray*>(AObject)) {
    ++depth;
    // An empty array yields null, on which the dynamic_cast gives null too, so the loop ends. For
    // [[1] []] the result is 2: the outer array, then [1], whose first element is an integer.
    AObject = array->GetLength() > 0 ? array->GetRefObj(0) : nullptr;
  }
  return depth;
}

TEST(Parser, NestingIsBounded) {
  // Within the bound the structure is kept as written.
  {
    auto parser = MakeParser(std::string(kxMaxParseNesting, '[') + std::string(kxMaxParseNesting, ']'));
    EXPECT_EQ(ArrayDepth(parser->GetObject().get()), kxMaxParseNesting);
    EXPECT_TRUE(parser->GetObject()->IsEOF());
  }
  // Beyond it the opening delimiters become error tokens; nothing overflows the stack.
  for (const std::string open : {"[", "<< /K "}) {
    std::string input;
    for (int k = 0; k < 200000; ++k) input += open;
    auto parser = MakeParser(input);
    auto object = parser->GetObject();
    ASSERT_TRUE(object->IsArray() || object->IsDict());
    if (open == "[") {
      EXPECT_EQ(ArrayDepth(object.get()), kxMaxParseNesting);
    }
    // The first object must have used up the whole input: the end closes the containers still
    // open, and no stray tokens are left over.
    EXPECT_TRUE(parser->GetObject()->IsEOF());
  }
}

TEST(Parser, TokenOffsetsFollowTheTokens) {
  const std::string input = "7 0 obj\n<< /A 1 >>\nendobj";
  auto parser = MakeParser(input);
  // Offsets are 1-based, hence the + 1, and find takes the first match: "7" is at 1, "0" at 3,
  // "obj" at 5, ">>" at 17 and "endobj" at 20.
  auto pos = [&](const char* AText) { return static_cast<uint32_t>(input.find(AText) + 1); };
  // Offset1 belongs to the last token consumed, Offset2 and Offset3 to the two look-ahead tokens,
  // which are known before the first GetObject. Nothing is consumed yet, so Offset1 is 0, which no
  // 1-based offset can be.
  EXPECT_EQ(parser->GetOffset1(), 0u);
  EXPECT_EQ(parser->GetOffset2(), pos("7"));
  EXPECT_EQ(parser->GetOffset3(), pos("0"));
  EXPECT_EQ(Describe(parser->GetObject().get()), "int:7");
  EXPECT_EQ(parser->GetOffset1(), pos("7"));
  EXPECT_EQ(parser->GetOffset2(), pos("0"));
  EXPECT_EQ(parser->GetOffset3(), pos("obj"));
  parser->GetObject();
  parser->GetObject();
  EXPECT_EQ(Describe(parser->GetObject().get()), "<</A int:1>>");
  EXPECT_EQ(parser->GetOffset1(), pos(">>"));
  EXPECT_EQ(parser->GetOffset2(), pos("endobj"));
}

TEST(Parser, InlineImageDataIsLeftForTheCaller) {
  // The explicit length keeps the leading zero byte, at which a plain C string would end. "(", "<"
  // and "%" would open a string, a hexadecimal string and a comment if the lexer read them as
  // tokens.
  const std::string data = std::string("\x00\xFF(<%", 5);
  const std::string input = "BI /W 2 ID " + data + " EI Q";
  auto parser = MakeParser(input);
  EXPECT_EQ(Describe(parser->GetObject().get()), "cmd:BI");
  EXPECT_EQ(Describe(parser->GetObject().get()), "name:/W");
  EXPECT_EQ(Describe(parser->GetObject().get()), "int:2");
  EXPECT_EQ(Describe(parser->GetObject().get()), "cmd:ID");
  // Exactly one byte after "ID" is consumed; the data follows.
  TkxStream* stream = parser->GetStream();
  EXPECT_EQ(parser->GetPosition(), static_cast<int64_t>(input.find("ID") + 3));
  std::string read;
  // The caller reads the raw bytes from the parser's own stream and must take exactly the data,
  // because the parser goes on from where the stream then stands, here at " EI Q".
  for (size_t k = 0; k < data.size(); ++k) read.push_back(static_cast<char>(stream->GetChar()));
  EXPECT_EQ(read, data);
  EXPECT_EQ(ParseAll(*parser), (std::vector<std::string>{"cmd:EI", "cmd:Q", "eof"}));
}

TEST(Parser, OnlyALookAheadIdStartsImageData) {
  // "ID" read as the first token is a plain command: the data rule starts when it is
  // seen coming.
  auto parser = MakeParser("ID xyz");
  EXPECT_EQ(ParseAll(*parser), (std::vector<std::string>{"cmd:ID", "cmd:xyz", "eof"}));
}

// A document opened encrypted, as the reader marks it.
class EncryptedDoc : public TkxPDBaseDoc {
public:
  EncryptedDoc() { FIsEncrypted = true; }
};

TEST(Parser, StringsComeBackAsReadWithoutAFileKey) {
  EncryptedDoc doc;
  TkxPDXRef xref(&doc, nullptr);
  auto parser = MakeParser("<41> [(x)]", false, &xref);
  EXPECT_EQ(Describe(parser->GetObject().get()), "hex:<41>");
  EXPECT_EQ(Describe(parser->GetObject().get()), "[str:(x)]");
}

TEST(Parser, UnencryptedDocumentsLeaveStringsAsRead) {
  TkxPDBaseDoc doc;
  TkxPDXRef xref(&doc, nullptr);
  auto parser = MakeParser("<41> <</A (x)>>", false, &xref);
  // The call passes the key that switches string decryption on, but the document is not marked
  // encrypted, so a bare string and one inside a dictionary must both pass through unchanged.
  EXPECT_EQ(Describe(parser->GetObject(kxDecryptStringsKey, 0, 0, 5, 0).get()), "hex:<41>");
  EXPECT_EQ(Describe(parser->GetObject(kxDecryptStringsKey, 0, 0, 5, 0).get()), "<</A str:(x)>>");
}

// ---- Stream objects

std::string StreamData(TkxPDStream& AStream) {
  AStream.Reset();
  std::string out;
  // The value stays an int32_t until the sign test, so that a data byte of 0xFF is not mistaken
  // for the negative end value.
  for (int32_t c; (c = AStream.GetChar()) >= 0;) out.push_back(static_cast<char>(c));
  return out;
}

struct StreamCase {
  const char* Title;
  std::string Input;  // one stream object followed by "endobj"
  std::string Data;   // the data the stream object delivers
};

class ParserStreams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(ParserStreams, DelimitTheData) {
  const StreamCase& c = GetParam();
  auto parser = MakeParser(c.Input, true);
  auto object = parser->GetObject();
  auto* stream = dynamic_cast<TkxPDStream*>(object.get());
  ASSERT_NE(stream, nullptr) << c.Title << ": " << Describe(object.get());
  EXPECT_EQ(StreamData(*stream), c.Data) << c.Title;
  EXPECT_EQ(Describe(parser->GetObject().get()), "cmd:endobj") << c.Title;
}

// The literal has 16 bytes with its zero byte, and "tail" makes 20. "endstream" stands on its own
// line after the first two bytes, so a keyword search would cut the data there; only honouring
// /Length 20 gives back the whole.
const std::string kBinary = std::string("\x00\xFF\r\nendstream\r\n\x80", 16) + "tail";

std::string WithLength(const std::string& ALength, const std::string& AData, const std::string& AEol = "\r\n") {
  return "<< /Length " + ALength + " >>\nstream\r\n" + AData + AEol + "endstream\nendobj";
}

// A /Length counts only when "endstream" follows the data it measures, with CR LF, LF, CR or
// nothing between. With 3 for "hello" the next bytes are "lo", so the parser searches for the
// keyword and drops the line end before it, again giving "hello". An indirect length cannot be
// resolved here, as this parser has no table. In the filter row the 7 encoded bytes 414243> decode
// to ABC.
const StreamCase kStreamCases[] = {
    {"right length", WithLength("5", "hello"), "hello"},
    {"right length with binary data holding the keyword", WithLength(std::to_string(kBinary.size()), kBinary), kBinary},
    {"right length, LF before the keyword", WithLength("5", "hello", "\n"), "hello"},
    {"right length, CR before the keyword", WithLength("5", "hello", "\r"), "hello"},
    {"right length, keyword right after the data", WithLength("5", "hello", ""), "hello"},
    {"zero length", WithLength("0", ""), ""},
    {"length too short", WithLength("3", "hello"), "hello"},
    {"length too long", WithLength("9", "hello"), "hello"},
    {"length beyond the end", WithLength("100000", "hello"), "hello"},
    {"negative length", WithLength("-1", "hello"), "hello"},
    {"indirect length", WithLength("9 0 R", "hello"), "hello"},
    {"real length", WithLength("5.0", "hello"), "hello"},
    {"missing length", "<< >>\nstream\nhello\nendstream\nendobj", "hello"},
    {"last of repeated lengths", "<< /Length 2 /Length 5 >>\nstream\nhello\nendstream\nendobj", "hello"},
    {"LF after stream", "<< /Length 2 >>stream\nab\nendstream endobj", "ab"},
    {"spaces before the end of line", "<< /Length 2 >> stream  \r\nab\r\nendstream endobj", "ab"},
    {"filter applied", "<< /Length 7 /Filter /ASCIIHexDecode >>\nstream\n414243>\nendstream\nendobj", "ABC"},
};

INSTANTIATE_TEST_SUITE_P(Parser, ParserStreams, ::testing::ValuesIn(kStreamCases), syntaxtest::CaseName<StreamCase>);

TEST(Parser, StreamWithoutEndstreamGetsTheSlackWindow) {
  const std::string data(10000, 'x');
  // /Length reaches exactly to the end of the input, but no "endstream" follows it, so it is not
  // taken and the data is cut to a window of 4999 bytes.
  auto parser = MakeParser("<< /Length 10000 >>\nstream\n" + data, true);
  auto object = parser->GetObject();
  auto* stream = dynamic_cast<TkxPDStream*>(object.get());
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(StreamData(*stream), std::string(4999, 'x'));
  // Near the end of the input the window ends with it.
  auto shortParser = MakeParser("<<>>stream\nabc", true);
  auto shortObject = shortParser->GetObject();
  ASSERT_TRUE(shortObject->IsStream());
  EXPECT_EQ(StreamData(static_cast<TkxPDStream&>(*shortObject)), "abc");
}

TEST(Parser, ManyStreamsWithoutEndstreamTakeLinearTime) {
  // Each search for a missing "endstream" would otherwise run to the end of the input.
  std::string input;
  // This makes 2.2 million bytes. Scanning to the end from each stream would cost about 200000
  // times 1.1 million steps, which would look like a hang.
  for (int k = 0; k < 200000; ++k) input += "<<>>stream\n";
  auto parser = MakeParser(input, true);
  int streams = 0;
  for (;;) {
    auto object = parser->GetObject();
    if (object->IsEOF()) break;
    streams += object->IsStream();
  }
  EXPECT_EQ(streams, 200000);
}

TEST(Parser, StreamPositionsAreThoseOfTheWholeSource) {
  // The parser reads a window that starts inside the source, as object fetches do.
  const std::string before = "garbage 1 0 obj ";
  const std::string object = "<< /Length 4 >>\nstream\r\nwxyz\r\nendstream\nendobj";
  auto* mem = new rtl::TMemoryStream();
  const std::string all = before + object;
  mem->Write(all.data(), static_cast<int64_t>(all.size()));
  auto source = std::make_unique<TkxMemoryStream>(mem, static_cast<int64_t>(before.size()), 0, false, true);
  TkxPDParser parser(nullptr, std::make_unique<TkxPDLexer>(std::move(source)), true);
  auto result = parser.GetObject();
  ASSERT_TRUE(result->IsStream());
  EXPECT_EQ(StreamData(static_cast<TkxPDStream&>(*result)), "wxyz");
  // "endstream", the last token consumed for a stream object, is at index 46 of the whole text, so
  // its offset is 47. Counted from the start of the window it would be 31.
  EXPECT_EQ(parser.GetOffset1(), static_cast<uint32_t>(all.find("endstream") + 1));
}

TEST(Parser, LengthIsTakenOnlyBeforeTheKeywordItself) {
  // "endstreamx" is another keyword: /Length is not taken, and the search that follows
  // stops at it without finding the command "endstream" there.
  const std::string rest = "hello\nendstreamx\nendstream\nendobj";
  auto parser = MakeParser("<< /Length 5 >>\nstream\n" + rest, true);
  auto object = parser->GetObject();
  ASSERT_TRUE(object->IsStream());
  EXPECT_EQ(StreamData(static_cast<TkxPDStream&>(*object)), rest);
  // Parsing resumes at the keyword where the search stopped, although the data of the stream
  // object runs on beyond that point to the end of the input.
  EXPECT_EQ(Describe(parser->GetObject().get()), "cmd:endstreamx");
}

TEST(Parser, StreamWithAFilterOfTheWrongKindIsAnErrorToken) {
  auto parser = MakeParser("<< /Filter 5 >>\nstream\nab\nendstream\nendobj 7", true);
  EXPECT_EQ(Describe(parser->GetObject().get()), "err");
  EXPECT_EQ(Describe(parser->GetObject().get()), "cmd:endobj");
  EXPECT_EQ(Describe(parser->GetObject().get()), "int:7");
}

TEST(Parser, StreamKeepsItsDictionary) {
  auto parser = MakeParser("<< /Type /XObject /Length 2 >>\nstream\nab\nendstream\nendobj", true);
  EXPECT_EQ(Describe(parser->GetObject().get()), "stream:<</Length int:2 /Type name:/XObject>>");
}

// Inputs that once broke the parser, and hand-made hostile ones. Each file is a fuzzer
// input: its first byte chooses the mode (bit 0: streams allowed, bit 1: string
// decryption switched on), the rest is parsed to its end; stream data is read in part.
TEST(Parser, RegressionInputsParseToTheEnd) {
  namespace fs = std::filesystem;
  const fs::path dir = syntaxtest::ParserFixtureDir();
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string input = testsupport::ReadFile(entry.path());
    if (input.empty()) continue;
    ++files;
    const uint8_t mode = static_cast<uint8_t>(input[0]);
    TkxPDBaseDoc doc;
    TkxPDXRef xref(&doc, nullptr);
    auto parser = MakeParser(input.substr(1), (mode & 1) != 0, &xref);
    const std::string_view key = (mode & 2) ? kxDecryptStringsKey : std::string_view();
    size_t objects = 0;
    try {
      for (;; ++objects) {
        // An object uses up at least one input byte, so more objects than bytes means that the
        // parser has stopped advancing.
        ASSERT_LE(objects, input.size()) << entry.path();
        auto object = parser->GetObject(key, 0, 0, 1, 0);
        if (object->IsEOF()) break;
        if (auto* stream = dynamic_cast<TkxPDStream*>(object.get())) {
          stream->Reset();
          // The cap keeps an input that unpacks to a huge amount of data from stalling the test.
          for (int k = 0; k < 4096 && stream->GetChar() >= 0; ++k) {
          }
        }
      }
    } catch (const rtl::Exception&) {
      // Errors of the stream layer and the codecs reach callers as exceptions.
    }
  }
  EXPECT_GT(files, 0);
}

TEST(Parser, NoStreamGivesEndOfFile) {
  TkxPDParser parser(nullptr, nullptr, true);
  EXPECT_TRUE(parser.GetObject()->IsEOF());
  EXPECT_EQ(parser.GetStream(), nullptr);
}

}  // namespace
