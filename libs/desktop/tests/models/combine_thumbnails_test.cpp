/*
 * Checks the rules behind the thumbnails without rendering: made-up texture ids, versions, times
 * and frame numbers go in, and the decision is read back. The cache tests store textures under a
 * key and version, then ask what a card would get or thin the cache out through keep and evict.
 * Ids let go collect until take_retired hands them over, so a test after the ids of one step must
 * empty that list first. The other tests cover wanted pages, the life of render services, the
 * intake of a frame and the images fit to become textures.
 */
#include "desktop/models/combine_thumbnails.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace vl::desktop::combine_grid {
namespace {

constexpr std::uint64_t kMiB = 1ull << 20;

// A texture of `mib` MiB: 512 × 512 RGBA pixels is 1 MiB.
canvas::Texture texture(std::uint64_t id, std::uint32_t mib = 1) { return {id, 512, 512 * mib}; }

// Stamp and height are fixed, so a test varies one thing at a time: another width is the same page
// at another size, another document another page.
ThumbnailVersion version(std::uint64_t page, std::uint32_t width = 96, std::uint64_t document = 1) {
  return {document, 7, page, width, 128};
}

TEST(CombineThumbnails, ACardIsToldWhatTheCacheHoldsForItsVersion) {
  ThumbnailCache cache;
  const ThumbnailKey key{5, 2};
  EXPECT_TRUE(std::holds_alternative<LookupPending>(cache.lookup(key, version(2))));
  // The second argument says whether a render is under way, which the cache cannot tell by itself.
  // It decides between None and Pending when nothing is stored.
  EXPECT_EQ(cache.status(key, false), ThumbnailState{ThumbnailNone{}});
  EXPECT_EQ(cache.status(key, true), ThumbnailState{ThumbnailPending{}});

  cache.store(key, version(2), {11, 96, 128});
  const Lookup ready = cache.lookup(key, version(2));
  ASSERT_TRUE(std::holds_alternative<LookupReady>(ready));
  EXPECT_EQ(std::get<LookupReady>(ready).texture.id, 11u);
  EXPECT_EQ(cache.status(key, true), ThumbnailState{(ThumbnailReady{2, 96, 128})});

  // Cards at another size keep painting the older texture meanwhile.
  const Lookup resized = cache.lookup(key, version(2, 160));
  ASSERT_TRUE(std::holds_alternative<LookupPending>(resized));
  ASSERT_TRUE(std::get<LookupPending>(resized).older);
  EXPECT_EQ(std::get<LookupPending>(resized).older->id, 11u);
  EXPECT_FALSE(cache.holds(key, version(2, 160)));
  // A reloaded source is another page altogether.
  EXPECT_FALSE(std::get<LookupPending>(cache.lookup(key, version(2, 96, 2))).older);

  // A failed page is not drawn again only because the size changed.
  cache.store_failure(key, version(2), "the page wasn't drawn");
  // The failure has taken the texture's place, which is why 11 is retired below. The lookup at
  // width 160 finds the failure where it was offered the older texture before.
  EXPECT_TRUE(std::holds_alternative<LookupFailed>(cache.lookup(key, version(2, 160))));
  EXPECT_EQ(cache.status(key, false), ThumbnailState{ThumbnailFailed{"the page wasn't drawn"}});
  EXPECT_EQ(cache.take_retired(), std::vector<std::uint64_t>{11});
  EXPECT_EQ(state_name(ThumbnailReady{}), "Ready");
  EXPECT_EQ(state_name(ThumbnailNone{}), "None");
}

TEST(CombineThumbnails, AnEditedOrCollapsedFileLosesItsTextures) {
  ThumbnailCache cache;
  for (std::uint64_t page = 0; page < 4; ++page) cache.store({5, page}, version(page), texture(page + 1));
  cache.store({6, 0}, version(0, 96, 9), texture(20));
  // File 5 collapsed to its file card's page; file 6 loaded again (a new
  // document), so even its page on screen goes.
  const std::map<std::uint64_t, RenderTarget> wanted = {{5, {1, 7, {0}}}, {6, {10, 7, {0}}}};
  // An entry stays only if the callback returns true. Textures 2, 3 and 4 go because pages 1 to 3
  // are not in the list for file 5, and 20 goes because it was made from document 9 while the
  // target says 10.
  cache.keep([&](const ThumbnailKey& key, const ThumbnailVersion& made) {
    const auto target = wanted.find(key.file);
    if (target == wanted.end() || target->second.document != made.document || target->second.stamp != made.stamp) {
      return false;
    }
    // The search needs the pages in ascending order, which the test of wanted_pages checks for its
    // lists.
    return std::binary_search(target->second.pages.begin(), target->second.pages.end(), key.page);
  });
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_TRUE(cache.holds({5, 0}, version(0)));
  auto retired = cache.take_retired();
  // The ids are sorted first because the order in which keep lets textures go is not part of the
  // rule.
  std::sort(retired.begin(), retired.end());
  EXPECT_EQ(retired, (std::vector<std::uint64_t>{2, 3, 4, 20}));
}

TEST(CombineThumbnails, ExpandedFilesWantTheirPagesUpToTwoThousand) {
  std::vector<std::uint64_t> pages2000(2000), pages2001(2001);
  std::iota(pages2000.begin(), pages2000.end(), 0);
  std::iota(pages2001.begin(), pages2001.end(), 0);
  const std::vector<std::uint64_t> few = {4, 2, 2};
  struct Case {
    std::optional<std::span<const std::uint64_t>> expanded;
    std::size_t wanted;
  };
  const Case cases[] = {
      {std::nullopt, 1},  // a file card alone
      {pages2000, 2000},  // its card's page among them
      {pages2001, 1},     // too many to show as cards
      {few, 3},           // 0 from the card, 2 and 4, repeats gone
  };
  for (const Case& c : cases) {
    // The entry is file 3, document 1, stamp 7, with page 0 on its card. The list of 2000 already
    // has page 0, so it stays at 2000, while 2001 pages fall back to the card's page alone.
    const WantedEntry entry{3, 1, 7, 0, c.expanded};
    const auto targets = wanted_pages(std::span(&entry, 1));
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets.at(3).pages.size(), c.wanted);
    EXPECT_TRUE(std::is_sorted(targets.at(3).pages.begin(), targets.at(3).pages.end()));
  }
  EXPECT_TRUE(shows_page_cards(2000));
  EXPECT_FALSE(shows_page_cards(2001));
  EXPECT_FALSE(shows_page_cards(0));
  // Two entries of one source share one target.
  const WantedEntry twice[] = {{3, 1, 7, 0, std::nullopt}, {3, 1, 7, 5, std::nullopt}};
  EXPECT_EQ(wanted_pages(twice).at(3).pages, (std::vector<std::uint64_t>{0, 5}));
}

TEST(CombineThumbnails, RenderServicesWaitIdleForTwoSecondsAtMost) {
  struct Case {
    double now, since;
    bool expired;
  };
  // Reaching the limit counts as expired: 12 - 10 = 2 ends the wait, 11.99 - 10 = 1.99 does not.
  const Case cases[] = {{11.99, 10, false}, {12, 10, true}, {10, 10, false}, {30, 10, true}};
  for (const Case& c : cases) EXPECT_EQ(idle_expired(c.now, c.since), c.expired) << c.now;

  struct Keep {
    bool rendered;
    std::size_t queued, idle;
    bool kept;
  };
  // A service that has not rendered is let go. One that has is kept with two idle and one queued,
  // but not with three idle already, nor with two queued and none idle.
  const Keep keeps[] = {
      {true, 0, 0, true}, {true, 1, 2, true}, {false, 0, 0, false}, {true, 2, 0, false}, {true, 0, 3, false},
  };
  for (const Keep& k : keeps) EXPECT_EQ(keeps_service(k.rendered, k.queued, k.idle), k.kept);
}

TEST(CombineThumbnails, AFrameTakesInFourRendersAndEightMiBAtMost) {
  struct Case {
    std::vector<std::uint64_t> ready;  // sizes of the renders ready, in order
    std::size_t taken;
  };
  // The budget is asked before each render and charged after it, so the one that crosses 8 MiB
  // still comes in: 3 + 3 = 6 admits a third, and 9 stops the fourth. Otherwise a render of 9 MiB
  // could not come in at all. Exactly 8 MiB is used up, so 8 MiB - 1 and 1 make two.
  const Case cases[] = {
      {{kMiB, kMiB, kMiB, kMiB, kMiB}, 4},  // four of five; the fifth next frame
      {{3 * kMiB, 3 * kMiB, 3 * kMiB, kMiB}, 3},
      {{9 * kMiB, kMiB}, 1},  // one large render still comes in
      {{8 * kMiB - 1, 1, kMiB}, 2},
      {{}, 0},
  };
  for (const Case& c : cases) {
    IntakeBudget budget;
    std::size_t taken = 0;
    for (const std::uint64_t bytes : c.ready) {
      if (!budget.more()) break;
      budget.take(bytes);
      ++taken;
    }
    EXPECT_EQ(taken, c.taken) << c.ready.size();
  }
}

TEST(CombineThumbnails, PastThirtyTwoMiBTheLeastRecentlyUsedTexturesGo) {
  struct Case {
    const char* what;
    std::vector<std::uint64_t> old_frames;  // 4 MiB textures last used in these frames, ascending
    std::size_t in_use;                     // 4 MiB textures used in the current frame
    std::uint32_t preview_mib;              // the preview's texture, 0 for none
    std::vector<std::uint64_t> retired;     // the textures evicted (old ones are 1, 2, … in order)
    std::uint64_t bytes;
  };
  // Four old textures and six in use make 40 MiB, so the two oldest go to reach 32. With nine in
  // use, dropping both old ones still leaves 36, because textures of the current frame stay even
  // past the limit. The preview's size is in none of these sums.
  const Case cases[] = {
      {"ten in use, none old", {}, 10, 0, {}, 40 * kMiB},
      {"exactly the limit", {0, 1, 2}, 5, 0, {}, 32 * kMiB},
      {"the two oldest go", {0, 1, 2, 3}, 6, 0, {1, 2}, 32 * kMiB},
      {"in use beyond the limit", {0, 3}, 9, 0, {1, 2}, 36 * kMiB},
      {"the preview is not counted", {0, 1}, 6, 16, {}, 32 * kMiB},
      {"only the preview", {}, 0, 40, {}, 0},
  };
  for (const Case& c : cases) {
    ThumbnailCache cache;
    std::uint64_t id = 1;
    // The frame counter only goes up, so the old frames must be listed in ascending order. The
    // current frame ends up as 10, later than each of them.
    for (const std::uint64_t frame : c.old_frames) {
      while (cache.frame() < frame) cache.next_frame();
      cache.store({1, 100 + frame}, version(100 + frame), texture(id++, 4));
    }
    while (cache.frame() < 10) cache.next_frame();
    for (std::size_t i = 0; i < c.in_use; ++i) cache.store({2, i}, version(i), texture(100 + i, 4));
    if (c.preview_mib) cache.store(kPreviewKey, version(0), texture(99, c.preview_mib));
    // Empties the list of retired ids, so that the check below sees only what evict lets go.
    cache.take_retired();
    cache.evict();
    EXPECT_EQ(cache.take_retired(), c.retired) << c.what;
    EXPECT_EQ(cache.bytes(), c.bytes) << c.what;
    if (c.preview_mib) {
      EXPECT_TRUE(cache.holds(kPreviewKey, version(0))) << c.what;
    }
  }
}

TEST(CombineThumbnails, RenderedImagesBecomeTexturesWithinTheLimits) {
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
  struct Case {
    std::uint32_t width, height, limit;
    std::size_t length;
    std::optional<std::string> problem;
  };
  // An image of 0 by 0 has a matching length of 0, so its size needs a check of its own. 10 by 10
  // pixels need 400 bytes, and 399 is one short. The largest sides times four bytes do not fit in
  // 64 bits; this must be reported and not wrap to a small length.
  const Case cases[] = {
      {0, 0, 1536, 0, "the thumbnail came back 0\u00d70 pixels"},
      {1537, 10, 1536, 1537 * 40, "the thumbnail came back 1537\u00d710 pixels"},
      {2048, 2048, 2048, 2048 * 2048 * 4, std::nullopt},
      {10, 10, 1536, 399, "the thumbnail came back incomplete"},
      {kMax, kMax, kMax, 0, "the thumbnail is too large"},
      {96, 128, 1536, 96 * 128 * 4, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(texture_problem(c.width, c.height, c.limit, c.length), c.problem);
}

}  // namespace
}  // namespace vl::desktop::combine_grid
