/*
 * Builds the errors a filter can report and turns them into text; each factory sets the kind and
 * just the fields that fmt() reads for that kind.
 */
#include "filters/filter_error.hpp"

#include <utility>

namespace vl::filters {

FilterError FilterError::corrupt(std::string filter, std::string message) {
  FilterError e;
  e.kind = Kind::Corrupt;
  e.filter = std::move(filter);
  e.message = std::move(message);
  return e;
}

FilterError FilterError::limit_exceeded(std::uint64_t limit) {
  FilterError e;
  e.kind = Kind::LimitExceeded;
  e.limit = limit;
  return e;
}

FilterError FilterError::unsupported(std::string name) {
  FilterError e;
  e.kind = Kind::Unsupported;
  e.name = std::move(name);
  return e;
}

std::string FilterError::fmt() const {
  switch (kind) {
    case Kind::Corrupt: return filter + ": corrupt data: " + message;
    case Kind::LimitExceeded: return "decoded output exceeds the limit of " + std::to_string(limit) + " bytes";
    case Kind::Unsupported: return "unsupported filter: " + name;
  }
  // Reached only when kind holds none of the three values above.
  return {};
}

}  // namespace vl::filters
