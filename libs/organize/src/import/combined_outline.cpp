/*
 * Builds the target's bookmark tree: an item for each source, with that source's own bookmarks
 * copied below it. Bookmarks point at their parent, siblings and children, so an object is
 * reserved first to get its id and its dictionary is set once the links are known.
 * write_combined_outline lays out the top level and calls copy_outline_items, which walks a
 * sibling chain and calls itself for children. The CopyState passed down maps source pages to
 * their copies, so the pages must have been copied before. The catalog is pointed at the outline
 * last.
 */
#include "import/combined_outline.hpp"

#include <unordered_set>
#include <utility>
#include <vector>

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "detail/catalog.hpp"
#include "import/link_remap.hpp"
#include "organize/limits.hpp"

namespace vl::organize::import {

namespace names = cos::names;

namespace {

// The bookmark's jump: its /Dest, else the /D of a go-to /A.
std::optional<cos::Object> bookmark_destination(CopyState& state, const cos::Dictionary& bookmark) {
  const cos::Document& source = *state.source;
  // A /Dest decides alone: when it cannot be remapped the result is none, and /A is not tried.
  if (const cos::Object* dest = bookmark.get(names::kDest)) return remap_destination(state, *dest);
  const cos::Resolved<cos::Object> action = cos::resolve(source, bookmark, names::kA);
  if (!action->as_dict()) return std::nullopt;
  const cos::Object* kind = action->as_dict()->get(names::kS);
  const cos::Object* d = action->as_dict()->get(names::kD);
  // None only costs the bookmark its jump; the caller still copies its title and its children.
  if (!kind || !kind->is_name(names::kGoTo) || !d) return std::nullopt;
  return remap_destination(state, *d);
}

base::Result<cos::ObjectId, Error> reserve(cos::Document& target) {
  VL_TRY(const cos::ObjectId id, target.add_object(cos::Object()));
  return id;
}

}  // namespace

std::optional<cos::ObjectId> first_bookmark(const cos::Document& source) {
  const std::optional<detail::Catalog> catalog = detail::find_catalog(source);
  if (!catalog) return std::nullopt;
  const cos::Resolved<cos::Object> outlines = cos::resolve(source, catalog->dict(), names::kOutlines);
  return outlines->as_dict() ? outlines->as_dict()->get_reference(names::kFirst) : std::nullopt;
}

std::optional<CopiedLevel> copy_outline_items(cos::Document& target, CopyState& state,
                                              std::optional<cos::ObjectId> first, cos::ObjectId parent,
                                              std::uint8_t depth, std::uint32_t& budget) {
  // The source's top bookmarks have depth 0, so levels 0 up to and including the limit are copied.
  // This also bounds the recursion when a child chain leads back to an ancestor, which the
  // per-level seen set cannot notice.
  if (depth > kMaxCopiedOutlineDepth) return std::nullopt;
  const cos::Document& source = *state.source;
  std::unordered_set<cos::ObjectId> seen;
  std::optional<CopiedLevel> level;
  for (std::optional<cos::ObjectId> current = first; current;) {
    // Ending the loop, rather than returning none, keeps the siblings copied so far. The budget is
    // a reference shared with the deeper calls, so a large subtree leaves less for the siblings
    // after it.
    if (budget == 0 || !seen.insert(*current).second) break;
    --budget;
    const cos::Document::ObjectPtr object = source.object(current->number);
    const cos::Dictionary* bookmark = object->as_dict();
    if (!bookmark) break;
    const std::optional<cos::ObjectId> next = bookmark->get_reference(names::kNext);
    auto reserved = reserve(target);
    if (!reserved.ok()) break;
    const cos::ObjectId id = reserved.value();

    cos::Dictionary copy;
    for (const std::string_view key : {names::kTitle, names::kC, names::kF}) {
      const cos::Object* value = bookmark->get(key);
      if (!value) continue;
      if (std::optional<cos::Object> plain = plain_value(source, *value)) copy.set(key, std::move(*plain));
    }
    if (std::optional<cos::Object> dest = bookmark_destination(state, *bookmark)) {
      copy.set(names::kDest, std::move(*dest));
    }
    copy.set(names::kParent, parent);
    if (level) {
      copy.set(names::kPrev, level->last);
      // The previous sibling is already written, so its /Next is added now that this one has an
      // id. Setting it earlier from the source's /Next could name a bookmark that is never copied,
      // for instance when the budget runs out between the two.
      const auto linked = target.update_dictionary(level->last.number, level->last.generation,
                                                   [&](cos::Dictionary& d) { d.set(names::kNext, id); });
      if (!linked.ok()) return std::nullopt;
    }
    const std::optional<cos::ObjectId> child = bookmark->get_reference(names::kFirst);
    const auto child_depth = static_cast<std::uint8_t>(depth + 1);
    // The children get this bookmark's reserved id as their parent, although its dictionary is set
    // only after they return. Without children the result is none and the copy has no /First,
    // /Last or /Count.
    if (const std::optional<CopiedLevel> children = copy_outline_items(target, state, child, id, child_depth, budget)) {
      const std::optional<std::int64_t> count = bookmark->get_i64(names::kCount);
      // A missing, zero or negative /Count in the source gives a closed copy.
      const bool open = count && *count > 0;
      copy.set(names::kFirst, children->first);
      copy.set(names::kLast, children->last);
      copy.set(names::kCount, open ? children->count : -children->count);
    }
    target.set_object(id.number, id.generation, std::move(copy));
    if (!level) level = CopiedLevel{id, id, 0};
    level->last = id;
    ++level->count;
    current = next;
  }
  return level;
}

base::Status<Error> write_combined_outline(cos::Document& target, std::span<const OutlineRoot> roots) {
  if (roots.empty()) return base::ok_status<Error>();
  VL_TRY(const cos::ObjectId outline, reserve(target));
  std::vector<cos::ObjectId> items;
  items.reserve(roots.size());
  // All ids are reserved before any item is filled, because an item names the one after it. Of
  // three roots, the middle one gets items[0] as /Prev and items[2] as /Next; the first has no
  // /Prev and the last no /Next.
  for (std::size_t i = 0; i < roots.size(); ++i) {
    VL_TRY(const cos::ObjectId id, reserve(target));
    items.push_back(id);
  }
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const OutlineRoot& root = roots[i];
    cos::Dictionary item = cos::Dictionary::from_iter(
        {{names::kTitle, cos::PdfString::from_text(root.title)},
         {names::kParent, outline},
         {names::kDest, cos::Object::Array{root.first_page, cos::Object::name(names::kFit)}}});
    if (i > 0) item.set(names::kPrev, items[i - 1]);
    if (i + 1 < items.size()) item.set(names::kNext, items[i + 1]);
    // Object numbers mean something only within their own document, so each source gets a new
    // state. Its page map comes from that source's page copy, which lets bookmarks find the copied
    // pages. The budget starts anew as well, so one source with many bookmarks takes nothing from
    // the next.
    CopyState state(*root.source);
    state.pages = root.page_map;
    state.named_destinations = root.named_destinations;
    std::uint32_t budget = kCopiedOutlineBudget;
    if (const std::optional<CopiedLevel> copied =
            copy_outline_items(target, state, root.first_bookmark, items[i], 0, budget)) {
      item.set(names::kFirst, copied->first);
      item.set(names::kLast, copied->last);
      item.set(names::kCount, -copied->count);
    }
    target.set_object(items[i].number, items[i].generation, std::move(item));
  }
  // The early return for empty roots is what makes front and back valid here.
  target.set_object(outline.number, outline.generation,
                    cos::Dictionary::from_iter({{names::kType, cos::Object::name(names::kOutlines)},
                                                {names::kFirst, items.front()},
                                                {names::kLast, items.back()},
                                                {names::kCount, static_cast<std::int64_t>(items.size())}}));
  const std::optional<detail::Catalog> catalog = detail::find_catalog(target);
  if (!catalog) return base::err(Error(Error::NoPageTree{}));
  VL_CHECK(target.update_dictionary(catalog->id.number, catalog->id.generation, [&](cos::Dictionary& d) {
    d.set(names::kOutlines, outline);
    d.set(names::kPageMode, cos::Object::name(names::kUseOutlines));
  }));
  return base::ok_status<Error>();
}

}  // namespace vl::organize::import
