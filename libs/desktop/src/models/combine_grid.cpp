/*
 * Reads the page counts of source documents on one background thread, so the thread that calls
 * upkeep() never waits for a file. upkeep() queues a job for each new or changed request, the
 * worker reads it with the lock released and leaves the result in done_, and a later upkeep()
 * moves that result into entries_, where entry_status() finds it. A generation number ties each
 * result to the request it was read for.
 */
#include "desktop/models/combine_grid.hpp"

#include "engine/source_document.hpp"

namespace vl::desktop::combine_grid {
namespace {

EntryStatus read_entry(const Request& request) {
  const std::optional<std::string_view> password =
      request.password ? std::optional<std::string_view>(*request.password) : std::nullopt;
  if (auto refusal = engine::check_source_document(request.file, password)) return Failed{refusal->message()};
  const std::optional<std::size_t> pages = engine::count_source_pages(request.file, password);
  if (!pages) return Failed{"its pages can't be read"};
  return Loaded{*pages, request.selected_pages};
}

}  // namespace

CombineGrid::CombineGrid(std::function<void()> ready)
    : ready_(std::move(ready)), worker_([this](std::stop_token stop) { work(stop); }) {}

CombineGrid::~CombineGrid() {
  worker_.request_stop();
  wake_.notify_all();
}

void CombineGrid::work(std::stop_token stop) {
  while (true) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, stop, [&] { return !queue_.empty(); })) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    EntryStatus status = read_entry(job.request);
    {
      std::lock_guard lock(mutex_);
      // Filed by id with its generation, because the request may have changed during the read.
      done_[job.id] = Done{job.generation, std::move(status)};
    }
    // Called on the worker thread, after the lock is released, so a callback that needs the mutex
    // doesn't deadlock.
    if (ready_) ready_();
  }
}

void CombineGrid::upkeep(const std::map<std::uint64_t, Request>& requests, std::optional<std::uint64_t> preview) {
  std::lock_guard lock(mutex_);
  for (auto& [id, done] : done_) {
    const auto entry = entries_.find(id);
    // If id 7 was queued as generation 3 and then asked again as 4, the result of 3 is dropped
    // here.
    if (entry != entries_.end() && entry->second.generation == done.generation) entry->second.status = done.status;
  }
  done_.clear();
  // The preview's entry stays even when it has no request. With no preview given, the comparison
  // holds back nothing.
  std::erase_if(entries_, [&](const auto& entry) { return !requests.contains(entry.first) && entry.first != preview; });
  // Jobs of forgotten or re-asked entries are not read at all.
  std::erase_if(queue_, [&](const Job& job) {
    const auto entry = entries_.find(job.id);
    return entry == entries_.end() || entry->second.generation != job.generation;
  });
  bool queued = false;
  for (const auto& [id, request] : requests) {
    const auto known = entries_.find(id);
    // An unchanged request keeps its status, a failure included, so a failed file is read again
    // only when its request changes.
    if (known != entries_.end() && known->second.request == request) continue;
    const std::uint64_t generation = next_generation_++;
    entries_[id] = Entry{request, generation, std::nullopt};
    std::erase_if(queue_, [&id = id](const Job& job) { return job.id == id; });
    queue_.push_back(Job{id, generation, request});
    queued = true;
  }
  if (queued) wake_.notify_one();
}

// Gives nullopt both for an unknown id and for one still being read. It takes no lock because the
// worker touches only queue_ and done_, so entries_ must stay on the caller's thread.
std::optional<EntryStatus> CombineGrid::entry_status(std::uint64_t id) const {
  const auto entry = entries_.find(id);
  if (entry == entries_.end()) return std::nullopt;
  return entry->second.status;
}

// A read under way may still add to done_ afterwards. Generations go on counting, so the next
// upkeep() finds no entry that matches it and drops it.
void CombineGrid::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  queue_.clear();
  done_.clear();
}

std::size_t CombineGrid::pending() const {
  std::size_t count = 0;
  for (const auto& [id, entry] : entries_) count += !entry.status.has_value();
  return count;
}

}  // namespace vl::desktop::combine_grid
