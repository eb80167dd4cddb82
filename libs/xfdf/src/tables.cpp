/*
 * Looks up rows of kAnnotKinds by linear search: kind_of_subtype matches the exact spelling, while
 * kind_of_element lowers its argument first, and both return nullopt when no row fits.
 */
#include "xfdf/tables.hpp"

#include "base/ascii.hpp"
#include "formats.hpp"

namespace vl::xfdf {

std::optional<AnnotKindRow> kind_of_subtype(std::string_view subtype) {
  for (const AnnotKindRow& row : kAnnotKinds) {
    if (row.subtype == subtype) return row;
  }
  return std::nullopt;
}

std::optional<AnnotKindRow> kind_of_element(std::string_view element) {
  const std::string lower = base::ascii_lower(element);
  for (const AnnotKindRow& row : kAnnotKinds) {
    if (row.element == lower) return row;
  }
  return std::nullopt;
}

}  // namespace vl::xfdf
