#include "a11y/structure.hpp"

#include <algorithm>

#include "a11y/limits.hpp"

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

std::string resolve_role(const cos::Document& document, const cos::Resolved<cos::Dictionary>& map,
                         std::string_view name) {
  std::string current(name);
  for (int step = 0; step < kMaxRoleMapSteps; ++step) {
    if (is_standard_type(current) || !map) break;
    const cos::Resolved<base::ByteVec> mapped = cos::name(document, map, current);
    if (!mapped) break;
    const std::string next(mapped->begin(), mapped->end());
    if (next == current) break;
    current = next;
  }
  return current;
}

}  // namespace vl::a11y::structure
