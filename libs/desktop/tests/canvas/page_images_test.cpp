// What the canvas asks for and keeps: tiles, wish order, the budgets, the
// eviction order and which answers may be stored.
#include "desktop/canvas/page_images.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "desktop/canvas/raster_memory.hpp"
#include "desktop/models/grid_thumbnails.hpp"

namespace vl::desktop::canvas {
namespace {

using render::raster::RenderRequest;

std::vector<PageExtent> letter_pages(std::size_t count) { return std::vector<PageExtent>(count, PageExtent{612, 792}); }

// The pages come back sorted, so a test compares which pages were asked for and not their order.
// Duplicates stay in, so a page asked for twice would fail the comparison.
std::vector<std::uint64_t> requested_pages(const std::vector<RenderRequest>& requests) {
  std::vector<std::uint64_t> pages;
  for (const RenderRequest& request : requests) pages.push_back(request.page);
  std::sort(pages.begin(), pages.end());
  return pages;
}

// At scale 5 the long side is 3960 pixels and the page is drawn whole; at 5.2 it is 4118.4 and a
// reduced image with a long side of 2048 takes its place. Scale 64 gives that same reduced image,
// as its size depends on the page alone.
TEST(PageImages, LargePagesGetAReducedImage) {
  struct Case {
    float scale;
    bool too_large;
    float image_scale;
  } cases[] = {{1, false, 1}, {5.0f, false, 5.0f}, {5.2f, true, 2048.0f / 792}, {64, true, 2048.0f / 792}};
  for (const Case& c : cases) {
    const WholeImage image = whole_image(612, 792, c.scale);
    EXPECT_EQ(image.too_large, c.too_large) << c.scale;
    EXPECT_FLOAT_EQ(image.scale, c.image_scale) << c.scale;
    // The key follows the scale of the image actually drawn, so every zoom beyond the limit shares
    // one key and zooming between 5.2 and 64 needs no new whole image.
    EXPECT_EQ(image.key, zoom_to_key(c.image_scale));
  }
}

TEST(PageImages, TilesCoverTheVisiblePartOnly) {
  const float scale = 4 * 4.0f / 3;  // 3264 × 4224 pixels
  // 3264 pixels need four columns and 4224 need five rows, hence 20 tiles in row order. The last
  // column is 3264 - 3072 = 192 wide and the last row 4224 - 4096 = 128 high, as tiles are cut at
  // the page's edge.
  const std::vector<TileRect> all = tiles_covering(612, 792, scale, {0, 0, 1, 1});
  ASSERT_EQ(all.size(), 20u);
  EXPECT_EQ(all.front(), (TileRect{0, 0, 1024, 1024}));
  EXPECT_EQ(all[3], (TileRect{3072, 0, 192, 1024}));
  EXPECT_EQ(all.back(), (TileRect{3072, 4096, 192, 128}));
  // The visible part is given in fractions of the page: 0.5 to 0.6 is 1632 to 1958 across, inside
  // column 1, and 2112 to 2534 down, inside row 2, so a single tile covers it.
  const std::vector<TileRect> part = tiles_covering(612, 792, scale, {0.5f, 0.5f, 0.6f, 0.6f});
  EXPECT_EQ(part, (std::vector<TileRect>{{1024, 2048, 1024, 1024}}));
  // A visible part of no width asks for nothing, even though it has a height.
  EXPECT_TRUE(tiles_covering(612, 792, scale, {0.5f, 0.5f, 0.5f, 0.6f}).empty());
  // Outside 0..1 is cut to the page.
  EXPECT_EQ(tiles_covering(612, 792, scale, {-3, -3, 0.1f, 0.1f}), (std::vector<TileRect>{{0, 0, 1024, 1024}}));
}

// Distance from the current page decides first, so the tile of page 6 precedes the whole image of
// page 3. Pages 3 and 7 are both two away from 5, and 3 wins because it is on screen. For page 8
// the whole image comes before the tile, although the tile was listed first.
TEST(PageImages, WishesNearestFirstThenOnScreenThenWhole) {
  std::vector<RenderWish> wishes = {
      {8, 1, 1, TileRect{0, 0, 1, 1}}, {8, 1, 1, std::nullopt}, {3, 1, 1, std::nullopt},
      {7, 1, 1, std::nullopt},         {5, 1, 1, std::nullopt}, {6, 1, 1, TileRect{0, 0, 1, 1}},
  };
  order_wishes(wishes, 5, {4, 5, 6, 3});
  std::vector<std::pair<std::uint64_t, bool>> order;
  for (const RenderWish& wish : wishes) order.emplace_back(wish.page, wish.tile.has_value());
  EXPECT_EQ(order, (std::vector<std::pair<std::uint64_t, bool>>{
                       {5, false}, {6, true}, {3, false}, {7, false}, {8, false}, {8, true}}));
}

TEST(PageImages, OffScreenPagesStopAtTwentyFourNearest) {
  std::vector<RenderWish> wishes;
  for (std::uint64_t page = 0; page < 30; ++page) wishes.push_back({page, zoom_to_key(1), 1, std::nullopt});
  struct Case {
    std::set<std::uint64_t> visible;
    std::vector<std::uint64_t> requested;
  } cases[2];
  // With page 15 current and nothing visible, pages 4 to 26 make 23, and the last place is a tie
  // at distance 12 between 3 and 27, which goes to 3.
  for (std::uint64_t page = 3; page < 27; ++page) cases[0].requested.push_back(page);
  // With all 30 pages on screen the limit of 24 does not apply, and each one is requested.
  for (std::uint64_t page = 0; page < 30; ++page) cases[1].visible.insert(page), cases[1].requested.push_back(page);
  for (const Case& c : cases) {
    PageImages images;
    const auto requests = images.plan(wishes, letter_pages(30), {15, c.visible, zoom_to_key(1), 7});
    ASSERT_TRUE(requests);
    EXPECT_EQ(requested_pages(*requests), c.requested) << c.visible.size() << " visible";
    EXPECT_EQ(images.raster_memory().pending_requests, c.requested.size());
  }
}

TEST(PageImages, VisibleTilesPassTheBudgetOffScreenOnesDoNot) {
  const float scale = 40;  // 24480 × 31680 pixels: hundreds of tiles
  std::vector<RenderWish> wishes;
  // Page 1 is listed first, so taking the wishes in list order would spend the budget on the page
  // that is off screen.
  for (std::uint64_t page : {1, 0}) {
    for (const TileRect& tile : tiles_covering(612, 792, scale, {0, 0, 1, 1})) {
      wishes.push_back({page, zoom_to_key(scale), scale, tile});
    }
  }
  PageImages images;
  const auto requests = images.plan(wishes, letter_pages(2), {0, {0}, zoom_to_key(scale), 7});
  ASSERT_TRUE(requests);
  const auto page_one =
      std::count_if(requests->begin(), requests->end(), [](const RenderRequest& r) { return r.page == 1; });
  // Page 0 is visible and gets its full set of tiles, 24 columns by 31 rows. That is already far
  // past the budget, so nothing remains for page 1.
  EXPECT_EQ(requests->size() - page_one, tiles_covering(612, 792, scale, {0, 0, 1, 1}).size());
  EXPECT_EQ(page_one, 0);
  ASSERT_TRUE(requests->front().region);
  // The last value given to plan comes back as the tag of each request; wish_for later compares it
  // to tell whether an answer still belongs to this state of the document.
  EXPECT_EQ(requests->front().tag, 7u);
}

TEST(PageImages, LateAnswersAreNotStored) {
  PageImages images;
  const std::uint64_t key = zoom_to_key(2);
  const auto first = images.plan({{0, key, 2, std::nullopt}}, letter_pages(1), {0, {0}, key, 7});
  ASSERT_TRUE(first && first->size() == 1);
  const RenderRequest answered = first->front();
  // An answer is matched back to the wish it was made for; only an answer with such a wish may be
  // stored.
  EXPECT_EQ(images.wish_for(answered), (RenderWish{0, key, 2, std::nullopt}));
  // The same list again is not handed over again.
  EXPECT_FALSE(images.plan({{0, key, 2, std::nullopt}}, letter_pages(1), {0, {0}, key, 7}));

  RenderRequest foreign = answered;
  foreign.tag = 8;  // another revision or another document
  EXPECT_FALSE(images.wish_for(foreign));
  // The zoom moved on: the old scale's answer no longer fits.
  ASSERT_TRUE(images.plan({{0, zoom_to_key(3), 3, std::nullopt}}, letter_pages(1), {0, {0}, zoom_to_key(3), 7}));
  // The tag still matches here, so it is the scale alone that rules the answer out.
  EXPECT_FALSE(images.wish_for(answered));
  // The document changed.
  images.mark_stale();
  EXPECT_FALSE(images.wish_for(answered));
  EXPECT_TRUE(images.submitted().empty());
}

TEST(PageImages, StoredImagesAreNotAskedForAgain) {
  PageImages images;
  const std::uint64_t key = zoom_to_key(1);
  const std::vector<RenderWish> wishes = {{0, key, 1, std::nullopt}, {1, key, 1, std::nullopt}};
  ASSERT_TRUE(images.plan(wishes, letter_pages(2), {0, {0, 1}, key, 7}));
  // Room is made before the image is stored: make_room does the evicting and says whether the
  // image may be kept at all.
  ASSERT_TRUE(images.make_room(wishes[0], 612 * 792 * 4));
  images.store(wishes[0], {11, 612, 792});
  // Page 0 now has its image and drops out. That leaves a different list from the one handed over
  // before, so plan returns it, though page 1 was already in the first one.
  const auto requests = images.plan(wishes, letter_pages(2), {0, {0, 1}, key, 7});
  ASSERT_TRUE(requests);
  EXPECT_EQ(requested_pages(*requests), (std::vector<std::uint64_t>{1}));
  // A stale image is still there to paint but asked for again.
  images.mark_stale();
  // Going stale replaces only the key. No real scale matches kStaleKey, so the next plan asks for
  // the page again while the old texture remains in place.
  EXPECT_EQ(images.pages().at(0).key, kStaleKey);
  EXPECT_EQ(requested_pages(*images.plan(wishes, letter_pages(2), {0, {0, 1}, key, 8})),
            (std::vector<std::uint64_t>{0, 1}));
}

// The steps build on each other, and the ids retired are 100 plus the page. Two images of 64 MiB
// fit and a third does not, so storing page 3 drops page 9, the farthest from page 0. Page 5 with
// 100 MiB would not fit even beside page 0 alone.
TEST(PageImages, RoomIsMadeFarthestFirstNeverFromVisiblePages) {
  PageImages images;
  // The call is still needed: it tells the images which page is current and which are visible, and
  // make_room evicts by that.
  ASSERT_FALSE(images.plan({}, letter_pages(20), {0, {0}, 1, 7}));  // nothing wished, nothing handed over
  const std::uint64_t big = 64ull << 20;
  // 4096 × 4096 pixels of four bytes are exactly the 64 MiB of big.
  const auto texture = [](std::uint64_t id) { return Texture{id, 4096, 4096}; };
  struct Step {
    std::uint64_t page;
    std::uint64_t bytes;
    bool fits;
    std::vector<std::uint64_t> retired;
  } steps[] = {
      {0, big, true, {}},
      {9, big, true, {}},
      {3, big, true, {109}},
      {5, 100ull << 20, false, {103}},  // only the visible page is left and it stays
      {0, 200ull << 20, true, {100}},   // a visible page always fits
  };
  for (const Step& step : steps) {
    const RenderWish wish{step.page, 1, 1, std::nullopt};
    EXPECT_EQ(images.make_room(wish, step.bytes), step.fits) << step.page;
    // A refused image is not stored, but what make_room evicted on the way is gone all the same,
    // as step three shows with 103.
    if (step.fits) images.store(wish, texture(100 + step.page));
    EXPECT_EQ(images.take_retired(), step.retired) << step.page;
  }
}

TEST(PageImages, ASmallerBudgetEvictsFarthestFromTheCurrentPage) {
  const std::uint64_t page_bytes = 612 * 792 * 4;
  const std::uint64_t key = zoom_to_key(1);
  PageImages images;
  images.set_budget(3 * page_bytes);
  // Page 5 is current but nothing is visible, so no page is exempt from the budget and distance
  // alone decides.
  ASSERT_FALSE(images.plan({}, letter_pages(10), {5, {}, key, 7}));
  struct Step {
    std::uint64_t page;
    // Pages 5, 7 and 2 fill the three places. Page 6 then pushes out page 2, three away, and page
    // 4 pushes out page 7, two away, which leaves 4, 5 and 6.
    std::vector<std::uint64_t> retired;
  } steps[] = {{5, {}}, {7, {}}, {2, {}}, {6, {102}}, {4, {107}}};
  for (const Step& step : steps) {
    const RenderWish wish{step.page, key, 1, std::nullopt};
    ASSERT_TRUE(images.make_room(wish, page_bytes)) << step.page;
    images.store(wish, {100 + step.page, 612, 792});
    EXPECT_EQ(images.take_retired(), step.retired) << step.page;
  }
  // A lower budget holds from the next plan on, nearest pages kept.
  images.set_budget(page_bytes);
  ASSERT_FALSE(images.plan({}, letter_pages(10), {5, {}, key, 7}));
  // Setting the budget evicts nothing by itself; the plan after it does. Pages 4 and 6 are equally
  // far from 5 and both must go, as one image is all that fits.
  EXPECT_EQ(images.take_retired(), (std::vector<std::uint64_t>{104, 106}));
  EXPECT_EQ(images.raster_memory().page_bytes, page_bytes);
  EXPECT_TRUE(images.pages().contains(5));
}

TEST(PageImages, OneBudgetHoldsOverAHundredOpenDocuments) {
  const std::uint64_t page_bytes = 612 * 792 * 4;
  const std::uint64_t budget = 64ull << 20;
  const std::uint64_t key = zoom_to_key(1);
  std::vector<PageImages> views(100);
  std::uint64_t id = 1;
  for (std::size_t index = 0; index < views.size(); ++index) {
    ASSERT_FALSE(views[index].plan({}, letter_pages(10), {index % 10, {}, key, 7}));
    for (std::uint64_t page = 0; page < 10; ++page) {
      // Stored without make_room, so that each view holds ten pages and a tile, 11 textures, and
      // the hundred views together are far over the shared budget.
      views[index].store({page, key, 1, std::nullopt}, {id++, 612, 792});
    }
    views[index].store({0, key, 1, TileRect{0, 0, 1024, 1024}}, {id++, 1024, 1024});
  }
  std::vector<PageImages*> pointers;
  for (PageImages& view : views) pointers.push_back(&view);
  const std::size_t active = 37;
  share_budget(pointers, active, budget, 0);

  // The first views in tab order keep their current page while a quarter
  // of the budget lasts; the others keep nothing, no view keeps tiles.
  const std::uint64_t keepers = budget / 4 / page_bytes;
  std::uint64_t inactive_bytes = 0;
  for (std::size_t index = 0; index < views.size(); ++index) {
    if (index == active) continue;
    PageImages& view = views[index];
    EXPECT_TRUE(view.tiles().empty()) << index;
    // The subtraction gives the view's rank among the inactive ones, skipping the active view. A
    // quarter of the budget is 16,777,216 bytes and a page takes 1,938,816, so eight views, 0 to
    // 7, keep their current page.
    const bool keeps = index - (index > active) < keepers;
    ASSERT_EQ(view.pages().size(), keeps ? 1u : 0u) << index;
    if (keeps) {
      EXPECT_TRUE(view.pages().contains(index % 10)) << index;
    }
    inactive_bytes += view.raster_memory().page_bytes;
    // Evicted textures are not lost: each view hands back the ids of its own, ten for a view that
    // kept a page and 11 for the others.
    EXPECT_EQ(view.take_retired().size(), 11u - view.pages().size()) << index;
  }
  // The active view gets what the others really hold subtracted, not a fixed quarter: 67,108,864 -
  // 8 × 1,938,816 = 51,598,336 bytes.
  EXPECT_EQ(views[active].budget(), budget - inactive_bytes);

  // The active view then fills what is left and no more.
  PageImages& shown = views[active];
  std::vector<RenderWish> wishes;
  for (std::uint64_t page = 0; page < 30; ++page) wishes.push_back({page, zoom_to_key(2), 2, std::nullopt});
  const auto requests = shown.plan(wishes, letter_pages(30), {7, {7}, zoom_to_key(2), 8});
  ASSERT_TRUE(requests);
  for (const RenderRequest& request : *requests) {
    const RenderWish wish{request.page, zoom_to_key(2), 2, std::nullopt};
    // At twice the scale an image takes four times the bytes, 7,755,264, so at most six of them
    // fit in the active view's share.
    if (shown.make_room(wish, 4 * page_bytes)) shown.store(wish, {id++, 1224, 1584});
  }
  std::uint64_t total = 0;
  for (const PageImages& view : views) {
    total += view.raster_memory().page_bytes + view.raster_memory().tile_bytes;
  }
  EXPECT_LE(total, budget);
  EXPECT_GE(shown.pages().size(), 5u);
  // No budget left over for the active view is still no overflow.
  share_budget(pointers, views.size(), 0, 0);
  // The active index lies past the last view, so every view counts as inactive, and a quarter of
  // nothing holds no page.
  for (const PageImages& view : views) EXPECT_TRUE(view.pages().empty());
}

TEST(PageImages, TilesAndWholeImagesShareOneBudget) {
  const std::uint64_t page_bytes = 612 * 792 * 4;
  const std::uint64_t tile_bytes = 1024 * 1024 * 4;
  const std::uint64_t key = zoom_to_key(1);
  PageImages images;
  const std::uint64_t budget = tile_bytes + page_bytes + page_bytes / 2;
  images.set_budget(budget);
  ASSERT_FALSE(images.plan({}, letter_pages(10), {5, {5}, key, 7}));
  const RenderWish tile{5, key, 1, TileRect{0, 0, 1024, 1024}};
  ASSERT_TRUE(images.make_room(tile, tile_bytes));  // on screen
  images.store(tile, {1, 1024, 1024});
  // With the tile held, one whole image off screen fits beside it, not two:
  // the second makes room by evicting the first, and the tile stays.
  const RenderWish four{4, key, 1, std::nullopt}, six{6, key, 1, std::nullopt};
  ASSERT_TRUE(images.make_room(four, page_bytes));
  images.store(four, {2, 612, 792});
  EXPECT_TRUE(images.make_room(six, page_bytes));
  // Texture 2 is page 4, as far from page 5 as page 6 is. The tile belongs to the visible page and
  // is not up for eviction.
  EXPECT_EQ(images.take_retired(), (std::vector<std::uint64_t>{2}));
  // Nor are both asked for beside the tile.
  PageImages fresh;
  fresh.set_budget(budget);
  const auto requests = fresh.plan({tile, four, six}, letter_pages(10), {5, {5}, key, 7});
  ASSERT_TRUE(requests);
  // Requests are counted against the budget before any image arrives. The tile and page 4 use it
  // up to half a page, and page 4 wins the tie with page 6 by being listed first.
  EXPECT_EQ(requested_pages(*requests), (std::vector<std::uint64_t>{4, 5}));
}

TEST(PageImages, ImagesNoWishAskedForSinceTheTurnBeforeGo) {
  static_assert(kImageTurns == 1, "the steps below count one turn");
  const std::uint64_t key = zoom_to_key(1);
  const auto whole = [&](std::uint64_t page) { return RenderWish{page, key, 1, std::nullopt}; };
  PageImages images;
  ASSERT_TRUE(images.plan({whole(0), whole(1)}, letter_pages(10), {0, {0}, key, 7}));
  for (std::uint64_t page : {0, 1}) {
    ASSERT_TRUE(images.make_room(whole(page), 612 * 792 * 4));
    images.store(whole(page), {100 + page, 612, 792});
  }
  // Reading on a page at a time, each turn wishing for the page shown and
  // the next: an image stays one turn past its last wish.
  struct Step {
    std::uint64_t current;
    // Page 0 was last wished for before the first step. It survives the turn to page 1 and goes at
    // the turn to page 2; each later page follows in the same way.
    std::vector<std::uint64_t> retired;
  } steps[] = {{1, {}}, {2, {100}}, {3, {101}}, {4, {102}}};
  for (const Step& step : steps) {
    images.plan({whole(step.current), whole(step.current + 1)}, letter_pages(10),
                {step.current, {step.current}, key, 7});
    EXPECT_EQ(images.take_retired(), step.retired) << step.current;
    for (std::uint64_t page : {step.current, step.current + 1}) {
      // Only the page newly wished for lacks an image; storing the others again would retire their
      // textures and spoil the next step's list.
      if (images.pages().contains(page)) continue;
      ASSERT_TRUE(images.make_room(whole(page), 612 * 792 * 4));
      images.store(whole(page), {100 + page, 612, 792});
    }
  }
  EXPECT_EQ(images.pages().size(), 3u);  // pages 3 to 5
  // Frames without a turn age nothing.
  for (int frame = 0; frame < 10; ++frame) images.plan({whole(4), whole(5)}, letter_pages(10), {4, {4}, key, 7});
  // Page 3 was last wished for one turn ago and would go at the next. The current page stays 4
  // through all ten plans, so no turn is counted and it remains.
  EXPECT_TRUE(images.take_retired().empty());
}

TEST(PageImages, OtherCachedImagesCountAgainstTheBudget) {
  const std::uint64_t budget = 64ull << 20;
  std::vector<PageImages> views(2);
  std::vector<PageImages*> pointers = {&views[0], &views[1]};
  struct Case {
    // Both views are empty, so the active one gets the budget less the bytes held elsewhere. When
    // those exceed the budget the result stops at 0; a plain unsigned subtraction would wrap to a
    // huge one.
    std::uint64_t held;
    std::uint64_t active_budget;
  } cases[] = {{0, budget}, {10ull << 20, budget - (10ull << 20)}, {budget * 2, 0}};
  for (const Case& c : cases) {
    share_budget(pointers, 1, budget, c.held);
    EXPECT_EQ(views[1].budget(), c.active_budget) << c.held;
  }
}

TEST(PageImages, OtherScaleTilesKeepTheNearestSixtyFour) {
  PageImages images;
  const std::uint64_t near = zoom_to_key(1), far = zoom_to_key(4), now = zoom_to_key(1.5f);
  // Tiles of 8 × 8 pixels take 256 bytes, so all 131 stay far below the byte budget and only the
  // limit on their number can evict. Distinct positions keep them from replacing one another.
  for (std::uint32_t i = 0; i < 100; ++i) images.store({0, near, 1, TileRect{i * kTileSide, 0, 8, 8}}, {i + 1, 8, 8});
  for (std::uint32_t i = 0; i < 30; ++i) images.store({1, far, 4, TileRect{i * kTileSide, 0, 8, 8}}, {i + 200, 8, 8});
  images.store({5, now, 1.5f, TileRect{0, 0, 8, 8}}, {300, 8, 8});  // beyond the reach of page 0
  images.plan({}, letter_pages(6), {0, {0}, now, 7});
  EXPECT_EQ(images.tiles().size(), 64u);
  // The tiles at scale 4 lose on both counts: they lie on the next page, and their scale is
  // farther from 1.5 than 1 is.
  for (const auto& [key, tile] : images.tiles()) EXPECT_EQ(key.scale_key, near);
  EXPECT_EQ(images.take_retired().size(), 100u + 30 + 1 - 64);
}

TEST(PageImages, RasterMemoryCountsAndSizes) {
  PageImages images;
  const RasterMemory empty = images.raster_memory();
  EXPECT_EQ(empty.page_count + empty.page_bytes + empty.tile_count + empty.tile_bytes + empty.pending_requests, 0u);
  images.store({0, 1, 1, std::nullopt}, {1, 1224, 1584});
  images.store({0, 1, 1, TileRect{0, 0, 1024, 1024}}, {2, 1024, 1024});
  const RasterMemory memory = images.raster_memory();
  EXPECT_EQ(memory.page_count, 1u);
  // Bytes come from the texture's own size at four per pixel, not from the scale in the wish,
  // which is 1 here.
  EXPECT_EQ(memory.page_bytes, 1224u * 1584 * 4);
  EXPECT_EQ(memory.tile_count, 1u);
  EXPECT_EQ(memory.tile_bytes, 1024u * 1024 * 4);
  // The true product is close to 2 to the power of 66 and does not fit in 64 bits, so the size is
  // capped at the maximum instead of wrapping to a small number.
  EXPECT_EQ((Texture{1, UINT32_MAX, UINT32_MAX}.bytes()), UINT64_MAX);
  // The organise grid's pictures are the view's thumbnails; the request
  // still out is their demand.
  organise::GridThumbnails grid;
  EXPECT_EQ(raster_memory(images, grid).thumbnail_count, 0u);
  const std::vector<organise::GridWish> wishes = {{0, 0.5f}, {1, 0.5f}, {2, 0.5f}};
  (void)grid.wanted(wishes, 1);
  grid.store(0, {3, 100, 130});
  grid.store(1, {4, 90, 120});
  const RasterMemory with_grid = raster_memory(images, grid);
  EXPECT_EQ(with_grid.thumbnail_count, 2u);
  EXPECT_EQ(with_grid.thumbnail_bytes, (100u * 130 + 90 * 120) * 4);
  // Three pictures were wanted and two have been stored, so one is still in demand.
  EXPECT_EQ(with_grid.thumbnail_demand, 1u);
  EXPECT_EQ(with_grid.page_bytes, memory.page_bytes);
  EXPECT_EQ(with_grid.tile_count, memory.tile_count);
  grid.store(2, {5, UINT32_MAX, UINT32_MAX});
  // The sum is capped as well: adding the two small pictures to one already at the maximum must
  // not wrap round.
  EXPECT_EQ(raster_memory(images, grid).thumbnail_bytes, UINT64_MAX);
  // Clearing hands back the textures of whole images and tiles alike; the grid's ids 3 to 5 are
  // not among them, as the grid keeps its own.
  EXPECT_EQ(images.clear(), (std::vector<std::uint64_t>{1, 2}));
}

}  // namespace
}  // namespace vl::desktop::canvas
