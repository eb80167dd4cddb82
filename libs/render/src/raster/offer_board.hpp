// Work a worker offers the others while it draws a page: the page's bands,
// or chunks of its images' work. Workers between jobs take from the oldest
// offer that still has something to take.
//
// Thread-safety: under its own lock.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace vl::render::raster {

template <typename Offer>
class OfferBoard {
 public:
  void post(std::shared_ptr<Offer> offer) {
    const std::lock_guard lock(mutex_);
    open_.push_back(std::move(offer));
  }
  // The offer leaves the board (its owner is done with it).
  void withdraw(const Offer& offer) {
    const std::lock_guard lock(mutex_);
    std::erase_if(open_, [&](const std::shared_ptr<Offer>& open) { return open.get() == &offer; });
  }
  // The oldest offer for which claim(offer), under the board's lock,
  // answers something, with that answer. Offers that answer nothing have
  // nothing left to take: they leave the board.
  template <typename Claim>
  auto take(const Claim& claim)
      -> std::optional<std::pair<std::shared_ptr<Offer>, decltype(claim(std::declval<Offer&>()))>> {
    const std::lock_guard lock(mutex_);
    while (!open_.empty()) {
      if (auto claimed = claim(*open_.front())) return std::make_pair(open_.front(), std::move(claimed));
      open_.pop_front();
    }
    return std::nullopt;
  }

 private:
  std::mutex mutex_;
  std::deque<std::shared_ptr<Offer>> open_;
};

}  // namespace vl::render::raster
