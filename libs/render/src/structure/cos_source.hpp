// render::structure::CosSource: the file layer's document behind the
// structure source, loaded for it or shared with the content interpreter's
// parse. Objects are read as they are, the first time they are asked for,
// and kept while the source lives; a file that needed any repair is refused,
// so the inspection then reads it through the tolerant reader.
//
// Thread-safety: every member may run on several threads at once. Each
// object slot is filled once (other threads asking for it wait for that
// result); the unreadable flag is atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "structure/structure_source.hpp"

namespace vl::render::structure {

class CosSource final : public StructureSource {
 public:
  using FileBytes = std::shared_ptr<const base::ByteVec>;

  // Loads the bytes read-only under kStructureDecodeLimit. Fails with the
  // file layer's own text, or with "the structure requires compatibility
  // repair" when reading it needed any repair.
  static base::Result<std::unique_ptr<CosSource>, std::string> open(FileBytes bytes,
                                                                    std::optional<std::string_view> password);
  // Over a document the file layer loaded already (a copy, sharing its
  // caches); the same refusals as open.
  static base::Result<std::unique_ptr<CosSource>, std::string> over(cos::Document document);

  const cos::Dictionary& trailer() const override { return document_.trailer(); }
  murrelet::Result<const cos::Object*> get_object(cos::ObjectId id) const override;
  bool is_encrypted() const override;
  PageMap get_pages() const override;
  murrelet::Result<FontMap> get_page_fonts(cos::ObjectId page) const override;

  // Whether an object asked for so far could not be read.
  bool had_unreadable_objects() const { return unreadable_.load(std::memory_order_relaxed); }

 private:
  struct Slot {
    std::once_flag filled;
    std::shared_ptr<const cos::Object> object;  // null: unreadable
  };

  explicit CosSource(cos::Document document);

  cos::Document document_;
  std::vector<std::uint32_t> numbers_;  // live object numbers, ascending
  std::unique_ptr<Slot[]> slots_;       // one per number
  mutable std::atomic<bool> unreadable_{false};
};

}  // namespace vl::render::structure
