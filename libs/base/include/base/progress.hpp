// base::Progress: how a long job (pages recognised, files combined or
// checked) tells whoever started it how far it is, and learns that it
// should stop. The job calls step() after each page or file and asks
// stop_requested() before starting the next; a default Progress listens to
// nothing and never stops, so a job can always take one.
//
// Thread-safety: copies share the sink and the stop check; both may be
// called from any thread the job works on, one call at a time (the job's
// own workers take turns).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <utility>

namespace vl::base {

struct ProgressStep {
  std::uint64_t done = 0;   // pages or files finished; grows with every step of a job
  std::uint64_t total = 0;  // how many there are in all; 0 when not known yet
  std::string message;      // for people: "file 1 of 3, page 2 of 8"
  bool operator==(const ProgressStep&) const = default;
};

// The page or file worked on as people count them, from 1: the one after
// those done, the last once all are (and 1 before the total is known).
constexpr std::uint64_t working_on(std::uint64_t done, std::uint64_t total) {
  return std::min(done + 1, std::max<std::uint64_t>(total, 1));
}

class Progress {
 public:
  using Sink = std::function<void(const ProgressStep&)>;
  // True once the job should stop; asked between pages or files, and as
  // often as a page allows while one is worked on.
  using StopCheck = std::function<bool()>;

  Progress() = default;
  explicit Progress(Sink sink, StopCheck stop = {}) : sink_(std::move(sink)), stop_(std::move(stop)) {}
  Progress(Sink sink, std::stop_token stop)
      : Progress(std::move(sink), [stop = std::move(stop)] { return stop.stop_requested(); }) {}

  void step(std::uint64_t done, std::uint64_t total, std::string message = {}) const {
    if (sink_) sink_(ProgressStep{done, total, std::move(message)});
  }
  // Whether anyone reads the steps (a job may skip counting its work first).
  bool listened() const { return static_cast<bool>(sink_); }
  bool stop_requested() const { return stop_ && stop_(); }
  // The same stop with another sink: a job that reports a part of its work
  // in its own terms.
  Progress with_sink(Sink sink) const { return Progress(std::move(sink), stop_); }

 private:
  Sink sink_;
  StopCheck stop_;
};

}  // namespace vl::base
