// How many instances of a subform a form shows: its data records, else its
// initial count, within its maximum; at least one.
#pragma once

#include <cstdint>

#include "xfa/model.hpp"

namespace vl::xfa::layout {

std::uint32_t occurrences(const model::Occur& occur, std::uint64_t count);

}  // namespace vl::xfa::layout
