// The parse the workers of one service share: the first worker that needs
// it parses, the others wait. After the first crash or abandoned job of the
// service it is retired for good and every worker parses for itself.
//
// Thread-safety: the state is under the slot's lock, which is released
// while parsing and while waiting; `valid` is read without it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "render/raster/page_jobs.hpp"

namespace vl::render::raster {

class SharedParse {
 public:
  enum class State { Empty, Parsing, Ready, Retired, Unavailable };

  struct Answer {
    // False: the slot is retired and the caller must parse for itself.
    bool usable = true;
    // Null when the document could not be parsed, or the wait was stopped.
    std::shared_ptr<const ParsedDocument> parse;
  };

  // True until retired; answers drawn with the shared parse carry it as a
  // validity token.
  const std::shared_ptr<std::atomic<bool>>& valid() const { return valid_; }
  bool is_valid() const { return valid_->load(std::memory_order_acquire); }

  // The shared parse, made now when no worker made it yet. stop is checked
  // at least every 50 milliseconds while another worker parses.
  Answer get_or_parse(const PageJobs& jobs, const DocumentBytes& bytes, const std::string* password,
                      const std::function<bool()>& stop);
  void retire();
  // Stores a parse made before any worker asked; only while none was made.
  void prime(std::shared_ptr<const ParsedDocument> parse);

 private:
  std::shared_ptr<std::atomic<bool>> valid_ = std::make_shared<std::atomic<bool>>(true);
  std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::Empty;
  std::shared_ptr<const ParsedDocument> parse_;  // while Ready
};

}  // namespace vl::render::raster
