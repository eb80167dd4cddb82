/*
 * Turns a bookmark destination, which may be a name, a string, an array or a dictionary with /D,
 * into a page index or into the view it asks for. page() and destination_view() unwrap names and
 * dictionaries the same way, calling themselves with depth + 1 until an array is left; page() then
 * reads its first element and destination_view() the rest. Both look names up in a
 * NamedDestinations, which keeps the name tree it read on the first lookup, so the same instance
 * does not see later changes to that tree.
 */
#include "outline/destination_resolver.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "detail/catalog.hpp"
#include "detail/name_tree.hpp"
#include "organize/limits.hpp"
#include "organize/pages.hpp"

namespace vl::organize::outline::detail {

namespace names = cos::names;

namespace {

// The bytes a name or string destination names.
const base::ByteVec* destination_name(const cos::Object& value) {
  // The result points into value, so it is good for as long as value is; null when value is
  // neither a string nor a name.
  if (const cos::PdfString* s = value.as_string()) return &s->bytes;
  return value.as_name();
}

// Array lengths (page included) that each view name asks for.
struct ViewShape {
  std::string_view name;
  std::size_t length;
};
// The length must match exactly: [page /XYZ 0 700 1] has 5 elements and passes, [page /XYZ 0 700]
// has 4 and gives no view.
constexpr std::array<ViewShape, 8> kViewShapes{{{names::kFit, 2},
                                                {names::kFitB, 2},
                                                {names::kFitH, 3},
                                                {names::kFitV, 3},
                                                {names::kFitBH, 3},
                                                {names::kFitBV, 3},
                                                {names::kXYZ, 5},
                                                {names::kFitR, 6}}};

}  // namespace

std::optional<cos::Object> NamedDestinations::find(base::ByteSpan name) {
  if (!tree_) {
    // Set before the lookups, so a document without a catalog or a name tree keeps an empty map
    // and is not searched for one again.
    tree_.emplace();
    const std::optional<organize::detail::Catalog> catalog = organize::detail::find_catalog(document_);
    const cos::Resolved<cos::Object> names_dict =
        catalog ? cos::resolve(document_, catalog->object, names::kNames) : cos::Resolved<cos::Object>();
    const cos::Dictionary* names_entries = names_dict ? names_dict->as_dict() : nullptr;
    const cos::Object* root = names_entries ? names_entries->get(names::kDests) : nullptr;
    if (root) {
      organize::detail::walk_name_tree(document_, *root, [&](const organize::detail::NameTreeNode& node) {
        const cos::Resolved<cos::Object> pairs = cos::resolve(document_, node.dict, names::kNames);
        if (!pairs->as_array()) return;
        const cos::Object::Array& array = *pairs->as_array();
        // Keys and values alternate, and a last key without a value is left out: with 5 elements,
        // i takes 0 and 2.
        for (std::size_t i = 0; i + 1 < array.size(); i += 2) {
          const std::optional<base::ByteVec> key = organize::detail::name_key(document_, array[i]);
          // A key that can't be read drops its pair; try_emplace, unlike an assignment, leaves a
          // value that is already there.
          if (key) tree_->try_emplace(std::string(base::as_chars(*key)), array[i + 1]);
        }
      });
    }
  }
  if (const auto it = tree_->find(std::string(base::as_chars(name))); it != tree_->end()) return it->second;
  // Reached when the tree lacks the name. This dictionary is not cached but looked up again on
  // each such call.
  const std::optional<organize::detail::Catalog> catalog = organize::detail::find_catalog(document_);
  if (!catalog) return std::nullopt;
  const cos::Resolved<cos::Object> dests = cos::resolve(document_, catalog->dict(), names::kDests);
  const cos::Object* value = dests->as_dict() ? dests->as_dict()->get(name) : nullptr;
  if (!value) return std::nullopt;
  return *value;
}

DestinationResolver::DestinationResolver(const cos::Document& document) : document_(document), names_(document) {
  auto pages = read_pages(document);
  // With both containers left empty, page() finds no page for any destination, while named() still
  // works.
  if (!pages.ok()) return;
  pages_.reserve(pages->size());
  for (const PageEntry& page : *pages) {
    // The size before push_back is this page's position. A page listed twice keeps its first one:
    // for A, B, A, the index has A at 0 while pages_ still counts 3.
    index_.emplace(page.id, pages_.size());
    pages_.push_back(page.id);
  }
}

std::optional<std::uint64_t> DestinationResolver::page(const cos::Object* destination, std::uint8_t depth) {
  // Ends names and dictionaries that lead back to themselves, which would otherwise recurse
  // without end.
  if (depth > kMaxDestinationDepth) return std::nullopt;
  if (!destination) return std::nullopt;
  const cos::Resolved<cos::Object> value = cos::resolve(document_, *destination);
  if (const base::ByteVec* name = destination_name(*value)) {
    const std::optional<cos::Object> named = names_.find(*name);
    return named ? page(&*named, depth + 1) : std::nullopt;
  }
  if (const cos::Object::Array* array = value->as_array()) {
    if (array->empty()) return std::nullopt;
    const cos::Object& first = array->front();
    if (first.kind() == cos::Object::Kind::Integer) {
      // A position counted from 0: of 3 pages, 2 is the last and 3 gives none. The sign is tested
      // before the cast, which would turn -1 into a huge index.
      const std::int64_t n = *first.as_i64();
      if (n >= 0 && static_cast<std::uint64_t>(n) < pages_.size()) return static_cast<std::uint64_t>(n);
      return std::nullopt;
    }
    // Taken as stored, not resolved, because the reference itself is the key into index_.
    const std::optional<cos::ObjectId> id = first.as_reference();
    if (!id) return std::nullopt;
    const auto it = index_.find(*id);
    return it == index_.end() ? std::nullopt : std::optional<std::uint64_t>(it->second);
  }
  if (const cos::Dictionary* dict = value->as_dict()) {
    const cos::Object* inner = dict->get(names::kD);
    return inner ? page(inner, depth + 1) : std::nullopt;
  }
  return std::nullopt;
}

// The page element is not looked at, so a view is found even when the destination's page is no
// longer in the document.
std::optional<cos::Object::Array> destination_view(const cos::Document& document, NamedDestinations& named,
                                                   const cos::Object* destination, std::uint8_t depth) {
  if (depth > kMaxDestinationDepth) return std::nullopt;
  if (!destination) return std::nullopt;
  const cos::Resolved<cos::Object> value = cos::resolve(document, *destination);
  if (const base::ByteVec* name = destination_name(*value)) {
    const std::optional<cos::Object> found = named.find(*name);
    return found ? destination_view(document, named, &*found, depth + 1) : std::nullopt;
  }
  if (const cos::Dictionary* dict = value->as_dict()) {
    const cos::Object* inner = dict->get(names::kD);
    return inner ? destination_view(document, named, inner, depth + 1) : std::nullopt;
  }
  const cos::Object::Array* array = value->as_array();
  if (!array || array->size() < 2) return std::nullopt;
  const base::ByteVec* view = (*array)[1].as_name();
  if (!view) return std::nullopt;
  for (const ViewShape& shape : kViewShapes) {
    if (base::as_chars(*view) == shape.name && array->size() == shape.length) {
      return cos::Object::Array(array->begin() + 1, array->end());
    }
  }
  return std::nullopt;
}

}  // namespace vl::organize::outline::detail
