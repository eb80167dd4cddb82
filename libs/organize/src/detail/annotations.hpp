// The annotations of pages by subtype.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "cos/document.hpp"
#include "cos/object_id.hpp"

namespace vl::organize::detail {

// The annotations of the pages (in page order, then /Annots order) whose
// /Subtype is `subtype`. Only annotations listed by reference count: one
// written into /Annots directly has no object a field or a fix can name.
std::vector<cos::ObjectId> annotations_of(const cos::Document& document, std::span<const cos::ObjectId> pages,
                                          std::string_view subtype);

}  // namespace vl::organize::detail
