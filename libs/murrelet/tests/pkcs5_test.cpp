#include "pkcs5.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vl::murrelet {
namespace {

TEST(Pkcs5, PadFillsTheTailWithItsLength) {
  struct Row {
    std::size_t block;
    std::size_t used;
  };
  for (const Row row : {Row{16, 0}, Row{16, 13}, Row{16, 15}, Row{8, 3}, Row{1, 0}}) {
    std::vector<std::uint8_t> block(row.block, 0xEE);
    pkcs5_pad(block, row.used);
    for (std::size_t i = 0; i < row.block; ++i) {
      EXPECT_EQ(block[i], i < row.used ? 0xEE : row.block - row.used) << row.block << "/" << row.used;
    }
  }
}

TEST(Pkcs5, UnpadUndoesPad) {
  for (std::size_t used = 0; used < 16; ++used) {
    std::vector<std::uint8_t> block(16, 0x42);
    pkcs5_pad(block, used);
    const auto kept = pkcs5_unpad(block);
    ASSERT_TRUE(kept.has_value()) << used;
    EXPECT_EQ(kept->size(), used);
  }
}

TEST(Pkcs5, UnpadRejectsMalformedPadding) {
  auto block_with = [](std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
    std::vector<std::uint8_t> block(16, 0x41);
    for (auto [at, value] : bytes) block[at] = value;
    return block;
  };
  // Last byte zero.
  EXPECT_FALSE(pkcs5_unpad(block_with({{15, 0x00}})));
  // Larger than the block.
  EXPECT_FALSE(pkcs5_unpad(block_with({{15, 0x11}})));
  // Claims three bytes but the two before the last differ.
  EXPECT_FALSE(pkcs5_unpad(block_with({{15, 0x03}})));
  EXPECT_FALSE(pkcs5_unpad(block_with({{15, 0x03}, {14, 0x03}})));
  // A whole block of padding is valid and leaves nothing.
  std::vector<std::uint8_t> full(16, 0x10);
  ASSERT_TRUE(pkcs5_unpad(full));
  EXPECT_TRUE(pkcs5_unpad(full)->empty());
  // One byte of padding keeps fifteen bytes whatever they are.
  ASSERT_TRUE(pkcs5_unpad(block_with({{15, 0x01}, {14, 0x07}})));
  EXPECT_EQ(pkcs5_unpad(block_with({{15, 0x01}}))->size(), 15u);
}

TEST(Pkcs5DeathTest, PadRejectsBadArguments) {
  std::vector<std::uint8_t> big(17, 0);
  std::vector<std::uint8_t> block(16, 0);
  EXPECT_DEATH(pkcs5_pad(big, 0), "");
  EXPECT_DEATH(pkcs5_pad(block, 16), "");
}

}  // namespace
}  // namespace vl::murrelet
