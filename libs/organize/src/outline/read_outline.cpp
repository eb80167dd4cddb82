/*
 * Reads the outline a page at a time, or just its item ids, without changing the document.
 * read_outline steps a walk past offset items, turns up to limit entries into OutlineItems with
 * their title, page, path and open state, and sets next when more follow. Offsets count items in
 * walk order at every depth visited, so a continued read has to use the same max_depth on an
 * unchanged outline.
 */
#include "organize/outline.hpp"

#include <limits>
#include <utility>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "detail/catalog.hpp"
#include "model/object_lookup.hpp"
#include "model/outline_title.hpp"
#include "model/outline_walk.hpp"
#include "outline/destination_resolver.hpp"

namespace vl::organize::outline {

namespace names = cos::names;

namespace {

// /Dest, else the /D of the action /A (its type is not looked at).
std::optional<std::uint64_t> item_page(const cos::Document& document, detail::DestinationResolver& resolver,
                                       const cos::Dictionary& item) {
  // A /Dest that leads to no page does not end the search; the action is tried next.
  if (const cos::Object* dest = item.get(names::kDest)) {
    if (const std::optional<std::uint64_t> page = resolver.page(dest)) return page;
  }
  const cos::Resolved<cos::Object> action = cos::resolve(document, item, names::kA);
  const cos::Object* inner = action->as_dict() ? action->as_dict()->get(names::kD) : nullptr;
  return inner ? resolver.page(inner) : std::nullopt;
}

OutlineItem read_item(const cos::Document& document, detail::DestinationResolver& resolver,
                      const model::OutlineEntry& entry, Path path) {
  OutlineItem item{{}, std::move(path), std::nullopt, false, entry.id};
  item.title = model::outline_title(*cos::resolve(document, *entry.dict, names::kTitle));
  item.page = item_page(document, resolver, *entry.dict);
  // A positive /Count means open; a missing, zero or negative one reads as closed.
  item.open = entry.dict->get_i64(names::kCount).value_or(0) > 0;
  return item;
}

// Members are initialized in the order declared, and walk is built from lookup, so lookup has to
// stay first.
struct Walk {
  model::ObjectLookup lookup;
  model::OutlineWalk walk;
  Walk(const cos::Document& document, std::size_t max_depth)
      : lookup(model::document_lookup(document)), walk(lookup, outline_root(document), max_depth) {}
};

}  // namespace

// None without a catalog, and also when /Outlines is not stored as a reference, since callers need
// an object id.
std::optional<cos::ObjectId> outline_root(const cos::Document& document) {
  const std::optional<organize::detail::Catalog> catalog = organize::detail::find_catalog(document);
  return catalog ? catalog->dict().get_reference(names::kOutlines) : std::nullopt;
}

std::vector<OutlineItem> top_items(const cos::Document& document) { return read_outline(document, 0, 0).items; }

OutlinePage read_outline(const cos::Document& document, std::size_t max_depth, std::uint64_t offset,
                         std::uint64_t limit) {
  OutlinePage result;
  Walk outline(document, max_depth);
  model::OutlineWalk& walk = outline.walk;
  // An offset at or past the end gives an empty page without next.
  for (std::uint64_t i = 0; i < offset; ++i) {
    if (!walk.next()) return result;
  }
  // Built after the skip, because it reads the whole page list, which an offset past the end has
  // no use for.
  detail::DestinationResolver resolver(document);
  while (result.items.size() < limit) {
    const std::optional<model::OutlineEntry> entry = walk.next();
    if (!entry) return result;
    result.items.push_back(read_item(document, resolver, *entry, walk.path()));
  }
  // One step further tells whether anything is left: with offset 20 and limit 10, next is 30 if
  // there is a 31st item and none otherwise. The sum stops at the largest value rather than
  // wrapping to a small offset that would start the reading over.
  if (walk.next()) {
    const std::uint64_t read = result.items.size();
    result.next = offset > std::numeric_limits<std::uint64_t>::max() - read ? std::numeric_limits<std::uint64_t>::max()
                                                                            : offset + read;
  }
  return result;
}

std::vector<cos::ObjectId> all_item_ids(const cos::Document& document) {
  std::vector<cos::ObjectId> ids;
  Walk outline(document, std::numeric_limits<std::size_t>::max());
  while (const std::optional<model::OutlineEntry> entry = outline.walk.next()) ids.push_back(entry->id);
  return ids;
}

}  // namespace vl::organize::outline
