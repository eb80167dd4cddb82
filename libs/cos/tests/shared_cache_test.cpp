// The bounded cache behind a document's parsed objects and object streams:
// byte accounting, the second-chance order in which entries give way, the
// policy that keeps what is there, and values larger than a shard's share.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cos/shared_cache.hpp"

namespace vl::cos {
namespace {

using Cache = SharedCache<int>;

std::shared_ptr<const int> value(int v) { return std::make_shared<const int>(v); }

// Which of numbers are cached.
std::vector<std::uint32_t> cached(Cache& cache, const std::vector<std::uint32_t>& numbers) {
  std::vector<std::uint32_t> out;
  for (const std::uint32_t n : numbers) {
    if (*cache.find(n)) out.push_back(n);
  }
  return out;
}

TEST(SharedCache, EntriesNotFoundSinceGiveWayFirst) {
  Cache cache({300, 1, CachePolicy::EvictOldest});
  for (std::uint32_t n = 1; n <= 3; ++n) ASSERT_TRUE(cache.insert(n, value(static_cast<int>(n)), 100).ok());
  ASSERT_EQ(**cache.find(1), 1);  // used: survives the next pass of the hand
  ASSERT_TRUE(cache.insert(4, value(4), 100).ok());
  EXPECT_EQ(cached(cache, {1, 2, 3, 4}), (std::vector<std::uint32_t>{1, 3, 4}));
  EXPECT_EQ(cache.usage()->bytes, 300u);
  EXPECT_EQ(cache.usage()->entries, 3u);
}

TEST(SharedCache, AnEntryFoundBeforeEveryInsertOutlivesAThousandOthers) {
  // Room for five: the hot entry and the four newest, however many came
  // and went through the order meanwhile.
  Cache cache({500, 1, CachePolicy::EvictOldest});
  ASSERT_TRUE(cache.insert(1, value(1), 100).ok());
  std::vector<std::uint32_t> numbers{1};
  for (std::uint32_t n = 2; n <= 1000; ++n) {
    ASSERT_TRUE(*cache.find(1));
    ASSERT_TRUE(cache.insert(n, value(static_cast<int>(n)), 100).ok());
    numbers.push_back(n);
  }
  EXPECT_EQ(cached(cache, numbers), (std::vector<std::uint32_t>{1, 997, 998, 999, 1000}));
  EXPECT_EQ(cache.usage()->entries, 5u);
}

TEST(SharedCache, KeepExistingStoresOnlyWhatFits) {
  Cache cache({250, 1, CachePolicy::KeepExisting});
  for (std::uint32_t n = 1; n <= 4; ++n) ASSERT_TRUE(cache.insert(n, value(static_cast<int>(n)), 100).ok());
  EXPECT_EQ(cached(cache, {1, 2, 3, 4}), (std::vector<std::uint32_t>{1, 2}));
  ASSERT_TRUE(cache.insert(3, value(3), 50).ok());  // fits exactly
  EXPECT_EQ(cache.usage()->bytes, 250u);
}

TEST(SharedCache, ReplacingAnEntryCountsItsNewSize) {
  Cache cache({1000, 1, CachePolicy::EvictOldest});
  ASSERT_TRUE(cache.insert(7, value(1), 600).ok());
  ASSERT_TRUE(cache.insert(7, value(2), 200).ok());
  EXPECT_EQ(**cache.find(7), 2);
  EXPECT_EQ(cache.usage()->bytes, 200u);
  ASSERT_TRUE(cache.clear().ok());
  EXPECT_EQ(cache.usage()->entries, 0u);
  EXPECT_EQ(cache.usage()->bytes, 0u);
}

TEST(SharedCache, AValueLargerThanAShardsShareIsKeptAlone) {
  // Two shards of 100 bytes: numbers 2 and 4 share one.
  for (const CachePolicy policy : {CachePolicy::EvictOldest, CachePolicy::KeepExisting}) {
    Cache cache({200, 2, policy});
    ASSERT_TRUE(cache.insert(1, value(1), 60).ok());
    ASSERT_TRUE(cache.insert(2, value(2), 60).ok());
    ASSERT_TRUE(cache.insert(4, value(4), 500).ok());
    const bool evicts = policy == CachePolicy::EvictOldest;
    // Evicting: 2 gives way and 4 is served; keeping: 4 is not stored.
    EXPECT_EQ(cached(cache, {1, 2, 4}),
              evicts ? (std::vector<std::uint32_t>{1, 4}) : (std::vector<std::uint32_t>{1, 2}));
    ASSERT_TRUE(cache.clear().ok());
    ASSERT_TRUE(cache.insert(4, value(4), 500).ok());  // an empty shard takes it
    EXPECT_EQ(cached(cache, {4}), (std::vector<std::uint32_t>{4}));
  }
}

}  // namespace
}  // namespace vl::cos
