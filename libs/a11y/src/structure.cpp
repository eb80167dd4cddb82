/*
 * Locates the structure tree root and its role map, and follows a type name through that map
 * towards a standard type. The stepping loop is a template that takes the look-up as a parameter,
 * so the direct dictionary look-up and the hash index apply the same rules.
 */
#include "a11y/structure.hpp"

#include <algorithm>

#include "a11y/limits.hpp"
#include "role_map_index.hpp"

namespace vl::a11y::structure {

bool is_standard_type(std::string_view name) {
  return std::find(kStandardStructureTypes.begin(), kStandardStructureTypes.end(), name) !=
         kStandardStructureTypes.end();
}

cos::Resolved<cos::Dictionary> struct_tree_root(const cos::Document& document) {
  const cos::Resolved<cos::Dictionary> trailer(document.trailer());
  const cos::Resolved<cos::Dictionary> catalog = cos::dictionary(document, trailer, "Root");
  if (!catalog) return {};
  return cos::dictionary(document, catalog, "StructTreeRoot");
}

cos::Resolved<cos::Dictionary> role_map(const cos::Document& document, const cos::Resolved<cos::Dictionary>& root) {
  if (!root) return {};
  return cos::dictionary(document, root, "RoleMap");
}

namespace {

// The mapping steps, with lookup giving a name's mapped name (none when
// the map has no name for it).
template <typename Lookup>
std::string map_role(std::string_view name, const Lookup& lookup) {
  std::string current(name);
  // The step limit ends cycles such as A to B to A, which the self-mapping test below can't see;
  // the name reached by then is returned.
  for (int step = 0; step < kMaxRoleMapSteps; ++step) {
    // Tested before the look-up, so a map entry for a standard type has no effect.
    if (is_standard_type(current)) break;
    const cos::Resolved<base::ByteVec> mapped = lookup(current);
    if (!mapped) break;
    const std::string next(mapped->begin(), mapped->end());
    if (next == current) break;
    current = next;
  }
  return current;
}

}  // namespace

std::string resolve_role(const cos::Document& document, const cos::Resolved<cos::Dictionary>& map,
                         std::string_view name) {
  if (!map) return std::string(name);
  return map_role(name, [&](std::string_view current) { return cos::name(document, map, current); });
}

}  // namespace vl::a11y::structure

namespace vl::a11y::detail {

RoleMapIndex::RoleMapIndex(const cos::Document& document, const cos::Resolved<cos::Dictionary>& map)
    : document_(document), map_(map) {
  if (!map_) return;
  values_.reserve(map_->len());
  // Keys are views and values are pointers into the dictionary, so it must not be changed while
  // the index is in use.
  for (const auto& [key, value] : *map_) values_.emplace(base::as_chars(key), &value);
}

std::string RoleMapIndex::resolve(std::string_view name) const {
  return structure::map_role(name, [&](std::string_view current) -> cos::Resolved<base::ByteVec> {
    const auto found = values_.find(current);
    if (found == values_.end()) return {};
    // Values are read as names here, not while indexing, so entries never asked for are not
    // resolved.
    return cos::name(document_, cos::Resolved<cos::Object>(map_, found->second));
  });
}

}  // namespace vl::a11y::detail
