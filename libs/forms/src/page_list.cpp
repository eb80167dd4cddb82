/*
 * Builds the page lists that the field reader works on, in three ways: by walking the page tree,
 * from given ids, or from annotations a walk has already gathered. When annotations are included,
 * ids and annots run in parallel, and a page's index in them is the page number used elsewhere.
 * widget_placements then inverts the annotation arrays into a map from widget to page and
 * position. Nodes are read through entries_at, which may return a partial dictionary, so the key
 * lists must name what the code reads from a node.
 */
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_set>

#include "cos/names.hpp"
#include "forms/limits.hpp"
#include "forms/read_fields.hpp"
#include "reader_detail.hpp"

namespace vl::forms {

namespace names = cos::names;

namespace {

// What tells a branch from a page, and a page's annotations taken on the
// way.
constexpr std::string_view kNodeKeys[] = {names::kType, names::kKids};
constexpr std::string_view kNodeAndAnnotsKeys[] = {names::kType, names::kKids, names::kAnnots};
constexpr std::string_view kAnnotsKeys[] = {names::kAnnots};

// The node's dictionary, or one holding at least its entries under keys
// where the file's quick reading vouches for them: a long document's pages
// are not all built.
cos::Resolved<cos::Dictionary> entries_at(const cos::Document& document, cos::ObjectId id,
                                          std::span<const std::string_view> keys) {
  if (std::optional<cos::Dictionary> peeked = document.peek_entries(id.number, keys)) {
    // Gives the peeked dictionary an owner, so that callers can hold it like one that comes from
    // the document.
    return cos::Resolved<cos::Dictionary>(std::make_shared<const cos::Dictionary>(std::move(*peeked)));
  }
  return detail::dict_at(document, id);
}

}  // namespace

std::vector<cos::ObjectId> page_ids(const cos::Document& document) { return detail::page_list(document, false).ids; }

namespace detail {

PageList page_list(const cos::Document& document, bool annots) {
  PageList pages;
  const auto root = document.root_id();
  if (!root) return pages;
  const cos::Resolved<cos::Dictionary> catalog = dict_at(document, *root);
  if (!catalog) return pages;
  const auto tree = catalog->get_reference(names::kPages);
  if (!tree) return pages;
  const std::span<const std::string_view> keys =
      annots ? std::span<const std::string_view>(kNodeAndAnnotsKeys) : std::span<const std::string_view>(kNodeKeys);
  std::vector<cos::ObjectId> stack{*tree};
  std::unordered_set<cos::ObjectId> visited;
  while (!stack.empty()) {
    const cos::ObjectId id = stack.back();
    stack.pop_back();
    // A repeated id is skipped, which ends cycles. Past the node limit the remaining stack is
    // drained without reading, and the pages found so far are kept.
    if (!visited.insert(id).second || visited.size() > limits::kMaxPageNodes) continue;
    const cos::Resolved<cos::Dictionary> node = entries_at(document, id, keys);
    if (!node) continue;
    const cos::Object* type = node->get(names::kType);
    // /Kids marks a branch even when /Type is missing; a node that calls itself a page is taken as
    // one despite its /Kids.
    if (node->contains_key(names::kKids) && !(type != nullptr && type->is_name(names::kPage))) {
      if (const cos::Resolved<cos::Object::Array> kids = cos::array(document, node, names::kKids)) {
        // The stack gives back the last id first, so kids are pushed in reverse: A, B, C go in as
        // C, B, A and come out in page order.
        for (auto it = kids->rbegin(); it != kids->rend(); ++it) {
          if (auto kid = it->as_reference()) stack.push_back(*kid);
        }
      }
    } else {
      pages.ids.push_back(id);
      // Pushed even when the page has no array, to keep annots in step with ids.
      if (annots) pages.annots.push_back(cos::array(document, node, names::kAnnots));
    }
  }
  return pages;
}

PageList listed_pages(const cos::Document& document, std::span<const cos::ObjectId> ids) {
  PageList pages;
  for (const cos::ObjectId id : ids) {
    pages.ids.push_back(id);
    const cos::Resolved<cos::Dictionary> node = entries_at(document, id, kAnnotsKeys);
    // An id without a dictionary still gets an empty entry, so the indexes of later pages do not
    // shift.
    pages.annots.push_back(node ? cos::array(document, node, names::kAnnots) : cos::Resolved<cos::Object::Array>());
  }
  return pages;
}

PageList walked_pages(const cos::Document& document, std::span<const cos::ObjectId> ids,
                      std::span<const model::PageAnnotations> annotations) {
  PageList pages;
  pages.ids.assign(ids.begin(), ids.end());
  // Sized beforehand so that pages without an entry stay empty and entries may come in any order;
  // those with a page number out of range are ignored.
  pages.annots.resize(ids.size());
  for (const model::PageAnnotations& entry : annotations) {
    if (entry.page < ids.size())
      pages.annots[entry.page] = cos::array(document, cos::Resolved<cos::Object>(entry.annots));
  }
  return pages;
}

cos::Resolved<cos::Dictionary> dict_at(const cos::Document& document, cos::ObjectId id) {
  return cos::dictionary(document, cos::Resolved<cos::Object>(document.object(id.number)));
}

Placements widget_placements(const std::vector<cos::Resolved<cos::Object::Array>>& annots_by_page) {
  Placements placements;
  for (std::uint64_t i = 0; i < annots_by_page.size(); ++i) {
    const cos::Resolved<cos::Object::Array>& annots = annots_by_page[i];
    if (!annots) continue;
    for (std::uint64_t j = 0; j < annots->size(); ++j) {
      // try_emplace keeps the first listing: a widget at page 0, position 3 and again at page 2,
      // position 0 stays at page 0, position 3.
      if (auto id = (*annots)[j].as_reference()) placements.try_emplace(*id, Placement{i, j});
    }
  }
  return placements;
}

}  // namespace detail

}  // namespace vl::forms
