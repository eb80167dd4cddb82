/*
 * Answers questions about a document's structure from a cos document: objects, chosen dictionary
 * entries, the page list and a page's fonts. over refuses a document that loaded with warnings,
 * and lookups by id first pass holds. get_object reads an object once and hands out pointers into
 * the slot that keeps it, while get_entries and each_entry try a partial read and fall back to the
 * base class. Pages come from an earlier walk when one was passed in, otherwise from walking the
 * tree.
 */
#include "structure/cos_source.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "cos/names.hpp"
#include "cos/peek_read.hpp"
#include "murrelet/page_walk.hpp"
#include "render/limits.hpp"

namespace vl::render::structure {

namespace names = cos::names;

namespace {

// What the page tree walk reads of a node.
constexpr std::string_view kNodeKeys[] = {names::kType, names::kKids};
// What a page's fonts are found through.
constexpr std::string_view kFontKeys[] = {names::kResources, names::kParent};

}  // namespace

// numbers_ is read from document_ after the move, so document_ must be declared first.
CosSource::CosSource(cos::Document document) : document_(std::move(document)), numbers_(document_.object_numbers()) {
  if (numbers_.empty()) return;
  // numbers_ must be ascending, here and for the search in holds. The cap of twice the object
  // count keeps one huge number from inflating the table: for 1, 2, 3 and 900 it has min(901, 8) =
  // 8 entries, and 900 is left to the search.
  live_below_.resize(std::min<std::size_t>(numbers_.back() + std::size_t{1}, 2 * numbers_.size()));
  for (const std::uint32_t number : numbers_) {
    if (number < live_below_.size()) live_below_[number] = true;
  }
}

base::Result<std::unique_ptr<CosSource>, std::string> CosSource::open(FileBytes bytes,
                                                                      std::optional<std::string_view> password) {
  auto loaded = cos::Document::load_with_limit(std::move(bytes), password, kStructureDecodeLimit);
  if (!loaded.ok()) return base::err(loaded.error().fmt());
  return over(std::move(loaded).value());
}

base::Result<std::unique_ptr<CosSource>, std::string> CosSource::over(cos::Document document,
                                                                      std::optional<WalkedPages> pages) {
  if (!document.warnings().empty()) return base::err(std::string("the structure requires compatibility repair"));
  std::unique_ptr<CosSource> source(new CosSource(std::move(document)));
  if (pages && pages->annotations) {
    // A page named by an id this source cannot read has no annotations
    // here, as get_entries would find none.
    auto& kept = source->walked_annotations_.emplace();
    for (const model::PageAnnotations& entry : *pages->annotations) {
      if (entry.page < pages->ids.size() && source->holds(pages->ids[entry.page])) {
        kept.emplace_back(entry.page, &entry.annots);
      }
    }
  }
  // The pointers collected above lead into the annotation entries of pages, so the source has to
  // keep pages, and the move must leave those entries in place.
  source->pages_ = std::move(pages);
  return source;
}

bool CosSource::holds(cos::ObjectId id) const {
  const bool live = id.number < live_below_.size() ? live_below_[id.number]
                                                   : std::binary_search(numbers_.begin(), numbers_.end(), id.number);
  // A number in use is not enough: a reference to 7 0 fails when the document has object 7 at
  // generation 1.
  return live && document_.generation(id.number) == id.generation;
}

// The lock covers only finding or adding the slot. Each slot is allocated on its own, so the
// returned reference survives later insertions, and a slow read of one object does not hold up
// lookups of others.
CosSource::Slot& CosSource::slot_of(std::uint32_t number) const {
  const std::lock_guard lock(slots_mutex_);
  std::unique_ptr<Slot>& slot = slots_[number];
  if (!slot) slot = std::make_unique<Slot>();
  return *slot;
}

murrelet::Result<const cos::Object*> CosSource::get_object(cos::ObjectId id) const {
  if (!holds(id)) return base::err(murrelet::Error::object_not_found(error_id(id)));
  Slot& slot = slot_of(id.number);
  // Threads asking for the same object wait here for one read. A failed read is remembered too:
  // the slot stays null, and later calls go straight to the not-found error.
  std::call_once(slot.filled, [&] {
    auto object = document_.try_object(id.number);
    if (object.ok() && object.value()) {
      slot.object = std::move(object).value();
      return;
    }
    unreadable_.store(true, std::memory_order_relaxed);
  });
  if (!slot.object) return base::err(murrelet::Error::object_not_found(error_id(id)));
  return slot.object.get();
}

murrelet::Result<cos::Dictionary> CosSource::get_entries(cos::ObjectId id,
                                                         std::span<const std::string_view> keys) const {
  if (holds(id)) {
    if (std::optional<cos::Dictionary> peeked = document_.peek_entries(id.number, keys)) return std::move(*peeked);
  }
  return StructureSource::get_entries(id, keys);
}

// found can receive the same entry twice when the quick reading gives up, so it must tolerate
// repeats.
bool CosSource::each_entry(cos::ObjectId id, std::span<const std::string_view> keys, const EntryFound& found) const {
  // A quick reading that gives up has handed over only entries the full
  // reading hands over again.
  if (holds(id) && cos::peek_each_read(document_, id.number, keys, found)) return true;
  return StructureSource::each_entry(id, keys, found);
}

bool CosSource::is_encrypted() const {
  return document_.security_handler() != nullptr || document_.trailer().contains_key(names::kEncrypt);
}

PageMap CosSource::get_pages() const {
  if (pages_) {
    PageMap pages;
    // Page numbers count from 1: ids[0] becomes page 1.
    for (std::size_t i = 0; i < pages_->ids.size(); ++i) {
      pages.emplace_hint(pages.end(), static_cast<std::uint32_t>(i + 1), pages_->ids[i]);
    }
    return pages;
  }
  auto root = catalog();
  if (!root.ok()) return {};
  const cos::Object* pages_entry = root.value()->get(names::kPages);
  const cos::ObjectId* pages_id = pages_entry ? reference_of(*pages_entry) : nullptr;
  if (!pages_id) return {};
  const murrelet::PageTreeReader reader = [this](murrelet::ObjectId id) {
    murrelet::PageTreeNode node;
    auto dict = get_entries(cos::ObjectId{id.number, id.generation}, kNodeKeys);
    const base::ByteVec* type = dict.ok() ? dict.value().get_name(names::kType) : nullptr;
    if (!type) return node;
    const std::string_view type_name = base::as_chars(*type);
    if (type_name == names::kPage) node.type = murrelet::PageTreeNode::Type::Page;
    if (type_name != names::kPages) return node;
    node.type = murrelet::PageTreeNode::Type::Pages;
    const cos::Object* kids_entry = dict.value().get(names::kKids);
    if (!kids_entry) return node;
    auto kids = dereference(*kids_entry);
    const cos::Object::Array* list = kids.ok() ? kids.value().second->as_array() : nullptr;
    if (!list) return node;
    node.kids.reserve(list->size());
    for (const cos::Object& kid : *list) {
      const cos::ObjectId* kid_id = reference_of(kid);
      // A kid that is not a reference keeps its place in the list as an empty entry.
      node.kids.push_back(kid_id ? std::optional(error_id(*kid_id)) : std::nullopt);
    }
    return node;
  };
  PageMap pages;
  for (const auto& [number, id] : murrelet::walk_page_tree(error_id(*pages_id), reader)) {
    pages.emplace_hint(pages.end(), number, cos::ObjectId{id.number, id.generation});
  }
  return pages;
}

murrelet::Result<FontMap> CosSource::get_page_fonts(cos::ObjectId page) const {
  // The page's own two entries are read without building the page; a font
  // dictionary written inside them would then point into that copy, and
  // only then is the page read in full.
  VL_TRY(const cos::Dictionary page_entries, get_entries(page, kFontKeys));
  auto fonts = page_fonts(page, page_entries);
  if (fonts.ok() && fonts.value().second) {
    VL_TRY(const cos::Dictionary* whole, get_dictionary(page));
    fonts = page_fonts(page, *whole);
  }
  if (!fonts.ok()) return base::err(std::move(fonts).error());
  return std::move(fonts.value().first);
}

// Climbs from the page through its parents, collecting resources nearest first, then merges their
// fonts. The flag in the result is true when a font in the map lies inside page_node itself, so
// its pointer lasts only as long as page_node.
murrelet::Result<std::pair<FontMap, bool>> CosSource::page_fonts(cos::ObjectId page,
                                                                 const cos::Dictionary& page_node) const {
  std::set<cos::ObjectId> visited{page};
  // The page's direct resources, and those reached by reference.
  const cos::Dictionary* own = nullptr;
  std::vector<const cos::Dictionary*> resources;
  const cos::Dictionary* node = &page_node;
  for (;;) {
    if (const cos::Object* entry = node->get(names::kResources)) {
      if (const cos::Dictionary* direct = plain_dictionary(*entry)) {
        // Direct resources count only on the page itself.
        if (node == &page_node) {
          own = direct;
          resources.push_back(direct);
        }
      } else if (const cos::ObjectId* id = reference_of(*entry)) {
        // Unreadable resources are passed over and the climb goes on, whereas an unreadable parent
        // fails the whole call.
        if (auto referenced = get_dictionary(*id); referenced.ok()) resources.push_back(referenced.value());
      }
    }
    const cos::Object* parent = node->get(names::kParent);
    const cos::ObjectId* parent_id = parent ? reference_of(*parent) : nullptr;
    if (!parent_id) break;
    if (!visited.insert(*parent_id).second) return base::err(murrelet::Error::reference_cycle(error_id(*parent_id)));
    // visited includes the page, so it counts towards the limit: with a limit of 3, the page and
    // two ancestors pass and a third ancestor fails.
    if (visited.size() > kMaxParentChain)
      return base::err(murrelet::Error::plain(murrelet::Error::Kind::RecursionLimit));
    VL_TRY(node, get_dictionary(*parent_id));
  }

  FontMap fonts;
  bool inside_page = false;
  for (const cos::Dictionary* resource : resources) {
    const cos::Object* font_entry = resource->get(names::kFont);
    if (!font_entry) continue;
    auto font_dict = dereference(*font_entry);
    if (!font_dict.ok()) continue;
    const cos::Dictionary* dict = plain_dictionary(*font_dict.value().second);
    if (!dict) continue;
    for (const auto& [key, value] : *dict) {
      auto font = dereference(value);
      if (!font.ok()) continue;
      if (const cos::Dictionary* font_dictionary = plain_dictionary(*font.value().second)) {
        // try_emplace keeps the first font of a name, so the page's F1 wins over a parent's F1.
        // The flag needs every step to be direct: resources, font dictionary and font. With F1
        // given as 12 0 R the pointer leads to object 12, and the flag stays as it was.
        if (fonts.try_emplace(key, font_dictionary).second && resource == own && !font_dict.value().first &&
            !font.value().first) {
          inside_page = true;
        }
      }
    }
  }
  return std::pair{std::move(fonts), inside_page};
}

}  // namespace vl::render::structure
