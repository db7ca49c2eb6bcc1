// Objects are read when first asked for, and a full save lets go of those it read for
// itself once written: what is asked for after a save, in another order, or only on
// the save of a damaged file must come out as if everything had been read at the load.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "platform/rtl/Classes.h"
#include "tests/engine/objects/XRefTestPdf.h"

using namespace pdcore;

namespace {

// Catalog, pages, page and two link annotations in object stream 6; the page's content
// 4 and the second link's action 10 uncompressed. ADamage: 0 none, 1 the table's offset
// of object 10 points into the content stream (the repair scan finds it), 2 object 10
// is not in the file at all.
std::string LinkedPdf(int ADamage) {
  using xreftest::TPdfBuilder;
  TPdfBuilder b;
  b.Object(4, TPdfBuilder::Stream("", xreftest::kContent));
  if (ADamage != 2) b.Object(10, "<< /S /URI /URI (https://example.org/lazy) >>");
  b.Object(6, TPdfBuilder::ObjectStream({
                  {1, "<< /Type /Catalog /Pages 2 0 R >>"},
                  {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                  {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Annots [8 0 R 9 0 R] >>"},
                  {5, "<< /Producer (lazy test) >>"},
                  {8, "<< /Type /Annot /Subtype /Link /Rect [10 10 50 50] /Border [0 0 0] >>"},
                  {9, "<< /Type /Annot /Subtype /Link /Rect [60 10 90 50] /A 10 0 R >>"},
              }));
  const uint32_t at = b.Here();
  const uint32_t tenAt = ADamage == 0 ? b.Offsets[10] : ADamage == 1 ? b.Offsets[4] + 20 : 0;
  std::vector<TPdfBuilder::TRow> rows = {
      {0, 0, 65535}, {2, 6, 0}, {2, 6, 1}, {2, 6, 2}, {1, b.Offsets[4], 0}, {2, 6, 3}, {1, b.Offsets[6], 0},
      {1, at, 0},    {2, 6, 4}, {2, 6, 5}, {ADamage == 2 ? 0u : 1u, tenAt, 0}};
  b.XRefStream(7, rows, {1, 4, 2}, "/Size 11 /Root 1 0 R /Info 5 0 R");
  b.StartXRef(at);
  return b.Data;
}

std::string FullSave(TkxPDBaseDoc& ADoc) {
  ADoc.SetSaveOptions("%PDF-1.5", false, true, false, false, false, false, false, false);
  rtl::TMemoryStream out;
  ADoc.SaveDocument(&out);
  const auto& bytes = out.Bytes();
  return std::string(bytes.begin(), bytes.end());
}

void Load(TkxPDBaseDoc& ADoc, rtl::TMemoryStream& AFile, const std::string& AData) {
  AFile.WriteBuffer(AData.data(), static_cast<int64_t>(AData.size()));
  AFile.SetPosition(0);
  ADoc.LoadDocument(&AFile, "");
}

TEST(PDLazyObjects, ObjectsFirstAskedForAfterAFullSaveAreReadAsTheyStandInTheFile) {
  rtl::TMemoryStream file;
  TkxPDBaseDoc doc;
  Load(doc, file, LinkedPdf(0));
  ASSERT_NE(doc.GetDocRoot(), nullptr);
  // Held before the save: the same object, with its own numbers, afterwards.
  TkxPDBaseObject* page = doc.GetObject(3);
  ASSERT_NE(page, nullptr);
  const std::string first = FullSave(doc);
  EXPECT_EQ(doc.GetObject(3), page);
  EXPECT_EQ(page->GetObjNumber(), 3u);
  EXPECT_FALSE(page->GetIsWritten());
  // The save read the annotations and the action for itself; asked for now they are
  // read again under their numbers in the file, in any order, from the same object
  // stream one after another.
  struct TCase {
    uint32_t Number;
    const char* Key;
    const char* Name;
  };
  for (const TCase& c : {TCase{9, "Subtype", "Link"}, TCase{10, "S", "URI"}, TCase{8, "Subtype", "Link"},
                         TCase{5, nullptr, nullptr}}) {
    SCOPED_TRACE(c.Number);
    auto* dict = dynamic_cast<TkxPDDictionary*>(doc.GetObject(c.Number));
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(dict->GetObjNumber(), c.Number);
    EXPECT_FALSE(dict->GetIsWritten());
    if (c.Key) EXPECT_TRUE(dict->LookUp(c.Key) && dict->LookUp(c.Key)->IsName(c.Name));
  }
  // A second save, with everything held now, writes the same bytes.
  EXPECT_EQ(FullSave(doc), first);
  EXPECT_NE(first.find("https://example.org/lazy"), std::string::npos);
}

TEST(PDLazyObjects, ADamagedFileWhoseObjectIsFirstReachedBySaveSavesAsBefore) {
  struct TCase {
    int Damage;
    bool HasAction;
  };
  for (const TCase& c : {TCase{0, true}, TCase{1, true}, TCase{2, false}}) {
    SCOPED_TRACE(c.Damage);
    rtl::TMemoryStream file;
    TkxPDBaseDoc doc;
    Load(doc, file, LinkedPdf(c.Damage));
    const std::string first = FullSave(doc);
    // A misplaced object is found by the repair scan when the save first reaches it;
    // a missing one is written as null.
    EXPECT_EQ(first.find("https://example.org/lazy") != std::string::npos, c.HasAction);
    if (!c.HasAction) EXPECT_NE(first.find("/A null"), std::string::npos);
    // Saving again reads the objects let go by the first save and writes them the same.
    EXPECT_EQ(FullSave(doc), first);
  }
}

}  // namespace
