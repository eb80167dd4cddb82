// Placing copies of pages without touching the page labels, for the edits
// that label the copies themselves (duplicating) or remove them again
// (replacing).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "organize/error.hpp"

namespace vl::organize::import {

// insert_pages, the labels of the target left as stored.
base::Result<std::vector<cos::ObjectId>, Error> insert_copies(cos::Document& target, const cos::Document& source,
                                                              std::span<const std::uint64_t> indices,
                                                              std::uint64_t position);

}  // namespace vl::organize::import
