#include "desktop/models/preview_images.hpp"

#include <gtest/gtest.h>

namespace vl::desktop::print_ui {
namespace {

TEST(PreviewImages, KeepsOnlyAnswersAskedForUnderTheCurrentRevision) {
  PreviewImages images;
  const std::vector<PreviewRequest> two = {{0, 0.5f}, {3, 0.25f}};
  const auto asked = images.wanted(two, 7);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].page, 3u);
  EXPECT_EQ(asked[1].tag, 7u);
  EXPECT_FALSE(asked[1].region.has_value());
  EXPECT_TRUE(images.wants(asked[0]));
  images.store(0, {11, 300, 400});
  EXPECT_EQ(images.find(0)->id, 11u);
  EXPECT_EQ(images.wanted(two, 7).size(), 1u) << "page 0 is held at its scale";

  // A sharper scale asks again; the new image replaces the old one.
  const std::vector<PreviewRequest> sharper = {{0, 1.0f}, {3, 0.25f}};
  EXPECT_EQ(images.wanted(sharper, 7).size(), 2u);
  images.store(0, {12, 600, 800});
  EXPECT_EQ(images.take_retired(), (std::vector<std::uint64_t>{11}));

  // After the document changed, an answer of the old revision is not wanted.
  render::raster::RenderRequest old = asked[1];
  EXPECT_EQ(images.wanted(sharper, 8).size(), 2u);
  EXPECT_FALSE(images.wants(old));
  EXPECT_EQ(images.find(0), nullptr);
  EXPECT_EQ(images.take_retired(), (std::vector<std::uint64_t>{12}));

  // The dialog closed: nothing is asked and every image goes.
  images.store(3, {13, 10, 10});
  EXPECT_TRUE(images.wanted({}, 8).empty());
  EXPECT_EQ(images.take_retired(), (std::vector<std::uint64_t>{13}));
}

}  // namespace
}  // namespace vl::desktop::print_ui
