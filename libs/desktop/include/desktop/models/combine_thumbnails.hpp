// The rules behind the combine grid's thumbnails: the pages a frame wants,
// the cache of their textures keyed by file and page with the version each
// was made for, what a card is told when it looks its page up, how many
// finished renders a frame takes in, which textures go when the cache is
// past its limit, and when a render service may wait idle for the next
// page. The render services themselves and the textures' upload are the
// grid's; nothing here renders or touches the graphics system.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "desktop/canvas/page_images.hpp"

namespace vl::desktop::combine_grid {

// The budgets: a frame takes in at most 4 renders and 8 MiB of pixels, the
// cache keeps 32 MiB besides what is on screen and the preview, at most 3
// render jobs are outstanding, an idle render service waits 2 s for the
// next page of its document, and a file shows its pages as cards up to
// 2000 of them.
inline constexpr std::size_t kResultsPerFrame = 4;
inline constexpr std::uint64_t kUploadPerFrame = 8ull << 20;
inline constexpr std::uint64_t kCacheLimit = 32ull << 20;
inline constexpr std::size_t kMaxJobs = 3;
inline constexpr double kIdleLifetime = 2.0;
inline constexpr std::size_t kMaxExpandedPages = 2000;
// Longest texture side for cards and for the preview.
inline constexpr std::uint32_t kCardTextureLimit = 1536;
inline constexpr std::uint32_t kPreviewTextureLimit = 2048;

struct ThumbnailKey {
  std::uint64_t file = 0;  // the entry's source key
  std::uint64_t page = 0;  // 0-based
  auto operator<=>(const ThumbnailKey&) const = default;
};
// The preview's page, whichever file it shows.
inline constexpr ThumbnailKey kPreviewKey{~std::uint64_t{0}, 0};

// What a texture was made from: the loaded source, its file stamp, the
// page and the size in pixels. The same page when the first three agree.
struct ThumbnailVersion {
  std::uint64_t document = 0;
  std::uint64_t stamp = 0;
  std::uint64_t page = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const ThumbnailVersion&) const = default;
  bool same_page(const ThumbnailVersion& other) const {
    return document == other.document && stamp == other.stamp && page == other.page;
  }
};

// What is known of one key, as the state report names it.
struct ThumbnailNone {
  bool operator==(const ThumbnailNone&) const = default;
};
struct ThumbnailPending {
  bool operator==(const ThumbnailPending&) const = default;
};
struct ThumbnailReady {
  std::uint64_t page = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const ThumbnailReady&) const = default;
};
struct ThumbnailFailed {
  std::string text;
  bool operator==(const ThumbnailFailed&) const = default;
};
using ThumbnailState = std::variant<ThumbnailNone, ThumbnailPending, ThumbnailReady, ThumbnailFailed>;
// "None", "Pending", "Ready" or "Failed".
std::string_view state_name(const ThumbnailState& state);

// What a card or the preview is told for its page.
struct LookupReady {
  canvas::Texture texture;
};
struct LookupPending {
  std::optional<canvas::Texture> older;  // of the same page, to paint stretched meanwhile
};
struct LookupFailed {
  std::string text;
};
using Lookup = std::variant<LookupReady, LookupPending, LookupFailed>;

// Whether an expanded file of this many pages shows them as cards.
bool shows_page_cards(std::size_t pages);
// An idle render service is retired once it has waited 2 s.
bool idle_expired(double now, double idle_since);
// After its render is taken in, a service waits for more work only when it
// rendered, has fewer than 2 jobs queued and fewer than 3 services idle.
bool keeps_service(bool rendered, std::size_t queued, std::size_t idle_services);
// Why a rendered image of w × h pixels with `length` bytes can't become a
// texture no wider or higher than `limit`, or none.
std::optional<std::string> texture_problem(std::uint32_t width, std::uint32_t height, std::uint32_t limit,
                                           std::size_t length);

// How many finished renders the frame still takes in.
class IntakeBudget {
 public:
  bool more() const { return results_ < kResultsPerFrame && bytes_ < kUploadPerFrame; }
  void take(std::uint64_t bytes);
  std::size_t results() const { return results_; }

 private:
  std::size_t results_ = 0;
  std::uint64_t bytes_ = 0;
};

// For one document the pages this frame wants, sorted, without repeats.
struct RenderTarget {
  std::uint64_t document = 0;
  std::uint64_t stamp = 0;
  std::vector<std::uint64_t> pages;
};
// One combine entry's part in the wanted pages: its file card's page, and
// an expanded file's pages (ignored past 2000).
struct WantedEntry {
  std::uint64_t file = 0;
  std::uint64_t document = 0;
  std::uint64_t stamp = 0;
  std::optional<std::uint64_t> card_page;
  std::optional<std::span<const std::uint64_t>> expanded;
};
std::map<std::uint64_t, RenderTarget> wanted_pages(std::span<const WantedEntry> entries);

class ThumbnailCache {
 public:
  // A card's lookup: ready for the very version, else pending (with the
  // older texture of the same page) or failed; a hit marks the entry used.
  Lookup lookup(const ThumbnailKey& key, const ThumbnailVersion& version);
  // Whether a render for the version is still worth submitting.
  bool holds(const ThumbnailKey& key, const ThumbnailVersion& version) const;
  // A render's texture or failure replaces what the key held.
  void store(const ThumbnailKey& key, const ThumbnailVersion& version, canvas::Texture texture);
  void store_failure(const ThumbnailKey& key, const ThumbnailVersion& version, std::string text);
  // Keeps the entries whose version `wanted` still accepts.
  template <typename Wanted>
  void keep(Wanted wanted) {
    for (auto entry = entries_.begin(); entry != entries_.end();) {
      if (wanted(entry->first, entry->second.version)) {
        ++entry;
      } else {
        drop(entry++);
      }
    }
  }
  // Past 32 MiB (the preview's texture not counted), the textures not used
  // this frame go, least recently used first, until the rest fits.
  void evict();
  // The frame ends: later uses count for the next one.
  void next_frame() { ++frame_; }
  ThumbnailState status(const ThumbnailKey& key, bool running) const;
  // Bytes of the textures kept, the preview's excluded.
  std::uint64_t bytes() const;
  std::size_t size() const { return entries_.size(); }
  std::uint64_t frame() const { return frame_; }
  // Textures dropped since the last call, for the window to destroy.
  std::vector<std::uint64_t> take_retired() { return std::exchange(retired_, {}); }
  void clear();

 private:
  struct Entry {
    ThumbnailVersion version;
    std::optional<canvas::Texture> texture;
    std::optional<std::string> error;
    std::uint64_t last_use = 0;
  };
  void drop(std::map<ThumbnailKey, Entry>::iterator entry);
  void put(const ThumbnailKey& key, Entry entry);

  std::map<ThumbnailKey, Entry> entries_;
  std::vector<std::uint64_t> retired_;
  std::uint64_t frame_ = 0;
};

}  // namespace vl::desktop::combine_grid
