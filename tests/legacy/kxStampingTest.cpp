/*
 * Stamps text watermarks onto pages and checks what that does to the document. Some tests look at
 * the objects in memory, namely the order of the content streams, the stream text and the
 * resources; others save the file and read the text or the font list back with outside tools.
 * Placeholder expansion and the date formats are first tested on their own and then through
 * stamping.
 */
#include "legacy/kxStamping.h"

#include <gtest/gtest.h>

#include "legacy/kxPDFDoc.h"
#include "legacy/kxPDFUtils.h"
#include "legacy/kxWatermark.h"
#include "tests/legacy/LegacyStampSupport.h"

using namespace legacy;
using legacytest::LoadBytes;
using legacytest::SaveQuietly;

namespace {

// Custom positions make X and Y count, so the text starts at a known place. Tests that need
// something else change single fields afterwards.
TkxTextWatermarkTemplate TextTemplate(const std::u16string& AText, bool AOverlay = true) {
  TkxTextWatermarkTemplate LTemplate;
  LTemplate.Text = AText;
  LTemplate.Overlay = AOverlay;
  LTemplate.HorizPos = hpCustom;
  LTemplate.VertPos = vpCustom;
  LTemplate.X = 72;
  LTemplate.Y = 72;
  LTemplate.Font.Name = "Arial";
  LTemplate.Font.Size = 14;
  return LTemplate;
}

// Takes page numbers from 1, while the Pages list counts from 0.
const TkxPDFDictObject& PageDict(const TkxCustomPDFDocument& ADoc, int APage) {
  return CastKind<TkxPDFDictObject>(ADoc.Pages[static_cast<size_t>(APage - 1)]->Value.get());
}

// The object numbers of the page's /Contents, in order.
std::vector<int32_t> ContentNumbers(const TkxCustomPDFDocument& ADoc, int APage) {
  std::vector<int32_t> LNumbers;
  // Resolving first makes an array held directly and one held through a reference look the same.
  TkxPDFObject* LContents = ADoc.Objects->ResolveDirect(PageDict(ADoc, APage).GetValue("/Contents"));
  if (const auto* LArray = AsKind<TkxPDFArrayObject>(LContents)) {
    for (int32_t i = 0; i < LArray->Count(); ++i)
      LNumbers.push_back(CastKind<TkxPDFIndirectReference>(LArray->GetItem(i)).ObjectNumber);
  } else if (const auto* LRef = AsKind<TkxPDFIndirectReference>(PageDict(ADoc, APage).GetValue("/Contents"))) {
    // A single stream is named by the reference itself, so the unresolved value is read here. A
    // page without contents gives an empty list.
    LNumbers.push_back(LRef->ObjectNumber);
  }
  return LNumbers;
}

// Gives the bytes as they are stored, without undoing a filter. The object must exist with
// generation 0, as the result of Find is used unchecked.
std::string StreamText(const TkxCustomPDFDocument& ADoc, int32_t ANumber) {
  const auto& LStream = CastKind<TkxPDFStreamObject>(ADoc.Objects->Find(ADoc.DocumentId, ANumber, 0)->Value.get());
  return std::string(reinterpret_cast<const char*>(LStream.Data->GetMemory()), static_cast<size_t>(LStream.Data->GetSize()));
}

// ---------------------------------------------------------------- placeholders

TEST(kxStampingTest, CustomPlaceholdersAreAskedOncePerName) {
  std::vector<std::pair<std::string, int32_t>> LAsked;
  auto Value = [&](const rtl::WideString& AName, int32_t APage) {
    LAsked.emplace_back(rtl::WideToAnsi(AName), APage);
    return AName == u"a" ? rtl::WideString(u"A!") : u"[" + AName + u"]";
  };
  // Names are matched without regard to case, so "customer" takes the value already fetched for
  // "Customer". The empty "<%%>" is left in place and is not asked for.
  EXPECT_EQ(rtl::WideToAnsi(ReplaceCustomPlaceholders(u"<%Customer%> and <%customer%>, <%%> <%a%>", 3, Value)),
            "[Customer] and [Customer], <%%> A!");
  EXPECT_EQ(LAsked, (std::vector<std::pair<std::string, int32_t>>{{"Customer", 3}, {"a", 3}}));
  LAsked.clear();
  // An opening delimiter inside a name moves the search on four places past the first.
  EXPECT_EQ(rtl::WideToAnsi(ReplaceCustomPlaceholders(u"<%x<%y%>", 1, Value)), "<%x<%y%>");
  // The search resumes at index 4. The inner "<%" of this text begins there and is found; in the
  // text above it begins at index 3 and is passed over.
  EXPECT_EQ(rtl::WideToAnsi(ReplaceCustomPlaceholders(u"<%ab<%y%>", 1, Value)), "<%ab[y]");
  EXPECT_EQ(rtl::WideToAnsi(ReplaceCustomPlaceholders(u"no end <%x", 1, Value)), "no end <%x");
  // Values that bring their own placeholders do not make the expansion run away.
  auto Growing = [](const rtl::WideString&, int32_t) { return rtl::WideString(u"xx<%g%>"); };
  // The point is that the call returns at all; how far the text has grown is left open.
  EXPECT_FALSE(ReplaceCustomPlaceholders(u"<%g%>", 1, Growing).empty());
}

TEST(kxStampingTest, DateAndTimeFormats) {
  // tm_year counts from 1900 and tm_mon from 0, so 11 is December. The weekday is filled in by
  // hand, as nothing here derives it from the date.
  std::tm LTime{};
  LTime.tm_year = 2026 - 1900;
  LTime.tm_mon = 11;
  LTime.tm_mday = 1;
  LTime.tm_wday = 2;
  LTime.tm_hour = 13;
  LTime.tm_min = 5;
  LTime.tm_sec = 9;
  // Day and month carry no leading zero. Hours run on a 12-hour clock, where 13:05 becomes 1:05
  // PM, while minutes and seconds keep two digits.
  EXPECT_EQ(rtl::WideToAnsi(FormatShortDate(LTime)), "12/1/2026");
  EXPECT_EQ(rtl::WideToAnsi(FormatLongDate(LTime)), "Tuesday, December 1, 2026");
  EXPECT_EQ(rtl::WideToAnsi(FormatShortTime(LTime)), "1:05 PM");
  EXPECT_EQ(rtl::WideToAnsi(FormatLongTime(LTime)), "1:05:09 PM");
}

// Every placeholder expands on its own page; each page's text is read back.
TEST(kxStampingTest, PlaceholdersExpandPerPage) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  testsupport::TempDir LDir;
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, legacytest::StampDocument(3)));
  LDoc.DocumentInfo->SetTitle(u"Quarterly");
  // The value is set for Customer alone. "Unknown" therefore stays empty and vanishes from the
  // text, as does the author, which the document does not have.
  LDoc.OnCalcVariables = [](TkxCustomPDFDocument*, const rtl::WideString& AName, rtl::WideString& AValue,
                            int32_t APage) {
    if (AName == u"Customer") AValue = u"C" + rtl::AnsiToWide(std::to_string(APage * 10));
  };
  TkxTextWatermarkTemplate LTemplate =
      TextTemplate(u"P<%pageno%>/<%TotPage%> <%Title%> [<%Author%>] <%Customer%> <%Unknown%>end");
  // An empty range stands for the whole document.
  LDoc.InsertWatermark(LTemplate, "");
  // A second template: dates and times, which depend on the clock.
  TkxTextWatermarkTemplate LClock = TextTemplate(u"<%ShortDate%>|<%LongDate%>|<%ShortTime%>|<%LongTime%>");
  LClock.Y = 200;
  // The date is taken before stamping, to be compared later with the one found on page 2.
  const std::tm LBefore = [] {
    std::time_t t = std::time(nullptr);
    std::tm r{};
    localtime_r(&t, &r);
    return r;
  }();
  LDoc.InsertWatermark(LClock, "2");
  EXPECT_EQ(LTemplate.X, 72);  // set back
  // The position is restored, but the text is left as expanded for the last page. To stamp the
  // same placeholders again, a caller has to set Text anew.
  EXPECT_EQ(rtl::WideToAnsi(LTemplate.Text), "P3/3 Quarterly [] C30 end");
  SaveQuietly(LDoc, LDir / "out.pdf");
  ASSERT_TRUE(legacytest::QpdfClean(LDir / "out.pdf"));
  for (int k = 1; k <= 3; ++k) {
    const std::string LText = legacytest::Squeezed(legacytest::PageText(LDir / "out.pdf", k));
    const std::string LExpected = "P" + std::to_string(k) + "/3 Quarterly [] C" + std::to_string(k * 10) + " end";
    // Just the beginning is compared, because page 2 carries the clock text as well.
    EXPECT_EQ(LText.substr(0, LExpected.size()), LExpected) << LText;
    if (k == 2) {
      EXPECT_NE(LText.find(rtl::WideToAnsi(FormatShortDate(LBefore))), std::string::npos) << LText;
      EXPECT_NE(LText.find(rtl::WideToAnsi(FormatLongDate(LBefore))), std::string::npos) << LText;
      EXPECT_TRUE(LText.find(" AM|") != std::string::npos || LText.find(" PM|") != std::string::npos) << LText;
    } else {
      // The bar occurs in the clock template alone, so this shows that the range "2" kept it off
      // the other pages.
      EXPECT_EQ(LText.find('|'), std::string::npos);
    }
  }
}

// ---------------------------------------------------------------- contents

TEST(kxStampingTest, OverlayWrapsThePageOnceAndAppends) {
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, legacytest::StampDocument(1)));
  const int32_t LOld = ContentNumbers(LDoc, 1).at(0);
  TkxTextWatermarkTemplate LTemplate = TextTemplate(u"one");
  LDoc.InsertWatermark(LTemplate, "1");
  LTemplate.Text = u"two";
  LDoc.InsertWatermark(LTemplate, "1");
  const std::vector<int32_t> LNumbers = ContentNumbers(LDoc, 1);
  // The streams are q, the page's own content, Q and the two stamps. The q and Q pair restores the
  // graphics state after the page, so its changes do not reach the stamps, and the second stamp
  // does not wrap again.
  ASSERT_EQ(LNumbers.size(), 5u);
  EXPECT_EQ(LNumbers[0], LDoc.StampStartStream);
  EXPECT_EQ(LNumbers[1], LOld);
  EXPECT_EQ(LNumbers[2], LDoc.StampEndStream);
  EXPECT_EQ(StreamText(LDoc, LNumbers[0]), "q");
  EXPECT_EQ(StreamText(LDoc, LNumbers[2]), "Q");
  EXPECT_NE(StreamText(LDoc, LNumbers[3]).find("(one) Tj"), std::string::npos);
  EXPECT_NE(StreamText(LDoc, LNumbers[4]).find("(two) Tj"), std::string::npos);
}

// An underlay is drawn before the page's own content, so no q and Q pair is added: two stamps and
// the old stream make three, and StampStartStream keeps its -1.
TEST(kxStampingTest, UnderlayGoesFirst) {
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, legacytest::StampDocument(1)));
  const int32_t LOld = ContentNumbers(LDoc, 1).at(0);
  TkxTextWatermarkTemplate LTemplate = TextTemplate(u"under", false);
  LDoc.InsertWatermark(LTemplate, "1");
  LDoc.InsertWatermark(LTemplate, "1");
  const std::vector<int32_t> LNumbers = ContentNumbers(LDoc, 1);
  ASSERT_EQ(LNumbers.size(), 3u);
  EXPECT_EQ(LNumbers[2], LOld);
  EXPECT_GT(LNumbers[0], LNumbers[1]);  // the later stamp before the earlier one
  EXPECT_EQ(LDoc.StampStartStream, -1);
}

TEST(kxStampingTest, RepeatedPagesAndRangeErrors) {
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, legacytest::StampDocument(2)));
  TkxTextWatermarkTemplate LTemplate = TextTemplate(u"x");
  LDoc.InsertWatermark(LTemplate, "2,2");
  // Naming a page twice stamps it twice: q, the old content, Q and two stamps.
  EXPECT_EQ(ContentNumbers(LDoc, 2).size(), 5u);
  EXPECT_EQ(ContentNumbers(LDoc, 1).size(), 1u);
  EXPECT_THROW(LDoc.InsertWatermark(LTemplate, "3"), EInvalidPageError);
  TkxTextWatermarkTemplate LEmpty = TextTemplate(u"");
  // A template without text returns before its range is looked at, so page 9 of a two-page
  // document raises nothing.
  EXPECT_NO_THROW(LDoc.InsertWatermark(LEmpty, "9"));
}

// /Contents as a reference to an array is changed in place; any other kind is refused
// after the pages before it were stamped.
TEST(kxStampingTest, ContentsArrayByReferenceAndBadContents) {
  legacytest::TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 612 792] >>");
  b.Object(3, "<< /Type /Page /Parent 2 0 R /Contents 6 0 R /Resources 7 0 R >>");
  // The number 42 is neither a reference nor an array, so there is nothing to add a stamp to.
  b.Object(4, "<< /Type /Page /Parent 2 0 R /Contents 42 /Resources 7 0 R >>");
  b.Stream(5, "", "0 g");
  b.Object(6, "[5 0 R]");
  b.Object(7, "<< /Font << >> >>");
  b.XRef("/Root 1 0 R");
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, b.Data()));
  TkxTextWatermarkTemplate LTemplate = TextTemplate(u"x", false);
  try {
    LDoc.InsertWatermark(LTemplate, "");
    FAIL() << "page 2 was stamped";
  } catch (const EUnexpectedError& e) {
    EXPECT_STREQ(e.what(), "Unexpected content object for page 2");
  }
  const auto& LArray = CastKind<TkxPDFArrayObject>(LDoc.Objects->Find(LDoc.DocumentId, 6, 0)->Value.get());
  // As an underlay the stamp takes index 0 and moves stream 5 to index 1. Page 1 keeps this change
  // although the call as a whole failed.
  ASSERT_EQ(LArray.Count(), 2);
  EXPECT_EQ(CastKind<TkxPDFIndirectReference>(LArray.GetItem(1)).ObjectNumber, 5);
  // The shared resources received the font once.
  const auto& LRes = CastKind<TkxPDFDictObject>(LDoc.Objects->Find(LDoc.DocumentId, 7, 0)->Value.get());
  EXPECT_EQ(CastKind<TkxPDFDictObject>(LRes.GetValue("/Font")).Count(), 1);
}

TEST(kxStampingTest, PageWithoutContentsIsDrawn) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  testsupport::TempDir LDir;
  for (bool LOverlay : {true, false}) {
    SCOPED_TRACE(LOverlay);
    TkxPDFDocument LDoc;
    ASSERT_TRUE(LoadBytes(LDoc, legacytest::StampDocument(1, "[0 0 612 792]", false)));
    TkxTextWatermarkTemplate LTemplate = TextTemplate(u"Drawn", LOverlay);
    LDoc.InsertWatermark(LTemplate, "1");
    // With no content to protect, even the overlay adds just its own stream, without the q and Q
    // pair.
    ASSERT_EQ(ContentNumbers(LDoc, 1).size(), 1u);
    SaveQuietly(LDoc, LDir / "out.pdf");
    EXPECT_TRUE(legacytest::QpdfClean(LDir / "out.pdf"));
    EXPECT_EQ(legacytest::Squeezed(legacytest::PageText(LDir / "out.pdf", 1)), "Drawn");
  }
}

TEST(kxStampingTest, OpacityAddsAGraphicsState) {
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, legacytest::StampDocument(1)));
  TkxTextWatermarkTemplate LTemplate = TextTemplate(u"faint");
  // Only the stroke opacity is set, yet the graphics state must carry the same value for filling
  // (/ca) as for stroking (/CA).
  LTemplate.OpacityStroke = 50;
  LDoc.InsertWatermark(LTemplate, "1");
  const std::string LContent = StreamText(LDoc, ContentNumbers(LDoc, 1).back());
  // The name of the graphics state is found by going back from its gs operator. LName points at
  // the space in front, so the key starts one further and keeps the slash that dictionary keys
  // have here.
  const size_t LGS = LContent.find(" gs \r(faint) Tj");
  ASSERT_NE(LGS, std::string::npos) << LContent;
  const size_t LName = LContent.rfind(" /GS", LGS);
  ASSERT_NE(LName, std::string::npos);
  const std::string LKey = LContent.substr(LName + 1, LGS - LName - 1);
  const auto* LRes = AsKind<TkxPDFDictObject>(LDoc.Objects->ResolveDirect(PageDict(LDoc, 1).GetValue("/Resources")));
  ASSERT_NE(LRes, nullptr);
  const auto* LStates = AsKind<TkxPDFDictObject>(LDoc.Objects->ResolveDirect(LRes->GetValue("/ExtGState")));
  ASSERT_NE(LStates, nullptr);
  const auto* LState = AsKind<TkxPDFDictObject>(LDoc.Objects->ResolveDirect(LStates->GetValue(LKey)));
  ASSERT_NE(LState, nullptr);
  EXPECT_EQ(ScalarText(LState->GetValue("/ca")), ScalarText(LState->GetValue("/CA")));
}

// A subset font, extracted back, and listed as an embedded subset.
TEST(kxStampingTest, EmbeddedSubsetExtractsBack) {
  PD_SKIP_WITHOUT_TOOL("pdffonts");
  testsupport::TempDir LDir;
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, legacytest::StampDocument(2)));
  // Parentheses and the backslash are special inside a PDF string, so they come back unchanged
  // only if the stamp escapes them.
  TkxTextWatermarkTemplate LTemplate = TextTemplate(u"Subset (text) \\ page <%PageNo%>");
  LTemplate.EmbedTrueTypeFonts = tfeSubset;
  LDoc.InsertWatermark(LTemplate, "");
  SaveQuietly(LDoc, LDir / "out.pdf");
  ASSERT_TRUE(legacytest::QpdfClean(LDir / "out.pdf"));
  for (int k = 1; k <= 2; ++k)
    EXPECT_EQ(legacytest::Squeezed(legacytest::PageText(LDir / "out.pdf", k)),
              "Subset (text) \\ page " + std::to_string(k));
  const std::string LFonts = testsupport::RunTool({"pdffonts", (LDir / "out.pdf").string()}).Output;
  // A subset font carries a tag of six letters and a plus sign before its name.
  const size_t LLine = LFonts.find("WYOIAS+");
  ASSERT_NE(LLine, std::string::npos) << LFonts;
  // Squeezing the padded columns lets the neighbouring answers for embedded and subset be matched
  // as " yes yes ".
  const std::string LRow = legacytest::Squeezed(LFonts.substr(LLine, LFonts.find('\n', LLine) - LLine));
  EXPECT_NE(LRow.find(" yes yes "), std::string::npos) << LRow;  // embedded, subset
}

// A composite font for another character set, embedded as a subset.
TEST(kxStampingTest, CompositeSubsetExtractsBack) {
  PD_SKIP_WITHOUT_TOOL("pdffonts");
  testsupport::TempDir LDir;
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, legacytest::StampDocument(1)));
  // Cyrillic text together with a placeholder: the page number has to come out of the same
  // composite font.
  TkxTextWatermarkTemplate LTemplate = TextTemplate(u"\u041F\u0440\u0438\u0432\u0435\u0442 <%PageNo%>");
  LTemplate.Font.Name = "DejaVu Sans";
  LTemplate.Font.Charset = RUSSIAN_CHARSET;
  LTemplate.EmbedTrueTypeFonts = tfeSubset;
  LDoc.InsertWatermark(LTemplate, "1");
  SaveQuietly(LDoc, LDir / "out.pdf");
  ASSERT_TRUE(legacytest::QpdfClean(LDir / "out.pdf"));
  // The expected bytes are the same word in UTF-8, followed by the page number.
  EXPECT_EQ(legacytest::Squeezed(legacytest::PageText(LDir / "out.pdf", 1)),
            "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 1");
  const std::string LFonts = testsupport::RunTool({"pdffonts", (LDir / "out.pdf").string()}).Output;
  const size_t LLine = LFonts.find("WYOIAS+");
  ASSERT_NE(LLine, std::string::npos) << LFonts;
  const std::string LRow = legacytest::Squeezed(LFonts.substr(LLine, LFonts.find('\n', LLine) - LLine));
  EXPECT_NE(LRow.find("CID TrueType"), std::string::npos) << LRow;
  EXPECT_NE(LRow.find(" yes yes "), std::string::npos) << LRow;
}

TEST(kxStampingTest, SampleDocumentStampsCleanly) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  PD_SKIP_WITHOUT_TOOL("qpdf");
  testsupport::TempDir LDir;
  TkxPDFDocument LDoc;
  // This generation reads PDF 1.6 at most: the sample is written down to 1.4 first.
  ASSERT_EQ(testsupport::RunTool({"qpdf", "--force-version=1.4", "--object-streams=disable",
                                  (testsupport::SourceDir() / "samples" / "sample.pdf").string(),
                                  (LDir / "in.pdf").string()})
                .ExitCode,
            0);
  ASSERT_TRUE(LDoc.LoadFromFile((LDir / "in.pdf").string()));
  ASSERT_EQ(LDoc.GetPageCount(), 2);
  TkxTextWatermarkTemplate LTemplate = TextTemplate(u"Stamp <%PageNo%> of <%TotPage%>");
  // The position now follows from the page and the text, in place of the fixed X and Y.
  LTemplate.HorizPos = hpCenter;
  LTemplate.VertPos = vpBottom;
  LDoc.InsertWatermark(LTemplate, "");
  SaveQuietly(LDoc, LDir / "out.pdf");
  ASSERT_TRUE(legacytest::QpdfClean(LDir / "out.pdf"));
  for (int k = 1; k <= 2; ++k)
    EXPECT_NE(legacytest::PageText(LDir / "out.pdf", k).find("Stamp " + std::to_string(k) + " of 2"),
              std::string::npos);
}

}  // namespace
