// The combine list's columns: widths held to each column's range, the
// default widths fitted to the room the table has, when a reported width
// counts as a change, and the Modified column's texts from a Windows file
// time.
#include "desktop/models/combine_columns.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace vl::desktop::combine_ui {
namespace {

// 2024-03-05 09:07:30 UTC as Unix seconds and as a Windows file time.
constexpr std::int64_t kUnix = 1709629650;
constexpr std::uint64_t kFileTime = (static_cast<std::uint64_t>(kUnix) * 10000000) + 116444736000000000ULL;

TEST(CombineColumns, StoredWidthsAreHeldBetweenTheColumnsMinimumAnd4000) {
  const struct {
    SortKey key;
    float stored;
    float read;
  } rows[] = {
      {SortKey::Name, 10000, 4000},    {SortKey::Size, 5, 60},         {SortKey::Name, 119, 120},
      {SortKey::Pages, 0, 110},        {SortKey::Modified, 80, 80},    {SortKey::Warnings, 99.5f, 100},
      {SortKey::Warnings, 4000, 4000}, {SortKey::Size, 4000.5f, 4000}, {SortKey::Pages, 250.25f, 250.25f},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(column_width(row.key, row.stored), row.read) << column_key(row.key) << " " << row.stored;
  }
}

TEST(CombineColumns, DefaultWidthsShareWhatTheFixedColumnsLeave) {
  const struct {
    float available;
    std::array<float, 5> widths;
  } rows[] = {
      // 1364 leaves 1000: 55 % and 45 % of it.
      {1364, {550, 170, 84, 110, 450}},
      // Narrow: the shared room never drops below 260, nor the warnings below 120.
      {300, {143, 170, 84, 110, 120}},
      {0, {143, 170, 84, 110, 120}},
  };
  for (const auto& row : rows) {
    const std::array<float, 5> widths = widths_for(CombineColumns{}, row.available);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(widths[i], row.widths[i], 0.01f) << row.available << " " << i;
  }
  // Stored widths win over the fitted ones, whatever the room.
  const CombineColumns stored{CombineColumns{}.order, std::array<float, 5>{300, 120, 61, 90, 101}};
  EXPECT_EQ(widths_for(stored, 2000), (std::array<float, 5>{300, 120, 61, 90, 101}));
}

TEST(CombineColumns, OnlyAChangeOfMoreThanHalfAPointIsStored) {
  EXPECT_FALSE(width_changed(170, 170));
  EXPECT_FALSE(width_changed(170, 170.5f));
  EXPECT_FALSE(width_changed(170, 169.5f));
  EXPECT_TRUE(width_changed(170, 170.51f));
  EXPECT_TRUE(width_changed(170, 169.4f));
}

TEST(CombineColumns, ModifiedTextsFromAWindowsFileTime) {
  EXPECT_EQ(unix_seconds(kFileTime), kUnix);
  EXPECT_EQ(format_utc(kFileTime), "2024-03-05 09:07 UTC");
  EXPECT_EQ(format_utc(116444736000000000ULL), "1970-01-01 00:00 UTC");
  const struct {
    std::int64_t ago;
    std::string text;
  } rows[] = {
      {-3600, "just now"},  // a time after now counts as now
      {0, "just now"},           {59, "just now"},         {60, "1 min ago"},         {3599, "59 min ago"},
      {3600, "1 h ago"},         {25 * 3600, "yesterday"}, {2 * 86400, "2 days ago"}, {7 * 86400 - 1, "6 days ago"},
      {7 * 86400, "2024-03-05"},
  };
  for (const auto& row : rows) EXPECT_EQ(modified_text(kFileTime, kUnix + row.ago), row.text) << row.ago;
}

}  // namespace
}  // namespace vl::desktop::combine_ui
