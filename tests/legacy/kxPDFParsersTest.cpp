/*
 * Feeds short PDF fragments from memory to the stream reader and checks the objects, raw stream
 * bytes and errors that come out. Most tests go through a helper that reads one object and drops
 * the reader; those that need several reads or file-level calls such as the header or trailer keep
 * the reader themselves. Reading an object does not load the bytes of a stream, which is a
 * separate call that is given a length and corrects it.
 */
#include "legacy/kxPDFParsers.h"

#include <gtest/gtest.h>

#include "legacy/kxPDFUtils.h"
#include "platform/rtl/Classes.h"

using namespace legacy;

namespace {

// Keeps the stream and the reader on it together. The reader holds a pointer to Data, so Data is
// declared first and is destroyed after it.
struct TReaderOver {
  explicit TReaderOver(const std::string& AText) {
    Data.WriteBuffer(AText.data(), static_cast<int64_t>(AText.size()));
    // Writing left the position at the end, where the reader would find nothing.
    Data.SetPosition(0);
    Reader = std::make_unique<TkxPDFStreamReader>(101, &Data);
  }
  rtl::TMemoryStream Data;
  std::unique_ptr<TkxPDFStreamReader> Reader;
};

// Reads only the first object in the text. The result stays usable after the reader and its stream
// are gone.
std::unique_ptr<TkxPDFObject> Parse(const std::string& AText) {
  TReaderOver r(AText);
  return r.Reader->ReadObject();
}

}  // namespace

TEST(kxPDFParsersTest, ScalarsAndTheirKinds) {
  struct TCase {
    const char* Text;
    TkxPDFObjectKind Kind;
    // Left empty to skip the text check, as for the real number.
    std::string Shown;  // ScalarText
  } const CCases[] = {
      {"42", okInteger, "42"},
      {"-7", okInteger, "-7"},
      {"3000000000", okInt64, "3000000000"},
      {"1.5", okReal, ""},
      {"1.5.2", okString, "1.5.2"},
      {"true", okBoolean, "true"},
      {"false", okBoolean, "false"},
      {"null", okNull, "null"},
      {"/Name#20x", okName, "/Name#20x"},
      {"(a(b)c)", okString, "(a(b)c)"},
      {"(a\\)b)", okString, "(a)b)"},
      {"<41 42>", okString, "<41 42>"},
  };
  for (const auto& c : CCases) {
    auto o = Parse(c.Text);
    ASSERT_NE(o, nullptr) << c.Text;
    EXPECT_EQ(o->Kind(), c.Kind) << c.Text;
    if (!c.Shown.empty()) {
      EXPECT_EQ(ScalarText(o.get()), c.Shown) << c.Text;
    }
  }
  EXPECT_TRUE(AsKind<TkxPDFStringObject>(Parse("<41 42>").get())->IsHex);
  EXPECT_DOUBLE_EQ(AsKind<TkxPDFRealObject>(Parse("-.25").get())->Value, -0.25);
}

TEST(kxPDFParsersTest, ContainersReferencesAndComments) {
  auto LArr = Parse("[1 2]");
  ASSERT_TRUE(LArr->IsArray());
  EXPECT_EQ(AsKind<TkxPDFArrayObject>(LArr.get())->Count(), 2);
  EXPECT_EQ(AsKind<TkxPDFArrayObject>(Parse("[ ]").get())->Count(), 0);

  // A key with no value before the closing marks is kept as an entry with a null value.
  auto LDict = Parse("<< /A >>");
  auto* d = AsKind<TkxPDFDictObject>(LDict.get());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Count(), 1);
  EXPECT_EQ(d->GetValue("/A"), nullptr);

  // The percent sign ends the R directly, and the comment must be skipped up to its line break for
  // the second read to reach /Next.
  TReaderOver r("1 0 R%note\n/Next");
  auto LRef = r.Reader->ReadObject();
  ASSERT_TRUE(LRef->IsReference());
  EXPECT_EQ(AsKind<TkxPDFIndirectReference>(LRef.get())->ObjectNumber, 1);
  EXPECT_EQ(AsKind<TkxPDFIndirectReference>(LRef.get())->DocumentId, 101);
  EXPECT_TRUE(r.Reader->ReadObject()->IsName());

  auto LObj = Parse("12 0 obj << /Length 5 >> stream\nhello\nendstream");
  auto* io = AsKind<TkxPDFIndirectObject>(LObj.get());
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(io->ObjectNumber, 12);
  auto* s = AsKind<TkxPDFStreamObject>(io->Value.get());
  ASSERT_NE(s, nullptr);
  // The dictionary and the stream object are built, but the bytes are left for ReadStreamData to
  // fetch.
  EXPECT_EQ(s->Data, nullptr);
}

TEST(kxPDFParsersTest, ErrorsCarryTheirMessages) {
  EXPECT_THROW(Parse("12abc"), rtl::Exception);
  try {
    Parse("12abc");
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.what(), "'12abc' is not a valid integer value");
  }
  EXPECT_THROW(Parse("tru"), EBooleanError);
  EXPECT_THROW(Parse("nul"), ENullObjectError);
  EXPECT_THROW(Parse("<< 1 2 >>"), ENameReadError);
  EXPECT_THROW(Parse(""), rtl::Exception);
}

TEST(kxPDFParsersTest, DeepNestingIsRefusedNotOverflowed) {
  // Nesting costs stack if each level recurses, so depth has to end in an exception rather than a
  // crash.
  const std::string LDeep(100000, '[');
  EXPECT_THROW(Parse(LDeep), EArrayReadError);
  std::string LDicts;
  for (int i = 0; i < 50000; ++i) LDicts += "<</A ";
  EXPECT_THROW(Parse(LDicts), rtl::Exception);
}

TEST(kxPDFParsersTest, StreamLengthIsCorrectedBothWays) {
  struct TCase {
    int64_t Length;
    // A correct length gives exactly that many bytes. Both 8, which runs into the end keyword, and
    // 2, which stops inside the word, fall back to everything before the keyword, including the
    // line break.
    std::string Expected;
  } const CCases[] = {{5, "hello"}, {8, "hello\n"}, {2, "hello\n"}};
  for (const auto& c : CCases) {
    TReaderOver r("stream\nhello\nendstream\n");
    auto LData = r.Reader->ReadStreamData(c.Length, 1, 0);
    std::string LGot(reinterpret_cast<const char*>(LData->GetMemory()), static_cast<size_t>(LData->GetSize()));
    EXPECT_EQ(LGot, c.Expected) << c.Length;
  }
  EXPECT_EQ(TReaderOver("stream\n\nendstream").Reader->ReadStreamData(0, 1, 0)->GetSize(), 0);
  TReaderOver r("stream\nhello and no end");
  EXPECT_THROW(r.Reader->ReadStreamData(5, 1, 0), EEndStreamError);
  TReaderOver h("stream\nhello\nendstream\n");
  // The oversized length must not decide the result: only the six bytes before the keyword come
  // back.
  auto LHuge = h.Reader->ReadStreamData(2000000000, 1, 0);
  EXPECT_EQ(LHuge->GetSize(), 6);
}

TEST(kxPDFParsersTest, HeaderStartXRefAndTrailer) {
  EXPECT_EQ(TReaderOver("%PDF-1.4\n%x\n").Reader->ReadHeader(), pvPDF14);
  try {
    TReaderOver("%PDF-1.7\n").Reader->ReadHeader();
    FAIL();
  } catch (const EUnsupportedVersion& e) {
    EXPECT_STREQ(e.what(), "Unsupported PDF Version (%PDF-1.7)");
  }
  try {
    TReaderOver("%!PS-Adobe\n").Reader->ReadHeader();
    FAIL();
  } catch (const EInvalidHeader& e) {
    // The message quotes just the first seven characters of the line.
    EXPECT_STREQ(e.what(), "Invalid PDF Header (%!PS-Ad)");
  }
  // The last marker wins and case is ignored, so the answer is 1234 and not 10.
  EXPECT_EQ(TReaderOver("junk startxref 10 x\nSTARTXREF\n  1234\n%%EOF").Reader->FindStartXRef(), 1234);
  EXPECT_THROW(TReaderOver("no marker here").Reader->FindStartXRef(), rtl::Exception);
  EXPECT_THROW(TReaderOver("startxref\n%%EOF").Reader->FindStartXRef(), EOffsetError);
  // Lines before the trailer keyword are skipped to reach its dictionary.
  TReaderOver t("0000 n\ntrailer\n<< /Size 3 >>");
  EXPECT_EQ(t.Reader->ReadTrailer()->Count(), 1);
  EXPECT_THROW(TReaderOver("xref tail").Reader->ReadTrailer(), ETrailerError);
  // A file ending in a comment without a line break does not hang.
  TReaderOver c("% endless comment");
  c.Reader->SkipWhitespace();
  EXPECT_TRUE(c.Reader->AtEnd());
}
