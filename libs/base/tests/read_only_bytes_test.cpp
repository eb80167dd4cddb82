#include "base/read_only_bytes.hpp"

#include <gtest/gtest.h>

#include <span>

namespace vl::base {
namespace {

// Owned bytes and borrowed ones read the same; borrowed ones keep what
// holds them alive exactly as long as some holder of the bytes lives.
TEST(ReadOnlyBytes, OwnedAndBorrowedReadAlikeAndTheKeeperLivesWithTheLastHolder) {
  const ByteVec bytes = to_vec("a small file");
  const SharedBytes owned = std::make_shared<const ReadOnlyBytes>(bytes);
  EXPECT_EQ(*owned, bytes);
  EXPECT_EQ(as_chars(*owned), "a small file");

  auto storage = std::make_shared<const ByteVec>(bytes);
  std::weak_ptr<const ByteVec> watch = storage;
  SharedBytes borrowed = std::make_shared<const ReadOnlyBytes>(ByteSpan(*storage).subspan(2, 5), std::move(storage));
  SharedBytes second = borrowed;
  EXPECT_EQ(*borrowed, to_vec("small"));
  EXPECT_EQ(borrowed->front(), 's');
  EXPECT_EQ(borrowed->back(), 'l');
  EXPECT_EQ(ByteSpan(*borrowed).size(), 5u);
  borrowed.reset();
  EXPECT_FALSE(watch.expired());  // another holder still reads it
  second.reset();
  EXPECT_TRUE(watch.expired());

  const ReadOnlyBytes empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty, ByteVec{});
}

}  // namespace
}  // namespace vl::base
