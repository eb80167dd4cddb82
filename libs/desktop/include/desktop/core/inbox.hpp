// Results that come back from other threads (finished jobs, file dialogs'
// answers), taken on the UI thread at the start of a frame. One place
// checks whether the document they were meant for changed meanwhile, and
// one guard turns a failure while using a result into a notice.
//
// Thread-safety: post() from any thread; drain() on the UI thread.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "desktop/file_choice.hpp"

namespace vl::desktop {

class Ctx;

struct Delivery {
  // Set: dropped, with `changed` as the notice, when the active document
  // is no longer this one as it was; dropped without a word when that
  // document was closed meanwhile.
  std::optional<DocStamp> stamp;
  // English; empty: "The document changed while you were choosing a file,
  // so nothing was changed."
  std::string changed;
  std::function<void(Ctx&)> use;
  // Runs once the delivery is taken, used or dropped (frees a job's slot).
  std::function<void()> taken;
  // Runs as the delivery is taken, before anything else: what `use` starts
  // may then take the place this one held (the file dialog).
  std::function<void()> taking = nullptr;
};

class Inbox {
 public:
  explicit Inbox(std::function<void()> wake = nullptr) : wake_(std::move(wake)) {}
  void post(Delivery delivery);
  // Uses each delivery that arrived, in arrival order. A failure while
  // using one shows "That didn't work: an internal error stopped it ({m})."
  // and the others still run.
  void drain(Ctx& ctx);
  // Uses one delivery now, by the same rules (an answer given on the UI
  // thread, as the next frame would take it).
  static void deliver(Ctx& ctx, Delivery delivery);
  std::size_t waiting() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Delivery> arrived_;
  std::function<void()> wake_;
};

}  // namespace vl::desktop
