/*
 * Adds, renames, deletes, moves and retargets bookmarks, each addressed by a path of child
 * positions from the top level down. An edit that changes the tree reads a parent's children into
 * a list of ids, changes the list, has relink write it back and runs recount last. Renaming and
 * retargeting change entries of a single item and need neither. Paths returned by add_item and
 * move_item are those after the edit, and an edit can shift the positions of other bookmarks, so
 * older paths may name something else.
 */
#include "organize/outline.hpp"

#include <algorithm>
#include <utility>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "outline/destination_resolver.hpp"
#include "outline/tree.hpp"

namespace vl::organize::outline {

namespace names = cos::names;

namespace {

// Trimmed first, so a title of nothing but spaces counts as empty too.
bool blank(std::string_view title) { return base::utf8::trim(title).empty(); }

cos::Object title_string(std::string_view title) { return cos::PdfString::from_text(title); }

// The bookmark's /Dest, or the /D of a /GoTo action; the new destination
// takes over its view when it has a valid one.
cos::Object kept_destination(const cos::Document& document, const cos::Dictionary& item, cos::Object destination) {
  const cos::Object* current = item.get(names::kDest);
  const cos::Resolved<cos::Object> action = cos::resolve(document, item, names::kA);
  if (!current && action->as_dict()) {
    const cos::Object* type = action->as_dict()->get(names::kS);
    // The type matters: a /GoToR action also has a /D, but that one is about a page of another
    // file.
    if (type && type->is_name(names::kGoTo)) current = action->as_dict()->get(names::kD);
  }
  if (!current) return destination;
  detail::NamedDestinations named(document);
  std::optional<cos::Object::Array> view = detail::destination_view(document, named, current);
  if (!view) return destination;
  // The new page with the old view: for a current [p /FitH 720] and a new page q this gives [q
  // /FitH 720]. The destination passed in must be an array that starts with its page.
  cos::Object::Array kept{destination.as_array()->front()};
  kept.insert(kept.end(), std::make_move_iterator(view->begin()), std::make_move_iterator(view->end()));
  return kept;
}

std::vector<cos::ObjectId> children_of(const cos::Document& document, cos::ObjectId parent) {
  // The set starts with the parent, so that a damaged link back to it does not make it its own
  // child.
  detail::IdSet visited{parent};
  return detail::children(document, parent, visited);
}

// A position past the end appends, and the index really used is returned for the caller's path:
// position 9 in a list of 3 gives 3.
std::uint64_t insert_at(std::vector<cos::ObjectId>& list, std::uint64_t position, cos::ObjectId id) {
  const std::uint64_t at = std::min<std::uint64_t>(position, list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), id);
  return at;
}

// A path starts with itself, and an empty prefix fits every path. The size test must come first,
// since std::equal reads as many elements of path as prefix has.
bool starts_with(const Path& path, const Path& prefix) {
  return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

}  // namespace

base::Result<Path, OutlineError> add_item(cos::Document& document, const Path& parent_path, std::uint64_t position,
                                          std::string_view title, std::uint64_t page) {
  if (blank(title)) return base::err(OutlineError(OutlineError::EmptyTitle{}));
  VL_TRY(cos::Object destination, detail::page_destination(document, page));
  VL_TRY(const cos::ObjectId parent, detail::parent_for(document, parent_path));
  std::vector<cos::ObjectId> list = children_of(document, parent);
  // The item has no links to its parent or siblings yet; it joins the outline when relink writes
  // the list that holds its id.
  VL_TRY(const cos::ObjectId id, document.add_object(cos::Dictionary::from_iter(
                                     {{names::kTitle, title_string(title)}, {names::kDest, std::move(destination)}})));
  const std::uint64_t at = insert_at(list, position, id);
  VL_CHECK(detail::relink(document, parent, list));
  if (!parent_path.empty()) {
    // Opened, so that the new bookmark shows.
    const cos::Document::ObjectPtr object = document.object(parent.number);
    const std::optional<std::int64_t> count =
        object->as_dict() ? object->as_dict()->get_i64(names::kCount) : std::nullopt;
    // A missing, zero or negative /Count stands for a closed item. The 1 marks the parent as open
    // and has to be in place before recount runs.
    if (!count || *count < 1) VL_CHECK(detail::set_entries(document, parent, {{names::kCount, cos::Object(1)}}));
  }
  VL_CHECK(detail::recount(document));
  Path path = parent_path;
  path.push_back(at);
  return path;
}

base::Status<OutlineError> rename_item(cos::Document& document, const Path& path, std::string_view title) {
  if (blank(title)) return base::err(OutlineError(OutlineError::EmptyTitle{}));
  VL_TRY(const detail::Located found, detail::find_item(document, path));
  return detail::set_entries(document, found.item, {{names::kTitle, title_string(title)}});
}

// The bookmark's children are not moved up: they hang from it, so they leave the outline with it.
base::Status<OutlineError> delete_item(cos::Document& document, const Path& path) {
  VL_TRY(const detail::Located found, detail::find_item(document, path));
  std::vector<cos::ObjectId> list = children_of(document, found.parent);
  std::erase(list, found.item);
  VL_CHECK(detail::relink(document, found.parent, list));
  return detail::recount(document);
}

base::Result<Path, OutlineError> move_item(cos::Document& document, const Path& path, const Path& new_parent,
                                           std::uint64_t position) {
  // Refuses the bookmark itself and anything below it as the new parent. An empty path is refused
  // here as well, being a prefix of every path, so path.size() - 1 below can't wrap around.
  if (starts_with(new_parent, path)) return base::err(OutlineError(OutlineError::MovedIntoItself{}));
  VL_TRY(const detail::Located found, detail::find_item(document, path));
  std::vector<cos::ObjectId> remaining = children_of(document, found.parent);
  std::erase(remaining, found.item);

  // The new parent path as it reads once the bookmark has left: a later
  // sibling of the bookmark on the way moves up by one.
  Path target = new_parent;
  // k is the bookmark's own level. Moving [0, 1] under [0, 3] makes the target [0, 2], while a
  // target of [0, 0] or [1, 3] stays as it is. path[k] == target[k] with the same start was
  // refused above.
  const std::size_t k = path.size() - 1;
  if (target.size() > k && std::equal(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(k), target.begin()) &&
      path[k] < target[k]) {
    --target[k];
  }
  // Found in the outline as it will be, before anything is written, so a
  // path that names nothing leaves the bookmark where it was.
  cos::ObjectId parent{};
  if (target.empty()) {
    parent = *outline_root(document);  // there is one: the bookmark was found under it
  } else {
    const detail::PlannedLinks planned(found.parent, remaining);
    VL_TRY(const detail::Located located, detail::find_item(document, target, &planned));
    parent = located.item;
  }

  VL_CHECK(detail::relink(document, found.parent, remaining));
  // Read after the first relink, because the old and the new parent may be the same. Position
  // therefore counts without the bookmark: moving A of A, B, C to 2 gives B, C, A.
  std::vector<cos::ObjectId> list = children_of(document, parent);
  const std::uint64_t at = insert_at(list, position, found.item);
  VL_CHECK(detail::relink(document, parent, list));
  VL_CHECK(detail::recount(document));
  target.push_back(at);
  return target;
}

base::Status<OutlineError> set_item_page(cos::Document& document, const Path& path, std::uint64_t page) {
  VL_TRY(cos::Object destination, detail::page_destination(document, page));
  VL_TRY(const detail::Located found, detail::find_item(document, path));
  // The item is read before set_entries replaces its /Dest and drops its /A, since the view to
  // keep comes from one of them.
  const cos::Document::ObjectPtr object = document.object(found.item.number);
  cos::Object kept = object->as_dict() ? kept_destination(document, *object->as_dict(), std::move(destination))
                                       : std::move(destination);
  // Any action, a web link included, gives way to the destination.
  return detail::set_entries(document, found.item, {{names::kDest, std::move(kept)}, {names::kA, std::nullopt}});
}

}  // namespace vl::organize::outline
