#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDObjectPool.h"
#include "engine/objects/PDString.h"

using namespace pdcore;

namespace {

using TObjects = std::vector<std::unique_ptr<TkxPDBaseObject>>;

// A mix of the pooled sizes and one beyond them (a long string's text is not pooled, its
// object is).
TObjects MakeObjects(int ACount) {
  TObjects objects;
  for (int i = 0; i < ACount; ++i) {
    switch (i % 5) {
      case 0: objects.push_back(std::make_unique<TkxPDInteger>(i)); break;
      case 1: objects.push_back(std::make_unique<TkxPDReal>(i + 0.5)); break;
      case 2: objects.push_back(std::make_unique<TkxPDName>("Name")); break;
      case 3: objects.push_back(std::make_unique<TkxPDString>(std::string(40, 'x'), false)); break;
      default: {
        auto dict = std::make_unique<TkxPDDictionary>();
        dict->Add("K", std::make_unique<TkxPDInteger>(i));
        auto array = std::make_unique<TkxPDArray>();
        array->Add(std::make_unique<TkxPDNull>());
        dict->Add("A", std::move(array));
        objects.push_back(std::move(dict));
        break;
      }
    }
  }
  return objects;
}

size_t CachedBytesBound() { return ObjectPool::kClassCount * kxObjectPoolBytesPerClass / ObjectPool::kGranule; }

TEST(PDObjectPool, ObjectsFreedOnAnotherThreadStayValidAndReusable) {
  TObjects objects = MakeObjects(5000);
  std::thread consumer([&] {
    for (size_t i = 0; i < objects.size(); i += 5)
      EXPECT_EQ(static_cast<TkxPDInteger&>(*objects[i]).GetValue(), static_cast<int32_t>(i));
    objects.clear();
    // The freed blocks serve this thread's next objects.
    TObjects again = MakeObjects(5000);
    EXPECT_EQ(static_cast<TkxPDDictionary&>(*again[4]).GetLength(), 2);
  });
  consumer.join();
  // And this thread goes on allocating from its own lists or the heap.
  TObjects more = MakeObjects(100);
  EXPECT_TRUE(more[0]->IsInteger());
}

TEST(PDObjectPool, ManyThreadsAllocatingAndFreeingEachOthersObjects) {
  constexpr int kThreads = 4;
  std::vector<TObjects> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back([&, t] { made[t] = MakeObjects(2000); });
  for (auto& thread : threads) thread.join();
  threads.clear();
  // Each thread frees the objects of its neighbour.
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] { made[(t + 1) % kThreads].clear(); });
  for (auto& thread : threads) thread.join();
  for (const TObjects& objects : made) EXPECT_TRUE(objects.empty());
}

TEST(PDObjectPool, FreeingALargeDocumentKeepsABoundedCache) {
  std::thread worker([] {
    TObjects objects = MakeObjects(200000);
    objects.clear();
    const size_t cached = PoolCachedBlocks();
    EXPECT_GT(cached, 0u);
    // At most kxObjectPoolBytesPerClass per size class, in blocks of at least one granule.
    EXPECT_LE(cached, CachedBytesBound());
    EXPECT_LT(cached, 200000u);
  });
  worker.join();
}

TEST(PDObjectPool, ANewThreadStartsWithEmptyLists) {
  { TObjects objects = MakeObjects(1000); }
  size_t cached = 1;
  std::thread([&] { cached = PoolCachedBlocks(); }).join();
  EXPECT_EQ(cached, 0u);
}

}  // namespace
