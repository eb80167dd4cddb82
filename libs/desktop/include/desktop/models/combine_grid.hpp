// The combine view's file grid: each entry's file read in the background
// (opened with its password, its pages counted), so the view shows which
// entries loaded and which failed without a frame waiting for a file.
// Every frame the application hands over what the list holds now; entries
// that left the list are forgotten, a changed file or page choice is read
// again.
//
// Thread-safety: every public call comes from the UI thread; only the
// worker shares the queue and the results, under the mutex.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "engine/session.hpp"

namespace vl::desktop::combine_grid {

// What one entry of the list asks the grid to keep loaded.
struct Request {
  engine::FileBytes file;
  std::string pages;
  std::optional<std::string> password;
  std::uint64_t selected_pages = 0;
  bool operator==(const Request&) const = default;
};

struct Loaded {
  std::uint64_t pages = 0;           // in the file
  std::uint64_t selected_pages = 0;  // that the entry gives
  bool operator==(const Loaded&) const = default;
};
struct Failed {
  std::string error;
  bool operator==(const Failed&) const = default;
};
using EntryStatus = std::variant<Loaded, Failed>;

// The combine view's previewed entry as the state report shows it.
struct Preview {
  std::string name;
  std::optional<EntryStatus> status;
};

class CombineGrid {
 public:
  // ready runs on the worker each time a file has been read.
  explicit CombineGrid(std::function<void()> ready = nullptr);
  CombineGrid(const CombineGrid&) = delete;
  CombineGrid& operator=(const CombineGrid&) = delete;
  // Waits for the file in hand and ends the worker.
  ~CombineGrid();

  // The frame's step: starts reading what is asked for and not yet read
  // (or asked for differently), forgets the entries not asked for, except
  // the previewed one.
  void upkeep(const std::map<std::uint64_t, Request>& requests, std::optional<std::uint64_t> preview);
  // Loaded or failed once read; none while reading or when not asked for.
  std::optional<EntryStatus> entry_status(std::uint64_t id) const;
  // Forgets every entry (a reset view).
  void clear();
  // Entries asked for whose reading has not ended.
  std::size_t pending() const;

 private:
  struct Job {
    std::uint64_t id = 0;
    std::uint64_t generation = 0;
    Request request;
  };
  struct Entry {
    Request request;
    std::uint64_t generation = 0;
    std::optional<EntryStatus> status;
  };
  void work(std::stop_token stop);

  std::function<void()> ready_;
  std::map<std::uint64_t, Entry> entries_;  // UI thread only
  std::uint64_t next_generation_ = 1;
  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<Job> queue_;
  struct Done {
    std::uint64_t generation = 0;
    EntryStatus status;
  };
  std::map<std::uint64_t, Done> done_;  // by entry id
  std::jthread worker_;
};

}  // namespace vl::desktop::combine_grid
