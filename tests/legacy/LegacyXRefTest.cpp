// Cross-reference streams (field widths, /Index, PNG-predicted rows), hybrid files with
// /XRefStm and object streams, indirect stream lengths and looping /Prev chains.
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "legacy/kxFilters.h"
#include "legacy/kxPDFDoc.h"
#include "tests/legacy/LegacyPdfBuilder.h"
#include "tests/legacy/LegacySaveSupport.h"
#include "tests/support/TestSupport.h"

using namespace legacy;
using legacytest::TPdfBuilder;

namespace {

// Builds PDF files in memory, byte by byte, and checks how the loader follows their
// cross-reference data. TPdfBuilder collects the objects and their offsets, the helpers below add
// compressed cross-reference and object streams, and LoadText hands the finished text to the
// document. The order of writing matters: an offset must be taken before the object it describes
// is appended, and startxref comes last. The later tests feed damaged or oversized input and check
// that the load stays bounded and keeps what can still be read.
bool LoadText(TkxCustomPDFDocument& ADoc, const std::string& AText) {
  rtl::TMemoryStream LStream;
  LStream.WriteBuffer(AText.data(), static_cast<int64_t>(AText.size()));
  return ADoc.LoadFromStream(LStream);
}

// One cross-reference entry. Type 0 is a free number, type 1 an object at byte offset Field2, and
// type 2 an object inside object stream Field2 at index Field3. Field2 is written in two bytes, so
// offsets must stay below 65536; a larger one would lose its high bits.
struct TRow {
  int Type, Field2, Field3;
};

// Rows of widths 1, 2, 1, each predicted with PNG "Up" and the whole Flate-compressed.
std::string XRefStreamData(const std::vector<TRow>& ARows) {
  std::string LRaw;
  // PNG "Up" treats the row above the first one as zeros.
  uint8_t LAbove[4] = {0, 0, 0, 0};
  for (const auto& r : ARows) {
    // Field2 goes high byte first: offset 300 becomes 01 2C.
    const uint8_t LRow[4] = {static_cast<uint8_t>(r.Type), static_cast<uint8_t>(r.Field2 >> 8),
                             static_cast<uint8_t>(r.Field2), static_cast<uint8_t>(r.Field3)};
    // The filter tag precedes each row, so a row takes five bytes although /Columns is 4.
    LRaw += '\x02';
    // The difference wraps modulo 256. After the row 00 00 00 FF, the row 01 01 2C 00 is stored as
    // 01 01 2C 01, because 0 - 255 gives 1.
    for (int i = 0; i < 4; ++i) LRaw += static_cast<char>(static_cast<uint8_t>(LRow[i] - LAbove[i]));
    // Keeps the plain row, not the differences, as the base for the next one.
    std::copy(LRow, LRow + 4, LAbove);
  }
  TkxFlateFilter LFlate;
  return LFlate.EncodeString(LRaw, 2);
}

// An object stream holding the objects (number, text) in order, Flate-compressed.
std::string ObjectStreamBody(const std::vector<std::pair<int, std::string>>& AObjects) {
  std::string LHeader, LBodies;
  for (const auto& [n, body] : AObjects) {
    // The offset is taken before the body is appended and counts from /First, not from the start
    // of the stream. For the single object 5 the header is "5 0 ", so /First is 4.
    LHeader += std::to_string(n) + " " + std::to_string(LBodies.size()) + " ";
    LBodies += body + "\n";
  }
  // Header and bodies are packed together. /First therefore counts unpacked bytes, while /Length
  // counts packed ones.
  const std::string LPacked = TkxFlateFilter().EncodeString(LHeader + LBodies, 2);
  return "<< /Type /ObjStm /N " + std::to_string(AObjects.size()) + " /First " + std::to_string(LHeader.size()) +
         " /Filter /FlateDecode /Length " + std::to_string(LPacked.size()) + " >>\nstream\n" + LPacked + "\nendstream";
}

// Callers append this text with Raw, so the builder does not record the object and a later classic
// table does not list it as in use. /Columns 4 has to equal the sum of the widths in /W.
std::string XRefStreamObject(int ANumber, const std::vector<TRow>& ARows, const std::string& AExtra) {
  const std::string LData = XRefStreamData(ARows);
  return std::to_string(ANumber) + " 0 obj\n<< /Type /XRef /W [1 2 1] /Filter /FlateDecode /DecodeParms << /Columns 4 /Predictor 12 >> /Length " +
         std::to_string(LData.size()) + " " + AExtra + " >>\nstream\n" + LData + "\nendstream\nendobj\n";
}

// Ends the file with a cross-reference stream, object ANumber, that lists the objects 1
// to ANumber - 1: those in object streams as ACompressed says (number -> stream and
// index), the others at their offsets, numbers never written as free.
void EndWithXRefStream(TPdfBuilder& b, int ANumber, const std::map<int, std::pair<int, int>>& ACompressed,
                       const std::string& ATrailerEntries) {
  // Taken before the stream object is appended, since both its own row and startxref need the
  // place where it begins.
  const int LAt = static_cast<int>(b.Size());
  std::vector<TRow> LRows = {{0, 0, 255}};
  for (int n = 1; n < ANumber; ++n) {
    // ACompressed is consulted first, so a number listed there becomes type 2 even if the builder
    // has also recorded it. The index given must match the object's position in ObjectStreamBody.
    if (const auto it = ACompressed.find(n); it != ACompressed.end())
      LRows.push_back({2, it->second.first, it->second.second});
    else if (b.Has(n))
      LRows.push_back({1, static_cast<int>(b.OffsetOf(n)), 0});
    else
      LRows.push_back({0, 0, 0});
  }
  // The stream lists itself last. With rows for 0 to ANumber and /Size ANumber + 1, the row
  // position equals the object number and no /Index is needed.
  LRows.push_back({1, LAt, 0});
  b.Raw(XRefStreamObject(ANumber, LRows, "/Size " + std::to_string(ANumber + 1) + " " + ATrailerEntries));
  b.StartXRef(static_cast<size_t>(LAt));
}

}  // namespace

TEST(LegacyXRefTest, PredictedStreamWithIndexAndSelfPointingPrev) {
  TPdfBuilder b("%PDF-1.5");
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  b.Object(3, "<< /Type /Page >>");
  b.Object(4, "<< /Type /Page >>");
  const int LAt = static_cast<int>(b.Size());
  const std::vector<TRow> LRows = {{0, 0, 255},
                                   {1, static_cast<int>(b.OffsetOf(1)), 0},
                                   {1, static_cast<int>(b.OffsetOf(2)), 0},
                                   {1, static_cast<int>(b.OffsetOf(3)), 0},
                                   {1, static_cast<int>(b.OffsetOf(4)), 0},
                                   {1, LAt, 0}};
  // /Prev names this very section, so a loader that follows the chain without remembering where it
  // has been would never finish.
  b.Raw(XRefStreamObject(5, LRows, "/Index [0 6] /Size 6 /Root 1 0 R /Prev " + std::to_string(LAt)));
  b.StartXRef(static_cast<size_t>(LAt));
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadText(LDoc, b.Data()));
  EXPECT_EQ(LDoc.GetPageCount(), 2);
  ASSERT_GE(LDoc.XRefStreamTable.size(), 6u);
  // The table is indexed by object number. The right offset in row 3 shows that the prediction was
  // undone across several rows, not just in the first.
  EXPECT_EQ(LDoc.XRefStreamTable[3]->Field2, static_cast<int>(b.OffsetOf(3)));
  EXPECT_EQ(LDoc.XRefStreamTable[0]->EntryType, 0);
}

// A table without a type field (/W [0 2 0]) lists objects in use: every entry is type 1.
TEST(LegacyXRefTest, ZeroWidthTypeFieldMeansObjectsInUse) {
  TPdfBuilder b("%PDF-1.5");
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.Object(3, "<< /Type /Page /Contents 4 0 R >>");
  // The eight bytes are "BT ET q" and its line feed; endstream follows directly, so the line feed
  // belongs to the data.
  b.Object(4, "<< /Length 8 >>\nstream\nBT ET q\nendstream");
  const int LAt = static_cast<int>(b.Size());
  std::string LRows;
  // Six rows of two bytes for the objects 0 to 5, high byte first, with neither compression nor
  // prediction. Object 0 also gets a row, as the rows start at number 0.
  for (const size_t LOffset : {size_t{0}, b.OffsetOf(1), b.OffsetOf(2), b.OffsetOf(3), b.OffsetOf(4), size_t(LAt)}) {
    LRows += static_cast<char>(LOffset >> 8);
    LRows += static_cast<char>(LOffset & 0xFF);
  }
  b.Raw("5 0 obj\n<< /Type /XRef /W [0 2 0] /Size 6 /Root 1 0 R /Length " + std::to_string(LRows.size()) +
        " >>\nstream\n" + LRows + "\nendstream\nendobj\n");
  b.StartXRef(static_cast<size_t>(LAt));
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadText(LDoc, b.Data()));
  ASSERT_EQ(LDoc.GetPageCount(), 1);
  ASSERT_GE(LDoc.XRefStreamTable.size(), 5u);
  EXPECT_EQ(LDoc.XRefStreamTable[4]->EntryType, 1);
  const auto* LContents = LDoc.Objects->Find(LDoc.DocumentId, 4, 0);
  ASSERT_NE(LContents, nullptr);
  const auto* LStream = AsKind<TkxPDFStreamObject>(LContents->Value.get());
  ASSERT_NE(LStream->Data, nullptr);
  EXPECT_EQ(LStream->Data->GetSize(), 8);
}

TEST(LegacyXRefTest, HybridFileFindsObjectsInObjectStreams) {
  TPdfBuilder b("%PDF-1.5");
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  // Objects 3 and 4 live in object stream 6 (uncompressed and Flate-compressed variants
  // are both read).
  const std::string LObjects = "<< /Type /Page /Contents 8 0 R >> << /Type /Page >>";
  // Pairs of number and offset: object 3 starts at 0, and object 4 at 34, after the 33 characters
  // of object 3 and a blank. Changing the text of object 3 means changing the 34.
  const std::string LHeader = "3 0 4 34 ";
  TkxFlateFilter LFlate;
  const std::string LPacked = LFlate.EncodeString(LHeader + LObjects, 2);
  b.Object(6, "<< /Type /ObjStm /N 2 /First " + std::to_string(LHeader.size()) + " /Filter /FlateDecode /Length " +
                  std::to_string(LPacked.size()) + " >>\nstream\n" + LPacked + "\nendstream");
  b.Object(9, "5");
  // The length, 5, counts "q Q" and both line feeds. A reader that trimmed line ends before
  // endstream would return too little.
  b.Object(8, "<< /Length 9 0 R >>\nstream\nq Q\n\nendstream");  // indirect /Length
  const int LStreamAt = static_cast<int>(b.Size());
  // The two rows cover objects 3 and 4, as /Index [3 2] says: first number 3, two entries.
  b.Raw(XRefStreamObject(7, {{2, 6, 0}, {2, 6, 1}}, "/Index [3 2] /Size 10"));
  // The classic table has no offsets for 3 and 4 and writes them as free, so the pages can be
  // found only by following /XRefStm.
  b.XRef("/Root 1 0 R /XRefStm " + std::to_string(LStreamAt));
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadText(LDoc, b.Data()));
  ASSERT_EQ(LDoc.GetPageCount(), 2);
  const auto* LContents = LDoc.Objects->Find(LDoc.DocumentId, 8, 0);
  ASSERT_NE(LContents, nullptr);
  const auto* LStream = AsKind<TkxPDFStreamObject>(LContents->Value.get());
  ASSERT_NE(LStream->Data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(LStream->Data->GetMemory()), 5), "q Q\n\n");
}

TEST(LegacyXRefTest, PageTreeNodesFromObjectStreamsAreNotCountedAsUsed) {
  TPdfBuilder b("%PDF-1.5");
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  const std::string LObjects = "<< /Type /Pages /Kids [3 0 R] /Count 1 >> << /Type /Page >>";
  // Object 3 begins at 42, after the 41 characters of object 2 and a blank. This stream is left
  // unpacked, so /Length is simply the header plus the objects.
  const std::string LHeader = "2 0 3 42 ";
  b.Object(6, "<< /Type /ObjStm /N 2 /First " + std::to_string(LHeader.size()) + " /Length " +
                  std::to_string(LHeader.size() + LObjects.size()) + " >>\nstream\n" + LHeader + LObjects + "\nendstream");
  const int LStreamAt = static_cast<int>(b.Size());
  b.Raw(XRefStreamObject(7, {{2, 6, 0}, {2, 6, 1}}, "/Index [2 2] /Size 8"));
  b.XRef("/Root 1 0 R /XRefStm " + std::to_string(LStreamAt));
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadText(LDoc, b.Data()));
  EXPECT_EQ(LDoc.GetPageCount(), 1);
  const auto* LNode = LDoc.Objects->Find(LDoc.DocumentId, 2, 0);
  ASSERT_NE(LNode, nullptr);
  // The page tree node stays at 0 although the catalog refers to it, while the page it leads to
  // has been counted.
  EXPECT_EQ(LNode->UseCount, 0);
  EXPECT_GT(LDoc.Objects->Find(LDoc.DocumentId, 3, 0)->UseCount, 0);
}

TEST(LegacyXRefTest, HostileStreamSectionsEndQuickly) {
  // Rows of zero bytes with a huge /Index, and a classic subsection announcing far more
  // entries than the file holds.
  for (const std::string LW : {"[0 0 0]", "[1 2 1]"}) {
    TPdfBuilder b("%PDF-1.5");
    b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    const size_t LAt = b.Size();
    // With /W [0 0 0] a row takes no bytes, so the stream's length can never limit the number of
    // entries; with [1 2 1] there is not one complete row. The announced count is the largest
    // 32-bit signed integer.
    b.Raw("3 0 obj\n<< /Type /XRef /W " + LW + " /Index [0 2147483647] /Size 2147483647 /Length 0 >>\nstream\n\nendstream\nendobj\n");
    b.StartXRef(LAt);
    TkxPDFDocument LDoc;
    // Loading and refusing are both acceptable here; what counts is the size of the table
    // afterwards.
    try {
      LoadText(LDoc, b.Data());
    } catch (const rtl::Exception&) {
    }
    // The limit grows with the file and not with the announced count: a file of 300 bytes may lead
    // to at most 5824 entries.
    EXPECT_LE(LDoc.XRefStreamTable.size(), 1024u + 16 * b.Size());
  }
  TPdfBuilder c;
  c.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  c.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  const size_t LAt = c.Size();
  char LLine[64];
  // Written by hand because XRef always announces the true number of entries. Two billion are
  // promised and one follows.
  std::snprintf(LLine, sizeof LLine, "xref\n0 2000000000\n%010zu 00000 n\r\n", c.OffsetOf(1));
  c.Raw(LLine);
  c.Raw("trailer\n<< /Root 1 0 R >>\nstartxref\n" + std::to_string(LAt) + "\n%%EOF\n");
  TkxPDFDocument LDoc;
  try {
    LoadText(LDoc, c.Data());
  } catch (const rtl::Exception&) {
  }
  EXPECT_LE(LDoc.XRefTable.size(), 1024u + 16 * c.Size());
}

TEST(LegacyXRefTest, ManyStreamsWithoutEndstreamStayLinear) {
  // Each wrong length once searched the rest of the file for "endstream": twenty
  // thousand of them took minutes.
  const int n = 20000;
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string LKids;
  for (int i = 0; i < n; ++i) LKids += std::to_string(3 + i) + " 0 R ";
  // There is no /Count, so the number of pages has to come from the kids themselves.
  b.Object(2, "<< /Type /Pages /Kids [" + LKids + "] >>");
  for (int i = 0; i < n; ++i) b.Object(3 + i, "<< /Type /Page /Contents " + std::to_string(3 + n + i) + " 0 R >>");
  // Uses Object rather than Stream, which would add the endstream this test must lack. /Length
  // says 1 while 50 bytes follow, so none of the lengths can be confirmed.
  for (int i = 0; i < n; ++i) b.Object(3 + n + i, "<< /Length 1 >>\nstream\n" + std::string(50, 'x'));
  b.XRef("/Root 1 0 R");
  // Started after the file is built, so the limit covers the load and the page count alone.
  const auto LStart = std::chrono::steady_clock::now();
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadText(LDoc, b.Data()));
  EXPECT_EQ(LDoc.GetPageCount(), n);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - LStart).count(), 10.0);
}

TEST(LegacyXRefTest, LargeInheritedResourcesAreBounded) {
  // 20000 pages inheriting a direct /Resources of 2000 entries would copy 40 million
  // objects.
  const int LPages = 20000, LEntries = 2000;
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string LKids, LResources = "<< ";
  for (int i = 0; i < LPages; ++i) LKids += std::to_string(3 + i) + " 0 R ";
  for (int i = 0; i < LEntries; ++i) LResources += "/R" + std::to_string(i) + " 1 ";
  // The dictionary stands directly in the parent node instead of behind a reference, so pages
  // inheriting it cannot simply share an object number.
  b.Object(2, "<< /Type /Pages /Kids [" + LKids + "] /Resources " + LResources + ">> >>");
  for (int i = 0; i < LPages; ++i) b.Object(3 + i, "<< /Type /Page >>");
  b.XRef("/Root 1 0 R");
  TkxPDFDocument LDoc;
  EXPECT_THROW(LoadText(LDoc, b.Data()), EPDFFileCorruptedError);
  EXPECT_FALSE(LDoc.IsLoaded);
}

// Stream lengths kept as objects in object streams: the streams are read before those
// object streams are loaded (a later one, or the very stream whose objects refer to
// them), and each must still get its data, so that a save writes them whole.
TEST(LegacyXRefTest, IndirectLengthsInObjectStreamsAreResolvedOnDemand) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  const std::string LContent = "BT /F1 12 Tf 72 700 Td (Hello) Tj ET";
  const std::string LCMap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap endcmap end end";
  TPdfBuilder b("%PDF-1.5");
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  // Its length, object 9, lies in object stream 21, the later of the two.
  b.Object(8, "<< /Length 9 0 R >>\nstream\n" + LContent + "\nendstream");
  // Its length, object 11, lies in object stream 20 together with the font that refers to this
  // stream, so reading it can be called for while 20 is still being worked through.
  b.Object(10, "<< /Length 11 0 R /Type /CMap >>\nstream\n" + LCMap + "\nendstream");
  b.Object(20, ObjectStreamBody({{2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>"},
                                 {3, "<< /Type /Page /Parent 2 0 R /Contents 8 0 R /Resources << /Font << /F1 4 0 R >> >> >>"},
                                 {4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /CMapSample 10 0 R >>"},
                                 {11, std::to_string(LCMap.size())}}));
  b.Object(21, ObjectStreamBody({{9, std::to_string(LContent.size())}}));
  // The second number of each pair is the position in the lists above: object 11 is the fourth
  // entry of stream 20 and therefore has index 3.
  EndWithXRefStream(b, 22, {{2, {20, 0}}, {3, {20, 1}}, {4, {20, 2}}, {11, {20, 3}}, {9, {21, 0}}}, "/Root 1 0 R");

  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadText(LDoc, b.Data()));
  for (const auto& [LNumber, LExpected] : {std::pair{8, LContent}, std::pair{10, LCMap}}) {
    const auto* LObject = LDoc.Objects->Find(LDoc.DocumentId, LNumber, 0);
    ASSERT_NE(LObject, nullptr) << LNumber;
    const auto* LStream = AsKind<TkxPDFStreamObject>(LObject->Value.get());
    ASSERT_TRUE(LStream && LStream->Data) << LNumber;
    EXPECT_EQ(ReadWholeStream(*LStream->Data), LExpected) << LNumber;
  }
  testsupport::TempDir LDir;
  legacytest::SaveQuietly(LDoc, LDir / "saved.pdf");
  EXPECT_TRUE(legacytest::QpdfClean(LDir / "saved.pdf"));
  // The content stream is looked up through the page, so the check does not depend on the save
  // keeping number 8.
  const int LSavedContent = legacytest::QpdfContentObject(LDir / "saved.pdf", 1);
  ASSERT_GT(LSavedContent, 0);
  EXPECT_EQ(legacytest::QpdfStreamData(LDir / "saved.pdf", LSavedContent), LContent);
  // Searches the raw bytes of the file, which works only while the save writes this stream
  // uncompressed.
  EXPECT_TRUE(legacytest::Contains(testsupport::ReadFile(LDir / "saved.pdf"), LCMap));
}

// An object stream whose length lies inside itself cannot be read; the load ends quickly
// and what the file holds elsewhere stays readable.
TEST(LegacyXRefTest, ObjectStreamWithItsLengthInsideItselfIsSkipped) {
  TPdfBuilder b("%PDF-1.5");
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  const std::string LBody = ObjectStreamBody({{5, "42"}});
  // Replaces the number after /Length with a reference to object 5, which is stored in this same
  // stream 20: the length is needed to read the stream, and the stream to find the length.
  b.Object(20, LBody.substr(0, LBody.find("/Length")) + "/Length 5 0 R" + LBody.substr(LBody.find(" >>")));
  EndWithXRefStream(b, 21, {{5, {20, 0}}}, "/Root 1 0 R");
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadText(LDoc, b.Data()));
  EXPECT_EQ(LDoc.GetPageCount(), 0);
  // The number is listed in the cross-reference stream, yet nothing could be read for it, so no
  // object may appear.
  EXPECT_EQ(LDoc.Objects->Find(LDoc.DocumentId, 5, 0), nullptr);
}

// An update written as a cross-reference stream over a file with a classic table: each
// section is read in the form it has, and the update's objects win.
TEST(LegacyXRefTest, StreamSectionChainsToAClassicTable) {
  TPdfBuilder b("%PDF-1.5");
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.Object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>");
  b.Stream(4, "", "old content");
  b.Object(5, "<< /Title (Old title) >>");
  // XRef also forgets the recorded offsets, so OffsetOf below refers to the objects of the update
  // alone.
  const size_t LClassic = b.XRef("/Root 1 0 R /Info 5 0 R");
  b.Stream(4, "", "new content");
  b.Object(6, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>");
  const int LAt = static_cast<int>(b.Size());
  // The rows stand for the objects 2 to 7. Objects 3 and 5 are marked free here although the older
  // table has them, and the expectations below need both: 3 as the first page and 5 for the title.
  b.Raw(XRefStreamObject(7, {{1, static_cast<int>(b.OffsetOf(2)), 0}, {0, 0, 0}, {1, static_cast<int>(b.OffsetOf(4)), 0},
                             {0, 0, 0}, {1, static_cast<int>(b.OffsetOf(6)), 0}, {1, LAt, 0}},
                         "/Index [2 6] /Size 8 /Root 1 0 R /Prev " + std::to_string(LClassic)));
  b.StartXRef(static_cast<size_t>(LAt));
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadText(LDoc, b.Data()));
  EXPECT_EQ(LDoc.GetPageCount(), 2);
  // The update's dictionary has no /Info, so the title is reached through the trailer of the older
  // section.
  EXPECT_EQ(LDoc.DocumentInfo->GetTitle(), u"Old title");
  const auto* LContents = LDoc.Objects->Find(LDoc.DocumentId, 4, 0);
  ASSERT_NE(LContents, nullptr);
  const auto* LStream = AsKind<TkxPDFStreamObject>(LContents->Value.get());
  ASSERT_TRUE(LStream && LStream->Data);
  EXPECT_EQ(ReadWholeStream(*LStream->Data), "new content");
  // New objects take numbers neither table uses.
  EXPECT_GE(LDoc.Objects->NewObjectNumber(), 8);
}

// An object stream whose Flate data end early: the objects that lie wholly before the cut
// are loaded, the one the cut runs through is left out (a save must not write it as if it
// were whole), and the cut is reported.
TEST(LegacyXRefTest, CutObjectStreamLoadsOnlyWholeObjects) {
  // The header and the first two objects take 105 unpacked bytes, and the third brings the total
  // to 4120, which leaves a wide range for a cut inside the third.
  const std::string LBody = ObjectStreamBody({{3, "<< /Type /Page /Parent 2 0 R /Tag (first) >>"},
                                              {4, "<< /Type /Page /Parent 2 0 R /Tag (second) >>"},
                                              {5, "<< /Long (" + std::string(4000, 'x') + ") >>"}});
  // The packed data of the three, cut in the middle of the last one's.
  const size_t LStart = LBody.find("stream\n") + 7, LEnd = LBody.rfind("\nendstream");
  const std::string LPacked = LBody.substr(LStart, LEnd - LStart);
  std::string LCut = LPacked.substr(0, LPacked.size() - 8);
  // Shortens the data until decoding reports a cut and still yields more than 200 bytes. That is
  // past byte 105, where the third object starts, so the first two are whole and the third is
  // broken.
  while (true) {
    try {
      TkxFlateFilter().DecodeString(LCut);
    } catch (EDecodedDataCut& e) {
      if (e.TakePartial().size() > 200) break;
    }
    LCut.resize(LCut.size() - 1);
  }
  std::string LHead = LBody.substr(0, LStart);
  // Puts the shortened size after "/Length ", replacing as many characters as the old number had.
  // The length is then correct, and the early end of the Flate data is the only damage.
  LHead.replace(LHead.find("/Length ") + 8, std::to_string(LPacked.size()).size(), std::to_string(LCut.size()));
  TPdfBuilder b("%PDF-1.5");
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  b.Object(20, LHead + LCut + "\nendstream");
  // Object 5 is still listed, so its absence after the load comes from the cut and not from a
  // missing entry.
  EndWithXRefStream(b, 21, {{3, {20, 0}}, {4, {20, 1}}, {5, {20, 2}}}, "/Root 1 0 R");
  TkxPDFDocument LDoc;
  std::vector<std::string> LWarnings;
  LDoc.OnWarning = [&](TkxCustomPDFDocument*, const std::string& AText) { LWarnings.push_back(AText); };
  ASSERT_TRUE(LoadText(LDoc, b.Data()));
  EXPECT_EQ(LDoc.GetPageCount(), 2);
  EXPECT_NE(LDoc.Objects->Find(LDoc.DocumentId, 3, 0), nullptr);
  EXPECT_NE(LDoc.Objects->Find(LDoc.DocumentId, 4, 0), nullptr);
  EXPECT_EQ(LDoc.Objects->Find(LDoc.DocumentId, 5, 0), nullptr);
  // One damaged stream gives one warning, however many of its objects were asked for.
  ASSERT_EQ(LWarnings.size(), 1u);
  EXPECT_TRUE(legacytest::Contains(LWarnings[0], "Object stream 20 is incomplete")) << LWarnings[0];
}
