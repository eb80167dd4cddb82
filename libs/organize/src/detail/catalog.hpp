// The document catalog as most operations find it: the trailer's /Root as a
// reference to a dictionary (a stream's dictionary counts).
#pragma once

#include <optional>

#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "cos/resolve.hpp"

namespace vl::organize::detail {

struct Catalog {
  cos::ObjectId id;
  cos::Resolved<cos::Dictionary> object;  // never empty
  const cos::Dictionary& dict() const { return *object; }
};

std::optional<Catalog> find_catalog(const cos::Document& document);

}  // namespace vl::organize::detail
