/*
 * Walks everything the chosen pages reach with an explicit work stack, parses each object once and
 * keeps the results sorted by number. The constructor does all the reading; take then only
 * searches that sorted list and moves objects out of it.
 */
#include "import/copy_ahead.hpp"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace vl::organize::import {

CopyAhead::CopyAhead(const SourcePages& source, std::span<const std::uint64_t> indices)
    : form_fields_(form_fields_of(source, indices)) {
  const cos::Document& document = *source.document;
  std::vector<cos::ObjectId> work;
  std::unordered_set<std::uint32_t> seen;
  const auto reach = [&](const cos::Object& value) {
    value.for_each_reference([&](cos::ObjectId id) { work.push_back(id); });
  };
  for (const std::uint64_t index : indices) {
    const PageEntry& entry = source.entries[index];
    const cos::Document::ObjectPtr page = document.object(entry.id.number);
    if (const cos::Dictionary* dict = page->as_dict()) {
      for (const auto& [key, value] : *dict) {
        if (!left_out_of_page_copy(key)) reach(value);
      }
    }
    for (const auto& [key, value] : entry.inherited) reach(value);
  }
  while (!work.empty()) {
    const cos::ObjectId id = work.back();
    work.pop_back();
    // Tested before parsing: a link to another page does not pull that page in, and an object
    // reached twice or through a cycle is read once.
    if (source.ids->contains(id) || !seen.insert(id.number).second) continue;
    cos::Object object = document.detached_object(id.number);
    // Dropped before its references are followed, or the walk would climb from a tree node into
    // its other children.
    if (is_page_node(object)) continue;
    reach(object);
    const bool plain = !holds_annotation_or_field(object);
    objects_.push_back({id.number, plain, std::move(object)});
  }
  std::sort(objects_.begin(), objects_.end(), [](const Parsed& a, const Parsed& b) { return a.number < b.number; });
}

std::optional<CopyAhead::Taken> CopyAhead::take(std::uint32_t number) {
  const auto found = std::lower_bound(objects_.begin(), objects_.end(), number,
                                      [](const Parsed& parsed, std::uint32_t n) { return parsed.number < n; });
  // An emptied slot keeps its number, so the order the search needs survives and a second take
  // returns none.
  if (found == objects_.end() || found->number != number || !found->object) return std::nullopt;
  return Taken{*std::exchange(found->object, std::nullopt), found->plain};
}

}  // namespace vl::organize::import
