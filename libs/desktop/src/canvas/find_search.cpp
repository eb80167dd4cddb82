/*
 * Searches page texts on a worker thread and hands the matches back in page order, from a chosen
 * first page round to the one before it. The owner calls restart, feeds the texts of the pages
 * that pages_to_ask names, and polls for results. The mutex guards the job queue, the results, the
 * generation and the in-hand count; the worker never touches the fed flags or the held pages.
 */
#include "desktop/canvas/find_search.hpp"

#include <utility>

#include "base/utf8.hpp"

namespace vl::desktop::canvas {

std::vector<FindMatch> find_on_page(const render::text::PageText& text, std::uint64_t page, const FindQuery& query) {
  std::vector<FindMatch> matches;
  if (base::utf8::trim(query.text).empty()) return matches;
  for (const render::text::GlyphRange& hit : text.find(query.text, query.case_sensitive, query.whole_words)) {
    matches.push_back(
        {page, hit.start, hit.end, text.selection_rects(hit.start, hit.end), match_context(text, hit.start, hit.end)});
  }
  return matches;
}

FindSearch::FindSearch(std::function<void()> ready) : ready_(std::move(ready)) {
  // Started in the body, when the other members exist, because run uses the mutex and the queue at
  // once.
  worker_ = std::thread([this] { run(); });
}

// Queued jobs are dropped, but a page in hand is searched to its end and may still call ready_, so
// whatever ready_ uses must outlive this join.
FindSearch::~FindSearch() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  worker_.join();
}

void FindSearch::restart(FindQuery query, std::uint64_t page_count, std::uint64_t first_page) {
  const bool blank = base::utf8::trim(query.text).empty();
  query_ = std::make_shared<const FindQuery>(std::move(query));
  // A blank query counts as no pages, so nothing is wanted, asked for or polled.
  page_count_ = blank ? 0 : page_count;
  first_page_ = page_count == 0 ? 0 : std::min(first_page, page_count - 1);
  fed_.assign(page_count_, false);
  fed_run_ = 0;
  searched_ = 0;
  held_.clear();
  std::lock_guard lock(mutex_);
  // A job the worker holds now carries the old number, so its matches are dropped when it comes
  // back.
  ++generation_;
  jobs_.clear();
  results_.clear();
}

bool FindSearch::wants(std::uint64_t page) const { return page < fed_.size() && !fed_[page]; }

void FindSearch::feed(std::uint64_t page, std::shared_ptr<const render::text::PageText> text) {
  if (!wants(page)) return;
  // With 5 pages from page 3, the order is 3, 4, 0, 1, 2. Feeding 3 and 0 leaves fed_run_ at 1;
  // feeding 4 then takes it to 3.
  fed_[page] = true;
  while (fed_run_ < page_count_ && fed_[(first_page_ + fed_run_) % page_count_]) ++fed_run_;
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({generation_, page, std::move(text), query_});
  }
  wake_.notify_one();
}

std::vector<std::uint64_t> FindSearch::pages_to_ask(std::size_t at_most) const {
  std::vector<std::uint64_t> pages;
  // Past the pages fed in order; few are fed ahead of them (those on screen).
  for (std::uint64_t i = fed_run_; i < page_count_ && pages.size() < at_most; ++i) {
    const std::uint64_t page = (first_page_ + i) % page_count_;
    if (!fed_[page]) pages.push_back(page);
  }
  return pages;
}

std::optional<FoundPage> FindSearch::poll() {
  {
    std::lock_guard lock(mutex_);
    for (Result& result : results_) {
      if (result.generation == generation_) held_[result.found.page] = std::move(result.found);
    }
    results_.clear();
  }
  if (searched_ >= page_count_) return std::nullopt;
  // A page finished early waits in held_ until the pages before it have been handed out.
  const auto next = held_.find((first_page_ + searched_) % page_count_);
  if (next == held_.end()) return std::nullopt;
  FoundPage found = std::move(next->second);
  held_.erase(next);
  ++searched_;
  return found;
}

std::size_t FindSearch::waiting() const {
  std::lock_guard lock(mutex_);
  return jobs_.size() + in_hand_;
}

void FindSearch::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    ++in_hand_;
    lock.unlock();
    FoundPage found{job.page, {}};
    // A null text still yields a result without matches; otherwise poll would wait at this page
    // for good.
    if (job.text) found.matches = find_on_page(*job.text, job.page, *job.query);
    lock.lock();
    --in_hand_;
    // A search started meanwhile makes this page's matches worthless.
    if (job.generation != generation_) continue;
    results_.push_back({job.generation, std::move(found)});
    if (ready_) {
      // The callback runs on the worker thread without the lock, so it can call poll or waiting
      // without a deadlock.
      lock.unlock();
      ready_();
      lock.lock();
    }
  }
}

}  // namespace vl::desktop::canvas
