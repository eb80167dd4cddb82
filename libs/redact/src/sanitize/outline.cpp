// Bookmarks and name trees counted under bounds, and the actions of
// bookmarks.
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "redact/limits.hpp"
#include "sanitize/document_parts.hpp"

namespace vl::redact::sanitize {
namespace {

namespace cn = cos::names;

// Calls visit(reference or none, item) for every item of the chain from
// item and of the chains under it, at most kMaxOutlineItems in all, none
// deeper than kMaxOutlineDepth: a budget over the whole walk, so chains
// that point back into each other stay bounded too.
template <typename Visit>
void walk_outline(const cos::Document& document, const cos::Object& item, std::uint64_t depth, std::uint64_t& budget,
                  Visit& visit) {
  // Siblings are followed in this loop and children by recursion, so a long chain costs no stack
  // and the depth bound limits the nesting of calls.
  cos::Object current = item;
  while (budget > 0 && depth <= kMaxOutlineDepth) {
    const cos::Resolved<cos::Dictionary> dict = cos::dictionary(document, cos::Resolved<cos::Object>(current));
    // An item that is no dictionary ends its chain, since the link to the next sibling would have
    // been in it.
    if (!dict) return;
    // Paid per visit, not per distinct item. With 3 left, an item whose Next is itself is visited
    // three times and then the walk stops, so a visitor must cope with seeing an item again.
    budget -= 1;
    visit(current.as_reference(), *dict);
    if (const cos::Object* first = dict->get(cn::kFirst)) walk_outline(document, *first, depth + 1, budget, visit);
    const cos::Object* next = dict->get(cn::kNext);
    if (next == nullptr) return;
    // Copied, as next points into a dictionary that is released when this round ends.
    current = *next;
  }
}

std::optional<cos::Object> first_item(const cos::Document& document, const cos::Dictionary& catalog) {
  const std::optional<cos::Dictionary> outlines = detail::resolved_dict(document, catalog, cn::kOutlines);
  if (!outlines) return std::nullopt;
  const cos::Object* first = outlines->get(cn::kFirst);
  if (first == nullptr) return std::nullopt;
  // Returned by value because outlines is a local copy and its entries go with it.
  return *first;
}

}  // namespace

// Takes the first item, not the outline root. The budget starts fresh on each call, so the result
// never exceeds kMaxOutlineItems.
std::uint64_t count_outline_items(const cos::Document& document, const cos::Object& item, std::uint64_t depth) {
  std::uint64_t budget = kMaxOutlineItems;
  std::uint64_t count = 0;
  auto visit = [&](std::optional<cos::ObjectId>, const cos::Dictionary&) { count += 1; };
  walk_outline(document, item, depth, budget, visit);
  return count;
}

// Adds the pairs on this node to those of its kids. No visited nodes are remembered: the depth
// bound is what ends a branch whose Kids lead back to an ancestor.
std::uint64_t count_name_tree(const cos::Document& document, const cos::Dictionary& node, std::uint64_t depth) {
  if (depth > kMaxNameTreeDepth) return 0;
  std::uint64_t count = 0;
  const cos::Resolved<cos::Dictionary> here(node);
  if (const cos::Resolved<cos::Object::Array> names = cos::array(document, here, cn::kNames)) {
    // Names alternates keys and values, so five elements make two pairs and the odd key is
    // dropped, as in for_each_name.
    count += names->size() / 2;
  }
  if (const cos::Resolved<cos::Object::Array> kids = cos::array(document, here, cn::kKids)) {
    for (const cos::Object& kid : *kids) {
      if (const cos::Resolved<cos::Dictionary> dict = cos::dictionary(document, cos::Resolved<cos::Object>(kid))) {
        count += count_name_tree(document, *dict, depth + 1);
      }
    }
  }
  return count;
}

namespace detail {

std::vector<std::string> outline_titles(const cos::Document& document, const cos::Dictionary& catalog) {
  std::vector<std::string> titles;
  const std::optional<cos::Object> first = first_item(document, catalog);
  if (!first) return titles;
  std::uint64_t budget = kMaxOutlineItems;
  auto visit = [&](std::optional<cos::ObjectId>, const cos::Dictionary& item) {
    const cos::Resolved<cos::Object> title = cos::resolve(document, cos::Resolved<cos::Dictionary>(item), cn::kTitle);
    // Items whose title is missing or no string add nothing, so the list can be shorter than the
    // item count and its positions are not item positions.
    if (const cos::PdfString* text = title->as_string()) titles.push_back(text->to_text());
  };
  walk_outline(document, *first, 0, budget, visit);
  return titles;
}

void for_each_name(const cos::Document& document, const cos::Dictionary& node, std::uint64_t depth,
                   const std::function<void(const cos::Object&, const cos::Object&)>& visit) {
  if (depth > kMaxNameTreeDepth) return;
  const cos::Resolved<cos::Dictionary> here(node);
  if (const cos::Resolved<cos::Object::Array> names = cos::array(document, here, cn::kNames)) {
    // Testing i + 1 keeps the value's index in range for an odd length. Keys and values are passed
    // as stored, so a value may still be a reference.
    for (std::size_t i = 0; i + 1 < names->size(); i += 2) visit((*names)[i], (*names)[i + 1]);
  }
  if (const cos::Resolved<cos::Object::Array> kids = cos::array(document, here, cn::kKids)) {
    for (const cos::Object& kid : *kids) {
      if (const cos::Resolved<cos::Dictionary> dict = cos::dictionary(document, cos::Resolved<cos::Object>(kid))) {
        for_each_name(document, *dict, depth + 1, visit);
      }
    }
  }
}

std::uint64_t count_outline_actions(const cos::Document& document, const cos::Dictionary& catalog) {
  const std::optional<cos::Object> first = first_item(document, catalog);
  if (!first) return 0;
  std::uint64_t budget = kMaxOutlineItems;
  std::uint64_t count = 0;
  auto visit = [&](std::optional<cos::ObjectId>, const cos::Dictionary& item) {
    count += item.contains_key(cn::kA) ? 1 : 0;
  };
  walk_outline(document, *first, 0, budget, visit);
  return count;
}

// Collects the changes during the walk and applies them afterwards, so the outline is not altered
// while it is being followed. An item met twice is noted twice with the same destination, and the
// second update changes nothing more.
base::Status<RedactError> remove_outline_actions(cos::Document& document, const cos::Dictionary& catalog) {
  const std::optional<cos::Object> first = first_item(document, catalog);
  if (!first) return base::ok_status<RedactError>();
  std::uint64_t budget = kMaxOutlineItems;
  std::vector<std::pair<cos::ObjectId, std::optional<cos::Object>>> changes;
  auto visit = [&](std::optional<cos::ObjectId> id, const cos::Dictionary& item) {
    // The update below needs an object number, which an item has only when it was reached by a
    // reference.
    if (!id || !item.contains_key(cn::kA)) return;
    std::optional<cos::Object> destination;
    const cos::Resolved<cos::Dictionary> action =
        cos::dictionary(document, cos::Resolved<cos::Dictionary>(item), cn::kA);
    const cos::Resolved<base::ByteVec> kind =
        action ? cos::name(document, action, cn::kS) : cos::Resolved<base::ByteVec>();
    // A destination the item already has is kept. Otherwise a GoTo action with D [5 0 R /Fit]
    // leaves Dest [5 0 R /Fit]; another kind of action, such as a URI, leaves none.
    if (kind && base::as_chars(*kind) == cn::kGoTo && !item.contains_key(cn::kDest)) {
      if (const cos::Object* d = action->get(cn::kD)) destination = *d;
    }
    changes.emplace_back(*id, std::move(destination));
  };
  walk_outline(document, *first, 0, budget, visit);
  for (auto& [id, destination] : changes) {
    const base::Status<cos::Error> updated =
        document.update_dictionary(id.number, id.generation, [&destination = destination](cos::Dictionary& d) {
          d.remove(cn::kA);
          // The destination is moved out of changes, so this callback is good for a single call.
          if (destination) d.set(cn::kDest, std::move(*destination));
        });
    if (!updated) return base::err(RedactError(updated.error()));
  }
  return base::ok_status<RedactError>();
}

}  // namespace detail
}  // namespace vl::redact::sanitize
