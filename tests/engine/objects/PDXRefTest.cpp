/*
 * Checks how a PDF cross-reference table is held in memory, read from good files, repaired when
 * damaged, and written out. The test files are strings, many put together by a builder that
 * records each object's offset before the table is written, so a test can bend one offset, count
 * or keyword. Reading tests load such a string into a reader document, fetch objects by number and
 * look at the repair flag to tell whether the table or a scan of the file served them. Output
 * tests fill a table by hand, save it to memory, then compare bytes or read the result back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxStream.h"
#include "tests/engine/objects/PDSyntaxTestSupport.h"
#include "tests/engine/objects/XRefTestPdf.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;
using namespace xreftest;

namespace {

// ---- The entry table

TEST(PDXRefEntry, DefaultsMarkAnUnsetEntry) {
  // A new entry holds the largest 32-bit offset, 4294967295, and the largest generation, 65535, so
  // it can't be taken for an object at offset 0.
  TkxPDXRefEntry entry;
  EXPECT_EQ(entry.GetOffset(), 4294967295u);
  EXPECT_EQ(entry.GetGenNum(), 65535u);
  EXPECT_EQ(entry.GetEntryType(), xeFree);
  // A generation above 65535 must read back as 65535. Cut to 16 bits, 70000 would become 4464 and
  // look like a real generation.
  entry.SetGenNum(70000);
  EXPECT_EQ(entry.GetGenNum(), 65535u);
  entry.SetGenNum(65534);
  EXPECT_EQ(entry.GetGenNum(), 65534u);
}

TEST(PDXRef, SetEntryGrowsAndCopies) {
  TkxPDXRef xref(nullptr, nullptr);
  EXPECT_EQ(xref.GetSize(), 0u);
  EXPECT_EQ(xref.GetEntry(0), nullptr);
  EXPECT_FALSE(xref.GetChanged());
  TkxPDXRefEntry value(1234, 0, xeUnCompressed);
  // Setting an entry beyond the end makes the table grow to the index plus 1024: index 5 gives
  // 1029 entries, numbered 0 to 1028. The entries in between stay unset and count as free.
  xref.SetEntry(5, value);
  EXPECT_EQ(xref.GetSize(), 5u + 1024u);
  EXPECT_TRUE(xref.GetChanged());
  value.SetOffset(1);  // the table holds its own copy
  EXPECT_EQ(xref.GetEntry(5)->GetOffset(), 1234u);
  EXPECT_EQ(xref.GetEntry(5)->GetEntryType(), xeUnCompressed);
  EXPECT_TRUE(xref.IsEntryFree(4));
  EXPECT_FALSE(xref.IsEntryFree(5));
  // An index past the end is not reported as free, so false here doesn't mean that the entry
  // exists. Code that needs to know must look at GetEntry or the size.
  EXPECT_FALSE(xref.IsEntryFree(5000));
  // Index 6 already lies within the 1029 entries, so the size must not move. Growth happens only
  // when the index doesn't fit.
  xref.SetEntry(6, value);
  EXPECT_EQ(xref.GetSize(), 1029u);
}

TEST(PDXRef, HostileNumbersAreBounded) {
  TkxPDXRef xref(nullptr, nullptr);
  // With 32-bit arithmetic, 0xFFFFFFF0 + 1024 would wrap to 1008 and the table would look large
  // enough for a write far outside it. The test requires the number to be bounded before any
  // growth.
  xref.SetEntry(0xFFFFFFF0u, TkxPDXRefEntry(1, 0, xeUnCompressed));
  xref.AddDefaultEntries(0xFFFFFFFFu);
  EXPECT_EQ(xref.GetSize(), kxMaxXRefEntries);
  // A full table drops a further entry and keeps its size, so the limit holds for appending as
  // well as for setting by index.
  xref.AddEntry(TkxPDXRefEntry());
  EXPECT_EQ(xref.GetSize(), kxMaxXRefEntries);
}

TEST(PDXRef, ObjectNumbers) {
  TkxPDXRef xref(nullptr, nullptr);
  // Three default entries take indexes 0 to 2, so the appended one lands at index 3. The first and
  // last object numbers are kept apart from the size: 40 is accepted with only four entries in the
  // table.
  xref.AddDefaultEntries(3);
  xref.AddEntry(TkxPDXRefEntry(9, 1, xeCompressed));
  EXPECT_EQ(xref.GetSize(), 4u);
  EXPECT_EQ(xref.GetEntry(3)->GetOffset(), 9u);
  xref.SetLastObjectNumber(40);
  xref.SetStartObjectNumber(1);
  EXPECT_EQ(xref.GetLastObjectNumber(), 40u);
  EXPECT_EQ(xref.GetStartObjectNumber(), 1u);
}

TEST(PDXRef, FetchWithoutStreamRaises) {
  // A table can be built with neither a document nor a stream, which is enough to set and write
  // entries. Fetching has to read the file, so it raises the engine's exception rather than
  // returning an error object.
  TkxPDXRef xref(nullptr, nullptr);
  EXPECT_THROW(xref.Fetch(1), PDBaseExceptions::ExInvalidStream);
}

TEST(PDXRef, FindEndStreamRemembersWhatItSearched) {
  std::string data = "aaa endstream bbb endstream ccc";
  std::string far(70000, 'x');
  // The word takes the place of nine x's, so the text stays 70000 bytes long. It covers bytes
  // 65530 to 65538 and therefore straddles 65536: a search that looked at each block alone would
  // miss it.
  far.replace(65530, 9, "endstream");  // across the first read's border
  for (const std::string& text : {data, far}) {
    auto* memory = new rtl::TMemoryStream();
    memory->Write(text.data(), static_cast<int64_t>(text.size()));
    TkxMemoryStream source(memory, 0, 0, false, true);
    TkxPDXRef xref(nullptr, &source);
    const int64_t first = static_cast<int64_t>(text.find("endstream"));
    // In the short text the word stands at 4 and again at 18. The long text has it once, so a
    // search from just behind it must give -1.
    const size_t second = text.find("endstream", first + 1);
    EXPECT_EQ(xref.FindEndStream(0), first);
    EXPECT_EQ(xref.FindEndStream(first), first);
    // A search from 0 that found 4 also settles every start from 0 to 4, since nothing can lie
    // between. A start of 5 is outside that range and needs a new search.
    EXPECT_EQ(xref.FindEndStream(2), first);  // answered from the first search
    EXPECT_EQ(xref.FindEndStream(first + 1), second == std::string::npos ? -1 : static_cast<int64_t>(second));
    // Fewer than nine bytes are left from here, so the word can't fit. The search from 0 at the
    // end shows that these failures are not remembered as an answer for earlier starts.
    EXPECT_EQ(xref.FindEndStream(static_cast<int64_t>(text.size()) - 3), -1);
    EXPECT_EQ(xref.FindEndStream(static_cast<int64_t>(text.size()) - 2), -1);
    EXPECT_EQ(xref.FindEndStream(0), first);
  }
}

// ---- Reading good files

std::string TypeOf(TReaderDoc& ADoc, uint32_t ANum) {
  // The result separates three cases: an empty string when the object is missing or is no
  // dictionary, "(untyped)" when a dictionary has no /Type name, and otherwise the name. A failed
  // comparison thus shows how far the fetch got.
  const TkxPDDictionary* dict = AsDict(ADoc.GetObject(ANum));
  if (!dict) return "";
  TkxPDBaseObject* type = dict->LookupRefObj("Type");
  return type && type->IsName() ? static_cast<TkxPDName*>(type)->GetValue() : "(untyped)";
}

// Looks at the trailer's /Root without following the reference, so it works even when the catalog
// itself can't be read. It gives 0 when there is no trailer or /Root is not a reference; 0 can't
// be mistaken for a catalog, because object 0 heads the free list.
uint32_t RootNumber(TReaderDoc& ADoc) {
  const TkxPDDictionary* trailer = AsDict(ADoc.Reader.GetXRef()->GetTrailorDict());
  TkxPDBaseObject* root = trailer ? trailer->LookupRefObj("Root") : nullptr;
  return root && root->IsIndirectRef() ? root->GetObjNumber() : 0;
}

// The document's five objects are all there, with the right kinds.
void ExpectBaseObjects(TReaderDoc& ADoc) {
  EXPECT_EQ(RootNumber(ADoc), 1u);
  EXPECT_EQ(TypeOf(ADoc, 1), "Catalog");
  EXPECT_EQ(TypeOf(ADoc, 2), "Pages");
  EXPECT_EQ(TypeOf(ADoc, 3), "Page");
  TkxPDBaseObject* content = ADoc.GetObject(4);
  // A failed ASSERT leaves only this helper, not the test that called it. The caller goes on with
  // its own checks after the failure is recorded.
  ASSERT_TRUE(content && content->IsStream());
  auto* stream = static_cast<TkxPDStream*>(content);
  stream->Reset();
  std::string data;
  // The read asks for more than the content holds and compares the whole result, so a stream that
  // runs on into "endstream" fails just as one that stops early does.
  stream->Read(data, 1000);
  EXPECT_EQ(data, kContent);
  const TkxPDDictionary* info = AsDict(ADoc.GetObject(5));
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->LookupRefObj("Producer"));
}

// WriteAsStream is the form the table should remember after loading. It is true for the hybrid
// file too, although that file also has a classic table.
struct TGoodCase {
  const char* Name;
  std::function<std::string()> Make;
  bool WriteAsStream;
};

class PDXRefGoodFiles : public testing::TestWithParam<TGoodCase> {};

TEST_P(PDXRefGoodFiles, ReadWithoutRepair) {
  TReaderDoc doc;
  doc.Load(GetParam().Make());
  // The table belongs to the reader, so this pointer is good only as long as doc lives.
  TkxPDXRef* xref = doc.Reader.GetXRef();
  EXPECT_TRUE(xref->GetOk());
  ExpectBaseObjects(doc);
  EXPECT_EQ(xref->GetWriteAsStream(), GetParam().WriteAsStream);
  // Checked after the base objects were fetched, because a repair can also start at a fetch and
  // not only while loading.
  EXPECT_FALSE(xref->GetPDFFixer()->GetIsXRefTableReConstructed()) << "a good file was repaired";
  // Fetched objects carry the number asked for and are neither changed nor written.
  std::unique_ptr<TkxPDBaseObject> page = doc.Reader.Fetch(3);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetObjNumber(), 3u);
  EXPECT_EQ(page->GetGenNumber(), 0u);
  EXPECT_FALSE(page->GetIsChanged());
  EXPECT_FALSE(page->GetIsWritten());
  // Object 0 and a number beyond the table give a null pointer, not an exception. Callers must
  // test the result before using it.
  EXPECT_EQ(doc.Reader.Fetch(0), nullptr);
  EXPECT_EQ(doc.Reader.Fetch(12345), nullptr);
}

// PrevChainPdf and HybridPdf are wrapped because they can also be called with arguments, and
// default arguments are not part of a function's type. The other makers fit std::function as they
// are. The names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Forms, PDXRefGoodFiles,
                         testing::Values(TGoodCase{"Classic", ClassicPdf, false},
                                         TGoodCase{"PrevChain", [] { return PrevChainPdf(); }, false},
                                         TGoodCase{"XRefStream", XRefStreamPdf, true},
                                         TGoodCase{"ObjectStreams", ObjectStreamPdf, true},
                                         TGoodCase{"Hybrid", [] { return HybridPdf(); }, true}),
                         [](const testing::TestParamInfo<TGoodCase>& AInfo) { return AInfo.param.Name; });

TEST(PDXRefRead, NewestSectionWinsAlongThePrevChain) {
  uint32_t first = 0, update = 0;
  TReaderDoc doc;
  doc.Load(PrevChainPdf(&first, &update));
  TkxPDXRef* xref = doc.Reader.GetXRef();
  // The update is shorter than the last window: its own startxref is the one used.
  EXPECT_EQ(xref->GetStartXref(), update);
  const TkxPDDictionary* page = AsDict(doc.GetObject(3));
  ASSERT_TRUE(page);
  // Only the update's version of object 3 has /Rotate, so finding it shows that the older section,
  // read later along the chain, did not overwrite the newer entry.
  EXPECT_TRUE(page->LookupRefObj("Rotate"));
  EXPECT_TRUE(AsDict(doc.GetObject(6)));
  EXPECT_EQ(xref->GetLastObjectNumber(), 6u);
  // The newest trailer is kept.
  const TkxPDDictionary* trailer = AsDict(xref->GetTrailorDict());
  ASSERT_TRUE(trailer);
  // The first section has no /Prev, so this key tells the newest trailer from the oldest. Keeping
  // the wrong one would lose the newest /Root and /Size.
  EXPECT_TRUE(trailer->LookupRefObj("Prev"));
}

TEST(PDXRefRead, OffsetsFrom2To31OnAreReadWhole) {
  // Beyond 2^31 the lexer reads numbers as reals; a table entry of a file that large
  // still names its offset, not the wrapped one.
  TPdfBuilder b;
  WriteBaseObjects(b);
  const uint32_t x = b.Here();
  // The subsection covers objects 0 to 6: the free entry, the five base objects and one made-up
  // entry. Only the table is checked for object 6, as the test file is nowhere near 3,000,000,000
  // bytes long.
  b.Data += "xref\n0 7\n0000000000 65535 f \n";
  for (uint32_t n = 1; n <= 5; ++n) b.Data += TPdfBuilder::Line(b.Offsets[n], 0, 'n');
  b.Data += "3000000000 00000 n\r\ntrailer\n<< /Size 7 /Root 1 0 R >>\n";
  b.StartXRef(x);
  TReaderDoc doc;
  doc.Load(b.Data);
  TkxPDXRef* xref = doc.Reader.GetXRef();
  ASSERT_NE(xref->GetEntry(6), nullptr);
  // 3000000000 is above 2147483647 but still fits an unsigned 32-bit field. Passed through a
  // signed 32-bit number it would turn into -1294967296.
  EXPECT_EQ(xref->GetEntry(6)->GetOffset(), 3000000000u);
  EXPECT_EQ(xref->GetEntry(6)->GetEntryType(), xeUnCompressed);
  EXPECT_TRUE(xref->GetOk());
}

TEST(PDXRefRead, StartXrefFoundInAnEarlierWindow) {
  std::string pdf = ClassicPdf();
  // Taken before the padding is added, so that the later check can prove the distance to the end:
  // more than 1500 bytes and less than 1600.
  const size_t startxref = pdf.rfind("startxref");
  pdf += std::string(1500, ' ');  // 1,500 bytes after %%EOF push "startxref" out of the last window
  TReaderDoc doc;
  doc.Load(pdf);
  // Searching for "xref\n0 6" finds the table itself. A plain "xref" would also match the end of
  // "startxref".
  EXPECT_EQ(doc.Reader.GetXRef()->GetStartXref(), pdf.rfind("xref\n0 6"));
  EXPECT_LT(pdf.size() - startxref, 1600u);
  ExpectBaseObjects(doc);
  EXPECT_FALSE(doc.Reader.GetXRef()->GetPDFFixer()->GetIsXRefTableReConstructed());
}

// A single subsection that starts at 1: with the free entry of object 0 listed first the
// entries are one place late; listed properly they are where they belong. Both read
// without repair.
TEST(PDXRefRead, SingleSubsectionStartingAtOne) {
  for (bool freeEntryFirst : {true, false}) {
    SCOPED_TRACE(freeEntryFirst ? "free entry first" : "entries in place");
    TPdfBuilder b;
    WriteBaseObjects(b);
    const uint32_t x = b.Here();
    // In the first form the header says that the entries start at object 1, yet the free entry
    // comes first, so object 1's offset would be stored under 2, object 2's under 3, and so on.
    // The reader must shift them back by one. In the second form a shift would do the damage.
    b.Data += freeEntryFirst ? "xref\n1 6\n0000000000 65535 f \n" : "xref\n1 5\n";
    for (uint32_t n = 1; n <= 5; ++n) b.Data += TPdfBuilder::Line(b.Offsets[n], 0, 'n');
    b.Data += "trailer\n<< /Size 6 /Root 1 0 R >>\n";
    b.StartXRef(x);
    TReaderDoc doc;
    doc.Load(b.Data);
    EXPECT_EQ(TypeOf(doc, 1), "Catalog");
    EXPECT_EQ(TypeOf(doc, 3), "Page");
    EXPECT_FALSE(doc.Reader.GetXRef()->GetPDFFixer()->GetIsXRefTableReConstructed());
  }
}

TEST(PDXRefRead, XRefStreamWithoutIndexCoversZeroToSize) {
  TReaderDoc doc;
  doc.Load(XRefStreamPdf());
  TkxPDXRef* xref = doc.Reader.GetXRef();
  // /Size 7 with no /Index means the one range 0 to 6. Object 6 is the cross-reference stream,
  // which lists itself, so it also gives the last object number.
  ASSERT_EQ(xref->GetSize(), 7u);
  EXPECT_EQ(xref->GetEntry(0)->GetEntryType(), xeFree);
  for (uint32_t n = 1; n < 7; ++n) EXPECT_EQ(xref->GetEntry(n)->GetEntryType(), xeUnCompressed) << n;
  EXPECT_EQ(xref->GetLastObjectNumber(), 6u);
  // The stream's dictionary is the trailer.
  EXPECT_EQ(RootNumber(doc), 1u);
}

TEST(PDXRefRead, ObjectsInObjectStreamsHaveGenerationZero) {
  TReaderDoc doc;
  doc.Load(ObjectStreamPdf());
  TkxPDXRef* xref = doc.Reader.GetXRef();
  EXPECT_EQ(xref->GetEntry(5)->GetEntryType(), xeCompressed);
  // For a compressed entry the generation field holds a position, not a generation. The stream
  // lists objects 1, 2, 3 and 5, which puts object 5 at index 3. Handing that 3 on as the object's
  // generation would make references written as "5 0 R" fail to match.
  EXPECT_EQ(xref->GetEntry(5)->GetGenNum(), 3u);  // its index in the stream
  std::unique_ptr<TkxPDBaseObject> info = doc.Reader.Fetch(5);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->GetObjNumber(), 5u);
  EXPECT_EQ(info->GetGenNumber(), 0u);
}

TEST(PDXRefRead, FetchedObjectsShareNothingWithTheObjectStream) {
  TReaderDoc doc;
  doc.Load(ObjectStreamPdf());
  std::unique_ptr<TkxPDBaseObject> pages = doc.Reader.Fetch(2);
  ASSERT_TRUE(AsDict(pages.get()));
  auto* kids = static_cast<TkxPDArray*>(static_cast<TkxPDDictionary&>(*pages).LookupRefObj("Kids"));
  ASSERT_TRUE(kids && kids->IsArray());
  // Changes the fetched array in place. If Fetch handed out a shallow copy, the extra element
  // would be in the next fetched copy too and its length would be 2.
  kids->Add(std::make_unique<TkxPDInteger>(99));
  std::unique_ptr<TkxPDBaseObject> again = doc.Reader.Fetch(2);
  auto* kidsAgain = static_cast<TkxPDArray*>(static_cast<TkxPDDictionary&>(*again).LookupRefObj("Kids"));
  EXPECT_EQ(kidsAgain->GetLength(), 1);
}

TEST(PDXRefRead, ObjectsAreReadAgainAfterTheirStreamHandedOutAll) {
  TReaderDoc doc;
  doc.Load(ObjectStreamPdf());
  // Objects 1, 2, 3 and 5 are all of object stream 6: after them the stream is dropped.
  std::vector<std::unique_ptr<TkxPDBaseObject>> first;
  for (uint32_t n : {1u, 2u, 3u, 5u}) {
    // The objects are kept alive in fetch order, so first[1] is object 2, the one changed below.
    first.push_back(doc.Reader.Fetch(n));
    ASSERT_TRUE(AsDict(first.back().get())) << n;
  }
  static_cast<TkxPDDictionary&>(*first[1]).SetKeyValue("Count", std::make_unique<TkxPDInteger>(7));
  // Object 2 is asked for twice with object 5 in between, so the stream has to serve again after
  // it was dropped, and more than once. /Count must still be 1, as in the file, and not the 7 set
  // on the earlier copy.
  for (uint32_t n : {2u, 5u, 2u}) {
    std::unique_ptr<TkxPDBaseObject> again = doc.Reader.Fetch(n);
    const TkxPDDictionary* dict = AsDict(again.get());
    ASSERT_TRUE(dict) << n;
    EXPECT_EQ(again->GetObjNumber(), n);
    if (n == 2) {
      auto* count = dict->LookupRefObj("Count");
      ASSERT_TRUE(count && count->IsInteger());
      EXPECT_EQ(static_cast<TkxPDInteger*>(count)->GetValue(), 1);
    }
  }
}

TEST(PDXRefRead, ObjectStreamEdgeCases) {
  TPdfBuilder b;
  // /N 0 serves nothing; an object at offset 0 is served.
  b.Object(7, "<< /Type /ObjStm /N 0 /First 0 /Length 0 >>\nstream\n\nendstream");
  b.Object(8, TPdfBuilder::ObjectStream({{1, kCatalog}}));
  const uint32_t x = b.Here();
  // The table has two subsections, object 0 alone and then 7 and 8. Object 1 is not listed,
  // because the object streams are opened directly below and asked for it by index and number.
  b.Data += "xref\n0 1\n0000000000 65535 f \n7 2\n" + TPdfBuilder::Line(b.Offsets[7], 0, 'n') +
            TPdfBuilder::Line(b.Offsets[8], 0, 'n') + "trailer\n<< /Size 9 /Root 1 0 R >>\n";
  b.StartXRef(x);
  TReaderDoc doc;
  doc.Load(b.Data);
  TkxPDXRef* xref = doc.Reader.GetXRef();
  TkxObjectStream empty(xref, 7);
  EXPECT_EQ(empty.GetNoObjects(), 0);
  // GetObject takes the index first and the object number second. With no objects in the stream,
  // index 0 is already out of range and gives an error object, not null.
  EXPECT_TRUE(empty.GetObject(0, 1)->IsError());
  TkxObjectStream one(xref, 8);
  ASSERT_EQ(one.GetNoObjects(), 1);
  EXPECT_TRUE(one.GetObject(0, 1)->IsDict());
  // Index 0 exists but holds object 1, so asking for object 2 there is an error. The number
  // decides: a wrong index can be made good, a wrong number can't.
  EXPECT_TRUE(one.GetObject(0, 2)->IsError());
  // A wrong index in the table still finds the object by its number.
  EXPECT_TRUE(one.GetObject(5, 1)->IsDict());
}

// ---- Repair

TEST(PDXRefRepair, OffsetIntoAnObjectRepairsOnce) {
  TPdfBuilder b;
  WriteBaseObjects(b);
  b.Offsets[3] += 4;  // the table points into the middle of object 3
  // The offset must be bent before this call, since the table is written from the recorded
  // offsets. The section itself stays well formed, so loading succeeds and the damage shows only
  // when object 3 is fetched.
  const uint32_t x = b.ClassicXRef({0, 1, 2, 3, 4, 5}, "/Size 6 /Root 1 0 R");
  b.StartXRef(x);
  TReaderDoc doc;
  doc.Load(b.Data);
  TkxPDXRef* xref = doc.Reader.GetXRef();
  EXPECT_FALSE(xref->GetPDFFixer()->GetIsXRefTableReConstructed());
  // Object 1 is fetched first to show that repair is lazy: a good entry in a table with one bad
  // offset does not set it off.
  EXPECT_EQ(TypeOf(doc, 1), "Catalog");
  EXPECT_FALSE(xref->GetPDFFixer()->GetIsXRefTableReConstructed());
  EXPECT_EQ(TypeOf(doc, 3), "Page");
  EXPECT_TRUE(xref->GetPDFFixer()->GetIsXRefTableReConstructed());
  // Another failing fetch returns nothing; the table is not scanned again.
  xref->GetEntry(2)->SetOffset(b.Offsets[2] + 1);
  EXPECT_EQ(doc.Reader.Fetch(2), nullptr);
}

// Counts the bytes read from it.
class TCountingStream : public rtl::TMemoryStream {
 public:
  int64_t Read(void* ABuffer, int64_t ACount) override {
    const int64_t got = rtl::TMemoryStream::Read(ABuffer, ACount);
    // Counts what was delivered, not what was asked for. The max keeps a negative result from
    // lowering the sum.
    BytesRead += std::max<int64_t>(got, 0);
    return got;
  }
  int64_t BytesRead = 0;
};

struct TMisplacedCase {
  const char* Name;
  char Kind;
  int Refs;
};

class PDXRefMisplacedOffset : public testing::TestWithParam<TMisplacedCase> {};

// An offset that points into an array, a dictionary or a string is refused after three
// tokens, and the failed fetch is remembered: a full save that meets a thousand
// references to it reads the file about once, not once a reference.
TEST_P(PDXRefMisplacedOffset, IsReadAtMostOnceAndRefusedByItsHeader) {
  const TMisplacedCase& c = GetParam();
  // Objects are counted on below as follows: 6 is the one with the bad offset and can't be read, 7
  // is a good one that must still come back.
  const std::string pdf = MisplacedOffsetPdf(c.Kind, c.Refs, 200000);
  TCountingStream file;
  file.Write(pdf.data(), static_cast<int64_t>(pdf.size()));
  TkxPDBaseDoc doc;
  doc.LoadDocument(&file, "");
  ASSERT_NE(doc.GetDocRoot(), nullptr);
  EXPECT_EQ(doc.GetObject(6), nullptr);
  EXPECT_NE(doc.GetObject(7), nullptr);
  // Set back after loading and after the failed fetch of object 6, so only the save is counted. By
  // then the failure is already remembered, which is the state a save meets after a viewer has
  // touched the object.
  file.BytesRead = 0;
  rtl::TMemoryStream out;
  doc.SaveDocument(&out);
  // The limit doesn't depend on the number of references. With one reference it leaves room for a
  // full save; with a thousand, reading the file again for each would go over it hundreds of
  // times.
  EXPECT_LT(file.BytesRead, 3 * static_cast<int64_t>(pdf.size())) << "read " << file.BytesRead;
  const std::string saved(reinterpret_cast<const char*>(out.GetMemory()), static_cast<size_t>(out.GetSize()));
  std::string nulls;
  // Each reference to the unreadable object is saved as a null in its place, so the array keeps
  // its length: one reference gives "/Refs [ null ]".
  for (int i = 0; i < c.Refs; ++i) nulls += "null ";
  EXPECT_NE(saved.find("/Refs [ " + nulls + "]"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PDXRefMisplacedOffset,
                         testing::Values(TMisplacedCase{"ArrayOnce", '[', 1}, TMisplacedCase{"ArrayThousand", '[', 1000},
                                         TMisplacedCase{"DictOnce", '<', 1}, TMisplacedCase{"DictThousand", '<', 1000},
                                         TMisplacedCase{"StringOnce", '(', 1},
                                         TMisplacedCase{"StringThousand", '(', 1000}),
                         [](const testing::TestParamInfo<TMisplacedCase>& AInfo) { return AInfo.param.Name; });

TEST(PDXRefRepair, FailedFetchIsTriedAgainAfterARepair) {
  // Object 8 is missing from the table of a good file: its fetch fails without a repair
  // and is remembered; a repair made for another object clears what was remembered, and
  // the scan finds object 8.
  const std::string pdf = ClassicPdf() + "8 0 obj\n(found by the scan)\nendobj\n";
  TReaderDoc doc;
  doc.Load(pdf);
  TkxPDXRef* xref = doc.Reader.GetXRef();
  // The table's own Fetch returns an error object, where the reader's Fetch returns null for a
  // failure. The second call takes the remembered answer and must not turn into a repair either.
  EXPECT_TRUE(xref->Fetch(8)->IsError());
  EXPECT_TRUE(xref->Fetch(8)->IsError());
  ASSERT_FALSE(xref->GetPDFFixer()->GetIsXRefTableReConstructed());
  // Object 3's offset now points into object 8's string: its fetch repairs the table.
  ASSERT_NE(xref->GetEntry(3), nullptr);
  // The search is for "(found", the start of the string, so the offset leads to a token that can't
  // begin an object header. That is what makes this fetch repair, unlike the plain absence of
  // object 8.
  xref->GetEntry(3)->SetOffset(static_cast<uint32_t>(pdf.find("(found")));
  EXPECT_TRUE(xref->Fetch(3)->IsDict());
  ASSERT_TRUE(xref->GetPDFFixer()->GetIsXRefTableReConstructed());
  EXPECT_TRUE(xref->Fetch(8)->IsString());
}

TEST(PDXRefRepair, FileWithoutXRefIsReadByTheScan) {
  TPdfBuilder b;
  WriteBaseObjects(b);
  // There is a trailer but neither a table nor "startxref", so the repair has to happen while
  // loading, before any object is asked for.
  b.Data += "trailer\n<< /Size 6 /Root 1 0 R /Info 5 0 R >>\n%%EOF\n";
  TReaderDoc doc;
  doc.Load(b.Data);
  EXPECT_TRUE(doc.Reader.GetXRef()->GetPDFFixer()->GetIsXRefTableReConstructed());
  ExpectBaseObjects(doc);
}

// The scan goes on after a stream that has no "endstream": what follows is still found.
TEST(PDXRefRepair, ScanGoesOnAfterAStreamWithoutEndstream) {
  TPdfBuilder b;
  b.Object(1, kCatalog);
  // This object comes second on purpose: the page tree, the page, the info dictionary and the
  // trailer all follow it. A scan that gave up looking for "endstream" here would lose them all.
  b.Object(4, "<< /Length 10 >>\nstream\nBT ET\nendobj\n");
  b.Object(2, kPages);
  b.Object(3, kPage);
  b.Object(5, kInfo);
  b.Data += "trailer\n<< /Size 6 /Root 1 0 R /Info 5 0 R >>\n%%EOF\n";
  TReaderDoc doc;
  doc.Load(b.Data);
  EXPECT_EQ(RootNumber(doc), 1u);
  EXPECT_EQ(TypeOf(doc, 3), "Page");
  EXPECT_TRUE(AsDict(doc.GetObject(5)));
}

TEST(PDXRefRepair, LastDefinitionWinsInTheScan) {
  TPdfBuilder b;
  WriteBaseObjects(b);
  // Without a table the scan meets object 3 twice. A file updated by appending has its newest
  // version last, so the later offset must replace the earlier one; only that version has /Rotate.
  b.Object(3, "<< /Type /Page /Parent 2 0 R /Rotate 180 >>");
  b.Data += "trailer\n<< /Size 6 /Root 1 0 R >>\n";
  TReaderDoc doc;
  doc.Load(b.Data);
  const TkxPDDictionary* page = AsDict(doc.GetObject(3));
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->LookupRefObj("Rotate"));
}

// New objects are numbered after the last one in use: objects that only the scan found
// count too, or a new object would take the number of one of the file's and replace it.
TEST(PDXRefRepair, ObjectsFoundByTheScanRaiseTheLastNumber) {
  TkxPDXRef table(nullptr, nullptr);
  table.SetEntry(7, TkxPDXRefEntry(10, 0, xeUnCompressed));
  EXPECT_EQ(table.GetLastObjectNumber(), 7u);

  TPdfBuilder b;
  WriteBaseObjects(b);
  b.Offsets[1] += 2;  // the table's one object is off: its fetch repairs
  // The table lists only objects 0 and 1 and /Size says 2, so before the repair the next free
  // number would seem to be 2, which the page tree already uses.
  const uint32_t x = b.ClassicXRef({0, 1}, "/Size 2 /Root 1 0 R");
  b.StartXRef(x);
  TReaderDoc doc;
  doc.Load(b.Data);
  EXPECT_EQ(TypeOf(doc, 1), "Catalog");
  ASSERT_TRUE(doc.Reader.GetXRef()->GetPDFFixer()->GetIsXRefTableReConstructed());
  EXPECT_EQ(TypeOf(doc, 3), "Page");
  EXPECT_GE(doc.Reader.GetXRef()->GetLastObjectNumber(), 5u);
}

TEST(PDXRefRepair, FileWithoutTrailerOrTableRaises) {
  TReaderDoc doc;
  // One sound object is not enough: with no trailer, no table and no catalog there is nothing to
  // start from. An empty file raises a different exception, so callers can tell "not a PDF" from
  // "broken PDF".
  EXPECT_THROW(doc.Load("%PDF-1.4\n1 0 obj\n<< /A 1 >>\nendobj\n"), PDBaseExceptions::ExImproperCrossRefTableOrStream);
  TReaderDoc empty;
  EXPECT_THROW(empty.Load(""), PDBaseExceptions::ExInvalidPDFFile);
}

// A file of cross-reference streams has no "trailer" keyword; when its section cannot be
// found, the scan takes the stream's dictionary.
TEST(PDXRefRepair, XRefStreamDictionaryStandsInForTheTrailer) {
  std::string pdf = XRefStreamPdf();
  // "startxref\n" is ten characters long, so the position is the first digit of the offset. The
  // digits up to the line end are replaced with a place beyond the file.
  const size_t at = pdf.rfind("startxref\n") + 10;
  pdf.replace(at, pdf.find('\n', at) - at, "999999");
  TReaderDoc doc;
  doc.Load(pdf);
  EXPECT_TRUE(doc.Reader.GetXRef()->GetPDFFixer()->GetIsXRefTableReConstructed());
  ExpectBaseObjects(doc);
}

// ---- Damaged files

enum TOutcome { kRecovers, kOpensOrFails };

struct TDamageCase {
  const char* Name;
  std::function<std::string()> Make;
  TOutcome Outcome;
};

// The exact /Length text of the content stream, built from the content itself so that it still
// matches if the content changes. The length cases use it as the text to replace.
const std::string kContentLength = "/Length " + std::to_string(std::string(kContent).size());

std::string WithStartXref(std::string APdf, const std::string& AValue) {
  const size_t at = APdf.rfind("startxref\n") + 10;
  // Only the value behind the last "startxref" changes, and nothing the table points at lies after
  // it. The table and its offsets stay right, so a case built with this tests the start pointer
  // alone.
  APdf.replace(at, APdf.find('\n', at) - at, AValue);
  return APdf;
}

std::string PrevTo(const std::string& AValue) {
  uint32_t first = 0;
  std::string pdf = PrevChainPdf(&first);
  return Replace(pdf, "/Prev " + std::to_string(first), "/Prev " + AValue);
}

std::string ObjStmInItself(bool ATwoStreams) {
  TPdfBuilder b;
  b.Object(4, TPdfBuilder::Stream("", kContent));
  b.Object(6, TPdfBuilder::ObjectStream({{1, kCatalog}, {2, kPages}, {3, kPage}, {5, kInfo}}));
  b.Object(8, TPdfBuilder::ObjectStream({{9, "<< /X 1 >>"}}));
  const uint32_t at = b.Here();
  // Rows are indexed by object number: type 0 is free, 1 gives an offset, 2 gives an object stream
  // and an index in it. Stream 6 is listed as lying in itself, or in stream 8, which in turn is
  // listed in 6. Following the table alone would never end.
  std::vector<TPdfBuilder::TRow> rows = {
      {0, 0, 65535}, {2, 6, 0}, {2, 6, 1}, {2, 6, 2}, {1, b.Offsets[4], 0}, {2, 6, 3}, {2, ATwoStreams ? 8u : 6u, 0},
      {1, at, 0},    {2, 6, 4}, {2, 8, 0}};
  b.XRefStream(7, rows, {1, 4, 2}, "/Size 10 /Root 1 0 R");
  b.StartXRef(at);
  return b.Data;
}

// A stream whose filter parameters lead back to itself through references.
std::string ReferenceLoop() {
  TPdfBuilder b;
  WriteBaseObjects(b);
  b.Object(6, TPdfBuilder::Stream("/Filter 7 0 R /DecodeParms 6 0 R", "abc"));
  b.Object(7, TPdfBuilder::Stream("/Filter 6 0 R", "def"));
  // Objects 8 and 9 are a second kind of loop, with no stream involved: each consists only of a
  // reference to the other. The base objects don't touch either loop, so they must still be
  // readable.
  b.Object(8, "9 0 R");
  b.Object(9, "8 0 R");
  const uint32_t x = b.ClassicXRef({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "/Size 10 /Root 1 0 R");
  b.StartXRef(x);
  return b.Data;
}

std::string Nested(int ADepth) {
  TPdfBuilder b;
  WriteBaseObjects(b);
  // Two kinds of depth: object 6 opens and closes its arrays evenly, while object 7 opens
  // dictionaries and never closes them. A parser that calls itself for each level without a limit
  // would run out of stack on either.
  b.Object(6, std::string(ADepth, '[') + std::string(ADepth, ']'));
  b.Object(7, [&] {
    std::string s;
    for (int i = 0; i < ADepth; ++i) s += "<< /A ";
    return s;
  }());
  const uint32_t x = b.ClassicXRef({0, 1, 2, 3, 4, 5, 6, 7}, "/Size 8 /Root 1 0 R");
  b.StartXRef(x);
  return b.Data;
}

// Object streams whose members interleave by number, so that fetching in number order
// moves between all of them.
std::string InterleavedObjectStreams(uint32_t AStreams, uint32_t APerStream) {
  TPdfBuilder b;
  const uint32_t members = AStreams * APerStream;
  const uint32_t firstStream = members + 2;
  // With 40 streams of 30 members there are 1200 members, numbered 2 to 1201. The streams take
  // 1202 to 1241 and the cross-reference stream 1242, which makes 1243 rows. Row 0 keeps its
  // default and stays free.
  std::vector<TPdfBuilder::TRow> rows(firstStream + AStreams + 1, TPdfBuilder::TRow{0, 0, 0});
  for (uint32_t s = 0; s < AStreams; ++s) {
    std::vector<std::pair<uint32_t, std::string>> objects;
    for (uint32_t k = 0; k < APerStream; ++k) {
      // With 40 streams, stream 0 holds 2, 42, 82 and so on, stream 1 holds 3, 43, 83, and stream
      // 39 ends with 1201. Neighbouring numbers therefore lie in different streams.
      const uint32_t num = 2 + k * AStreams + s;  // 1 is the catalog
      objects.emplace_back(num, "<< /Member " + std::to_string(num) + " >>");
      rows[num] = {2, firstStream + s, k};
    }
    if (s == 0) {
      objects.emplace_back(1, kCatalog);
      // The catalog is added behind the stream's regular members, so its index is APerStream, 30
      // in the test.
      rows[1] = {2, firstStream, APerStream};
    }
    b.Object(firstStream + s, TPdfBuilder::ObjectStream(objects));
    rows[firstStream + s] = {1, b.Offsets[firstStream + s], 0};
  }
  const uint32_t xrefNum = firstStream + AStreams;
  const uint32_t at = b.Here();
  rows[xrefNum] = {1, at, 0};
  b.XRefStream(xrefNum, rows, {1, 4, 2}, "/Size " + std::to_string(rows.size()) + " /Root 1 0 R");
  b.StartXRef(at);
  return b.Data;
}

TEST(PDXRefRead, ManyObjectStreamsInterleaved) {
  TReaderDoc doc;
  doc.Load(InterleavedObjectStreams(40, 30));
  // Each step moves to the next stream and comes back to the same one only after 40 fetches. The
  // /Member value proves that the right object came back, not just some dictionary.
  for (uint32_t num = 2; num < 2 + 40 * 30; ++num) {
    std::unique_ptr<TkxPDBaseObject> member = doc.Reader.Fetch(num);
    ASSERT_TRUE(AsDict(member.get())) << num;
    EXPECT_EQ(syntaxtest::Describe(static_cast<TkxPDDictionary&>(*member).LookupRefObj("Member")),
              "int:" + std::to_string(num));
  }
  EXPECT_EQ(TypeOf(doc, 1), "Catalog");
}

// Repeated damage that a careless repair would scan again and again.
std::string Repeated(const std::string& APiece, int ACount) {
  std::string out = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  // No table or "startxref" follows, so loading has to scan. With tens of thousands of pieces, a
  // repair that searched to the end of the file for each would take quadratic time and run into
  // the time limit.
  for (int i = 0; i < ACount; ++i) out += APiece;
  return out;
}

const TDamageCase kDamageCases[] = {
    {"ManyStreamsWithoutEndstream", [] { return Repeated("3 0 obj << >> stream\nxx\n", 20000); }, kOpensOrFails},
    {"ManyUnclosedTrailers", [] { return Repeated("trailer << /Root 1 0 R /A ", 20000); }, kOpensOrFails},
    {"ManyObjectHeaders", [] { return Repeated("7 0 obj ", 50000); }, kOpensOrFails},
    {"TruncatedInTable",
     [] {
       std::string p = ClassicPdf();
       // The cut leaves one whole 20-byte entry and part of the next, with no trailer and no
       // "startxref". The objects before the table are complete, which is why recovery is
       // required.
       return p.substr(0, p.find("xref\n0 6") + 40);
     },
     kRecovers},
    {"TruncatedBeforeStartxref",
     [] {
       std::string p = ClassicPdf();
       // The table and the trailer survive; only the pointer to them is gone.
       return p.substr(0, p.rfind("startxref"));
     },
     kRecovers},
    {"TruncatedInAnObject",
     [] {
       std::string p = ClassicPdf();
       // Ends a few bytes into the body of object 5, so neither the table nor a trailer is left.
       return p.substr(0, p.find("5 0 obj") + 12);
     },
     kOpensOrFails},
    {"TruncatedXRefStream",
     [] {
       std::string p = XRefStreamPdf();
       return p.substr(0, p.rfind("stream\n") + 12);
     },
     kOpensOrFails},
    {"TruncatedObjectStreams",
     [] {
       std::string p = ObjectStreamPdf();
       return p.substr(0, p.size() * 2 / 3);
     },
     kOpensOrFails},
    {"PrevIntoAnObject", [] { return PrevTo("30"); }, kRecovers},
    {"PrevBeyondTheEnd", [] { return PrevTo("999999"); }, kRecovers},
    {"PrevNegative", [] { return PrevTo("-5"); }, kRecovers},
    {"PrevLoopsToItself",
     [] {
       uint32_t first = 0, update = 0;
       std::string p = PrevChainPdf(&first, &update);
       // The newest section names itself as its predecessor. The reader must notice a section it
       // has already read, or it would follow the link forever.
       return Replace(p, "/Prev " + std::to_string(first), "/Prev " + std::to_string(update));
     },
     kRecovers},
    {"PrevChainOfTwoLoops",
     [] {
       uint32_t first = 0, update = 0;
       std::string p = PrevChainPdf(&first, &update);
       // The first section points back at the update.
       return Replace(p, "/Size 6 /Root 1 0 R /Info 5 0 R",
                      "/Size 6 /Root 1 0 R /Info 5 0 R /Prev " + std::to_string(update));
     },
     kRecovers},
    {"XRefStmIntoAnObject", [] { return HybridPdf(+9); }, kRecovers},
    {"XRefStmBeyondTheEnd", [] { return HybridPdf(1000000); }, kRecovers},
    {"XRefStmAtTheTable",
     [] {
       std::string p = HybridPdf();
       const size_t x = p.rfind("xref\n0 1");
       const size_t at = p.find("/XRefStm ") + 9;
       return p.replace(at, p.find(' ', at) - at, std::to_string(x));
     },
     kOpensOrFails},
    {"EntriesIntoObjects",
     [] {
       TPdfBuilder b;
       WriteBaseObjects(b);
       // Shifts every recorded offset before the table is written, so no entry leads to the start
       // of its object. "startxref" and the trailer stay right, so the failure shows at the first
       // fetch.
       for (auto& [num, offset] : b.Offsets) offset += 3;
       const uint32_t x = b.ClassicXRef({0, 1, 2, 3, 4, 5}, "/Size 6 /Root 1 0 R /Info 5 0 R");
       b.StartXRef(x);
       return b.Data;
     },
     kRecovers},
    {"EntriesBeyondTheEnd",
     [] {
       TPdfBuilder b;
       WriteBaseObjects(b);
       // These offsets lie past the end of the file, so the read finds nothing at all, whereas the
       // case before finds the wrong bytes.
       for (auto& [num, offset] : b.Offsets) offset += 100000;
       const uint32_t x = b.ClassicXRef({0, 1, 2, 3, 4, 5}, "/Size 6 /Root 1 0 R /Info 5 0 R");
       b.StartXRef(x);
       return b.Data;
     },
     kRecovers},
    {"NoTrailer",
     [] {
       std::string p = ClassicPdf();
       const size_t at = p.find("trailer");
       // Cuts from the keyword through the closing ">>". The table stands before it and keeps its
       // place, so "startxref" still leads to a table, but one with no trailer behind it.
       return p.replace(at, p.find(">>", at) + 2 - at, "");
     },
     kRecovers},
    {"NoTrailerAndNoTable",
     [] {
       std::string p = ClassicPdf();
       // Only the header and the objects remain. RootNumber must still give 1, so the repair has
       // to find the catalog and supply a trailer dictionary that names it.
       return p.substr(0, p.find("xref\n0 6"));
     },
     kRecovers},
    {"ObjectStreamInItself", [] { return ObjStmInItself(false); }, kOpensOrFails},
    {"ObjectStreamsInEachOther", [] { return ObjStmInItself(true); }, kOpensOrFails},
    {"ReferenceLoops", ReferenceLoop, kRecovers},
    {"LengthTooLong", [] { return Replace(ClassicPdf(), kContentLength, "/Length 5000"); }, kRecovers},
    {"LengthTooShort", [] { return Replace(ClassicPdf(), kContentLength, "/Length 3"); }, kRecovers},
    {"LengthNegative", [] { return Replace(ClassicPdf(), kContentLength, "/Length -70"); }, kRecovers},
    {"LengthIndirectToItself", [] { return Replace(ClassicPdf(), kContentLength, "/Length 4 0 R"); }, kRecovers},
    {"GarbageAfterEOF", [] { return ClassicPdf() + "\x01\x02garbage obj trailer xref 12 0 R <<\n"; }, kRecovers},
    {"LongGarbageAfterEOF", [] { return ClassicPdf() + std::string(5000, '\x7f'); }, kRecovers},
    {"StartxrefNotANumber", [] { return WithStartXref(ClassicPdf(), "abc"); }, kRecovers},
    {"StartxrefEmpty", [] { return WithStartXref(ClassicPdf(), ""); }, kRecovers},
    {"StartxrefHuge", [] { return WithStartXref(ClassicPdf(), "99999999999999999999"); }, kRecovers},
    {"SubsectionOverflow", [] { return Replace(ClassicPdf(), "xref\n0 6", "xref\n2147483647 10"); }, kRecovers},
    {"SubsectionHugeCount", [] { return Replace(ClassicPdf(), "xref\n0 6", "xref\n0 2000000000"); }, kRecovers},
    {"SubsectionHighNumber", [] { return Replace(ClassicPdf(), "xref\n0 6", "xref\n8388600 6"); }, kRecovers},
    {"XRefStreamWideField", [] { return Replace(XRefStreamPdf(), "/W [1 2 1]", "/W [1 9 1]"); }, kRecovers},
    {"XRefStreamNegativeWidth", [] { return Replace(XRefStreamPdf(), "/W [1 2 1]", "/W [1 -2 1]"); }, kRecovers},
    {"XRefStreamHugeIndex", [] { return Replace(ObjectStreamPdf(), "/Index [0 4 4 4]", "/Index [0 2147483647]"); },
     kOpensOrFails},
    {"XRefStreamHugeSize", [] { return Replace(XRefStreamPdf(), "/Size 7", "/Size 2147483647"); }, kRecovers},
    {"XRefStreamBadType",
     [] {
       std::string p = XRefStreamPdf();
       const size_t data = p.rfind("stream\n") + 7;
       p[data + 4] = '\x07';  // the type byte of object 1
       return p;
     },
     kOpensOrFails},
    {"ObjectStreamBadHeader", [] { return Replace(ObjectStreamPdf(), "/N 4 /First", "/N 2000000000 /First"); },
     kOpensOrFails},
    {"ObjectStreamFirstBeyondData",
     [] {
       std::string p = ObjectStreamPdf();
       const size_t at = p.find("/First ") + 7;
       // Puts the first object's data a million bytes in, far beyond what the stream holds. The
       // offsets inside the stream are counted from /First, so none of them can be used.
       return p.replace(at, p.find(' ', at) - at, "1000000");
     },
     kOpensOrFails},
    {"DeepNesting", [] { return Nested(100000); }, kRecovers},
    {"OnlyGarbage", [] { return std::string(3000, 'x'); }, kOpensOrFails},
    {"HeaderOnly", [] { return std::string("%PDF-1.7\n"); }, kOpensOrFails},
    {"UnterminatedStringEverywhere",
     [] { return "%PDF-1.4\n1 0 obj (" + std::string(20000, 'a') + "\ntrailer\n<< /Root 1 0 R >>"; }, kOpensOrFails},
    {"StreamWithoutEndstream",
     [] {
       std::string p = ClassicPdf();
       // The new word is as long as the old one, so no offset moves and the table stays right.
       // Only the end of the stream has to be found another way.
       return Replace(p, "endstream", "endstrea_");
     },
     kRecovers},
};

// Opens the file, then fetches every object the table knows and a few beyond. The
// engine's own exception is the only failure allowed.
void LoadAndWalk(const std::string& AData, bool& AOpened, TReaderDoc& ADoc) {
  // Set on every path, so callers may pass an uninitialized flag. It turns true only once Load has
  // returned.
  AOpened = false;
  try {
    ADoc.Load(AData);
    AOpened = true;
  } catch (const EDocforge&) {
    return;
  }
  TkxPDXRef* xref = ADoc.Reader.GetXRef();
  const uint32_t size = xref->GetSize();
  // The size is read once, before the walk, because a fetch may repair and enlarge the table.
  // Going three numbers past it also tries the first indexes that don't exist.
  for (uint32_t n = 0; n < size + 3; ++n) {
    try {
      ADoc.Reader.Fetch(n);
    } catch (const EDocforge&) {
    }
  }
}

class PDXRefDamage : public testing::TestWithParam<TDamageCase> {};

TEST_P(PDXRefDamage, OpensThroughRepairOrFailsCleanly) {
  const std::string data = GetParam().Make();
  // The clock starts after the file is built, so the five seconds cover loading, repairing and
  // walking but not the making of large inputs.
  const auto start = std::chrono::steady_clock::now();
  TReaderDoc doc;
  bool opened = false;
  ASSERT_NO_FATAL_FAILURE(LoadAndWalk(data, opened, doc));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // Beyond opening, the trailer must name object 1 as the root, and the catalog and page must be
  // readable. For the other outcome, coming back in time is enough.
  if (GetParam().Outcome == kRecovers) {
    ASSERT_TRUE(opened);
    EXPECT_EQ(RootNumber(doc), 1u);
    EXPECT_EQ(TypeOf(doc, 1), "Catalog");
    EXPECT_EQ(TypeOf(doc, 3), "Page");
  }
}

// The instance runs under the name Cases/PDXRefDamage, which keeps it apart from the plain test of
// the same suite name below. Google Test fails a suite whose tests use different fixture classes.
INSTANTIATE_TEST_SUITE_P(Cases, PDXRefDamage, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<TDamageCase>& AInfo) { return AInfo.param.Name; });

// Every prefix and many single-byte changes of each good file: nothing but the engine's
// exception, no hang.
TEST(PDXRefDamage, TruncationsAndByteChanges) {
  const std::string files[] = {ClassicPdf(), PrevChainPdf(), XRefStreamPdf(), ObjectStreamPdf(), HybridPdf()};
  const char replacements[] = {'0', ' ', 'x', '\0', '[', '(', '<', '9'};
  for (const std::string& file : files) {
    // Cuts move on by 7 bytes and changes by 3, which keeps the number of loads bearable while
    // still hitting most keywords and numbers somewhere. The first cut gives an empty file.
    for (size_t cut = 0; cut < file.size(); cut += 7) {
      TReaderDoc doc;
      bool opened;
      LoadAndWalk(file.substr(0, cut), opened, doc);
    }
    for (size_t at = 0; at < file.size(); at += 3) {
      std::string changed = file;
      // The eight characters take turns by position. As the step of 3 shares no factor with 8, all
      // of them get used: positions 0, 3, 6 and 9 get '0', a zero byte, '<' and a space.
      changed[at] = replacements[at % sizeof replacements];
      TReaderDoc doc;
      bool opened;
      LoadAndWalk(changed, opened, doc);
    }
  }
}

// ---- Output

std::string Written(TkxPDXRef& AXRef, const TkxXRefOutputOptions& AOptions) {
  auto* memory = new rtl::TMemoryStream();
  TkxMemoryStream out(memory, 0, 0, false, true);
  AXRef.SaveToStream(&out, AOptions);
  // The bytes are copied into the result before out leaves scope, so the string doesn't depend on
  // the buffer.
  return std::string(memory->Bytes().begin(), memory->Bytes().end());
}

TEST(PDXRefOutput, FullSaveWritesOneRunFromZero) {
  TkxPDXRef xref(nullptr, nullptr);
  for (uint32_t n = 1; n <= 5; ++n) xref.SetEntry(n, TkxPDXRefEntry(1000 * n + 234, 0, xeUnCompressed));
  xref.SetLastObjectNumber(5);
  // The table has 1025 entries after the first SetEntry, yet only 0 to 5 are written: the last
  // object number sets the end of the run, not the size.
  const std::string text = Written(xref, {});
  EXPECT_EQ(text.substr(0, 11), "xref\r\n0 6\r\n");
  // The header takes 11 bytes and each entry exactly 20, so entry n starts at 11 + 20n: entry 1 at
  // 31 and entry 5 at 111. Readers rely on this fixed width to jump to an entry.
  ASSERT_EQ(text.size(), 11u + 6 * 20);
  // Object 0 was never set, but it is written with offset 0 as the head of the free list and not
  // with the default offset.
  EXPECT_EQ(text.substr(11, 20), "0000000000 65535 f\r\n");
  EXPECT_EQ(text.substr(31, 20), "0000001234 00000 n\r\n");
  EXPECT_EQ(text.substr(111, 20), "0000005234 00000 n\r\n");
  EXPECT_EQ(xref.GetStartXref(), 0u);
}

TEST(PDXRefOutput, UnsetEntriesKeepTheirDefaults) {
  TkxPDXRef xref(nullptr, nullptr);
  xref.SetEntry(2, TkxPDXRefEntry(77, 0, xeUnCompressed));
  xref.SetLastObjectNumber(3);
  // Objects 1 and 3 are inside the run but were never set. They are written as free with their
  // default numbers, so the run has no gap and later entries keep their position.
  const std::string text = Written(xref, {});
  EXPECT_NE(text.find("4294967295 65535 f\r\n"), std::string::npos);
}

TEST(PDXRefOutput, IncrementalSaveWritesTheRunsItSet) {
  TkxPDXRef xref(nullptr, nullptr);
  // Stands for the entries of the file being updated, 0 to 40. New objects start at 41.
  xref.AddDefaultEntries(41);
  xref.SetStartObjectNumber(41);
  xref.SetLastObjectNumber(42);
  xref.SetEntry(3, TkxPDXRefEntry(500, 0, xeUnCompressed));
  xref.SetEntry(41, TkxPDXRefEntry(600, 0, xeUnCompressed));
  xref.SetEntry(42, TkxPDXRefEntry(700, 0, xeUnCompressed));
  TkxXRefOutputOptions options;
  options.Incremental = true;
  const std::string text = Written(xref, options);
  // Object 3 forms a run of its own and 41 and 42 another, each with its start and count. Neither
  // object 0 nor an untouched entry is written, since an update would otherwise hide the older
  // section's entries.
  EXPECT_EQ(text, "xref\r\n3 1\r\n0000000500 00000 n\r\n41 2\r\n0000000600 00000 n\r\n0000000700 00000 n\r\n");
}

TEST(PDXRefOutput, NothingSetWritesNothing) {
  TkxPDXRef xref(nullptr, nullptr);
  xref.AddDefaultEntries(10);
  EXPECT_EQ(Written(xref, {}), "");
  EXPECT_EQ(xref.GetStartXref(), 0u);
}

TEST(PDXRefOutput, StartXrefIsTheSectionsPosition) {
  TkxPDXRef xref(nullptr, nullptr);
  xref.SetEntry(1, TkxPDXRefEntry(9, 0, xeUnCompressed));
  xref.SetLastObjectNumber(1);
  auto* memory = new rtl::TMemoryStream();
  TkxMemoryStream out(memory, 0, 0, false, true);
  // Stands for what a writer has already put out. The section starts at the stream's position when
  // saving begins, here 123, and this is the number that belongs after "startxref".
  out.Write(std::string(123, ' '));
  xref.SaveToStream(&out, {});
  EXPECT_EQ(xref.GetStartXref(), 123u);
}

// A signed incremental save of a file that used a cross-reference stream writes a stream
// with /W [1 4 1] and no "trailer"; the same save of a classic file writes a table.
TEST(PDXRefOutput, SignedIncrementalSaveOfAnXRefStreamFile) {
  for (bool streamFile : {true, false}) {
    SCOPED_TRACE(streamFile ? "cross-reference stream file" : "classic file");
    TReaderDoc loaded;
    const std::string original = streamFile ? XRefStreamPdf() : ClassicPdf();
    loaded.Load(original);
    TkxPDXRef* loadedXRef = loaded.Reader.GetXRef();

    auto* memory = new rtl::TMemoryStream();
    TkxMemoryStream out(memory, 0, 0, false, true);
    // The original comes first in the same stream, so positions in it are already offsets in the
    // finished file.
    out.Write(original);
    TkxPDXRef xref(nullptr, &out);
    xref.AddDefaultEntries(loadedXRef->GetSize());
    xref.SetStartObjectNumber(loadedXRef->GetLastObjectNumber() + 1);
    xref.SetLastObjectNumber(loadedXRef->GetLastObjectNumber());
    // An update of object 3, written as a writer would.
    const std::string page =
        "3 0 obj\r\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R >>\r\nendobj\r\n";
    // The position is taken before the page is written, because the entry must point to the first
    // byte of "3 0 obj".
    xref.SetEntry(3, TkxPDXRefEntry(static_cast<uint32_t>(out.GetPosition()), 0, xeUnCompressed));
    out.Write(page);

    TkxXRefOutputOptions options;
    options.Incremental = true;
    options.SignDoc = true;
    // The loaded table tells the new one which form the file used and where its last section
    // starts, so it must outlive the save.
    options.LoadedXRef = loadedXRef;
    options.RootObjNumber = 1;
    xref.SaveToStream(&out, options);
    EXPECT_EQ(xref.GetWriteAsStream(), streamFile);
    // For a classic table SaveToStream writes only the entries, and the trailer is the caller's
    // part. A cross-reference stream carries the trailer's keys in its own dictionary.
    if (!streamFile) {
      out.Write("trailer\r\n<< /Size " + std::to_string(xref.GetLastObjectNumber() + 1) + " /Root 1 0 R /Prev " +
                std::to_string(loadedXRef->GetStartXref()) + " >>\r\n");
    }
    out.Write("startxref\r\n" + std::to_string(xref.GetStartXref()) + "\r\n%%EOF\r\n");
    const std::string saved(memory->Bytes().begin(), memory->Bytes().end());
    // Only the appended bytes are searched, as the original classic file has a "trailer" of its
    // own.
    const std::string update = saved.substr(original.size());
    EXPECT_EQ(update.find("trailer") == std::string::npos, streamFile);
    if (streamFile) {
      // The new section is a stream object with /W [1 4 1] listing the update and itself.
      TReaderDoc check;
      check.Load(saved);
      const TkxPDDictionary* trailer = AsDict(check.Reader.GetXRef()->GetTrailorDict());
      ASSERT_TRUE(trailer);
      EXPECT_TRUE(trailer->IsDict("XRef"));
      EXPECT_EQ(syntaxtest::Describe(trailer->LookupRefObj("W")), "[int:1 int:4 int:2]");
      // The pairs are start and count: object 3 alone and object 8 alone, 8 being the new stream
      // itself. /Size is one above that highest number, 9.
      EXPECT_EQ(syntaxtest::Describe(trailer->LookupRefObj("Index")), "[int:3 int:1 int:8 int:1]");
      EXPECT_EQ(syntaxtest::Describe(trailer->LookupRefObj("Size")), "int:9");
      EXPECT_EQ(syntaxtest::Describe(trailer->LookupRefObj("Prev")),
                "int:" + std::to_string(loadedXRef->GetStartXref()));
    }
    // The result reads back: the update's page and the old objects.
    TReaderDoc reread;
    reread.Load(saved);
    // The flag matters more than the contents here: a wrong offset or "startxref" would be hidden
    // by the repair, and the page would still be found.
    EXPECT_FALSE(reread.Reader.GetXRef()->GetPDFFixer()->GetIsXRefTableReConstructed());
    const TkxPDDictionary* newPage = AsDict(reread.GetObject(3));
    ASSERT_TRUE(newPage);
    auto* box = static_cast<TkxPDArray*>(newPage->LookupRefObj("MediaBox"));
    ASSERT_TRUE(box && box->IsArray());
    EXPECT_EQ(static_cast<TkxPDInteger*>(box->GetRefObj(2))->GetValue(), 300);
    EXPECT_EQ(TypeOf(reread, 1), "Catalog");
    // The outside check runs only where qpdf can be found; elsewhere the checks above decide
    // alone. Warnings count as failures too, because qpdf may mend small faults and go on.
    if (testsupport::OracleAvailable("qpdf")) {
      testsupport::TempDir dir;
      testsupport::WriteFile(dir / "saved.pdf", saved);
      const testsupport::ToolResult check = testsupport::RunTool({"qpdf", "--check", (dir / "saved.pdf").string()});
      EXPECT_EQ(check.ExitCode, 0) << check.Output;
      EXPECT_EQ(check.Output.find("WARNING"), std::string::npos) << check.Output;
    }
  }
}

}  // namespace
