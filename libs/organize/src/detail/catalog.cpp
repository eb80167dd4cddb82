/*
 * Looks up the trailer's root and returns its id and dictionary together, or nothing if either is
 * missing, so callers check once.
 */
#include "detail/catalog.hpp"

namespace vl::organize::detail {

std::optional<Catalog> find_catalog(const cos::Document& document) {
  const std::optional<cos::ObjectId> id = document.root_id();
  if (!id) return std::nullopt;
  const cos::Resolved<cos::Object> catalog(document.object(id->number));
  if (!catalog->as_dict()) return std::nullopt;
  return Catalog{*id, cos::Resolved<cos::Dictionary>(catalog, catalog->as_dict())};
}

}  // namespace vl::organize::detail
