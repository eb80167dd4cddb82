// render::structure::CosSource: the file layer's document behind the
// structure source, loaded for it or shared with the content interpreter's
// parse. Objects are read as they are, the first time they are asked for,
// and kept while the source lives; a file that needed any repair is refused,
// so the inspection then reads it through the tolerant reader.
//
// Thread-safety: every member may run on several threads at once. Each
// object slot is made on first request under the source's lock and filled
// once (other threads asking for it wait for that result); the unreadable
// flag is atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "structure/structure_source.hpp"

namespace vl::render::structure {

class CosSource final : public StructureSource {
 public:
  using FileBytes = base::SharedBytes;

  // Loads the bytes read-only under kStructureDecodeLimit. Fails with the
  // file layer's own text, or with "the structure requires compatibility
  // repair" when reading it needed any repair.
  static base::Result<std::unique_ptr<CosSource>, std::string> open(FileBytes bytes,
                                                                    std::optional<std::string_view> password);
  // Over a document the file layer loaded already (a copy, sharing its
  // caches); the same refusals as open. pages: that document's pages when
  // the caller walked its page tree already, so the walk is not done twice
  // and the structure's pages are the page table's; the /Annots entries
  // that walk read are kept (for the pages this source reads as that walk
  // did), so that no page is read for them again.
  static base::Result<std::unique_ptr<CosSource>, std::string> over(cos::Document document,
                                                                    std::optional<WalkedPages> pages = std::nullopt);

  const cos::Dictionary& trailer() const override { return document_.trailer(); }
  murrelet::Result<const cos::Object*> get_object(cos::ObjectId id) const override;
  bool is_encrypted() const override;
  // Read straight from the file when the file layer can vouch for the quick
  // reading (cos::Document::peek_entries), so that walks over every page
  // neither build nor keep the pages.
  murrelet::Result<cos::Dictionary> get_entries(cos::ObjectId id,
                                                std::span<const std::string_view> keys) const override;
  bool each_entry(cos::ObjectId id, std::span<const std::string_view> keys, const EntryFound& found) const override;
  PageMap get_pages() const override;
  const std::vector<cos::ObjectId>* walked_pages() const override { return pages_ ? &pages_->ids : nullptr; }
  const PageAnnotationEntries* walked_annotations() const override {
    return walked_annotations_ ? &*walked_annotations_ : nullptr;
  }
  murrelet::Result<FontMap> get_page_fonts(cos::ObjectId page) const override;
  void release_read_pages() const override { document_.data()->release_read_pages(); }

  // Whether an object asked for so far could not be read.
  bool had_unreadable_objects() const { return unreadable_.load(std::memory_order_relaxed); }

 private:
  struct Slot {
    std::once_flag filled;
    std::shared_ptr<const cos::Object> object;  // null: unreadable
  };

  explicit CosSource(cos::Document document);
  // The fonts of a page read from page_node (the page's dictionary, or at
  // least its /Resources and /Parent), and whether one of them lies inside
  // page_node.
  murrelet::Result<std::pair<FontMap, bool>> page_fonts(cos::ObjectId page, const cos::Dictionary& page_node) const;
  // Whether id is a live number of that generation: the ids get_object reads.
  bool holds(cos::ObjectId id) const;
  // The slot of a number held, made on first request.
  Slot& slot_of(std::uint32_t number) const;

  cos::Document document_;
  std::optional<WalkedPages> pages_;  // given by the caller; else walked on request
  std::optional<PageAnnotationEntries> walked_annotations_;
  std::vector<std::uint32_t> numbers_;  // live object numbers, ascending
  // Whether each number below its size is live: a book's links ask for
  // thousands, which a search of numbers_ would find in as many cache
  // misses. Bounded by how many numbers are live, whatever the largest.
  std::vector<bool> live_below_;
  // Only the numbers asked for: an inspection reads few of a long
  // document's objects.
  mutable std::mutex slots_mutex_;
  mutable std::unordered_map<std::uint32_t, std::unique_ptr<Slot>> slots_;
  mutable std::atomic<bool> unreadable_{false};
};

}  // namespace vl::render::structure
