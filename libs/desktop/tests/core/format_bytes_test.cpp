// Byte counts as the attachments list and Document Properties show them,
// at each unit's edges.
#include <gtest/gtest.h>

#include "desktop/format_bytes.hpp"

namespace vl::desktop {
namespace {

TEST(FormatBytes, BytesThenKilobytesThenMegabytes) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } rows[] = {
      {0, "0 bytes"},      {1023, "1023 bytes"},        {1024, "1.0 KB"},     {1536, "1.5 KB"}, {1048575, "1024.0 KB"},
      {1048576, "1.0 MB"}, {3 * 1024 * 1024, "3.0 MB"}, {1016315, "992.5 KB"}};
  for (const auto& row : rows) EXPECT_EQ(format_bytes(row.bytes), row.text) << row.bytes;
}

}  // namespace
}  // namespace vl::desktop
