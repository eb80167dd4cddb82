#include "organize/outline.hpp"

#include <limits>
#include <utility>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "detail/catalog.hpp"
#include "model/outline_title.hpp"
#include "outline/destination_resolver.hpp"
#include "outline/item_walk.hpp"

namespace vl::organize::outline {

namespace names = cos::names;

namespace {

// /Dest, else the /D of the action /A (its type is not looked at).
std::optional<std::uint64_t> item_page(const cos::Document& document, detail::DestinationResolver& resolver,
                                       const cos::Dictionary& item) {
  if (const cos::Object* dest = item.get(names::kDest)) {
    if (const std::optional<std::uint64_t> page = resolver.page(dest)) return page;
  }
  const cos::Resolved<cos::Object> action = cos::resolve(document, item, names::kA);
  const cos::Object* inner = action->as_dict() ? action->as_dict()->get(names::kD) : nullptr;
  return inner ? resolver.page(inner) : std::nullopt;
}

OutlineItem read_item(const cos::Document& document, detail::DestinationResolver& resolver, cos::ObjectId id,
                      Path path) {
  OutlineItem item{{}, std::move(path), std::nullopt, false, id};
  const cos::Document::ObjectPtr object = document.object(id.number);
  const cos::Dictionary* dict = object->as_dict();
  if (!dict) return item;
  item.title = model::outline_title(*cos::resolve(document, *dict, names::kTitle));
  item.page = item_page(document, resolver, *dict);
  item.open = dict->get_i64(names::kCount).value_or(0) > 0;
  return item;
}

}  // namespace

std::optional<cos::ObjectId> outline_root(const cos::Document& document) {
  const std::optional<organize::detail::Catalog> catalog = organize::detail::find_catalog(document);
  return catalog ? catalog->dict().get_reference(names::kOutlines) : std::nullopt;
}

std::vector<OutlineItem> top_items(const cos::Document& document) { return read_outline(document, 0, 0).items; }

OutlinePage read_outline(const cos::Document& document, std::size_t max_depth, std::uint64_t offset,
                         std::uint64_t limit) {
  OutlinePage result;
  detail::ItemWalk walk(document, max_depth);
  for (std::uint64_t i = 0; i < offset; ++i) {
    if (!walk.next()) return result;
  }
  detail::DestinationResolver resolver(document);
  while (result.items.size() < limit) {
    const std::optional<cos::ObjectId> id = walk.next();
    if (!id) return result;
    result.items.push_back(read_item(document, resolver, *id, walk.path()));
  }
  if (walk.next()) {
    const std::uint64_t read = result.items.size();
    result.next = offset > std::numeric_limits<std::uint64_t>::max() - read ? std::numeric_limits<std::uint64_t>::max()
                                                                            : offset + read;
  }
  return result;
}

std::vector<cos::ObjectId> all_item_ids(const cos::Document& document) {
  std::vector<cos::ObjectId> ids;
  detail::ItemWalk walk(document, std::numeric_limits<std::size_t>::max());
  while (const std::optional<cos::ObjectId> id = walk.next()) ids.push_back(*id);
  return ids;
}

}  // namespace vl::organize::outline
