/*
 * Works out which pages need thumbnails, checks the size of the pictures that come back, and
 * caches their textures within a byte limit. wanted_pages gathers the pages per file and
 * texture_problem vets a picture's dimensions and length. The cache then answers lookups by key
 * and version, and stamps the entries it uses with frame_, which evict reads to spare whatever the
 * current frame shows. Textures are not freed here: the id of each one let go is added to
 * retired_.
 */
#include "desktop/models/combine_thumbnails.hpp"

#include <algorithm>
#include <limits>

#include "desktop/i18n.hpp"

namespace vl::desktop::combine_grid {

// The names are picked by the variant's index, so they must stay in the order in which
// ThumbnailState lists its alternatives.
std::string_view state_name(const ThumbnailState& state) {
  constexpr std::string_view kNames[] = {"None", "Pending", "Ready", "Failed"};
  return kNames[state.index()];
}

bool shows_page_cards(std::size_t pages) { return pages >= 1 && pages <= kMaxExpandedPages; }

// Written as a negated "less than" so that a NaN time counts as expired, as does an age of exactly
// kIdleLifetime.
bool idle_expired(double now, double idle_since) { return !(now - idle_since < kIdleLifetime); }

bool keeps_service(bool rendered, std::size_t queued, std::size_t idle_services) {
  return rendered && queued < 2 && idle_services < kMaxJobs;
}

std::optional<std::string> texture_problem(std::uint32_t width, std::uint32_t height, std::uint32_t limit,
                                           std::size_t length) {
  if (width == 0 || height == 0 || width > limit || height > limit) {
    return i18n::fill("the thumbnail came back {w}\u00d7{h} pixels",
                      {{"w", std::to_string(width)}, {"h", std::to_string(height)}});
  }
  // Widened before multiplying: 65536 by 65536 would wrap to 0 in 32 bits.
  const std::uint64_t pixels = std::uint64_t{width} * height;
  // Keeps the multiplication by 4 below from wrapping.
  if (pixels > std::numeric_limits<std::uint64_t>::max() / 4) return "the thumbnail is too large";
  // Four bytes a pixel with no row padding: 10 by 20 must be exactly 800 bytes.
  if (length != pixels * 4) return "the thumbnail came back incomplete";
  return std::nullopt;
}

void IntakeBudget::take(std::uint64_t bytes) {
  ++results_;
  // Compares with the room left before adding, since the sum itself could wrap; the total stays at
  // the maximum instead.
  bytes_ = bytes > std::numeric_limits<std::uint64_t>::max() - bytes_ ? std::numeric_limits<std::uint64_t>::max()
                                                                      : bytes_ + bytes;
}

std::map<std::uint64_t, RenderTarget> wanted_pages(std::span<const WantedEntry> entries) {
  std::map<std::uint64_t, RenderTarget> targets;
  for (const WantedEntry& entry : entries) {
    // The first entry of a file sets its document and stamp; later ones only add pages. A file
    // without any pages still gets a target.
    RenderTarget& target = targets.try_emplace(entry.file, RenderTarget{entry.document, entry.stamp, {}}).first->second;
    if (entry.card_page) target.pages.push_back(*entry.card_page);
    if (entry.expanded && shows_page_cards(entry.expanded->size())) {
      target.pages.insert(target.pages.end(), entry.expanded->begin(), entry.expanded->end());
    }
  }
  for (auto& [file, target] : targets) {
    // Sorted first because unique drops only neighbouring repeats: 3, 1, 3 becomes 1, 3.
    std::sort(target.pages.begin(), target.pages.end());
    target.pages.erase(std::unique(target.pages.begin(), target.pages.end()), target.pages.end());
  }
  return targets;
}

Lookup ThumbnailCache::lookup(const ThumbnailKey& key, const ThumbnailVersion& version) {
  const auto found = entries_.find(key);
  if (found == entries_.end()) return LookupPending{};
  Entry& entry = found->second;
  if (entry.version == version) {
    entry.last_use = frame_;
    if (entry.texture) return LookupReady{*entry.texture};
    if (entry.error) return LookupFailed{*entry.error};
    return LookupPending{};
  }
  // A picture of another page must not stand in for this one.
  if (!entry.version.same_page(version)) return LookupPending{};
  entry.last_use = frame_;
  // A failed page is not drawn again only because the cards changed size.
  if (entry.error && !entry.texture) return LookupFailed{*entry.error};
  // Hands over the outdated texture, if there is one, along with the pending answer.
  return LookupPending{entry.texture};
}

// True for a stored failure as well, and leaves last_use alone, so asking does not protect an
// entry from evict.
bool ThumbnailCache::holds(const ThumbnailKey& key, const ThumbnailVersion& version) const {
  const auto found = entries_.find(key);
  return found != entries_.end() && found->second.version == version;
}

void ThumbnailCache::store(const ThumbnailKey& key, const ThumbnailVersion& version, canvas::Texture texture) {
  put(key, Entry{version, texture, std::nullopt, frame_});
}

void ThumbnailCache::store_failure(const ThumbnailKey& key, const ThumbnailVersion& version, std::string text) {
  put(key, Entry{version, std::nullopt, std::move(text), frame_});
}

void ThumbnailCache::put(const ThumbnailKey& key, Entry entry) {
  // emplace leaves an existing entry untouched, so the old one has to go first, which also retires
  // its texture.
  if (const auto old = entries_.find(key); old != entries_.end()) drop(old);
  entries_.emplace(key, std::move(entry));
}

void ThumbnailCache::drop(std::map<ThumbnailKey, Entry>::iterator entry) {
  // The id is read before the erase destroys the entry.
  if (entry->second.texture) retired_.push_back(entry->second.texture->id);
  entries_.erase(entry);
}

std::uint64_t ThumbnailCache::bytes() const {
  std::uint64_t total = 0;
  for (const auto& [key, entry] : entries_) {
    if (key == kPreviewKey || !entry.texture) continue;
    const std::uint64_t size = entry.texture->bytes();
    total = size > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                     : total + size;
  }
  return total;
}

void ThumbnailCache::evict() {
  std::uint64_t total = bytes();
  if (total <= kCacheLimit) return;
  std::vector<std::map<ThumbnailKey, Entry>::iterator> candidates;
  for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
    const bool in_use = entry->second.last_use == frame_;
    // Failures and empty textures would free nothing, and the preview is not part of the total. If
    // the current frame uses everything, the cache stays over its limit.
    if (entry->first == kPreviewKey || in_use || !entry->second.texture || entry->second.texture->bytes() == 0) {
      continue;
    }
    candidates.push_back(entry);
  }
  // Least recently used first; entries of the same frame keep their key order.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& a, const auto& b) { return a->second.last_use < b->second.last_use; });
  for (const auto& entry : candidates) {
    if (total <= kCacheLimit) break;
    // bytes() may have stopped at the maximum, so the subtraction is held at zero.
    total -= std::min(total, entry->second.texture->bytes());
    // Erasing from a map leaves its other iterators valid, so the remaining candidates can still
    // be used.
    drop(entry);
  }
}

ThumbnailState ThumbnailCache::status(const ThumbnailKey& key, bool running) const {
  const auto found = entries_.find(key);
  if (found != entries_.end()) {
    const Entry& entry = found->second;
    // A stored result wins over a running job, and its version is not compared, so an outdated
    // picture still reports as ready.
    if (entry.texture) return ThumbnailReady{entry.version.page, entry.texture->width, entry.texture->height};
    if (entry.error) return ThumbnailFailed{*entry.error};
  }
  if (running) return ThumbnailPending{};
  return ThumbnailNone{};
}

void ThumbnailCache::clear() {
  for (auto& [key, entry] : entries_) {
    if (entry.texture) retired_.push_back(entry.texture->id);
  }
  entries_.clear();
}

}  // namespace vl::desktop::combine_grid
