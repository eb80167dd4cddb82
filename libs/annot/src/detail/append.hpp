// Listing a new annotation at the end of its page's Annots.
#pragma once

#include <cstdint>

#include "annot/error.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"

namespace vl::annot::detail {

// The annotation's index: the length of Annots before it was appended.
base::Result<std::uint64_t, Error> append_annotation(cos::Document& document, cos::ObjectId page,
                                                     cos::ObjectId annotation);

}  // namespace vl::annot::detail
