// Cross-reference streams (field widths, /Index, PNG-predicted rows), hybrid files with
// /XRefStm and object streams, indirect stream lengths and looping /Prev chains.
#include <gtest/gtest.h>

#include <chrono>

#include "legacy/kxFilters.h"
#include "legacy/kxPDFDoc.h"
#include "tests/legacy/LegacyPdfBuilder.h"

using namespace legacy;
using legacytest::TPdfBuilder;

namespace {

bool LoadText(TkxCustomPDFDocument& ADoc, const std::string& AText) {
  rtl::TMemoryStream LStream;
  LStream.WriteBuffer(AText.data(), static_cast<int64_t>(AText.size()));
  return ADoc.LoadFromStream(LStream);
}

struct TRow {
  int Type, Field2, Field3;
};

// Rows of widths 1, 2, 1, each predicted with PNG "Up" and the whole Flate-compressed.
std::string XRefStreamData(const std::vector<TRow>& ARows) {
  std::string LRaw;
  uint8_t LAbove[4] = {0, 0, 0, 0};
  for (const auto& r : ARows) {
    const uint8_t LRow[4] = {static_cast<uint8_t>(r.Type), static_cast<uint8_t>(r.Field2 >> 8),
                             static_cast<uint8_t>(r.Field2), static_cast<uint8_t>(r.Field3)};
    LRaw += '\x02';
    for (int i = 0; i < 4; ++i) LRaw += static_cast<char>(static_cast<uint8_t>(LRow[i] - LAbove[i]));
    std::copy(LRow, LRow + 4, LAbove);
  }
  TkxFlateFilter LFlate;
  return LFlate.EncodeString(LRaw, 2);
}

std::string XRefStreamObject(int ANumber, const std::vector<TRow>& ARows, const std::string& AExtra) {
  const std::string LData = XRefStreamData(ARows);
  return std::to_string(ANumber) + " 0 obj\n<< /Type /XRef /W [1 2 1] /Filter /FlateDecode /DecodeParms << /Columns 4 /Predictor 12 >> /Length " +
         std::to_string(LData.size()) + " " + AExtra + " >>\nstream\n" + LData + "\nendstream\nendobj\n";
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
  b.Raw(XRefStreamObject(5, LRows, "/Index [0 6] /Size 6 /Root 1 0 R /Prev " + std::to_string(LAt)));
  b.StartXRef(static_cast<size_t>(LAt));
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadText(LDoc, b.Data()));
  EXPECT_EQ(LDoc.GetPageCount(), 2);
  ASSERT_GE(LDoc.XRefStreamTable.size(), 6u);
  EXPECT_EQ(LDoc.XRefStreamTable[3]->Field2, static_cast<int>(b.OffsetOf(3)));
  EXPECT_EQ(LDoc.XRefStreamTable[0]->EntryType, 0);
}

// A table without a type field (/W [0 2 0]) lists objects in use: every entry is type 1.
TEST(LegacyXRefTest, ZeroWidthTypeFieldMeansObjectsInUse) {
  TPdfBuilder b("%PDF-1.5");
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.Object(3, "<< /Type /Page /Contents 4 0 R >>");
  b.Object(4, "<< /Length 8 >>\nstream\nBT ET q\nendstream");
  const int LAt = static_cast<int>(b.Size());
  std::string LRows;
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
  const std::string LHeader = "3 0 4 34 ";
  TkxFlateFilter LFlate;
  const std::string LPacked = LFlate.EncodeString(LHeader + LObjects, 2);
  b.Object(6, "<< /Type /ObjStm /N 2 /First " + std::to_string(LHeader.size()) + " /Filter /FlateDecode /Length " +
                  std::to_string(LPacked.size()) + " >>\nstream\n" + LPacked + "\nendstream");
  b.Object(9, "5");
  b.Object(8, "<< /Length 9 0 R >>\nstream\nq Q\n\nendstream");  // indirect /Length
  const int LStreamAt = static_cast<int>(b.Size());
  b.Raw(XRefStreamObject(7, {{2, 6, 0}, {2, 6, 1}}, "/Index [3 2] /Size 10"));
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
    b.Raw("3 0 obj\n<< /Type /XRef /W " + LW + " /Index [0 2147483647] /Size 2147483647 /Length 0 >>\nstream\n\nendstream\nendobj\n");
    b.StartXRef(LAt);
    TkxPDFDocument LDoc;
    try {
      LoadText(LDoc, b.Data());
    } catch (const rtl::Exception&) {
    }
    EXPECT_LE(LDoc.XRefStreamTable.size(), 1024u + 16 * b.Size());
  }
  TPdfBuilder c;
  c.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  c.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  const size_t LAt = c.Size();
  char LLine[64];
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
  b.Object(2, "<< /Type /Pages /Kids [" + LKids + "] >>");
  for (int i = 0; i < n; ++i) b.Object(3 + i, "<< /Type /Page /Contents " + std::to_string(3 + n + i) + " 0 R >>");
  for (int i = 0; i < n; ++i) b.Object(3 + n + i, "<< /Length 1 >>\nstream\n" + std::string(50, 'x'));
  b.XRef("/Root 1 0 R");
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
  b.Object(2, "<< /Type /Pages /Kids [" + LKids + "] /Resources " + LResources + ">> >>");
  for (int i = 0; i < LPages; ++i) b.Object(3 + i, "<< /Type /Page >>");
  b.XRef("/Root 1 0 R");
  TkxPDFDocument LDoc;
  EXPECT_THROW(LoadText(LDoc, b.Data()), EPDFFileCorruptedError);
  EXPECT_FALSE(LDoc.IsLoaded);
}
