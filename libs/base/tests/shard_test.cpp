/*
 * Pins the hash to known values, the I/N text form in both directions, and the split itself, in
 * which a path belongs to one part out of N.
 */
#include "base/shard.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vl::base {
namespace {

TEST(Shard, HashIsFnv1a64) {
  // The published FNV-1a test values: the hash must never change, or
  // shards made on two machines would overlap.
  EXPECT_EQ(fnv1a_64(""), 0xcbf29ce484222325ULL);
  // One byte is enough to tell FNV-1a, which XORs before it multiplies, from FNV-1, which does the
  // reverse.
  EXPECT_EQ(fnv1a_64("a"), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(fnv1a_64("foobar"), 0x85944171f73967e8ULL);
}

TEST(Shard, ParsesOnlyIOfN) {
  const struct {
    const char* text;
    std::optional<Shard> shard;
  } cases[] = {
      {"1/4", Shard{1, 4}},  {"4/4", Shard{4, 4}},   {"1/1", Shard{1, 1}},
      {"0/4", std::nullopt},  // parts count from 1
      {"5/4", std::nullopt}, {"1/0", std::nullopt},  {"1", std::nullopt},
      {"/4", std::nullopt},  {"1/4x", std::nullopt}, {"-1/4", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto parsed = Shard::parse(c.text);
    if (c.shard) {
      ASSERT_TRUE(parsed.ok()) << c.text;
      EXPECT_EQ(*parsed, *c.shard);
      // A parsed shard must print as the text it came from.
      EXPECT_EQ(parsed->text(), c.text);
    } else {
      ASSERT_FALSE(parsed.ok()) << c.text;
      EXPECT_EQ(parsed.error(), "bad shard " + std::string(c.text) + " (expected I/N, 1 <= I <= N)");
    }
  }
}

TEST(Shard, EveryPathFallsInExactlyOnePart) {
  std::set<std::uint32_t> used;
  for (int i = 0; i < 200; ++i) {
    const std::string path = "corpus/file-" + std::to_string(i) + ".pdf";
    int parts = 0;
    for (std::uint32_t k = 1; k <= 4; ++k) {
      if (Shard{k, 4}.holds(path)) {
        ++parts;
        used.insert(k);
      }
    }
    EXPECT_EQ(parts, 1) << path;
  }
  // One part per path would also hold if a single shard took everything, so the 200 paths must
  // reach all four.
  EXPECT_EQ(used.size(), 4u);
}

}  // namespace
}  // namespace vl::base
