#include "detail/catalog.hpp"

namespace vl::organize::detail {

std::optional<Catalog> find_catalog(const cos::Document& document) {
  const std::optional<cos::ObjectId> id = document.root_id();
  if (!id) return std::nullopt;
  Followed catalog = object(document, *id);
  if (!catalog.dict()) return std::nullopt;
  return Catalog{*id, std::move(catalog)};
}

}  // namespace vl::organize::detail
