// File specifications: plain strings, dictionaries with embedded files, values held in
// memory only.
#include <gtest/gtest.h>

#include <string>

#include "engine/document/PDFileDesc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxStream.h"
#include "tests/engine/document/NavigationTestPdf.h"

using namespace pdcore;
using navtest::TNavDoc;

namespace {

// Object number of the specification under test. Helper objects follow it at 21 and 22, and the
// dictionary text spells out "21 0 R", so changing this constant means changing that text too.
constexpr uint32_t kSpecNum = 20;

// Resets the stream first, so the result does not depend on how far it was read before. GetChar
// signals the end with a negative value, which is why the character stays an int32_t until it is
// appended.
std::string ReadAll(TkxStream* AStream) {
  std::string data;
  AStream->Reset();
  for (int32_t c = AStream->GetChar(); c >= 0; c = AStream->GetChar()) data += static_cast<char>(c);
  return data;
}

TEST(FileSpec, PlainStringIsTheName) {
  TNavDoc file(pagetest::MakePdf(1, "", {{kSpecNum, "(report.pdf)"}}));
  TkxPDFileSpec fileSpec(file.Object(kSpecNum));
  EXPECT_EQ(fileSpec.GetFileName(), "report.pdf");
  EXPECT_FALSE(fileSpec.GetIsEmbedded());
  EXPECT_EQ(fileSpec.GetEmbeddedFileStream(), nullptr);
  // The string is the name itself: a new name goes into it.
  fileSpec.SetFileName("other.pdf");
  EXPECT_EQ(fileSpec.GetFileName(), "other.pdf");
  EXPECT_EQ(static_cast<TkxPDString*>(file.Object(kSpecNum))->GetString(), "other.pdf");
}

TEST(FileSpec, DictionaryWithEmbeddedFile) {
  TNavDoc file(pagetest::MakePdf(
      1, "",
      {{kSpecNum, "<< /Type /Filespec /F (data.txt) /Desc (Some data) /V true /FS /URL /EF << /F 21 0 R >> >>"},
       {kSpecNum + 1, xreftest::TPdfBuilder::Stream("/Type /EmbeddedFile", "hello, world")},
       {kSpecNum + 2, "<< /F (x) /EF << /F 5 >> /FS /Other >>"}}));
  TkxPDFileSpec fileSpec(file.Object(kSpecNum));
  EXPECT_EQ(fileSpec.GetFileName(), "data.txt");
  EXPECT_EQ(fileSpec.GetDescription(), "Some data");
  EXPECT_TRUE(fileSpec.GetIsVolatile());
  EXPECT_EQ(fileSpec.GetFileSystem(), fsURL);
  EXPECT_TRUE(fileSpec.GetIsEmbedded());
  TkxStream* data = fileSpec.GetEmbeddedFileStream();
  ASSERT_NE(data, nullptr);
  // A second call must hand back the same pointer, so the specification keeps one stream and does
  // not build another for each call.
  EXPECT_EQ(fileSpec.GetEmbeddedFileStream(), data);
  EXPECT_EQ(ReadAll(data), "hello, world");

  // /EF alone makes the specification count as embedded, even though its /F is the number 5. A
  // caller must therefore still test the stream for null. An unknown /FS name reads as fsNone.
  TkxPDFileSpec notStream(file.Object(kSpecNum + 2));
  EXPECT_TRUE(notStream.GetIsEmbedded());
  EXPECT_EQ(notStream.GetEmbeddedFileStream(), nullptr);
  EXPECT_EQ(notStream.GetFileSystem(), fsNone);
}

TEST(FileSpec, SettersOnDictionaries) {
  TNavDoc file(pagetest::MakePdf(1, "", {{kSpecNum, "<< /Type /Filespec >>"},
                                        {kSpecNum + 1, "<< /F (old.pdf) /FS /URL >>"},
                                        {kSpecNum + 2, "<< /F <6F6C642E706466> >>"}}));
  TkxPDFileSpec fresh(file.Object(kSpecNum));
  fresh.SetFileName("new.pdf");
  fresh.SetDescription("D");
  fresh.SetIsVolatile(true);
  auto* dict = static_cast<TkxPDDictionary*>(file.Object(kSpecNum));
  auto* f = static_cast<TkxPDString*>(dict->LookUp("F"));
  ASSERT_NE(f, nullptr);
  // Without an earlier /F the name is written as a hexadecimal string. GetString returns its
  // digits, not the decoded bytes, so the UTF-16BE byte order mark shows up as the text "FEFF".
  EXPECT_TRUE(f->IsHexString());
  EXPECT_EQ(f->GetString().substr(0, 4), "FEFF");
  EXPECT_NE(dict->LookUp("Desc"), nullptr);
  EXPECT_TRUE(static_cast<TkxPDBoolean*>(dict->LookUp("V"))->GetValue());

  // An existing /F keeps its form: a literal string stays literal, without a byte order mark.
  TkxPDFileSpec literal(file.Object(kSpecNum + 1));
  literal.SetFileName("renamed.pdf");
  auto* l = static_cast<TkxPDString*>(static_cast<TkxPDDictionary*>(file.Object(kSpecNum + 1))->LookUp("F"));
  EXPECT_FALSE(l->IsHexString());
  EXPECT_EQ(l->GetString(), "renamed.pdf");
  literal.SetFileSystem(fsNone);
  EXPECT_EQ(literal.GetFileSystem(), fsNone);

  // A hexadecimal /F stays hexadecimal. The parentheses in the new name would need care in a
  // literal string, so the decoded text is compared here.
  TkxPDFileSpec hex(file.Object(kSpecNum + 2));
  hex.SetFileName("new(1).pdf");
  auto* h = static_cast<TkxPDString*>(static_cast<TkxPDDictionary*>(file.Object(kSpecNum + 2))->LookUp("F"));
  EXPECT_TRUE(h->IsHexString());
  EXPECT_EQ(h->GetHexToString(), "new(1).pdf");
}

TEST(FileSpec, WithoutObjectOnlyTheFields) {
  // With no object behind it, each setter can only change the field that its getter reads, and
  // there is no dictionary that could hold an embedded file.
  TkxPDFileSpec fileSpec;
  fileSpec.SetDescription("only here");
  fileSpec.SetFileName("mem.pdf");
  fileSpec.SetFileSystem(fsURL);
  EXPECT_EQ(fileSpec.GetDescription(), "only here");
  EXPECT_EQ(fileSpec.GetFileName(), "mem.pdf");
  EXPECT_EQ(fileSpec.GetFileSystem(), fsURL);
  EXPECT_FALSE(fileSpec.GetIsEmbedded());
  EXPECT_EQ(fileSpec.GetEmbeddedFileStream(), nullptr);
}

}  // namespace
