#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDObjectArena.h"
#include "engine/objects/PDString.h"
#include "platform/rtl/Classes.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;

namespace {

// A dictionary with an array, a name, a long string and numbers: every kind of block the
// arena hands out (objects, container storage, entry and element lists).
std::unique_ptr<TkxPDDictionary> MakeTree(int32_t AValue) {
  auto dict = std::make_unique<TkxPDDictionary>();
  auto array = std::make_unique<TkxPDArray>();
  for (int32_t i = 0; i < 6; ++i) array->Add(std::make_unique<TkxPDInteger>(AValue + i));
  dict->Add("Kids", std::move(array));
  dict->Add("Type", std::make_unique<TkxPDName>("Page"));
  dict->Add("T", std::make_unique<TkxPDString>(std::string(64, 'x'), false));
  dict->Add("R", std::make_unique<TkxPDReal>(AValue + 0.5));
  return dict;
}

TEST(PDObjectArena, BlocksMadeInAScopeComeFromItsArenaAndOthersFromTheHeap) {
  TkxArenaHolder holder;
  TkxObjectArena* arena = holder.Get();
  std::unique_ptr<TkxPDDictionary> inside;
  {
    TkxArenaScope scope(arena);
    inside = MakeTree(1);
    EXPECT_EQ(TkxObjectArena::Current(), arena);
    {
      // A nested scope without an arena, as when a caller parses a content stream.
      TkxArenaScope none(nullptr);
      auto outside = MakeTree(2);
      EXPECT_EQ(TkxObjectArena::Of(outside.get()), nullptr);
    }
    EXPECT_EQ(TkxObjectArena::Current(), arena);
  }
  EXPECT_EQ(TkxObjectArena::Current(), nullptr);
  EXPECT_EQ(TkxObjectArena::Of(inside.get()), arena);
  EXPECT_EQ(TkxObjectArena::Of(inside->GetStorage().Get()), arena);
  EXPECT_EQ(TkxObjectArena::Of(inside->LookUp("Kids")), arena);
  // Objects made outside any scope, and memory that is no block at all.
  auto heap = MakeTree(3);
  EXPECT_EQ(TkxObjectArena::Of(heap.get()), nullptr);
  int local = 0;
  EXPECT_EQ(TkxObjectArena::Of(&local), nullptr);
  EXPECT_EQ(TkxObjectArena::Of(nullptr), nullptr);
  // 5 objects of the tree and its two storages, their lists, the long text (heap).
  EXPECT_GE(arena->GetLiveBlocks(), 9u);
  inside.reset();
  EXPECT_EQ(arena->GetLiveBlocks(), 0u);
}

TEST(PDObjectArena, FreedBlocksAreReusedAndTheChunksStayFew) {
  TkxArenaHolder holder;
  TkxObjectArena* arena = holder.Get();
  TkxArenaScope scope(arena);
  for (int32_t round = 0; round < 2000; ++round) {
    auto tree = MakeTree(round);
    EXPECT_EQ(static_cast<TkxPDInteger*>(static_cast<TkxPDArray*>(tree->LookUp("Kids"))->Get(5))->GetValue(),
              round + 5);
  }
  // 2,000 trees one after another fit in the space of one.
  EXPECT_EQ(arena->GetChunkBytes(), kxArenaGranule);
  EXPECT_EQ(arena->GetLiveBlocks(), 0u);
}

TEST(PDObjectArena, LargeListsComeFromTheHeapAndChunksGrowForManyObjects) {
  TkxArenaHolder holder;
  TkxObjectArena* arena = holder.Get();
  TkxArenaScope scope(arena);
  auto array = std::make_unique<TkxPDArray>();
  for (int32_t i = 0; i < 100000; ++i) array->Add(std::make_unique<TkxPDInteger>(i));
  EXPECT_EQ(static_cast<TkxPDInteger*>(array->Get(99999))->GetValue(), 99999);
  // 100,000 integers of 32 bytes: several chunks, each at most kxArenaMaxChunk.
  EXPECT_GT(arena->GetChunkBytes(), 3 * kxArenaGranule);
  // The integers, the array and its storage; the list of 100,000 elements is the heap's.
  EXPECT_EQ(arena->GetLiveBlocks(), 100002u);
  array.reset();
  EXPECT_EQ(arena->GetLiveBlocks(), 0u);
}

TEST(PDObjectArena, AnObjectThatOutlivesItsOwnerKeepsTheArena) {
  std::unique_ptr<TkxPDDictionary> kept;
  {
    TkxArenaHolder holder;
    TkxArenaScope scope(holder.Get());
    kept = MakeTree(7);
    auto dropped = MakeTree(8);
  }
  // The holder is gone; the chunks stay with the one tree still in use.
  ASSERT_NE(TkxObjectArena::Of(kept.get()), nullptr);
  EXPECT_EQ(static_cast<TkxPDReal*>(kept->LookUp("R"))->GetValue(), 7.5);
  kept->Add("New", std::make_unique<TkxPDInteger>(1));
  EXPECT_EQ(kept->GetLength(), 5);
  kept.reset();
}

// The object an element or a caller holds from a document stays readable after the
// document is gone, as long as it is held (it left the document's table before).
TEST(PDObjectArena, DocumentObjectsTakenOverByACallerSurviveTheDocument) {
  const std::string path = (testsupport::SourceDir() / "samples" / "sample.pdf").string();
  std::unique_ptr<TkxPDBaseObject> clone;
  std::unique_ptr<TkxPDBaseObject> taken;
  {
    TkxPDBaseDoc doc;
    doc.LoadDocument(path, "");
    auto* catalog = static_cast<TkxPDDictionary*>(doc.GetDocRoot());
    ASSERT_NE(catalog, nullptr);
    EXPECT_NE(TkxObjectArena::Of(catalog), nullptr);
    clone = catalog->Clone();
    // A clone is the caller's: it never comes from the document's arena.
    EXPECT_EQ(TkxObjectArena::Of(clone.get()), nullptr);
    auto* pages = static_cast<TkxPDDictionary*>(catalog->LookUp("Pages"));
    ASSERT_NE(pages, nullptr);
    taken = pages->SetValue(0, std::make_unique<TkxPDNull>());
  }
  ASSERT_NE(taken, nullptr);
  EXPECT_NE(TkxObjectArena::Of(taken.get()), nullptr);
  EXPECT_FALSE(taken->GetTypeName().empty());
  EXPECT_TRUE(static_cast<TkxPDDictionary*>(clone.get())->LookupRefObj("Pages") != nullptr);
  taken.reset();
}

TEST(PDObjectArena, AReloadedDocumentReadsIntoAFreshArena) {
  const std::string path = (testsupport::SourceDir() / "samples" / "sample.pdf").string();
  TkxPDBaseDoc doc;
  doc.LoadDocument(path, "");
  TkxObjectArena* first = TkxObjectArena::Of(doc.GetDocRoot());
  ASSERT_NE(first, nullptr);
  doc.LoadDocument(path, "");
  TkxObjectArena* second = TkxObjectArena::Of(doc.GetDocRoot());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(static_cast<TkxPDDictionary*>(doc.GetDocRoot())->LookUp("Pages")->IsDict(), true);
}

}  // namespace
