/*
 * Checks the helpers around the object model: mapping filter names, decoding strings and streams,
 * undoing PNG prediction, naming resources, reading rectangles and handling text. Filter tests
 * encode data with the project's own filters or by hand and expect the original back, applying the
 * encoders in the reverse of the decoding order. Streams come from strings through MemoryStreamOf
 * and are compared through ReadWholeStream. Failures are checked by exception type or, where the
 * wording matters, through a helper that returns the message.
 */
#include "legacy/kxPDFUtils.h"

#include <gtest/gtest.h>

#include "legacy/kxFilters.h"
#include "legacy/kxPDFConsts.h"

using namespace legacy;

namespace {
// Returns the message of the exception raised, or a fixed text if there was none, so a missing
// exception shows up as a plain mismatch.
std::string Message(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const rtl::Exception& e) {
    return e.what();
  }
  return "(no exception)";
}
std::unique_ptr<TkxPDFArrayObject> Names(std::initializer_list<const char*> ANames) {
  auto a = std::make_unique<TkxPDFArrayObject>();
  for (const char* n : ANames) a->Add(std::make_unique<TkxPDFNameObject>(n));
  return a;
}
}  // namespace

TEST(kxPDFUtils, FilterNames) {
  struct Case { const char* Name; TkxDecodeFilter Filter; };
  // The short form /A85 must give the same filter as the full name.
  for (Case c : {Case{"/ASCIIHexDecode", ftASCIIHexDecode}, Case{"/ASCII85Decode", ftASCII85Decode},
                 Case{"/A85", ftASCII85Decode}, Case{"/FlateDecode", ftFlateDecode},
                 Case{"/RunLengthDecode", ftRunLengthDecode}, Case{"/LZWDecode", ftLZWDecode},
                 Case{"/CCITTFaxDecode", ftCCITTFaxDecode}, Case{"/DCTDecode", ftDCTDecode}}) {
    EXPECT_EQ(FilterFromName(c.Name), c.Filter) << c.Name;
  }
  // Only whole names match, with their exact case; a beginning such as /Fl is refused.
  EXPECT_EQ(Message([] { FilterFromName("/Fl"); }), "Unsupported filter (/Fl)");
  EXPECT_THROW(FilterFromName("/flatedecode"), EUnsupportedFilterError);
  EXPECT_EQ(FiltersOf(Names({"/ASCII85Decode", "/FlateDecode"}).get()),
            (TkxDecodeFilters{ftASCII85Decode, ftFlateDecode}));
  // No filter entry means no filters, not an error.
  EXPECT_TRUE(FiltersOf(nullptr).empty());
  TkxPDFIntegerObject integer(1);
  EXPECT_EQ(Message([&] { FiltersOf(&integer); }), "Unexpected filter object, found (Integer Object)");
  auto mixed = Names({"/FlateDecode"});
  // One element that is not a name is enough to reject the whole array.
  mixed->AddInteger(3);
  EXPECT_THROW(FiltersOf(mixed.get()), EUnexpectedFilterObject);
  EXPECT_EQ(IndexOfName(PageLayoutNames, 4, "/TwoColumnLeft"), 3);
  // The count limits the search, so a name that sits at index 3 is not found among the first two.
  EXPECT_EQ(IndexOfName(PageLayoutNames, 2, "/TwoColumnLeft"), -1);
  EXPECT_EQ(IndexOfName(PageModeNames, 4, "/usenone"), -1);
}

TEST(kxPDFUtils, DecodeStringByAndStreamBy) {
  // Line ends after the data are not part of it and must not upset the decoder, whether or not an
  // end mark comes before them.
  EXPECT_EQ(DecodeStringBy(ftASCIIHexDecode, "4142\r\n"), "AB");
  EXPECT_EQ(DecodeStringBy(ftASCIIHexDecode, "4142>\n"), "AB");
  EXPECT_EQ(DecodeStringBy(ftASCII85Decode, "9jqo^~>\r\n"), "Man ");
  // A length byte of 255 repeats the next byte 257 - 255 = 2 times, and 128 ends the data.
  EXPECT_EQ(DecodeStringBy(ftRunLengthDecode, "\xFF\x41\x80\n"), "AA");
  // JPEG data is passed through whole, including its final line feed.
  EXPECT_EQ(DecodeStringBy(ftDCTDecode, "\xFF\xD8\n"), "\xFF\xD8\n");
  EXPECT_EQ(Message([] { DecodeStringBy(ftCCITTFaxDecode, "x"); }), "Unsupported filter");
  EXPECT_THROW(DecodeStringBy(static_cast<TkxDecodeFilter>(9), "x"), EUnsupportedFilterError);
  // Flate data that ends in a line-end byte keeps it.
  const std::string packed = TkxFlateFilter().EncodeString("text 100003", 2);  // its checksum ends in LF
  // Makes sure the sample really ends in a line feed. If the encoder's output changed, the next
  // check would pass without testing anything.
  ASSERT_EQ(packed.back(), '\n');
  EXPECT_EQ(DecodeStringBy(ftFlateDecode, packed), "text 100003");

  auto stream = MemoryStreamOf("4142");
  // Decodes in place: the stream's content is replaced by the result.
  DecodeStreamBy(ftASCIIHexDecode, *stream);
  EXPECT_EQ(ReadWholeStream(*stream), "AB");
  EXPECT_EQ(stream->GetPosition(), 0);
  auto image = MemoryStreamOf("\xFF\xD8\r\n");
  DecodeStreamBy(ftDCTDecode, *image);
  // On a stream the fax filter leaves the data alone, whereas decoding a string with it raises.
  DecodeStreamBy(ftCCITTFaxDecode, *image);
  EXPECT_EQ(ReadWholeStream(*image), "\xFF\xD8\r\n");
}

TEST(kxPDFUtils, DecodeStreamRunsTheChainInOrder) {
  const std::string text = "chained filters";
  // Flate is applied first and ASCII85 last, so decoding has to undo ASCII85 first, which is the
  // order of the array below.
  const std::string encoded = TkxAscii85Filter().EncodeString(TkxFlateFilter().EncodeString(text, 1));
  auto source = MemoryStreamOf(encoded);
  auto filters = Names({"/ASCII85Decode", "/FlateDecode"});
  auto decoded = DecodeStream(*source, filters.get());
  EXPECT_EQ(ReadWholeStream(*decoded), text);
  EXPECT_EQ(ReadWholeStream(*source), encoded);  // the source is not touched
  EXPECT_EQ(ReadWholeStream(*DecodeStream(*source, nullptr)), encoded);
  auto dct = Names({"/ASCIIHexDecode", "/DCTDecode"});
  auto hex = MemoryStreamOf("FFD8>");
  // The hex layer is removed and the image bytes are left as they are.
  EXPECT_EQ(ReadWholeStream(*DecodeStream(*hex, dct.get())), "\xFF\xD8");
  // A single name works in place of an array.
  TkxPDFNameObject ccitt("/CCITTFaxDecode");
  EXPECT_EQ(ReadWholeStream(*DecodeStream(*hex, &ccitt)), "FFD8>");
}

// A chain whose Flate step stops short: the strict decoding raises, the lenient one hands
// on what was decoded, runs the later filters over it and reports the cut once.
TEST(kxPDFUtils, CutFlateDataRaisesOrIsHandedOnWithAReport) {
  std::string text;
  // Varied numbers over many lines give the compressed data enough length that half of it still
  // decodes to some text.
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i * 7919 % 1000) + " of the content\n";
  const std::string packed = TkxFlateFilter().EncodeString(text, 2);
  auto filters = Names({"/ASCIIHexDecode", "/FlateDecode"});
  // The cut is made before the hex encoding, so the outer layer is complete and only the Flate
  // step runs out of data.
  auto cut = MemoryStreamOf(TkxAsciiHexFilter().EncodeString(packed.substr(0, packed.size() / 2)));
  EXPECT_THROW(DecodeStream(*cut, filters.get()), EDecodedDataCut);
  std::vector<std::string> reports;
  const std::string partial =
      ReadWholeStream(*DecodeStreamLenient(*cut, filters.get(), [&](const std::string& m) { reports.push_back(m); }));
  EXPECT_GT(partial.size(), 0u);
  EXPECT_LT(partial.size(), text.size());
  // What was recovered must be an exact beginning of the original, not merely shorter.
  EXPECT_EQ(partial, text.substr(0, partial.size()));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("Damaged Flate data"), std::string::npos) << reports[0];
  auto whole = MemoryStreamOf(TkxAsciiHexFilter().EncodeString(packed));
  reports.clear();
  EXPECT_EQ(ReadWholeStream(*DecodeStreamLenient(*whole, filters.get(), [&](const std::string& m) { reports.push_back(m); })),
            text);
  EXPECT_TRUE(reports.empty());
  // Other failures are no cut: they raise in either form.
  auto bad = MemoryStreamOf("4G>");
  TkxPDFNameObject hex("/ASCIIHexDecode");
  // G is not a hex digit, so this is bad data rather than a cut.
  EXPECT_THROW(DecodeStreamLenient(*bad, &hex, nullptr), rtl::Exception);
}

namespace {
// Reference PNG predictor over whole rows.
std::string Predict(const std::vector<std::vector<uint8_t>>& ARows, const std::vector<uint8_t>& ATypes) {
  std::string out;
  // The row above the first one counts as all zeros.
  std::vector<uint8_t> above(ARows[0].size(), 0);
  for (size_t r = 0; r < ARows.size(); ++r) {
    out.push_back(static_cast<char>(ATypes[r]));
    const auto& row = ARows[r];
    for (size_t i = 0; i < row.size(); ++i) {
      // Left, above and upper left neighbours, taken one byte back because a pixel is a single
      // byte here. Outside the row they are zero.
      const int a = i ? row[i - 1] : 0, b = above[i], c = i ? above[i - 1] : 0;
      int pred = 0;
      switch (ATypes[r]) {
        case 1: pred = a; break;
        case 2: pred = b; break;
        case 3: pred = (a + b) / 2; break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          // Picks the neighbour closest to a + b - c. Ties go to left, then above, and the decoder
          // must break them in the same order to get the same bytes.
          pred = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
          break;
        }
      }
      // The cast keeps the low eight bits, so a negative difference wraps and the decoder's
      // addition wraps back.
      out.push_back(static_cast<char>(row[i] - pred));
    }
    // Prediction uses the plain bytes of the previous row, not the encoded ones.
    above = row;
  }
  return out;
}
}  // namespace

TEST(kxPDFUtils, PNGPredictor) {
  std::vector<std::vector<uint8_t>> rows;
  std::string plain;
  for (int r = 0; r < 10; ++r) {
    std::vector<uint8_t> row;
    // Sums above 255 wrap on purpose: row 9, column 3 gives 333 + 273 + 6 = 612, stored as 100.
    for (int i = 0; i < 4; ++i) row.push_back(static_cast<uint8_t>(r * 37 + i * 91 + (r * i) % 7));
    plain.append(row.begin(), row.end());
    rows.push_back(row);
  }
  // Every row type occurs twice, next to different neighbours, so types are also checked after a
  // change from another type.
  auto source = MemoryStreamOf(Predict(rows, {0, 1, 2, 3, 4, 4, 3, 2, 1, 0}));
  EXPECT_EQ(ReadWholeStream(*DecodePNGPredictor(*source, 4)), plain);
  // Cross-reference rows with field widths 1, 2 and 1, five entries, all Up.
  std::vector<std::vector<uint8_t>> xref = {{0, 0, 0, 255}, {1, 0, 15, 0}, {1, 1, 20, 0}, {2, 0, 9, 0}, {2, 0, 9, 1}};
  auto xs = MemoryStreamOf(Predict(xref, {2, 2, 2, 2, 2}));
  auto decoded = ReadWholeStream(*DecodePNGPredictor(*xs, 4));
  ASSERT_EQ(decoded.size(), 20u);
  // Five rows of four bytes make 20. Bytes 8 to 11 are the third row {1, 1, 20, 0}, so index 9
  // holds 1 and index 10 holds 20.
  EXPECT_EQ(static_cast<uint8_t>(decoded[9]), 1);
  EXPECT_EQ(static_cast<uint8_t>(decoded[10]), 20);
  // The literal is split because \x would otherwise take a, b and c as further hex digits. The
  // length is given since the text starts with a zero byte.
  auto type0 = MemoryStreamOf(std::string("\x00" "abc", 4));
  EXPECT_EQ(ReadWholeStream(*DecodePNGPredictor(*type0, 3)), "abc");
  auto shortRow = MemoryStreamOf(std::string("\x00" "abc" "\x02" "\x01", 6));
  // The last row has one byte of three. Type 2 adds the byte above, 'a' + 1 = 'b', and the missing
  // columns are not filled up.
  EXPECT_EQ(ReadWholeStream(*DecodePNGPredictor(*shortRow, 3)), "abcb");
  auto empty = MemoryStreamOf("");
  EXPECT_EQ(DecodePNGPredictor(*empty, 5)->GetSize(), 0);
  // The column count far exceeds the data, and the result may only be as long as the bytes
  // present.
  auto hugeColumns = MemoryStreamOf(std::string("\x00" "xy", 3));
  EXPECT_EQ(ReadWholeStream(*DecodePNGPredictor(*hugeColumns, 2000000000)), "xy");
  auto bad = MemoryStreamOf("\x05" "abc");
  // Row types run from 0 to 4, so a tag of 5 is refused.
  EXPECT_EQ(Message([&] { DecodePNGPredictor(*bad, 3); }), "Improper PNG algorithm tag in stream");
  EXPECT_THROW(DecodePNGPredictor(*bad, 3), EImproperPNGAlgorithm);
}

TEST(kxPDFUtils, ResourceNames) {
  for (auto [name, prefix] : {std::pair{NewFontResourceName(), "/FLWFnt"}, {NewImageResourceName(), "/FLWImg"},
                              {NewExtGStateName(), "/GS"}}) {
    ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
    const std::string number = name.substr(std::string(prefix).size());
    ASSERT_FALSE(number.empty());
    EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << name;
    // The number stays below the largest 32-bit signed value.
    EXPECT_LE(std::stoll(number), 2147483646LL);
  }
}

TEST(kxPDFUtils, RectFromArray) {
  TkxPDFArrayObject a;
  a.AddInteger(0);
  // Integers and reals may be mixed in one rectangle.
  a.Add(std::make_unique<TkxPDFRealObject>(1.5));
  a.AddInteger(612);
  a.AddInteger(792);
  TkxRect r;
  RectFromArray(a, r);
  EXPECT_EQ(r.X1, 0);
  EXPECT_EQ(r.Y1, 1.5);
  EXPECT_EQ(r.Y2, 792);
  // Three numbers are too few. Adding a name restores the count to four but must still fail, since
  // it is not a number.
  a.Delete(3);
  EXPECT_EQ(Message([&] { RectFromArray(a, r); }), "Unexpected PDF object encountered");
  a.Add(std::make_unique<TkxPDFNameObject>("/X"));
  EXPECT_THROW(RectFromArray(a, r), EUnexpectedObjectError);
}

TEST(kxPDFUtils, HexTextToWide) {
  struct Case { const char* Hex; rtl::WideString Text; };
  // With the mark, four digits make one character; without it, two do. Later marks are skipped in
  // either case, a character that is not a hex digit passes through as itself, and an incomplete
  // group gives nothing.
  for (const Case& c : {Case{"FEFF00410042", u"AB"}, Case{"4142", u"AB"}, Case{"feff0041FEFF0042", u"AB"},
                        Case{"FEFF0041.0042", u"A.B"}, Case{"FEFF20AC", u"\u20ac"}, Case{"E9", u"\u00e9"},
                        Case{"FEFF004", u""}, Case{"", u""}}) {
    EXPECT_EQ(HexTextToWide(c.Hex), c.Text) << c.Hex;
  }
  // All 2000 digits would make 500 characters. The result is bounded at 999 / 4 = 249 by integer
  // division.
  EXPECT_EQ(HexTextToWide("FEFF" + std::string(2000, 'A')).size(), 999u / 4);
}

TEST(kxPDFUtils, WrapText) {
  // Each character is one unit wide, so the widths below are simply character counts.
  const TkxTextMeasure perChar = [](std::string_view s) { return static_cast<double>(s.size()); };
  std::vector<std::string> lines;
  // "aaa bbb " fills the width of 8 exactly, blank included, and ccc moves on. The return value is
  // the width of the widest line.
  EXPECT_EQ(WrapText("aaa bbb ccc", lines, false, perChar, 8, 8), 8);
  EXPECT_EQ(lines, (std::vector<std::string>{"aaa bbb ", "ccc"}));
  lines.clear();
  WrapText("one\ntwo", lines, false, perChar, 20, 20);
  EXPECT_EQ(lines, (std::vector<std::string>{"one\n", "two"}));
  lines.clear();
  WrapText("abcdefghij", lines, false, perChar, 4, 4);
  // A word wider than the line is cut every four characters. The empty first line is there because
  // the word did not fit on the line already begun.
  EXPECT_EQ(lines, (std::vector<std::string>{"", "abcd", "efgh", "ij"}));
  lines.clear();
  // With the flag set, a long word stays whole and overflows, so the returned width 10 exceeds the
  // allowed 4.
  EXPECT_EQ(WrapText("ab abcdefghij", lines, true, perChar, 4, 4), 10);
  EXPECT_EQ(lines, (std::vector<std::string>{"ab ", "abcdefghij"}));
  lines.clear();
  WrapText("f(x)", lines, false, perChar, 20, 20);
  // The lines come back with parentheses already escaped for a PDF literal string, so escaping
  // them again would double the backslashes.
  EXPECT_EQ(lines, (std::vector<std::string>{"f\\(x\\)"}));
  lines.clear();
  EXPECT_EQ(WrapText("x", lines, false, perChar, 0, 0), 0);
  EXPECT_TRUE(lines.empty());
}

TEST(kxPDFUtils, Words) {
  EXPECT_EQ(NextWord("  hello world", 1), "hello");
  EXPECT_EQ(NextWord("hello world", 6), "world");
  EXPECT_EQ(NextWord("abc", 10), "");
  int32_t start = -1;
  // Blanks before the position are skipped, and a position past the end is accepted. The start is
  // counted from zero: "two" begins at 4.
  EXPECT_EQ(LastWordBefore("one two  ", 10, start), "two");
  EXPECT_EQ(start, 4);
  EXPECT_EQ(LastWordBefore("one two", 4, start), "one");
  EXPECT_EQ(start, 0);
  EXPECT_EQ(LastWordBefore("", 1, start), "");
  // Keeps the last two words together with the blank in front of them. Asking for more words than
  // there are returns the whole text, and asking for none returns nothing.
  EXPECT_EQ(WordsBefore("a bb ccc dddd", 14, 2), " ccc dddd");
  EXPECT_EQ(WordsBefore("a bb ccc", 9, 5), "a bb ccc");
  EXPECT_EQ(WordsBefore("a bb", 5, 0), "");
}
