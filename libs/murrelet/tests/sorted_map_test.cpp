#include "murrelet/sorted_map.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "murrelet/document.hpp"

namespace vl::murrelet {
namespace {

ObjectMap::value_type entry(std::uint32_t number, std::int64_t value) {
  return {ObjectId{number, 0}, Object::integer(value)};
}

// The map's entries as "number=value" in iteration order.
std::vector<std::string> listed(const ObjectMap& map) {
  std::vector<std::string> out;
  for (const auto& [id, object] : map) {
    out.push_back(std::to_string(id.number) + "=" + std::to_string(object.as_i64().value()));
  }
  return out;
}

TEST(SortedMap, MergeSortsKeepsTheLastEntryAndObeysReplace) {
  struct Case {
    const char* what;
    ObjectMap::Entries held;
    ObjectMap::Entries added;
    bool replace;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      // Already ascending: taken as they are.
      {"ascending into empty", {}, {entry(1, 1), entry(2, 2), entry(5, 5)}, true, {"1=1", "2=2", "5=5"}},
      // Out of order, with a repeated id: sorted, the later entry kept.
      {"repeats into empty",
       {},
       {entry(3, 30), entry(1, 1), entry(3, 31), entry(2, 2), entry(3, 32)},
       true,
       {"1=1", "2=2", "3=32"}},
      // A repeat that sits ahead of the other in the input still loses.
      {"later repeat wins", {}, {entry(9, 1), entry(9, 2)}, false, {"9=2"}},
      // Held and added interleave; the added entry replaces on a tie.
      {"replace",
       {entry(1, 1), entry(3, 3), entry(5, 5)},
       {entry(4, 40), entry(3, 30), entry(6, 60)},
       true,
       {"1=1", "3=30", "4=40", "5=5", "6=60"}},
      // Without replace the held object stays; new ids still join.
      {"keep held",
       {entry(1, 1), entry(3, 3)},
       {entry(3, 30), entry(0, 0), entry(3, 31)},
       false,
       {"0=0", "1=1", "3=3"}},
      // Nothing added changes nothing.
      {"empty added", {entry(2, 2)}, {}, true, {"2=2"}},
  };
  for (const Case& c : cases) {
    ObjectMap map;
    map.merge(c.held, true);
    map.merge(c.added, c.replace);
    EXPECT_EQ(listed(map), c.expected) << c.what;
  }
}

TEST(SortedMap, SingleEditsKeepTheOrder) {
  ObjectMap map;
  EXPECT_TRUE(map.insert_or_assign({5, 0}, Object::integer(5)).second);
  EXPECT_TRUE(map.insert_or_assign({1, 0}, Object::integer(1)).second);
  EXPECT_FALSE(map.insert_or_assign({5, 0}, Object::integer(50)).second);
  map[ObjectId{3, 0}] = Object::integer(3);
  EXPECT_EQ(listed(map), (std::vector<std::string>{"1=1", "3=3", "5=50"}));
  // Generations order within a number.
  map[ObjectId{3, 1}] = Object::integer(31);
  EXPECT_EQ(map.find({3, 1}) - map.begin(), 2);
  EXPECT_EQ(map.rbegin()->first, (ObjectId{5, 0}));

  EXPECT_EQ(map.erase({3, 0}), 1u);
  EXPECT_EQ(map.erase({3, 0}), 0u);
  EXPECT_EQ(map.find({3, 0}), map.end());
  EXPECT_EQ(map.count({4, 0}), 0u);
  // operator[] of a missing id inserts a null object in its place.
  const ObjectId missing{4, 0};
  EXPECT_TRUE(map[missing].is(Object::Kind::Null));
  EXPECT_EQ(map.size(), 4u);
  EXPECT_EQ(map.find({4, 0}) - map.begin(), 2);
}

}  // namespace
}  // namespace vl::murrelet
