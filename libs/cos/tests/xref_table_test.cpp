// The cross-reference table: lookups, the first entry winning, ascending
// iteration across its vector and its map, and memory that follows the
// count of entries rather than the largest number.
#include "cos/xref_table.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace vl::cos {
namespace {

std::vector<std::uint32_t> numbers_of(const XrefTable& table) {
  std::vector<std::uint32_t> out;
  for (const auto& [number, entry] : table) out.push_back(number);
  return out;
}

TEST(XrefTable, AddKeepsTheFirstEntrySetReplacesIt) {
  XrefTable table;
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(table.find(3), nullptr);
  EXPECT_TRUE(table.add(3, XrefEntry::in_file(10, 0)));
  EXPECT_FALSE(table.add(3, XrefEntry::in_file(20, 0)));
  ASSERT_NE(table.find(3), nullptr);
  EXPECT_EQ(*table.find(3), XrefEntry::in_file(10, 0));
  table.set(3, XrefEntry::free(1));
  table.set(4, XrefEntry::in_object_stream(9, 2));
  EXPECT_EQ(*table.find(3), XrefEntry::free(1));
  EXPECT_EQ(*table.find(4), XrefEntry::in_object_stream(9, 2));
  EXPECT_EQ(table.size(), 2u);
  EXPECT_FALSE(table.contains(2));
  EXPECT_FALSE(table.contains(5));
  EXPECT_EQ(table.highest(), 4u);
}

// Every order of insertion, huge numbers among them, reads back as an
// ordered map would hold it.
TEST(XrefTable, MatchesAnOrderedMapWhateverTheNumbers) {
  const std::vector<std::vector<std::uint32_t>> orders = {
      {0, 1, 2, 3, 4, 5},
      {5, 4, 3, 2, 1, 0},
      {4294967295u, 0, 2147483648u, 1, 7},
      {100000, 3, 99999, 5000, 4, 100000, 0},
      {0xFFFFFFFEu, 0xFFFFFFFFu},
  };
  for (const auto& order : orders) {
    XrefTable table;
    std::map<std::uint32_t, XrefEntry> expected;
    for (std::size_t i = 0; i < order.size(); ++i) {
      const XrefEntry entry = XrefEntry::in_file(i + 1, 0);
      EXPECT_EQ(table.add(order[i], entry), expected.emplace(order[i], entry).second);
    }
    std::vector<std::uint32_t> keys;
    for (const auto& [number, entry] : expected) {
      keys.push_back(number);
      ASSERT_NE(table.find(number), nullptr) << number;
      EXPECT_EQ(*table.find(number), entry) << number;
    }
    EXPECT_EQ(numbers_of(table), keys);
    EXPECT_EQ(table.size(), expected.size());
    EXPECT_EQ(table.highest(), expected.rbegin()->first);
  }
}

TEST(XrefTable, LoneHugeNumbersTakeNoVectorOfTheirSize) {
  XrefTable table;
  table.add(2147483648u, XrefEntry::in_file(1, 0));
  table.add(4294967295u, XrefEntry::in_file(2, 0));
  EXPECT_LT(table.slots(), 100000u);
  // A table counting up from 0 is held in the vector, within twice its size
  // and a little more.
  for (std::uint32_t n = 0; n < 200000; ++n) table.add(n, XrefEntry::in_file(n + 10, 0));
  EXPECT_GE(table.slots(), 200000u);
  EXPECT_LT(table.slots(), 2 * 200000u + 10000u);
  EXPECT_EQ(table.size(), 200002u);
  EXPECT_EQ(*table.find(199999), XrefEntry::in_file(200009, 0));
  EXPECT_EQ(table.highest(), 4294967295u);
}

// Numbers first held in the map move into the vector as it grows over
// them, and stay found and ordered.
TEST(XrefTable, MapEntriesMoveIntoTheGrowingVector) {
  XrefTable table;
  table.add(9000, XrefEntry::in_file(9, 0));
  table.add(20000, XrefEntry::in_file(20, 0));
  for (std::uint32_t n = 0; n < 15000; ++n) {
    if (n != 9000) table.add(n, XrefEntry::in_file(n + 100, 0));
  }
  EXPECT_FALSE(table.add(9000, XrefEntry::in_file(1, 0)));
  EXPECT_EQ(*table.find(9000), XrefEntry::in_file(9, 0));
  EXPECT_EQ(*table.find(20000), XrefEntry::in_file(20, 0));
  const std::vector<std::uint32_t> numbers = numbers_of(table);
  ASSERT_EQ(numbers.size(), 15001u);
  EXPECT_EQ(numbers[9000], 9000u);
  EXPECT_EQ(numbers.back(), 20000u);
}

TEST(XrefTable, AddMissingKeepsTheNewerEntries) {
  XrefTable newer;
  newer.add(1, XrefEntry::in_file(10, 0));
  newer.add(3, XrefEntry::free(2));
  XrefTable older;
  older.add(1, XrefEntry::in_file(99, 0));
  older.add(2, XrefEntry::in_object_stream(5, 0));
  older.add(3000000000u, XrefEntry::in_file(7, 0));
  newer.add_missing(older);
  EXPECT_EQ(numbers_of(newer), (std::vector<std::uint32_t>{1, 2, 3, 3000000000u}));
  EXPECT_EQ(*newer.find(1), XrefEntry::in_file(10, 0));
  EXPECT_EQ(*newer.find(2), XrefEntry::in_object_stream(5, 0));
  EXPECT_EQ(*newer.find(3), XrefEntry::free(2));
}

}  // namespace
}  // namespace vl::cos
