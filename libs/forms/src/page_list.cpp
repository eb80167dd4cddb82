#include <unordered_set>

#include "cos/names.hpp"
#include "forms/limits.hpp"
#include "forms/read_fields.hpp"
#include "reader_detail.hpp"

namespace vl::forms {

namespace names = cos::names;

std::vector<cos::ObjectId> page_ids(const cos::Document& document) {
  std::vector<cos::ObjectId> pages;
  const auto root = document.root_id();
  if (!root) return pages;
  const cos::Resolved<cos::Dictionary> catalog = detail::dict_at(document, *root);
  if (!catalog) return pages;
  const auto tree = catalog->get_reference(names::kPages);
  if (!tree) return pages;
  std::vector<cos::ObjectId> stack{*tree};
  std::unordered_set<cos::ObjectId> visited;
  while (!stack.empty()) {
    const cos::ObjectId id = stack.back();
    stack.pop_back();
    if (!visited.insert(id).second || visited.size() > limits::kMaxPageNodes) continue;
    const cos::Resolved<cos::Dictionary> node = detail::dict_at(document, id);
    if (!node) continue;
    const cos::Object* type = node->get(names::kType);
    if (node->contains_key(names::kKids) && !(type != nullptr && type->is_name(names::kPage))) {
      if (const cos::Resolved<cos::Object::Array> kids = cos::array(document, node, names::kKids)) {
        for (auto it = kids->rbegin(); it != kids->rend(); ++it) {
          if (auto kid = it->as_reference()) stack.push_back(*kid);
        }
      }
    } else {
      pages.push_back(id);
    }
  }
  return pages;
}

namespace detail {

cos::Resolved<cos::Dictionary> dict_at(const cos::Document& document, cos::ObjectId id) {
  return cos::dictionary(document, cos::Resolved<cos::Object>(document.object(id.number)));
}

Placements widget_placements(const cos::Document& document, const std::vector<cos::ObjectId>& pages) {
  Placements placements;
  for (std::uint64_t i = 0; i < pages.size(); ++i) {
    const cos::Resolved<cos::Dictionary> page = dict_at(document, pages[i]);
    if (!page) continue;
    const cos::Resolved<cos::Object::Array> annots = cos::array(document, page, names::kAnnots);
    if (!annots) continue;
    for (std::uint64_t j = 0; j < annots->size(); ++j) {
      if (auto id = (*annots)[j].as_reference()) placements.try_emplace(*id, Placement{i, j});
    }
  }
  return placements;
}

}  // namespace detail

}  // namespace vl::forms
