/*
 * Drives the store of page texts through its cycle: wanted() takes the visible pages and the
 * document revision and returns the requests still to be made, accept() takes the answers, and
 * find() gives the stored text or null. The revision travels as the request's tag and ties an
 * answer to the document it was read from. Later tests follow which texts are dropped once their
 * pages leave the screen, by count and by age.
 */
#include "desktop/canvas/page_texts.hpp"

#include <gtest/gtest.h>

namespace vl::desktop::canvas {
namespace {

// Builds the answer to a text request. A failed one carries an error and no text.
render::raster::PageImage text_answer(std::uint64_t page, std::uint64_t tag, bool ok = true) {
  render::raster::PageImage answer;
  answer.request.page = page;
  answer.request.tag = tag;
  answer.request.text_only = true;
  if (ok) {
    answer.text = std::make_shared<render::text::PageText>();
  } else {
    answer.error = "page 1: damaged";
  }
  return answer;
}

TEST(PageTexts, AsksOnceForEachVisiblePageAndStoresOnlyCurrentAnswers) {
  PageTexts texts;
  const auto asked = texts.wanted({2, 3}, 7);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_TRUE(asked[0].text_only);
  EXPECT_EQ(asked[1].page, 3u);
  EXPECT_EQ(asked[1].tag, 7u);

  EXPECT_TRUE(texts.accept(text_answer(2, 7)));
  EXPECT_NE(texts.find(2), nullptr);
  EXPECT_TRUE(texts.accept(text_answer(3, 7, false)));
  EXPECT_EQ(texts.find(3), nullptr);
  EXPECT_TRUE(texts.wanted({2, 3}, 7).empty()) << "neither a loaded nor a failed page is asked again";

  // An image answer is not the texts'.
  render::raster::PageImage image = text_answer(4, 7);
  image.request.text_only = false;
  EXPECT_FALSE(texts.accept(image));

  // A page never asked for, and an answer of the old revision after the
  // document changed, are dropped.
  EXPECT_TRUE(texts.accept(text_answer(9, 7)));
  EXPECT_EQ(texts.find(9), nullptr);
  EXPECT_EQ(texts.wanted({2}, 8).size(), 1u) << "a new revision forgets the old texts";
  EXPECT_EQ(texts.find(2), nullptr);
  // Page 2 is wanted again, but at revision 8, so the late answer tagged 7 must not fill its
  // place.
  EXPECT_TRUE(texts.accept(text_answer(2, 7)));
  EXPECT_EQ(texts.find(2), nullptr);
  EXPECT_TRUE(texts.accept(text_answer(2, 8)));
  EXPECT_NE(texts.find(2), nullptr);
}

TEST(PageTexts, KeepsAtMostTheLimitOffScreen) {
  PageTexts texts;
  std::set<std::uint64_t> pages;
  for (std::uint64_t page = 0; page < kPageTextLimit + 10; ++page) pages.insert(page);
  // All these pages are visible at once, so none is dropped although they exceed the limit by 10.
  for (const auto& request : texts.wanted(pages, 1)) texts.accept(text_answer(request.page, 1));
  EXPECT_NE(texts.find(kPageTextLimit + 9), nullptr);
  // With only page 0 visible the store shrinks to the limit, counting that page: pages 0 to
  // kPageTextLimit - 1 stay, the nearest ones.
  texts.wanted({0}, 1);
  EXPECT_NE(texts.find(0), nullptr) << "the visible page stays";
  EXPECT_EQ(texts.find(kPageTextLimit + 9), nullptr) << "the farthest went";
  EXPECT_NE(texts.find(kPageTextLimit - 1), nullptr);
  EXPECT_EQ(texts.find(kPageTextLimit), nullptr);
}

TEST(PageTexts, TextsOffScreenForManyTurnsGoButTheSelectedPageStays) {
  PageTexts texts;
  for (const auto& request : texts.wanted({0, 1}, 1)) texts.accept(text_answer(request.page, 1));
  // Paging on one page at a time.
  for (std::uint64_t page = 2; page < 2 + kPageTextTurns; ++page) {
    // The third argument is the page that holds the selection. Page 1 is out of sight as long as
    // page 0 but doesn't age out.
    for (const auto& request : texts.wanted({page}, 1, 1)) texts.accept(text_answer(request.page, 1));
  }
  EXPECT_NE(texts.find(0), nullptr) << "not yet aged";
  texts.wanted({2 + kPageTextTurns}, 1, 1);
  EXPECT_EQ(texts.find(0), nullptr) << "aged out";
  EXPECT_NE(texts.find(1), nullptr) << "held by the selection";
  EXPECT_NE(texts.find(3), nullptr) << "seen within the turns";
  // The same pages on screen frame after frame are no turn.
  for (int frame = 0; frame < 100; ++frame) texts.wanted({2 + kPageTextTurns}, 1);
  EXPECT_NE(texts.find(3), nullptr);
  // The selection was no longer passed in the loop above, yet page 1 stays, because texts age only
  // when the visible pages change.
  EXPECT_NE(texts.find(1), nullptr);
}

}  // namespace
}  // namespace vl::desktop::canvas
