/*
 * Checks how stream objects are read, shared, copied and above all saved. Most tests build a
 * source over bytes in memory, wrap it in a decoding filter as a parsed file would have it, attach
 * a dictionary and save the result through a fresh cross-reference table. The saved text is then
 * cut into dictionary and data, and the data is inflated again or compared byte for byte. Numbers
 * in the output come from that table, so they start at 1 whatever number the object had. The last
 * test joins saved objects into a whole file for external tools to read.
 */
#include <gtest/gtest.h>

#include "engine/objects/DCTDecoder.h"
#include "engine/objects/FilterStream.h"
#include "engine/objects/FlateStream.h"
#include "engine/objects/JPXPassThrough.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "tests/engine/objects/PDObjectsTestUtil.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;

namespace {

// A source window over a copy of AData that owns its memory.
TkxMemoryStream* NewSource(const std::string& AData) {
  // The zero start and zero length do not cut anything off: the tests read the complete content
  // through this window. The memory stream must come from new, because the window takes it over.
  auto* mem = new rtl::TMemoryStream();
  mem->Write(AData.data(), static_cast<int64_t>(AData.size()));
  return new TkxMemoryStream(mem, 0, 0, false, true);
}

// Reads from the current position, so a caller that wants the data from its start resets the
// stream first. The int32_t keeps the negative end value apart from the byte values until the
// cast.
std::string ReadAll(TkxStream& AStream) {
  std::string out;
  for (int32_t c; (c = AStream.GetChar()) >= 0;) out.push_back(static_cast<char>(c));
  return out;
}

// The engine's own codec in both directions (it is checked against zlib elsewhere).
std::string Deflate(const std::string& AData) {
  // The source stays with this unique_ptr because the filter below is built with false as its last
  // argument. Inflate passes true and hands its source over. Mixing the two up would free the
  // source twice or leak it.
  std::unique_ptr<TkxMemoryStream> source(NewSource(AData));
  auto* mem = new rtl::TMemoryStream();
  TkxMemoryStream out(mem, 0, 0, false, true);
  TkxFlateStream flate(source.get(), 1, 1, 1, 8, false);
  flate.Write(&out, 0);
  // The bytes are copied while the window still holds the memory stream, which goes away with it
  // on return.
  return std::string(mem->Bytes().begin(), mem->Bytes().end());
}

std::string Inflate(const std::string& AData) {
  TkxFlateStream flate(NewSource(AData), 1, 1, 1, 8, true);
  flate.Reset();
  return ReadAll(flate);
}

// A negative ALength leaves /Length out altogether, while 0 is written as a real entry.
std::unique_ptr<TkxPDDictionary> Dict(TkxPDBaseDoc* ADoc, std::initializer_list<std::pair<const char*, std::string>> ANames,
                                      int32_t ALength = -1) {
  auto dict = std::make_unique<TkxPDDictionary>(ADoc);
  for (const auto& [key, name] : ANames) dict->Add(key, std::make_unique<TkxPDName>(name));
  if (ALength >= 0) dict->Add("Length", std::make_unique<TkxPDInteger>(ALength));
  return dict;
}

// A stream object as the parser makes it: a filter chain over the stored bytes,
// dictionary unchanged.
std::unique_ptr<TkxPDStream> FromFile(TkxStream* AChain, std::unique_ptr<TkxPDDictionary> ADict, uint32_t ANumber = 5) {
  // The flag is cleared after the entries have been added, so the object counts as unedited. Tests
  // that want the path for edited objects set it again on the finished stream.
  ADict->SetIsChanged(false);
  return std::make_unique<TkxPDStream>(TkxStreamRef(AChain), std::move(ADict), ANumber, 0);
}

// ALength -2 stands for the true size of the compressed bytes, -1 for no /Length, and other values
// are entered as they are, right or wrong. The extra names go in before FromFile clears the
// changed flag.
std::unique_ptr<TkxPDStream> FlateFromFile(TkxPDBaseDoc* ADoc, const std::string& APlain, int32_t ALength,
                                           std::initializer_list<std::pair<const char*, std::string>> AExtra = {}) {
  const std::string stored = Deflate(APlain);
  auto dict = Dict(ADoc, {{"Filter", "FlateDecode"}}, ALength == -2 ? static_cast<int32_t>(stored.size()) : ALength);
  for (const auto& [key, name] : AExtra) dict->Add(key, std::make_unique<TkxPDName>(name));
  return FromFile(new TkxFlateStream(NewSource(stored), 1, 1, 1, 8, true), std::move(dict));
}

// Splits "N 0 obj\r\n<<dict>>\r\nstream\r\nDATA\r\nendstream\r\nendobj\r\n".
struct TWritten {
  std::string Dict;
  std::string Data;
};
// The end is searched from the back because the data may itself hold the keyword. The 10 skipped
// characters are "\r\nstream\r\n", 2 + 6 + 2. Empty data gives an empty string, and text that
// lacks one of the marks gives two empty strings.
TWritten Split(const std::string& AText) {
  const size_t dictStart = AText.find("<<");
  const size_t streamKw = AText.find("\r\nstream\r\n");
  const size_t dataEnd = AText.rfind("\r\nendstream");
  if (dictStart == std::string::npos || streamKw == std::string::npos || dataEnd == std::string::npos) return {};
  return {AText.substr(dictStart, streamKw - dictStart), AText.substr(streamKw + 10, dataEnd - streamKw - 10)};
}

TEST(PDStream, ClonesShareDataAndDictionary) {
  auto stream = std::make_unique<TkxPDStream>(TkxStreamRef(NewSource("abc")), Dict(nullptr, {}, 3), 9, 0);
  auto clone = stream->Clone();
  auto& cloned = static_cast<TkxPDStream&>(*clone);
  EXPECT_EQ(cloned.GetObjNumber(), 9u);
  // These compare pointers, so a clone refers to the very same dictionary and data, and an edit
  // through one object is seen through the other.
  EXPECT_EQ(cloned.GetDict(), stream->GetDict());
  EXPECT_EQ(cloned.GetStream(), stream->GetStream());
  EXPECT_FALSE(cloned.GetIsChanged());
  stream->Reset();
  EXPECT_EQ(stream->GetChar(), 'a');
  stream.reset();
  // The data and the dictionary outlive the object cloned from.
  cloned.Reset();
  EXPECT_EQ(cloned.GetChar(), 'a');
  EXPECT_EQ(cloned.GetChar(), 'b');
  EXPECT_EQ(static_cast<TkxPDInteger*>(cloned.GetDict()->LookUp("Length"))->GetValue(), 3);
}

TEST(PDStream, DataAccessAndWindows) {
  TkxPDStream stream(TkxStreamRef(NewSource("line1\r\nline2")), Dict(nullptr, {{"Type", "XObject"}}));
  EXPECT_TRUE(stream.Isof("XObject"));
  EXPECT_FALSE(stream.Isof("Page"));
  stream.Reset();
  // The result is filled up with zero bytes to the 8 asked for, hence the explicit length in the
  // expected string. The CR has been consumed but the LF has not, so it is the next character.
  EXPECT_EQ(stream.ReadLine(8), std::string("line1\0\0\0", 8));
  EXPECT_EQ(stream.LookChar(), '\n');
  stream.Reset();
  std::string buffer;
  EXPECT_EQ(stream.Read(buffer, 4), 4u);
  EXPECT_EQ(buffer, "line");
  EXPECT_EQ(stream.GetPosition(), 4u);
  EXPECT_EQ(stream.GetStart(), 0);

  // "line1" takes offsets 0 to 4 and the CRLF 5 and 6, so the window of 5 bytes from offset 7 is
  // "line2".
  std::unique_ptr<TkxPDStream> sub = stream.MakeSubStream(7, 5, true, Dict(nullptr, {}));
  ASSERT_NE(sub, nullptr);
  sub->Reset();
  EXPECT_EQ(ReadAll(*sub->GetStream()), "line2");

  // A filter chain is no window source.
  TkxPDStream filtered(TkxStreamRef(new TkxFlateStream(NewSource(""), 1, 1, 1, 8, true)), Dict(nullptr, {}));
  EXPECT_EQ(filtered.MakeSubStream(0, 1, true, Dict(nullptr, {})), nullptr);
}

// The parent is destroyed at the end of the inner block, before the window is read. Offset 2 with
// length 3 must still give "234", so the window has to share ownership of the bytes.
TEST(PDStream, SubStreamKeepsItsStorageAlive) {
  std::unique_ptr<TkxPDStream> sub;
  {
    TkxPDStream stream(TkxStreamRef(NewSource("0123456789")), Dict(nullptr, {}));
    sub = stream.MakeSubStream(2, 3, true, Dict(nullptr, {}));
  }
  sub->Reset();
  EXPECT_EQ(ReadAll(*sub->GetStream()), "234");
}

TEST(PDStream, UnchangedFilteredStreamIsCopiedExactly) {
  pdtest::TTestDoc doc(10);
  const std::string plain(2000, 'x');
  auto stream = FlateFromFile(&doc, plain, -2);
  const std::string stored = Deflate(plain);
  TkxPDXRef xref(&doc, nullptr);
  uint32_t returned = 0;
  // The object came in as number 5 and is written as 1, the first number of the empty table. Its
  // data must equal the stored bytes exactly, not merely decode to the same text.
  const std::string text = pdtest::Save(*stream, &xref, false, &returned);
  const std::string dictText = "<</Filter /FlateDecode /Length " + std::to_string(stored.size()) + " >>";
  EXPECT_EQ(text, "1 0 obj\r\n" + dictText + "\r\nstream\r\n" + stored + "\r\nendstream\r\nendobj\r\n");
  // The returned count covers the framing and the data but leaves out the dictionary text.
  EXPECT_EQ(returned, text.size() - dictText.size());
  EXPECT_FALSE(stream->GetDict()->GetIsChanged());
  // The object is the first thing in the output, so its recorded offset is 0.
  EXPECT_EQ(xref.GetEntry(1)->GetOffset(), 0u);
}

TEST(PDStream, UnchangedStreamWithWrongLengthGetsTheLengthOfItsData) {
  pdtest::TTestDoc doc(10);
  // The 3 is the size of the plain text, not of the compressed bytes. The save must correct it
  // although the object is not marked as changed.
  auto stream = FlateFromFile(&doc, "abc", 3);
  TkxPDXRef xref(&doc, nullptr);
  const TWritten written = Split(pdtest::Save(*stream, &xref));
  EXPECT_EQ(Inflate(written.Data), "abc");
  EXPECT_NE(written.Dict.find("/Length " + std::to_string(written.Data.size()) + " "), std::string::npos);
}

TEST(PDStream, PlainDataIsWrittenFlateCompressed) {
  pdtest::TTestDoc doc(10);
  const std::string plain = "BT /F1 12 Tf (Hello) Tj ET";
  // The parameters of a stream without /Filter describe nothing that is written.
  auto dict = Dict(&doc, {}, static_cast<int32_t>(plain.size()));
  auto params = std::make_unique<TkxPDDictionary>(&doc);
  params->Add("Predictor", std::make_unique<TkxPDInteger>(12));
  dict->Add("DecodeParms", std::move(params));
  // The source is plain memory without a filter, so the save compresses the data and adds /Filter.
  // /DecodeParms must disappear from the output, since a reader would otherwise apply the
  // predictor to data that never had one.
  auto stream = FromFile(NewSource(plain), std::move(dict));
  TkxPDXRef xref(&doc, nullptr);
  const TWritten written = Split(pdtest::Save(*stream, &xref));
  EXPECT_EQ(Inflate(written.Data), plain);
  EXPECT_EQ(written.Dict, "<</Filter /FlateDecode /Length " + std::to_string(written.Data.size()) + " >>");
  // What is written is adjusted, the object itself stays as it was.
  EXPECT_NE(stream->GetDict()->LookUp("DecodeParms"), nullptr);
  EXPECT_EQ(stream->GetDict()->LookUp("Filter"), nullptr);
}

TEST(PDStream, ReEncodedStreamsKeepTheirDataWhateverLengthSays) {
  // Missing, zero and wrong lengths: the data the parser delimited is written.
  for (int32_t length : {-1, 0, 1, 100000}) {
    pdtest::TTestDoc doc(10);
    const std::string plain = "data of length " + std::to_string(length);
    auto stream = FlateFromFile(&doc, plain, length);
    stream->GetDict()->SetIsChanged(true);
    TkxPDXRef xref(&doc, nullptr);
    const TWritten written = Split(pdtest::Save(*stream, &xref));
    EXPECT_EQ(Inflate(written.Data), plain) << length;
    EXPECT_NE(written.Dict.find("/Length " + std::to_string(written.Data.size()) + " "), std::string::npos) << length;
  }
}

TEST(PDStream, MemoryStreamsFilledByTheContentWriter) {
  pdtest::TTestDoc doc(10);
  auto* mem = new rtl::TMemoryStream();
  TkxPDStream stream(TkxStreamRef(new TkxMemoryStream(mem, 0, 0, false, true)), Dict(&doc, {}), 4, 0);
  // The second write must continue where the first ended. No Reset comes before the save, which
  // still has to write the data from its beginning.
  stream.Write(std::string("q 1 0 0 1 0 0 cm "));
  stream.Write(std::string("Q"));
  TkxPDXRef xref(&doc, nullptr);
  const TWritten written = Split(pdtest::Save(stream, &xref));
  EXPECT_EQ(Inflate(written.Data), "q 1 0 0 1 0 0 cm Q");
}

// Two kinds of empty are covered: a source of zero bytes, and an object that has no source or
// dictionary at all. The second must still come out as a complete stream object with /Length 0 and
// no /Filter.
TEST(PDStream, EmptyStream) {
  pdtest::TTestDoc doc(10);
  TkxPDStream stream(TkxStreamRef(NewSource("")), Dict(&doc, {}, 0), 4, 0);
  TkxPDXRef xref(&doc, nullptr);
  const TWritten written = Split(pdtest::Save(stream, &xref));
  EXPECT_EQ(Inflate(written.Data), "");
  TkxPDStream noData(&doc);
  noData.SetObjNumber(6);
  noData.SetGenNumber(0);
  // The number 6 set above becomes 2, because the save before it took 1 from the same table.
  EXPECT_EQ(pdtest::Save(noData, &xref), "2 0 obj\r\n<</Length 0 >>\r\nstream\r\n\r\nendstream\r\nendobj\r\n");
}

TEST(PDStream, JpegDataKeepsItsStoredBytes) {
  pdtest::TTestDoc doc(10);
  const std::string jpeg = "\xFF\xD8\xFF\xE0 not really a JPEG \xFF\xD9";
  auto dict = Dict(&doc, {{"Filter", "DCTDecode"}}, static_cast<int32_t>(jpeg.size()));
  dict->Add("DecodeParms", std::make_unique<TkxPDDictionary>(&doc));
  auto stream = FromFile(new TkxDCTStream(NewSource(jpeg), true, -1), std::move(dict));
  // Marking the dictionary as changed must not lead to decoding and compressing again; the JPEG
  // bytes go out as stored.
  stream->GetDict()->SetIsChanged(true);
  TkxPDXRef xref(&doc, nullptr);
  const TWritten written = Split(pdtest::Save(*stream, &xref));
  EXPECT_EQ(written.Data, jpeg);
  // The codec's own parameters still describe the bytes.
  EXPECT_EQ(written.Dict, "<</DecodeParms <<>> /Filter /DCTDecode /Length " + std::to_string(jpeg.size()) + " >>");
}

TEST(PDStream, Jpeg2000DataKeepsItsFilter) {
  pdtest::TTestDoc doc(10);
  const std::string jpx = "\x00\x00\x00\x0CjP  \r\n\x87\n rest";
  auto stream = FromFile(new TkxJPXStream(NewSource(jpx), true), Dict(&doc, {{"Filter", "JPXDecode"}}, 7));
  stream->GetDict()->SetIsChanged(true);
  TkxPDXRef xref(&doc, nullptr);
  const TWritten written = Split(pdtest::Save(*stream, &xref));
  EXPECT_EQ(written.Data, jpx);
  EXPECT_EQ(written.Dict, "<</Filter /JPXDecode /Length " + std::to_string(jpx.size()) + " >>");
}

TEST(PDStream, DataOfAnUnknownFilterKeepsItsStoredFormAndFilter) {
  pdtest::TTestDoc doc(10);
  const std::string stored = "stored by a filter the engine does not know";
  auto dict = Dict(&doc, {{"Filter", "MyFilter"}}, static_cast<int32_t>(stored.size()));
  auto params = std::make_unique<TkxPDDictionary>(&doc);
  params->Add("Level", std::make_unique<TkxPDInteger>(3));
  dict->Add("DecodeParms", std::move(params));
  // The raw pointer is kept because this test has to delete the source itself.
  TkxStream* source = NewSource(stored);
  auto stream = FromFile(new TkxEOFStream(source), std::move(dict));
  stream->GetDict()->SetIsChanged(true);
  TkxPDXRef xref(&doc, nullptr);
  const TWritten written = Split(pdtest::Save(*stream, &xref));
  EXPECT_EQ(written.Data, stored);
  EXPECT_NE(written.Dict.find("/Filter /MyFilter"), std::string::npos);
  EXPECT_NE(written.Dict.find("/DecodeParms <</Level 3 >>"), std::string::npos);
  // The stream object goes first, since its filter still refers to the source until then.
  stream.reset();
  delete source;  // the pass-through stream does not own its source
}

TEST(PDStream, MetadataIsWrittenDecodedWithoutItsFilter) {
  pdtest::TTestDoc doc(10);
  const std::string xml = "<?xpacket begin=''?><x:xmpmeta/>";
  // The type Metadata is what makes the difference here: other flate streams in these tests stay
  // compressed, while this one must be readable as plain text in the file. /Length becomes the
  // size of the XML.
  auto stream = FlateFromFile(&doc, xml, -2, {{"Type", "Metadata"}, {"Subtype", "XML"}});
  stream->GetDict()->SetIsChanged(true);
  TkxPDXRef xref(&doc, nullptr);
  const TWritten written = Split(pdtest::Save(*stream, &xref));
  EXPECT_EQ(written.Data, xml);
  EXPECT_EQ(written.Dict.find("Filter"), std::string::npos);
  EXPECT_NE(written.Dict.find("/Length " + std::to_string(xml.size()) + " "), std::string::npos);
  EXPECT_NE(written.Dict.find("/Type /Metadata"), std::string::npos);
}

TEST(PDStream, IncrementalSaveOfUnchangedStreamGivesItsNumberBack) {
  pdtest::TTestDoc doc(10);
  auto stream = FlateFromFile(&doc, "abc", -2);
  TkxPDXRef xref(&doc, nullptr);
  xref.SetLastObjectNumber(40);
  // Nothing is written, and the number reserved for the object is returned. The table therefore
  // stays at 40 and the object at 5, and the next changed object gets 41 without leaving a gap.
  EXPECT_EQ(pdtest::Save(*stream, &xref, true), "");
  EXPECT_EQ(stream->GetObjNumber(), 5u);
  EXPECT_EQ(xref.GetLastObjectNumber(), 40u);
  TkxPDInteger next(1, 99, 0);
  next.SetIsChanged(true);
  EXPECT_EQ(pdtest::Save(next, &xref, true), "41 0 obj\r\n1\r\nendobj\r\n");
}

TEST(PDStream, ReferencedObjectsOfTheDictionaryAreWrittenFirst) {
  pdtest::TTestDoc doc(20);
  const std::string stored = Deflate("abc");
  // The length is an object of its own, number 12, that the document must be able to look up when
  // the save follows the reference.
  doc.Add(std::make_unique<TkxPDInteger>(static_cast<int32_t>(stored.size()), 12, 0));
  auto dict = Dict(&doc, {{"Filter", "FlateDecode"}});
  dict->Add("Length", std::make_unique<TkxPDIndirectRef>(12, 0));
  auto stream = FromFile(new TkxFlateStream(NewSource(stored), 1, 1, 1, 8, true), std::move(dict));
  TkxPDXRef xref(&doc, nullptr);
  const std::string text = pdtest::Save(*stream, &xref);
  // The stream takes number 1 before its dictionary is visited, so the length object becomes 2 but
  // stands first in the output. An object cannot be written inside the body of another one, so the
  // referenced one has to be finished before the stream begins.
  EXPECT_EQ(text, "2 0 obj\r\n" + std::to_string(stored.size()) + "\r\nendobj\r\n"
                  "1 0 obj\r\n<</Filter /FlateDecode /Length 2 0 R >>\r\nstream\r\n" + stored +
                  "\r\nendstream\r\nendobj\r\n");
}

TEST(PDStream, AssignCopiesTheStoredBytesAndTheDictionary) {
  pdtest::TTestDoc doc(10);
  auto source = FlateFromFile(nullptr, "payload", -2);
  TkxPDStream copy(&doc);
  // The copy takes over number 5 but gets a dictionary of its own that belongs to the target
  // document. Destroying the source before reading shows that the copied data does not depend on
  // it.
  copy.Assign(*source);
  const std::string stored = Deflate("payload");
  EXPECT_EQ(copy.GetObjNumber(), 5u);
  ASSERT_NE(copy.GetDict(), nullptr);
  EXPECT_NE(copy.GetDict(), source->GetDict());
  EXPECT_EQ(copy.GetDict()->GetParentDoc(), &doc);
  source.reset();
  copy.Reset();
  EXPECT_EQ(ReadAll(*copy.GetStream()), stored);  // still encoded, as /Filter says
  EXPECT_TRUE(copy.Isof("") == false);
}

TEST(PDStream, ArraysAndDictionariesCopyStreamsOnAssign) {
  auto source = std::make_unique<TkxPDArray>();
  source->Add(FlateFromFile(nullptr, "x", -2));
  TkxPDArray copy;
  // The array has to copy its elements in depth: the source array and its stream are gone before
  // the copy is read. The bytes are still compressed, so the test inflates them.
  copy.Assign(*source);
  source.reset();
  auto* stream = static_cast<TkxPDStream*>(copy.Get(0));
  ASSERT_TRUE(stream->IsStream());
  stream->Reset();
  EXPECT_EQ(Inflate(ReadAll(*stream->GetStream())), "x");
}

// A document that saves encrypted, with a visible stand-in for the cipher.
class TEncryptingDoc : public pdtest::TTestDoc {
public:
  using TTestDoc::TTestDoc;
  bool IsEncryptingOnSave() const override { return true; }
  // The prefix shows which object number was passed in and that encryption was applied, while the
  // rest stays readable for the test.
  std::string EncryptData(const std::string& APlain, uint32_t AObjNum, uint32_t AGenNum) override {
    return "#" + std::to_string(AObjNum) + ":" + APlain;
  }
};

TEST(PDStream, EncryptedSaveEncryptsTheEncodedData) {
  TEncryptingDoc doc(10);
  auto stream = FlateFromFile(&doc, "abc", -2);
  TkxPDXRef xref(&doc, nullptr);
  const TWritten written = Split(pdtest::Save(*stream, &xref));
  // The number is 1, the one written to the file, and not the original 5; a reader derives its key
  // from the number it finds there. What follows the prefix inflates, so compression comes before
  // encryption. /Length counts the 3 prefix bytes as well.
  ASSERT_EQ(written.Data.substr(0, 3), "#1:");
  EXPECT_EQ(Inflate(written.Data.substr(3)), "abc");
  EXPECT_NE(written.Dict.find("/Length " + std::to_string(written.Data.size()) + " "), std::string::npos);
}

}  // namespace

namespace {

// Objects written by the save protocol, framed into a file by hand, must make a PDF that
// an independent tool accepts and reads the same.
TEST(PDStream, WrittenObjectsMakeAFileThatQpdfAccepts) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  pdtest::TTestDoc doc(20);
  auto catalog = doc.Add(std::make_unique<TkxPDDictionary>(10, 0, &doc));
  catalog->Add("Type", std::make_unique<TkxPDName>("Catalog"));
  catalog->Add("Pages", std::make_unique<TkxPDIndirectRef>(11, 0));
  auto pages = doc.Add(std::make_unique<TkxPDDictionary>(11, 0, &doc));
  pages->Add("Type", std::make_unique<TkxPDName>("Pages"));
  auto kids = std::make_unique<TkxPDArray>(&doc);
  kids->Add(std::make_unique<TkxPDIndirectRef>(12, 0));
  pages->Add("Kids", std::move(kids));
  pages->Add("Count", std::make_unique<TkxPDInteger>(1));
  auto page = doc.Add(std::make_unique<TkxPDDictionary>(12, 0, &doc));
  page->Add("Type", std::make_unique<TkxPDName>("Page"));
  // The page points back to its parent, so the references form a cycle. The save has to notice
  // objects that already have a number instead of following them again.
  page->Add("Parent", std::make_unique<TkxPDIndirectRef>(11, 0));
  auto box = std::make_unique<TkxPDArray>(&doc);
  for (double v : {0.0, 0.0, 612.0, 791.5}) box->Add(std::make_unique<TkxPDReal>(v));
  page->Add("MediaBox", std::move(box));
  auto font = std::make_unique<TkxPDDictionary>(&doc);
  font->Add("Type", std::make_unique<TkxPDName>("Font"));
  font->Add("Subtype", std::make_unique<TkxPDName>("Type1"));
  font->Add("BaseFont", std::make_unique<TkxPDName>("Helvetica"));
  auto fonts = std::make_unique<TkxPDDictionary>(&doc);
  fonts->Add("F 1", std::move(font));  // a key that needs an escape
  auto resources = std::make_unique<TkxPDDictionary>(&doc);
  resources->Add("Font", std::move(fonts));
  page->Add("Resources", std::move(resources));
  page->Add("Contents", std::make_unique<TkxPDIndirectRef>(13, 0));
  // #20 is the escape for a space in a PDF name, so F#201 selects the font stored under "F 1". The
  // backslashes keep the inner parentheses as text, which therefore reads "Hello (PDF)".
  const std::string content = "BT /F#201 24 Tf 72 700 Td (Hello \\(PDF\\)) Tj ET";
  doc.Add(std::make_unique<TkxPDStream>(TkxStreamRef(NewSource(content)), Dict(&doc, {}), 13, 0));

  TkxPDXRef xref(&doc, nullptr);
  pdtest::TOutput out;
  // The header goes out first so that the recorded offsets count from the start of the file, its
  // 10 bytes included.
  out.Stream()->Write(std::string("%PDF-1.4\r\n"));
  // Saving the catalog is enough: pages, page and content are reached through its references.
  catalog->SaveToStream(out.Stream(), false, &xref);
  // Entry 0 is the head of the free list and counts too: four objects give a count of 5 and the
  // entries 0 to 4.
  const uint32_t count = xref.GetLastObjectNumber() + 1;
  // Taken before the table is written, as startxref must point at the word "xref".
  const size_t startxref = out.Text().size();
  std::string table = "xref\r\n0 " + std::to_string(count) + "\r\n0000000000 65535 f\r\n";
  for (uint32_t n = 1; n < count; ++n) {
    char line[32];
    // A cross-reference entry is exactly 20 bytes long: 10 digits, space, 5 digits, space, letter
    // and CRLF. Readers compute positions from that size, so the padding must stay.
    std::snprintf(line, sizeof line, "%010u %05u n\r\n", xref.GetEntry(n)->GetOffset(), 0u);
    table += line;
  }
  // The catalog's number is read after the save, which has replaced the original 10 by one that
  // lies within /Size.
  table += "trailer\r\n<</Size " + std::to_string(count) + " /Root " + std::to_string(catalog->GetObjNumber()) +
           " 0 R >>\r\nstartxref\r\n" + std::to_string(startxref) + "\r\n%%EOF";
  out.Stream()->Write(table);

  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "out.pdf", out.Text());
  const auto check = testsupport::RunTool({"qpdf", "--check", (dir / "out.pdf").string()});
  EXPECT_EQ(check.ExitCode, 0) << check.Output;
  EXPECT_EQ(check.Output.find("WARNING"), std::string::npos) << check.Output;
  // The text check is an extra: without pdftotext the test still passes on the result of qpdf.
  if (testsupport::OracleAvailable("pdftotext")) {
    const auto text = testsupport::RunTool({"pdftotext", (dir / "out.pdf").string(), "-"});
    EXPECT_NE(text.Output.find("Hello (PDF)"), std::string::npos) << text.Output;
  }
}

}  // namespace
