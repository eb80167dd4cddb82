// The document catalog as most operations find it: the trailer's /Root as a
// reference to a dictionary (a stream's dictionary counts).
#pragma once

#include <optional>

#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "detail/resolve.hpp"

namespace vl::organize::detail {

struct Catalog {
  cos::ObjectId id;
  Followed object;  // its dict() is never null
  const cos::Dictionary& dict() const { return *object.dict(); }
};

std::optional<Catalog> find_catalog(const cos::Document& document);

}  // namespace vl::organize::detail
