// Destinations (explicit arrays, dictionaries with /D, names) and the
// bookmark tree.
#include <cmath>

#include "cos/names.hpp"
#include "inspect/inspector.hpp"
#include "model/outline_title.hpp"
#include "model/outline_walk.hpp"
#include "render/limits.hpp"

namespace vl::render::inspect {

namespace names = cos::names;
using cos::Dictionary;
using cos::Object;
using structure::integer_of;
using structure::plain_dictionary;
using structure::reference_of;

namespace {

// An index past the end, an entry that is no number and a non-finite number all give empty, so
// view_of can ask for parameters that a short array lacks.
std::optional<float> parameter(const Object::Array& array, std::size_t at) {
  if (at >= array.size()) return std::nullopt;
  const std::optional<float> n = float_of(array[at]);
  if (!n || !std::isfinite(*n)) return std::nullopt;
  return n;
}

// The page sits at index 0 and the kind name at 1. A missing or unknown kind gives PageOnly, so
// the link still reaches its page.
DestinationView view_of(const Object::Array& array) {
  const base::ByteVec* kind = array.size() > 1 ? array[1].as_name() : nullptr;
  if (!kind) return view::PageOnly{};
  const std::string_view k = base::as_chars(*kind);
  // Parameters are the (at most four) elements after the kind name.
  const auto p = [&](std::size_t i) { return parameter(array, 2 + i); };
  if (k == names::kXYZ) {
    // A zoom of zero or below is no usable scale and is left empty, while the position is kept.
    std::optional<float> zoom = p(2);
    if (zoom && !(*zoom > 0)) zoom.reset();
    return view::Xyz{p(0), p(1), zoom};
  }
  // The B kinds, which fit the page's bounding box, are treated like their counterparts that fit
  // the page.
  if (k == names::kFit || k == names::kFitB) return view::Fit{};
  if (k == names::kFitH || k == names::kFitBH) return view::FitH{p(0)};
  if (k == names::kFitV || k == names::kFitBV) return view::FitV{p(0)};
  if (k == names::kFitR) {
    // All four edges are needed, else only the page is kept. Opposite corners may come in either
    // order: 300 500 100 200 gives left 100, bottom 200, right 300, top 500.
    const auto left = p(0), bottom = p(1), right = p(2), top = p(3);
    if (!left || !bottom || !right || !top) return view::PageOnly{};
    return view::FitR{std::min(*left, *right), std::min(*bottom, *top), std::max(*left, *right),
                      std::max(*bottom, *top)};
  }
  return view::PageOnly{};
}

}  // namespace

// Works by recursion: an array ends it, a dictionary passes on its /D, and a name or string is
// looked up first. Each hop adds one to depth, so a name that leads back to itself ends at
// kMaxDestinationDepth with no result.
std::optional<Destination> Inspector::destination(const Object& value, int depth) const {
  if (depth > kMaxDestinationDepth) return std::nullopt;
  const Object* object = follow(&value);
  if (!object) return std::nullopt;
  if (const auto* array = object->as_array()) {
    if (array->empty()) return std::nullopt;
    const Object& target = array->front();
    std::optional<std::size_t> page;
    if (const auto* id = reference_of(target)) {
      page = page_of(*id);
    } else if (const auto* index = integer_of(target); index && *index >= 0) {
      page = static_cast<std::size_t>(*index);
    }
    if (!page) return std::nullopt;
    return Destination{*page, view_of(*array)};
  }
  if (const auto* dict = plain_dictionary(*object)) {
    const Object* d = dict->get(names::kD);
    return d ? destination(*d, depth + 1) : std::nullopt;
  }
  const base::ByteVec* bytes = nullptr;
  if (const auto* n = object->as_name()) bytes = n;
  if (const auto* s = object->as_string()) bytes = &s->bytes;
  if (!bytes) return std::nullopt;
  const Object* found = named_destination(*bytes);
  return found ? destination(*found, depth + 1) : std::nullopt;
}

// The named_destinations_ map is tried first; the catalog's /Dests dictionary is asked only for a
// name the map lacks.
const Object* Inspector::named_destination(base::ByteSpan name) const {
  const auto it = named_destinations_.find(base::ByteVec(name.begin(), name.end()));
  if (it != named_destinations_.end()) return it->second;
  if (!catalog_) return nullptr;
  const Dictionary* dests = resolve(catalog_->get(names::kDests));
  return dests ? dests->get(name) : nullptr;
}

// The visited set is shared by the whole walk: a node reached again, through a loop or a second
// parent, is skipped, so its pairs are visited once. The depth limit bounds the recursion on long
// chains of distinct nodes.
void Inspector::walk_name_tree(const Object& node, int depth, std::set<const Dictionary*>& visited,
                               const std::function<void(const Object*, const Object&)>& visit) const {
  if (depth > kMaxTreeDepth) return;
  const Dictionary* dict = resolve(&node);
  if (!dict || !visited.insert(dict).second) return;
  if (const Object::Array* pairs = resolve_array(dict->get(names::kNames))) {
    // Keys and values alternate, and an unpaired last key is left out: five elements give two
    // visits. The key is followed before the call, the value is handed over as stored.
    for (std::size_t i = 0; i + 1 < pairs->size(); i += 2) visit(follow(&(*pairs)[i]), (*pairs)[i + 1]);
  }
  if (const Object::Array* kids = resolve_array(dict->get(names::kKids))) {
    for (const Object& kid : *kids) {
      if (resolve(&kid)) walk_name_tree(kid, depth + 1, visited, visit);
    }
  }
}

namespace {

// An item whose children are still empty; until fold links it, only its level and its position
// tell where it belongs.
struct FlatItem {
  OutlineItem item;
  int level;
};

// Items in document order with their levels, folded into a tree: each item
// becomes the last child of the nearest earlier item of a lower level.
std::vector<OutlineItem> fold(std::vector<FlatItem> flat) {
  std::vector<std::vector<std::size_t>> children(flat.size());
  std::vector<std::size_t> top;
  // With levels 0, 1, 2, 1 the last item pops items 2 and 1, whose levels are not lower than its
  // own, and becomes a child of item 0.
  std::vector<std::size_t> open;  // indices of earlier items with rising levels
  for (std::size_t i = 0; i < flat.size(); ++i) {
    while (!open.empty() && flat[open.back()].level >= flat[i].level) open.pop_back();
    (open.empty() ? top : children[open.back()]).push_back(i);
    open.push_back(i);
  }
  // Children always follow their parent, so building from the back moves
  // each finished subtree into its parent.
  for (std::size_t i = flat.size(); i-- > 0;) {
    for (std::size_t child : children[i]) flat[i].item.children.push_back(std::move(flat[child].item));
  }
  std::vector<OutlineItem> items;
  items.reserve(top.size());
  for (std::size_t i : top) items.push_back(std::move(flat[i].item));
  return items;
}

}  // namespace

// Collects the entries flat and folds them at the end, so this loop needs no recursion. Reaching a
// limit keeps the items read so far and sets truncated.
Inspector::Outline Inspector::read_outline(std::optional<cos::ObjectId> root) const {
  Outline outline;
  std::vector<FlatItem> flat;
  model::OutlineWalk walk(lookup_, root, kMaxTreeDepth);
  while (const std::optional<model::OutlineEntry> entry = walk.next()) {
    // Tested once another entry is in hand, so an outline of exactly kMaxOutlineItems entries is
    // not reported as truncated by this limit.
    if (flat.size() >= kMaxOutlineItems) {
      outline.truncated = true;
      break;
    }
    const Dictionary& dict = *entry->dict;
    std::optional<Destination> target;
    if (const Object* dest = dict.get(names::kDest)) target = destination(*dest, 0);
    // The action's /D is the fallback both when /Dest is absent and when it leads to no page.
    if (!target) {
      if (const Dictionary* action = resolve(dict.get(names::kA))) {
        if (const Object* d = action->get(names::kD)) target = destination(*d, 0);
      }
    }
    const Object* count = dict.get(names::kCount);
    const std::int64_t* count_value = count ? integer_of(*count) : nullptr;
    // Only a positive /Count marks the item as open; zero, a negative number or no integer leaves
    // it closed.
    const bool open = count_value && *count_value > 0;
    // The title as shown, trimmed of white space.
    const Object* title = follow(dict.get(names::kTitle));
    std::string shown = trimmed(title ? model::outline_title(*title) : std::string()).value_or("");
    flat.push_back({OutlineItem{std::move(shown), target, open, {}}, static_cast<int>(entry->depth)});
  }
  outline.truncated = outline.truncated || walk.cut_at_depth();
  outline.items = fold(std::move(flat));
  return outline;
}

}  // namespace vl::render::inspect
