#include "base/read_ahead.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vl::base {
namespace {

// An item no thread has claimed yet is the caller's to do. Tests that hold
// the threads to their rules first wait for a thread to start the item.
class Started {
 public:
  explicit Started(std::size_t count) : flags_(count) {}
  void mark(std::size_t i) { flags_[i].store(true); }
  void await(std::size_t i) const {
    while (!flags_[i].load()) std::this_thread::yield();
  }

 private:
  std::vector<std::atomic<bool>> flags_;
};

TEST(ReadAhead, ItemsAreReadyInOrderNeverPastTheWindowAndEachIsRetiredOnce) {
  constexpr std::size_t kCount = 300;
  constexpr std::size_t kWindow = 5;
  std::vector<int> prepared(kCount, 0);  // written by prepare, read once wait says so
  std::vector<std::atomic<int>> retired(kCount);
  std::atomic<std::size_t> released{0};
  std::atomic<bool> past_window{false};
  Started started(kCount);
  ReadAhead reading(
      kCount, {kWindow}, 4,
      [&](std::size_t i) {
        started.mark(i);
        if (i >= released.load() + kWindow) past_window = true;
        prepared[i] = static_cast<int>(i) + 1;
      },
      [&](std::size_t i) { retired[i].fetch_add(1); });
  for (std::size_t i = 0; i < kCount; ++i) {
    started.await(i);
    ASSERT_TRUE(reading.wait(i)) << i;
    EXPECT_EQ(prepared[i], static_cast<int>(i) + 1) << i;
    released = i + 1;
    reading.release(i);
  }
  reading.finish();
  EXPECT_FALSE(past_window.load());
  for (std::size_t i = 0; i < kCount; ++i) EXPECT_EQ(retired[i].load(), 1) << i;
}

TEST(ReadAhead, WeightsBoundWhatIsReadAheadButNeverStopIt) {
  // Budget 10: two items of 4 may be ahead at once, one of 30 alone.
  const std::vector<std::uint64_t> weights = {4, 4, 4, 30, 4, 4, 4, 4, 30, 30, 4, 4};
  std::atomic<std::uint64_t> held{0};
  std::atomic<std::uint64_t> most{0};
  std::atomic<bool> heavy_with_others{false};
  Started started(weights.size());
  ReadAhead reading(
      weights.size(), {8, 10, weights}, 4,
      [&](std::size_t i) {
        started.mark(i);
        const std::uint64_t now = held.fetch_add(weights[i]) + weights[i];
        if (weights[i] > 10) {
          if (now != weights[i]) heavy_with_others = true;
          return;
        }
        std::uint64_t seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
      },
      [](std::size_t) {});
  for (std::size_t i = 0; i < weights.size(); ++i) {
    started.await(i);
    ASSERT_TRUE(reading.wait(i)) << i;
    held.fetch_sub(weights[i]);
    reading.release(i);
  }
  EXPECT_LE(most.load(), 10u);
  EXPECT_FALSE(heavy_with_others.load());
}

TEST(ReadAhead, AFailedPreparationFailsThatItemAlone) {
  std::vector<std::atomic<int>> retired(20);
  Started started(20);
  ReadAhead reading(
      20, {4}, 3,
      [&](std::size_t i) {
        started.mark(i);
        if (i == 7) throw std::runtime_error("item 7");
      },
      [&](std::size_t i) {
        retired[i].fetch_add(1);
        if (i == 9) throw std::runtime_error("retiring 9");
      });
  for (std::size_t i = 0; i < 20; ++i) {
    started.await(i);
    EXPECT_EQ(reading.wait(i), i != 7) << i;
    reading.release(i);
  }
  reading.finish();
  for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(retired[i].load(), 1) << i;
}

// Light items released while every thread sleeps (all prepared) wait for
// finish; a heavy one is retired at once, so that a large source is let go
// of before the end. A finish that did not wake the threads would wait for
// ever: it runs beside the test, which stops the threads if it hangs.
TEST(ReadAhead, FinishRetiresWhatWaitsAndAHeavyItemIsRetiredAtOnce) {
  const std::vector<std::uint64_t> weights = {100, 1, 1, 1};
  std::vector<std::atomic<int>> retired(weights.size());
  Started started(weights.size());
  std::future<void> finished;
  ReadAhead reading(
      weights.size(), {weights.size(), 200, weights}, 2, [&](std::size_t i) { started.mark(i); },
      [&](std::size_t i) { retired[i].fetch_add(1); });
  for (std::size_t i = 0; i < weights.size(); ++i) {
    started.await(i);
    ASSERT_TRUE(reading.wait(i)) << i;
  }
  reading.release(0);
  for (int tries = 0; tries < 5000 && retired[0].load() == 0; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(retired[0].load(), 1);
  for (std::size_t i = 1; i < weights.size(); ++i) reading.release(i);
  finished = std::async(std::launch::async, [&] { reading.finish(); });
  ASSERT_EQ(finished.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  for (std::size_t i = 0; i < weights.size(); ++i) EXPECT_EQ(retired[i].load(), 1) << i;
}

TEST(ReadAhead, OneItemIsLeftToTheCallerAndRetiredOnRelease) {
  int prepared = 0;
  std::thread::id retired_on;
  ReadAhead reading(
      1, {4}, 4, [&](std::size_t) { ++prepared; }, [&](std::size_t) { retired_on = std::this_thread::get_id(); });
  EXPECT_FALSE(reading.wait(0));
  reading.release(0);
  EXPECT_EQ(prepared, 0);
  EXPECT_EQ(retired_on, std::this_thread::get_id());
}

TEST(ReadAhead, AnItemPastTheWindowIsNotWaitedForAndStoppingEarlyEnds) {
  std::atomic<std::size_t> prepared{0};
  Started started(1000);
  {
    ReadAhead reading(
        1000, {8}, 4,
        [&](std::size_t i) {
          started.mark(i);
          prepared.fetch_add(1);
        },
        [](std::size_t) {});
    // Nothing released: item 100 can never be claimed, so waiting says no
    // rather than waiting for ever.
    EXPECT_FALSE(reading.wait(100));
    started.await(0);
    ASSERT_TRUE(reading.wait(0));
    reading.release(0);
    started.await(1);
    ASSERT_TRUE(reading.wait(1));
    // Destroyed with most items neither prepared nor released.
  }
  EXPECT_LE(prepared.load(), 1u + 8u);
}

TEST(ReadAhead, AnItemNoThreadHasClaimedIsTheCallersAndNeverPrepared) {
  // One thread, one item ahead: while the thread retires item 0, item 1
  // is claimed by no one and the caller must not wait for it. The retire
  // gives up after a while, so that a caller wrongly waiting fails the
  // test rather than hanging it.
  constexpr std::size_t kCount = 4;
  std::vector<std::atomic<int>> prepared(kCount);
  std::vector<std::atomic<int>> retired(kCount);
  Started started(kCount);
  std::promise<void> gate;
  const std::shared_future<void> opened = gate.get_future().share();
  ReadAhead reading(
      kCount, {1}, 1,
      [&](std::size_t i) {
        started.mark(i);
        prepared[i].fetch_add(1);
      },
      [&](std::size_t i) {
        if (i == 0) opened.wait_for(std::chrono::seconds(5));
        retired[i].fetch_add(1);
      });
  started.await(0);
  ASSERT_TRUE(reading.wait(0));
  reading.release(0);
  EXPECT_FALSE(reading.wait(1));
  gate.set_value();
  reading.release(1);
  started.await(2);
  EXPECT_TRUE(reading.wait(2));
  reading.release(2);
  (void)reading.wait(3);
  reading.release(3);
  reading.finish();
  EXPECT_EQ(prepared[1].load(), 0);
  for (std::size_t i = 0; i < kCount; ++i) EXPECT_EQ(retired[i].load(), 1) << i;
}

}  // namespace
}  // namespace vl::base
