// The find bar's search over a document's page texts, run on a worker
// thread of its own so a long document never holds up a frame. The view
// hands in each page's text as it arrives from the renderer and takes the
// page's matches back, one page at a time and in the order the pages are
// asked for, whatever order their texts came in, so the first match found
// is the first on or after the page the search began from. A new search makes every
// result of the old one stale: those are never handed out.
//
// Thread-safety: every public call comes from one thread (the view's);
// only the worker shares the queues, under the mutex.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop/canvas/find_bar.hpp"
#include "render/text/page_text.hpp"

namespace vl::desktop::canvas {

struct FindQuery {
  std::string text;
  bool case_sensitive = false;
  bool whole_words = false;
};

// The query's matches in one page's text, with their highlight boxes and
// the words around them.
std::vector<FindMatch> find_on_page(const render::text::PageText& text, std::uint64_t page, const FindQuery& query);

struct FoundPage {
  std::uint64_t page = 0;
  std::vector<FindMatch> matches;
};

class FindSearch {
 public:
  // ready runs on the worker each time a page's result is ready.
  explicit FindSearch(std::function<void()> ready = nullptr);
  FindSearch(const FindSearch&) = delete;
  FindSearch& operator=(const FindSearch&) = delete;
  // Waits for the page in hand (one page's search) and ends the worker.
  ~FindSearch();

  // A search of the query over pages 0..page_count-1, asked for from
  // first_page on. A blank query searches nothing and finds nothing.
  void restart(FindQuery query, std::uint64_t page_count, std::uint64_t first_page);
  // Whether the page's text is still needed.
  bool wants(std::uint64_t page) const;
  // The page's text for the worker; null when it could not be extracted
  // (the page then counts as searched without matches).
  void feed(std::uint64_t page, std::shared_ptr<const render::text::PageText> text);
  // Pages whose text is still needed, from first_page on and wrapping, at
  // most at_most of them: the same list until their texts arrive.
  std::vector<std::uint64_t> pages_to_ask(std::size_t at_most) const;
  // The next searched page of the current search, in the order of
  // pages_to_ask: a page waits for the pages before it.
  std::optional<FoundPage> poll();

  std::uint64_t pages_searched() const { return searched_; }
  std::uint64_t pages_to_search() const { return page_count_; }
  // Pages fed whose search has not ended yet (queued or in hand).
  std::size_t waiting() const;

 private:
  struct Job {
    std::uint64_t generation;
    std::uint64_t page;
    std::shared_ptr<const render::text::PageText> text;
    std::shared_ptr<const FindQuery> query;
  };
  struct Result {
    std::uint64_t generation;
    FoundPage found;
  };
  void run();

  std::function<void()> ready_;
  // The view's side.
  std::shared_ptr<const FindQuery> query_;
  std::uint64_t page_count_ = 0;
  std::uint64_t first_page_ = 0;
  std::vector<bool> fed_;
  // Positions from first_page_ on whose pages are all fed.
  std::uint64_t fed_run_ = 0;
  std::uint64_t searched_ = 0;
  // Searched pages waiting for an earlier one.
  std::map<std::uint64_t, FoundPage> held_;
  // Shared with the worker.
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::uint64_t generation_ = 0;
  std::deque<Job> jobs_;
  std::deque<Result> results_;
  std::size_t in_hand_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace vl::desktop::canvas
