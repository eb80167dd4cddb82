// Page jobs for the service tests, scripted per page: ordinary pages answer
// a 2 x 1 image at once (or, once pages are banded, an image of the band
// layout whose row y holds bytes page + y, tiles the same rows); others crash, wait at a gate (a job that never
// finishes until the test opens it) or wait until cancelled. Text requests
// always answer a one-glyph text at once. Parsing can be held at a gate too. Every run is recorded.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/parallel_chunks.hpp"
#include "base/read_only_bytes.hpp"
#include "base/thread_name.hpp"
#include "render/raster/page_jobs.hpp"
#include "render/raster/render_service.hpp"
#include "testkit/time_limit.hpp"

namespace vl::render::raster::test {

class Gate {
 public:
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

struct FakeParse : ParsedDocument {
  std::size_t page_count() const override { return kFakePages; }
  static constexpr std::size_t kFakePages = 8;
  int number = 0;  // counts parses from 1
};

struct FakeScratch : JobScratch {};

// One job as it ran.
struct Run {
  std::uint64_t page = 0;
  bool text_only = false;
  int parse = 0;       // FakeParse::number
  std::string thread;  // the worker's whole name
  std::optional<PixelRect> region;
};

class FakeJobs : public PageJobs {
 public:
  // Unsound: bands of the page answer that they cannot be used. Chunked:
  // the job's work is shared out in chunks, and its own first one waits a
  // while for another thread to have taken one.
  enum class Behaviour { Answer, Crash, Throw, Hang, UntilCancelled, Unsound, Chunked };

  // Bytes that do not start with "%PDF" do not parse.
  static DocumentBytes pdf_bytes() {
    return std::make_shared<const base::ReadOnlyBytes>(base::to_vec("%PDF-1.7 fake"));
  }

  void set(std::uint64_t page, Behaviour behaviour) {
    std::lock_guard lock(mutex_);
    behaviour_[page] = behaviour;
  }
  // Whole-page image requests split as layout from now on.
  void band_pages(BandLayout layout) {
    std::lock_guard lock(mutex_);
    layout_ = layout;
  }
  Gate& hang_gate() { return hang_gate_; }
  // Parses wait at the returned gate until the test opens it.
  Gate& hold_parses() {
    hold_parse_ = true;
    return parse_gate_;
  }

  int parses() const { return parses_.load(); }
  // Parses started, whether finished or not.
  int parses_started() const { return parses_started_.load(); }
  std::vector<Run> runs() const {
    std::lock_guard lock(mutex_);
    return runs_;
  }
  int running() const { return running_.load(); }
  // The threads that ran chunks of Chunked jobs, by name, and how many
  // chunks were run.
  std::set<std::string> chunk_threads() const {
    std::lock_guard lock(mutex_);
    return chunk_threads_;
  }
  std::size_t chunks_run() const {
    std::lock_guard lock(mutex_);
    return chunks_run_;
  }
  bool saw_cancel(std::uint64_t page) const {
    std::lock_guard lock(mutex_);
    return cancelled_.contains(page);
  }

  std::shared_ptr<const ParsedDocument> parse(const DocumentBytes& bytes, const std::string*) const override {
    ++parses_started_;
    if (hold_parse_) parse_gate_.wait();
    const int number = ++parses_;
    if (bytes->size() < 4 || std::string(bytes->begin(), bytes->begin() + 4) != "%PDF") return nullptr;
    auto parse = std::make_shared<FakeParse>();
    parse->number = number;
    return parse;
  }

  std::unique_ptr<JobScratch> scratch() const override { return std::make_unique<FakeScratch>(); }

  std::optional<BandLayout> band_layout(const ParsedDocument&, const RenderOptions&,
                                        const RenderRequest& request) const override {
    std::lock_guard lock(mutex_);
    if (request.text_only || request.region) return std::nullopt;
    return layout_;
  }

  JobOutcome run(const ParsedDocument& document, JobScratch&, const JobControl& control,
                 const RenderRequest& request) const override {
    Behaviour behaviour;
    std::optional<BandLayout> layout;
    {
      std::lock_guard lock(mutex_);
      const auto it = behaviour_.find(request.page);
      behaviour = it == behaviour_.end() ? Behaviour::Answer : it->second;
      runs_.push_back(Run{request.page, request.text_only, static_cast<const FakeParse&>(document).number,
                          std::string(base::thread_name()), request.region});
      layout = layout_;
    }
    ++running_;
    struct Leave {
      std::atomic<int>& count;
      ~Leave() { --count; }
    } leave{running_};
    if (request.text_only) return text_answer(request);
    switch (behaviour) {
      case Behaviour::Answer: break;
      case Behaviour::Crash:
        return JobOutcome::failure("renderer crashed on page " + std::to_string(request.page + 1) + ": boom", true);
      case Behaviour::Throw: throw std::runtime_error("thrown");
      case Behaviour::Hang: hang_gate_.wait(); break;
      case Behaviour::UntilCancelled:
        while (!control.cancel->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        {
          std::lock_guard lock(mutex_);
          cancelled_.insert(request.page);
        }
        break;
      case Behaviour::Unsound: break;
      case Behaviour::Chunked: run_chunks(); break;
    }
    JobOutcome::Success image;
    if (!layout) {
      image.width = 2;
      image.height = 1;
      image.pixels.assign(8, static_cast<std::uint8_t>(request.page));
      return JobOutcome{std::move(image)};
    }
    const PixelRect rows = request.region.value_or(PixelRect{0, 0, layout->width, layout->height});
    image.width = rows.width;
    image.height = rows.height;
    for (std::uint32_t y = rows.y; y < rows.y + rows.height; ++y) {
      image.pixels.insert(image.pixels.end(), std::size_t{rows.width} * 4, static_cast<std::uint8_t>(request.page + y));
    }
    if (control.band) {
      // Drawn where the band's rows go; a size that does not fit is an
      // error in the service.
      if (control.band->size() != image.pixels.size()) return JobOutcome::failure("band of the wrong size", true);
      std::copy(image.pixels.begin(), image.pixels.end(), control.band->begin());
      image.pixels.clear();
      image.band_unsound = behaviour == Behaviour::Unsound;
    }
    return JobOutcome{std::move(image)};
  }

 private:
  void run_chunks() const {
    const std::string own(base::thread_name());
    std::atomic<bool> helped{false};
    std::atomic<bool> waited{false};
    base::for_each_chunk_helped(32, [&](std::size_t) {
      const std::string name(base::thread_name());
      {
        std::lock_guard lock(mutex_);
        chunk_threads_.insert(name);
        ++chunks_run_;
      }
      if (name != own) {
        helped = true;
        return;
      }
      if (waited.exchange(true)) return;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!helped && base::thread_has_helpers() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    });
  }

  static JobOutcome text_answer(const RenderRequest& request) {
    text::TextGlyph glyph;
    glyph.text = "p" + std::to_string(request.page);
    JobOutcome::Success success;
    success.text = std::make_shared<const text::PageText>(std::vector<text::TextGlyph>{glyph},
                                                          std::vector<std::uint32_t>{0}, std::vector<bool>{false});
    return JobOutcome{std::move(success)};
  }

  mutable std::mutex mutex_;
  std::map<std::uint64_t, Behaviour> behaviour_;
  std::optional<BandLayout> layout_;
  mutable std::vector<Run> runs_;
  mutable std::set<std::string> chunk_threads_;
  mutable std::size_t chunks_run_ = 0;
  mutable std::set<std::uint64_t> cancelled_;
  mutable Gate hang_gate_;
  mutable Gate parse_gate_;
  std::atomic<bool> hold_parse_{false};
  mutable std::atomic<int> parses_{0};
  mutable std::atomic<int> parses_started_{0};
  mutable std::atomic<int> running_{0};
};

inline RenderRequest image(std::uint64_t page) { return RenderRequest{page, 0, std::nullopt, 1.0f, false}; }
inline RenderRequest text_of(std::uint64_t page) { return RenderRequest{page, 0, std::nullopt, 1.0f, true}; }

// Waits (polling) until condition holds; false after `seconds` (scaled for
// sanitizer builds). Only a guard against hanging: no test depends on how
// fast anything is.
template <typename Condition>
bool eventually(Condition condition, unsigned seconds = 60) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(testkit::scaled_seconds(seconds));
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Polls until count answers came (or the guard ran out).
inline std::vector<PageImage> collect(RenderService& service, std::size_t count) {
  std::vector<PageImage> answers;
  eventually([&] {
    while (auto answer = service.poll()) answers.push_back(std::move(*answer));
    return answers.size() >= count;
  });
  return answers;
}

}  // namespace vl::render::raster::test
