/*
 * Orders render requests by the caller's list and holds finished answers until they are taken. A
 * request moves from pending to in flight at pop, then to the answer store, and returns to pending
 * when its answer is invalid or evicted. wanted_ maps each request to its place in the list and
 * decides at every step whether work still matters. The condition variable wakes storing workers
 * that wait for room.
 */
#include "raster/work_queue.hpp"

#include <algorithm>
#include <chrono>
#include <limits>

namespace vl::render::raster::work_queue {

namespace {

constexpr auto kStoreWait = std::chrono::milliseconds(25);
// The largest value, so an unwanted request compares as later than every wanted one.
constexpr std::size_t kNotWanted = std::numeric_limits<std::size_t>::max();

std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) {
  // Compares against the space left, because the sum itself could already have wrapped.
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

std::uint64_t answer_size(const PageImage& answer) {
  std::uint64_t size = add_saturating(sizeof(PageImage), answer.pixels.size());
  if (answer.error) size = add_saturating(size, answer.error->size());
  if (const text::PageText* text = answer.text.get()) {
    size = add_saturating(size, sizeof(text::PageText));
    size = add_saturating(size, text->size() * (sizeof(text::TextGlyph) + sizeof(std::uint32_t)));
    size = add_saturating(size, text->size() / 8 + 1);
    for (const text::TextGlyph& glyph : text->glyphs()) size = add_saturating(size, glyph.text.capacity());
  }
  return size;
}

// An empty token list counts as valid, so answers from store_unchecked cannot become stale through
// a token.
bool WorkQueue::valid(const std::vector<Token>& tokens) {
  return std::all_of(tokens.begin(), tokens.end(), [](const Token& t) { return t->load(std::memory_order_acquire); });
}

// Asked before a job starts, when its answer's size is unknown. With 30 MiB stored this is false
// and jobs still start, though a 3 MiB answer must then wait in store, as 33 exceeds the budget of
// 32.
bool WorkQueue::full() const { return answers_.size() >= kAnswerLimit || stored_bytes_ >= kByteBudget; }

// An answer larger than the whole budget still fits an empty store.
bool WorkQueue::has_room(std::uint64_t size) const {
  return answers_.size() < kAnswerLimit && (answers_.empty() || add_saturating(stored_bytes_, size) <= kByteBudget);
}

std::size_t WorkQueue::position(const RenderRequest& request) const {
  const auto it = wanted_.find(request);
  return it == wanted_.end() ? kNotWanted : it->second;
}

std::vector<RenderRequest> WorkQueue::submit(std::vector<RenderRequest> requests) {
  std::lock_guard lock(mutex_);
  if (closed_) return {};
  std::unordered_map<RenderRequest, std::size_t, RenderRequestHash> wanted;
  std::vector<RenderRequest> list;
  list.reserve(requests.size());
  for (RenderRequest& request : requests) {
    // The position is the index after duplicates are dropped: A, B, A gives A 0 and B 1. emplace
    // copies the request as its key, so moving it afterwards is fine.
    if (wanted.emplace(request, list.size()).second) list.push_back(std::move(request));
  }

  std::deque<Stored> kept;
  stored_bytes_ = 0;
  for (Stored& stored : answers_) {
    // A wanted answer with a false token is dropped here too; missing from the answered set below,
    // its request becomes pending again.
    if (!wanted.contains(stored.answer.request) || !valid(stored.tokens)) continue;
    stored_bytes_ = add_saturating(stored_bytes_, stored.size);
    kept.push_back(std::move(stored));
  }
  answers_ = std::move(kept);

  std::vector<RenderRequest> cancelled;
  for (const RenderRequest& request : in_flight_) {
    // These stay in in_flight_ until their worker reports back or drops them.
    if (!wanted.contains(request)) cancelled.push_back(request);
  }
  wanted_ = std::move(wanted);

  std::unordered_set<RenderRequest, RenderRequestHash> answered;
  for (const Stored& stored : answers_) answered.insert(stored.answer.request);
  pending_.clear();
  // Filled backwards, so the most urgent request ends up last, where pop takes it cheaply. For A,
  // B, C with B in flight, pending becomes C, A and A runs next.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (!answered.contains(*it) && !in_flight_.contains(*it)) pending_.push_back(*it);
  }
  // Workers waiting in store look again: their request may have left the list, or dropped answers
  // may have made room.
  changed_.notify_all();
  return cancelled;
}

std::optional<RenderRequest> WorkQueue::pop() {
  std::lock_guard lock(mutex_);
  if (closed_ || full() || pending_.empty()) return std::nullopt;
  RenderRequest request = pending_.back();
  pending_.pop_back();
  in_flight_.insert(request);
  return request;
}

std::size_t WorkQueue::waiting() {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

bool WorkQueue::is_stale(const RenderRequest& request) {
  std::lock_guard lock(mutex_);
  if (!closed_ && wanted_.contains(request)) return false;
  in_flight_.erase(request);
  return true;
}

void WorkQueue::finish(const RenderRequest& request) {
  std::lock_guard lock(mutex_);
  in_flight_.erase(request);
}

// Loops until the answer is stored or no longer needed. Closing, an unwanted request and a false
// token are checked again after every wait, since each can change while the lock is released.
bool WorkQueue::store(PageImage answer, std::vector<Token> tokens) {
  const std::uint64_t size = answer_size(answer);
  std::unique_lock lock(mutex_);
  for (;;) {
    const RenderRequest& request = answer.request;
    if (closed_) {
      in_flight_.erase(request);
      return true;
    }
    if (!wanted_.contains(request)) {
      in_flight_.erase(request);
      return false;
    }
    if (!valid(tokens)) {
      requeue_locked(request);
      changed_.notify_all();
      return false;
    }
    if (has_room(size)) {
      // request refers into answer, so it must be used before answer is moved away.
      in_flight_.erase(request);
      stored_bytes_ = add_saturating(stored_bytes_, size);
      answers_.push_back(Stored{std::move(answer), size, std::move(tokens)});
      changed_.notify_all();
      // The hook is copied under the lock and called after unlocking, so it can call back into the
      // queue without deadlocking.
      const std::function<void()> hook = ready_hook_locked();
      lock.unlock();
      if (hook) hook();
      return false;
    }
    // The wait is timed because a token turning false does not notify this queue.
    changed_.wait_for(lock, kStoreWait);
  }
}

void WorkQueue::store_unchecked(PageImage answer) {
  const std::uint64_t size = answer_size(answer);
  std::unique_lock lock(mutex_);
  in_flight_.erase(answer.request);
  if (closed_ || !wanted_.contains(answer.request)) return;
  // Ends at the latest with an empty store, which has room for an answer of any size.
  while (!answers_.empty() && !has_room(size)) {
    Stored oldest = std::move(answers_.front());
    answers_.pop_front();
    stored_bytes_ -= std::min(stored_bytes_, oldest.size);
    requeue_locked(oldest.answer.request);
  }
  stored_bytes_ = add_saturating(stored_bytes_, size);
  answers_.push_back(Stored{std::move(answer), size, {}});
  changed_.notify_all();
  const std::function<void()> hook = ready_hook_locked();
  lock.unlock();
  if (hook) hook();
}

void WorkQueue::set_ready_hook(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  ready_hook_ = std::move(hook);
}

void WorkQueue::requeue(const RenderRequest& request) {
  std::lock_guard lock(mutex_);
  requeue_locked(request);
  changed_.notify_all();
}

// Expects the lock to be held. A request that is unwanted or already pending is not added, so
// nothing is queued twice.
void WorkQueue::requeue_locked(const RenderRequest& request) {
  in_flight_.erase(request);
  if (closed_) return;
  const std::size_t at = position(request);
  if (at == kNotWanted) return;
  if (std::find(pending_.begin(), pending_.end(), request) != pending_.end()) return;
  // pending_ descends by wanted position; requests no longer wanted count
  // as later than every wanted one.
  const auto place =
      std::partition_point(pending_.begin(), pending_.end(), [&](const RenderRequest& r) { return position(r) > at; });
  // With pending positions 5, 3, 1, a request at 2 goes before the 1, giving 5, 3, 2, 1; it runs
  // right after the most urgent one.
  pending_.insert(place, request);
}

std::optional<PageImage> WorkQueue::take_answer() {
  std::lock_guard lock(mutex_);
  std::optional<PageImage> out;
  // Repeats until a valid answer turns up or the store is empty; each pass removes one answer, so
  // it ends.
  while (!out && !answers_.empty()) {
    auto best = answers_.begin();
    for (auto it = answers_.begin(); it != answers_.end(); ++it) {
      // The strict comparison keeps the one stored first when positions are equal.
      if (position(it->answer.request) < position(best->answer.request)) best = it;
    }
    Stored stored = std::move(*best);
    answers_.erase(best);
    stored_bytes_ -= std::min(stored_bytes_, stored.size);
    if (!wanted_.contains(stored.answer.request)) continue;
    if (valid(stored.tokens)) {
      out = std::move(stored.answer);
    } else {
      // A stale answer is not handed out; its request goes back to its place in the order.
      requeue_locked(stored.answer.request);
    }
  }
  changed_.notify_all();
  return out;
}

// Clearing wanted_ makes later answers pointless, and store tells its worker that the queue is
// closed. in_flight_ is left for the workers to empty as they finish.
void WorkQueue::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  pending_.clear();
  wanted_.clear();
  answers_.clear();
  stored_bytes_ = 0;
  changed_.notify_all();
}

}  // namespace vl::render::raster::work_queue
