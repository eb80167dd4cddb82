// What a user can select on a page, and moving a selection together on a
// copy of the document that replaces it only when every part moved.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "edit/added.hpp"
#include "edit/images.hpp"
#include "edit/objects.hpp"
#include "edit/text/edits.hpp"
#include "edit/text/paragraphs.hpp"

namespace vl::edit::objects {
namespace {

Error message(const char* text) { return Error::message(text); }

Error too_many() { return message("this page has too many objects to select together"); }

Rect to_rect(const cos::Rect& r) { return {r.x0, r.y0, r.x1, r.y1}; }

using Paragraphs = std::vector<std::pair<std::size_t, text::Paragraph>>;
using Images = std::vector<std::pair<std::size_t, images::ImageObject>>;

// Order and duplicates carry over from refs. move_objects has already refused a repeated reference
// by the time it calls this, so no object is moved twice.
std::vector<std::size_t> indices_of(const std::vector<ObjectRef>& refs, ObjectKind kind) {
  std::vector<std::size_t> out;
  for (const ObjectRef& ref : refs) {
    if (ref.kind == kind) out.push_back(ref.index);
  }
  return out;
}

}  // namespace

// Lists added items first, then text, then images. An added item's index is its position among
// this page's added items, counted after the other pages' items are dropped, so it is not an index
// into the whole document's list. Text and images bring the index their own listing gave them.
base::Result<std::vector<PageObject>, Error> page_objects(const cos::Document& document, std::size_t page) {
  // Every listing holds the page to the content bounds.
  VL_CHECK(group_content_streams(document, page));
  std::vector<added::AddedEntry> items = added::list_added_items(document);
  std::erase_if(items, [&](const added::AddedEntry& item) { return item.page != page; });
  // Stops before placements are worked out for an overlong list. The check near the end covers the
  // sum of the three kinds.
  if (items.size() > kMaxObjects) return base::err(too_many());
  VL_TRY(const std::vector<AddedPlacement> placements, added_item_placements(document, page));
  std::set<cos::ObjectId> ids;
  for (const added::AddedEntry& item : items) ids.insert(item.id);
  std::vector<PageObject> out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Items and placements are paired by position alone, so a shorter placement list is an error
    // here and is not read past its end.
    if (i >= placements.size()) return base::err(message("an added item has no placement"));
    const added::TextItem* text = items[i].item.text();
    out.push_back({text ? std::optional(text->text) : std::nullopt,
                   {ObjectKind::Added, i},
                   text ? "text" : "image",
                   placements[i].page_rect});
  }
  VL_TRY(Paragraphs paragraphs, text::page_text_objects(document, page, ids));
  for (auto& [index, paragraph] : paragraphs) {
    out.push_back({std::move(paragraph.text), {ObjectKind::Text, index}, "text", to_rect(paragraph.box)});
  }
  VL_TRY(const Images images, images::selectable_images(document, page, ids));
  for (const auto& [index, image] : images) {
    out.push_back({std::nullopt, {ObjectKind::Image, index}, image.is_form ? "form" : "image", image.rect});
  }
  if (out.size() > kMaxObjects) return base::err(too_many());
  // One bad rectangle fails the whole listing, so callers get rectangles that have passed
  // rect_is_valid.
  if (!std::all_of(out.begin(), out.end(), [](const PageObject& o) { return rect_is_valid(o.rect); })) {
    return base::err(message("an object has invalid geometry"));
  }
  return out;
}

base::Status<Error> move_objects(cos::Document& document, std::size_t page, const std::vector<ObjectRef>& objects,
                                 double dx, double dy) {
  if (objects.empty() || objects.size() > kMaxMovedObjects) {
    return base::err(message("select between 1 and 1000 objects to move"));
  }
  const auto part = [](double v) { return std::isfinite(v) && std::fabs(v) <= kLargestCoordinate; };
  // One zero component is fine: dx 0 with dy 5 passes, 0 with 0 does not. NaN and infinity fail in
  // part.
  if (!part(dx) || !part(dy) || (dx == 0 && dy == 0)) {
    return base::err(message("the move must be finite and non-zero"));
  }
  VL_TRY(const std::vector<PageObject> listed, page_objects(document, page));
  // The map points into listed, which is const and outlives it, so the pointers stay good through
  // the loop.
  std::map<ObjectRef, const PageObject*> by_reference;
  for (const PageObject& object : listed) by_reference.emplace(object.reference, &object);
  std::set<ObjectRef> seen;
  for (const ObjectRef& ref : objects) {
    if (!seen.insert(ref).second) return base::err(message("an object was selected more than once"));
    const auto found = by_reference.find(ref);
    if (found == by_reference.end()) {
      return base::err(message("a selected object no longer exists; select the objects again"));
    }
    const Rect& r = found->second->rect;
    // The shifted rectangle of each selected object is tested before the document is cloned, so a
    // move that is too large costs no copying.
    if (!rect_is_valid({r[0] + dx, r[1] + dy, r[2] + dx, r[3] + dy})) {
      return base::err(message("the object move is too large"));
    }
  }
  // From here each step works on the clone. A failure in any of the three moves returns early and
  // leaves document as it was; a kind with nothing selected passes an empty index list.
  cos::Document copy = document.clone();
  VL_CHECK(text::move_paragraphs(copy, page, indices_of(objects, ObjectKind::Text), dx, dy));
  VL_CHECK(images::move_images(copy, page, indices_of(objects, ObjectKind::Image), dx, dy));
  VL_CHECK(move_added_items(copy, page, indices_of(objects, ObjectKind::Added), dx, dy));
  // The moved page must still list.
  VL_CHECK(page_objects(copy, page));
  document = std::move(copy);
  return base::ok_status<Error>();
}

}  // namespace vl::edit::objects
