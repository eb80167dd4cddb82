/*
 * Exercises the queue that sits between a caller's list of wanted pages and the workers that
 * render them. The caller submits a list, workers pop requests and store answers, and the caller
 * takes the answers in list order. A new list replaces the old one, but work that is still wanted
 * is kept. Waiting answers are limited by count and by bytes, and answers whose validity tokens
 * turn false are dropped and their requests run again. Most tests play both sides on one thread,
 * which works as long as a store finds room.
 */
#include "raster/work_queue.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "fake_page_jobs.hpp"

namespace vl::render::raster::work_queue {
namespace {

using test::image;

PageImage answer_to(const RenderRequest& request, std::size_t bytes = 8) {
  PageImage answer;
  answer.request = request;
  answer.pixels.assign(bytes, 1);
  return answer;
}

// A token holding true means the answer is still valid; false marks it stale.
Token flag(bool value) { return std::make_shared<const std::atomic<bool>>(value); }

// An empty pop also happens while the answer store is full, so this drains the list only when
// there is room for answers.
std::vector<std::uint64_t> pop_all(WorkQueue& queue) {
  std::vector<std::uint64_t> pages;
  while (auto request = queue.pop()) pages.push_back(request->page);
  return pages;
}

// Requests serve as hash keys, so equality and hash must agree. Comparing floats by value would
// make a NaN scale differ from itself and could never be found again, while 0.0 and -0.0 would
// count as one key.
TEST(RenderRequestIdentity, ComparesScaleByBits) {
  RenderRequest nan = image(1);
  nan.scale = std::numeric_limits<float>::quiet_NaN();
  RenderRequest zero = image(1);
  zero.scale = 0.0f;
  RenderRequest negative_zero = image(1);
  negative_zero.scale = -0.0f;
  EXPECT_EQ(nan, nan);  // a NaN scale is still a usable key
  EXPECT_NE(zero, negative_zero);
  EXPECT_EQ(RenderRequestHash{}(nan), RenderRequestHash{}(RenderRequest(nan)));
  RenderRequest tagged = image(1);
  tagged.tag = 7;
  EXPECT_NE(tagged, image(1));
  RenderRequest tile = image(1);
  tile.region = PixelRect{0, 0, 10, 10};
  EXPECT_NE(tile, image(1));
}

TEST(WorkQueue, RunsInListOrderWithoutDuplicates) {
  WorkQueue queue;
  EXPECT_TRUE(queue.submit({image(0), image(1), image(0), image(2)}).empty());
  EXPECT_EQ(pop_all(queue), (std::vector<std::uint64_t>{0, 1, 2}));
}

// Page 1 is still running when the answers are taken. It does not hold back page 2, which finished
// first but is handed out after page 0.
TEST(WorkQueue, AnswersComeInListOrderNotFinishingOrder) {
  WorkQueue queue;
  queue.submit({image(0), image(1), image(2)});
  pop_all(queue);
  EXPECT_FALSE(queue.store(answer_to(image(2)), {}));
  EXPECT_FALSE(queue.store(answer_to(image(0)), {}));
  EXPECT_EQ(queue.take_answer()->request, image(0));
  EXPECT_EQ(queue.take_answer()->request, image(2));
  EXPECT_FALSE(queue.take_answer());
}

TEST(WorkQueue, ResubmittingKeepsRunningAndAnsweredRequests) {
  WorkQueue queue;
  queue.submit({image(0), image(1), image(2)});
  ASSERT_EQ(queue.pop()->page, 0u);  // A runs
  ASSERT_EQ(queue.pop()->page, 1u);  // B runs
  // [B, C, D]: A is no longer wanted, B keeps running, C and D wait.
  EXPECT_EQ(queue.submit({image(1), image(2), image(3)}), std::vector<RenderRequest>{image(0)});
  // The worker on page 0 cannot be interrupted through the queue; it learns here that its result
  // is no longer wanted.
  EXPECT_TRUE(queue.is_stale(image(0)));
  EXPECT_FALSE(queue.store(answer_to(image(0)), {}));  // dropped: not wanted
  EXPECT_FALSE(queue.store(answer_to(image(1)), {}));
  // B's answer waits; resubmitting keeps it and does not start B again.
  queue.submit({image(2), image(1), image(3)});
  // Page 1 keeps its stored answer, so of the new list 2, 1, 3 only pages 2 and 3 are left to run.
  EXPECT_EQ(pop_all(queue), (std::vector<std::uint64_t>{2, 3}));
  EXPECT_EQ(queue.take_answer()->request, image(1));
  EXPECT_FALSE(queue.take_answer());
}

TEST(WorkQueue, EmptyListDropsEverything) {
  WorkQueue queue;
  queue.submit({image(0), image(1), image(2)});
  queue.pop();
  queue.pop();
  queue.store(answer_to(image(1)), {});
  // Submit returns just the requests that were running and are no longer wanted. Page 1 was
  // already answered and page 2 had not started, so page 0 is the one reported.
  EXPECT_EQ(queue.submit({}), std::vector<RenderRequest>{image(0)});
  EXPECT_FALSE(queue.pop());
  EXPECT_FALSE(queue.take_answer());
}

TEST(WorkQueue, FullStoreStopsWorkersUntilTheCallerTakesAnAnswer) {
  WorkQueue queue;
  std::vector<RenderRequest> list;
  for (std::uint64_t page = 0; page < kAnswerLimit + 2; ++page) list.push_back(image(page));
  queue.submit(list);
  for (std::size_t i = 0; i < kAnswerLimit; ++i) {
    const auto request = queue.pop();
    ASSERT_TRUE(request);
    ASSERT_FALSE(queue.store(answer_to(*request), {}));
  }
  // Two requests still wait in the list, but no new work starts until an answer is taken.
  EXPECT_FALSE(queue.pop());  // 32 answers wait
  EXPECT_TRUE(queue.take_answer());
  EXPECT_TRUE(queue.pop());
}

TEST(WorkQueue, AnAnswerLargerThanTheBudgetIsStoredAloneAndBlocksTheNext) {
  WorkQueue queue;
  queue.submit({image(0), image(1)});
  queue.pop();
  queue.pop();
  // An oversized answer is accepted because the store is empty; otherwise it could never be
  // delivered. Both requests were popped beforehand, since pop gives nothing once this answer is
  // in.
  EXPECT_FALSE(queue.store(answer_to(image(0), 40 << 20), {}));  // 40 MiB into an empty store
  EXPECT_FALSE(queue.pop());
  std::atomic<bool> stored{false};
  // This store blocks until there is room, so it needs a thread of its own.
  std::thread worker([&] {
    queue.store(answer_to(image(1)), {});
    stored = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_FALSE(stored.load());  // still waiting for room
  // Taking the large answer is what frees the room, so it must come before the join, which would
  // otherwise wait forever.
  EXPECT_EQ(queue.take_answer()->request, image(0));
  worker.join();
  EXPECT_TRUE(stored.load());
  EXPECT_EQ(queue.take_answer()->request, image(1));
}

TEST(WorkQueue, StaleAnswersAreDroppedAndTheirRequestsRunAgain) {
  WorkQueue queue;
  queue.submit({image(0), image(1)});
  queue.pop();
  queue.pop();
  // Handed in with a token already false: not stored, put back.
  EXPECT_FALSE(queue.store(answer_to(image(0)), {flag(true), flag(false)}));
  // Stored while valid, invalid when taken: dropped, put back.
  const auto token = std::make_shared<std::atomic<bool>>(true);
  EXPECT_FALSE(queue.store(answer_to(image(1)), {token}));
  // The tokens stay with the stored answer and are checked again when it is taken, so a change
  // after storing still counts.
  token->store(false);
  EXPECT_FALSE(queue.take_answer());
  EXPECT_EQ(pop_all(queue), (std::vector<std::uint64_t>{0, 1}));
}

TEST(WorkQueue, UncheckedStoreMakesRoomByRequeueingTheOldest) {
  WorkQueue queue;
  std::vector<RenderRequest> list;
  for (std::uint64_t page = 0; page < kAnswerLimit + 1; ++page) list.push_back(image(page));
  queue.submit(list);
  for (std::size_t i = 0; i < kAnswerLimit; ++i) queue.store(answer_to(*queue.pop()), {});
  // Page 32 arrives with 32 answers already waiting. This store neither waits nor drops the new
  // answer; it gives up the oldest one instead.
  queue.store_unchecked(answer_to(image(kAnswerLimit)));
  // The oldest answer (page 0) made room and waits to run again.
  EXPECT_EQ(queue.take_answer()->request, image(1));
  // Popped only after an answer was taken, because a full store would give nothing.
  EXPECT_EQ(queue.pop()->page, 0u);
}

TEST(WorkQueue, ClosedQueueTakesAndGivesNothing) {
  WorkQueue queue;
  queue.submit({image(0)});
  const auto request = queue.pop();
  queue.close();
  // True tells the worker that the queue is closed; the stores on an open queue above return
  // false, even when they drop the answer.
  EXPECT_TRUE(queue.store(answer_to(*request), {}));
  EXPECT_TRUE(queue.submit({image(1)}).empty());
  EXPECT_FALSE(queue.pop());
  EXPECT_TRUE(queue.is_stale(image(1)));
}

TEST(WorkQueue, AnswerSizeCountsPixelsAndText) {
  PageImage small = answer_to(image(0), 0);
  PageImage big = answer_to(image(0), 1000);
  // Compares two sizes, so that whatever else an answer is charged for cancels out.
  EXPECT_EQ(answer_size(big) - answer_size(small), 1000u);
  PageImage with_text = small;
  text::TextGlyph glyph;
  glyph.text = std::string(100, 'x');
  with_text.text = std::make_shared<const text::PageText>(std::vector<text::TextGlyph>{glyph},
                                                          std::vector<std::uint32_t>{0}, std::vector<bool>{false});
  EXPECT_GT(answer_size(with_text), answer_size(small) + 100);
}

}  // namespace
}  // namespace vl::render::raster::work_queue
