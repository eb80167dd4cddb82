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
    if (source.ids->contains(id) || !seen.insert(id.number).second) continue;
    cos::Object object = document.detached_object(id.number);
    if (is_page_node(object)) continue;
    reach(object);
    objects_.emplace_back(id.number, std::move(object));
  }
  std::sort(objects_.begin(), objects_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::optional<cos::Object> CopyAhead::take(std::uint32_t number) {
  const auto found = std::lower_bound(objects_.begin(), objects_.end(), number,
                                      [](const auto& entry, std::uint32_t n) { return entry.first < n; });
  if (found == objects_.end() || found->first != number) return std::nullopt;
  return std::exchange(found->second, std::nullopt);
}

}  // namespace vl::organize::import
