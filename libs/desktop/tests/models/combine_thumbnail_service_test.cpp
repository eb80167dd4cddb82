/*
 * Drives the thumbnail service from page requests to textures with a real PDF, the fixture playing
 * the window. A frame passes a made-up time, says which source is current, hands out texture ids
 * and drops the retired ones, so sizes_ holds what the window would still have. Rendering takes
 * real time, so some tests run frames until their pages are ready or failed. They check the limit
 * on render services, their retirement when idle and the loss of textures whose source changed.
 */
#include "desktop/models/combine_thumbnail_service.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "testkit/corpus.hpp"

namespace vl::desktop::combine_grid {
namespace {

// The grid's side of the service: one entry of the corpus file under file
// key 1, textures counted as the window would hold them.
class ThumbnailService : public testing::Test {
 protected:
  void SetUp() override {
    VL_SKIP_WITHOUT_CORPUS();
    // The skip has to come before this, as the file can be read only where the corpus is.
    source_ = std::make_shared<const base::ReadOnlyBytes>(
        testkit::read_file(testkit::corpus_dir() / "pdfjs__tracemonkey.pdf"));
  }

  // The document and the stamp 3 must be the pair that frame reports as current, or the request
  // would be for an outdated source.
  ThumbnailRequest request(std::uint64_t page, bool on_screen = true) const {
    return {{1, page}, {document_, 3, page, 64, 80}, source_, nullptr, 0.1f, on_screen};
  }
  ThumbnailFrame frame(double now) {
    const ThumbnailFrame done = service_.update(
        now,
        [this](const ThumbnailKey& key) {
          // No stamp means that the entry has left the list. Clearing present_ or changing
          // document_ between frames imitates a removal or a reload.
          return key.file == 1 && present_ ? std::optional<SourceStamp>({document_, 3}) : std::nullopt;
        },
        [this](std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t>) {
          sizes_[++texture_] = {width, height};
          return texture_;
        },
        4096);
    for (const std::uint64_t gone : service_.take_retired()) sizes_.erase(gone);
    // Taken in each frame because services come and go; a count at the end could miss the peak.
    max_live_ = std::max(max_live_, service_.live_services());
    return done;
  }
  // Frames (a little apart) until every page has a texture or failed.
  void until_drawn(std::span<const std::uint64_t> pages, double& now) {
    // Two clocks run here. The deadline and the sleep use real time, which the renders need, while
    // the service sees only now, moved on by 0.01 a round. It is a reference so that the caller
    // goes on from the same time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      bool all = true;
      for (const std::uint64_t page : pages) {
        const ThumbnailState state = service_.status({1, page});
        // A failed page counts as finished, so the test can show its message instead of waiting
        // out the minute.
        if (std::holds_alternative<ThumbnailReady>(state) || std::holds_alternative<ThumbnailFailed>(state)) continue;
        all = false;
        service_.request(request(page));
      }
      if (all) return;
      frame(now += 0.01);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    FAIL() << "pages were not drawn in time";
  }

  engine::FileBytes source_;
  std::uint64_t document_ = 9;
  bool present_ = true;
  CombineThumbnails service_;
  std::map<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>> sizes_;
  std::uint64_t texture_ = 0;
  std::size_t max_live_ = 0;
};

TEST_F(ThumbnailService, PagesAreDrawnOnAtMostThreeServicesAtTheirScale) {
  const std::vector<std::uint64_t> pages = {0, 1, 2, 3, 4, 5, 6};
  double now = 0;
  EXPECT_EQ(service_.status({1, 0}), ThumbnailState{ThumbnailNone{}});
  until_drawn(pages, now);
  EXPECT_LE(max_live_, kMaxJobs);
  for (const std::uint64_t page : pages) {
    const ThumbnailState state = service_.status({1, page});
    ASSERT_TRUE(std::holds_alternative<ThumbnailReady>(state))
        << page << " " << (std::holds_alternative<ThumbnailFailed>(state) ? std::get<ThumbnailFailed>(state).text : "");
    // tracemonkey's pages are US letter: 612 × 792 points at 0.1.
    EXPECT_NEAR(std::get<ThumbnailReady>(state).width, 61, 1);
    EXPECT_NEAR(std::get<ThumbnailReady>(state).height, 79, 1);
    EXPECT_TRUE(std::holds_alternative<LookupReady>(service_.lookup_thumbnail({1, page}, request(page).version)));
  }
  EXPECT_EQ(sizes_.size(), pages.size());
}

TEST_F(ThumbnailService, IdleServicesRetireAfterTwoSecondsAndLeftEntriesLoseTheirTextures) {
  double now = 0;
  const std::uint64_t pages[] = {0};
  until_drawn(pages, now);
  frame(now);
  const double idle_since = now;  // the service went idle in the last frame at most this late
  EXPECT_EQ(service_.live_services(), 1u);
  frame(idle_since + 1.9);
  EXPECT_EQ(service_.live_services(), 1u);
  const ThumbnailFrame after = frame(idle_since + 2.1);
  // With the last service retired nothing is left to wait for, so no further frame is asked for.
  EXPECT_FALSE(after.repaint_after);
  // The entry reloaded (another document): its texture goes.
  document_ = 10;
  frame(now + 3);
  EXPECT_EQ(service_.cached(), 0u);
  EXPECT_TRUE(sizes_.empty());
  EXPECT_EQ(service_.status({1, 0}), ThumbnailState{ThumbnailNone{}});
  // Requests for an entry that left the list start nothing.
  present_ = false;
  service_.request(request(0));
  frame(now + 4);
  EXPECT_EQ(service_.status({1, 0}), ThumbnailState{ThumbnailNone{}});
}

TEST_F(ThumbnailService, AFrameStartsNoMoreThanThreeRenders) {
  for (std::uint64_t page = 0; page < 8; ++page) service_.request(request(page, page < 2));
  const ThumbnailFrame first = frame(0);
  std::size_t pending = 0;
  for (std::uint64_t page = 0; page < 8; ++page) {
    // Adds 1 for each page under way: eight were asked for, three start, and the other five do not
    // count as pending.
    pending += std::holds_alternative<ThumbnailPending>(service_.status({1, page}));
  }
  EXPECT_EQ(pending, kMaxJobs);
  // The cards on screen went first.
  EXPECT_TRUE(std::holds_alternative<ThumbnailPending>(service_.status({1, 0})));
  EXPECT_TRUE(std::holds_alternative<ThumbnailPending>(service_.status({1, 1})));
  ASSERT_TRUE(first.repaint_after);
  // The reset comes while renders are still marked as pending, and it must clear those too.
  service_.reset();
  EXPECT_EQ(service_.status({1, 0}), ThumbnailState{ThumbnailNone{}});
}

}  // namespace
}  // namespace vl::desktop::combine_grid
