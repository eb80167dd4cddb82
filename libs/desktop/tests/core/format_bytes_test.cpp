#include "desktop/format_bytes.hpp"

#include <gtest/gtest.h>

namespace vl::desktop {
namespace {

TEST(FormatBytes, BytesBelowAKilobyteThenOneDecimalOfKilobytesAndMegabytes) {
  const struct {
    std::uint64_t count;
    const char* text;
  } rows[] = {
      {0, "0 bytes"},
      {1, "1 bytes"},
      {1023, "1023 bytes"},
      {1024, "1.0 KB"},
      {1536, "1.5 KB"},
      // Rounds to one decimal rather than moving up a unit.
      {1048575, "1024.0 KB"},
      {1048576, "1.0 MB"},
      {3 * 1024 * 1024, "3.0 MB"},
      {5ULL * 1024 * 1024 * 1024, "5120.0 MB"},
  };
  for (const auto& row : rows) EXPECT_EQ(format_bytes(row.count), row.text) << row.count;
}

}  // namespace
}  // namespace vl::desktop
