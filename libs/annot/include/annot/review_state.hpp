// annot::ReviewState: the review decisions a reply can record.
#pragma once

#include <cstdint>
#include <string_view>

namespace vl::annot {

enum class ReviewState : std::uint8_t { None = 0, Accepted = 1, Rejected = 2, Cancelled = 3, Completed = 4 };

// "None", "Accepted", "Rejected", "Cancelled" or "Completed".
std::string_view label(ReviewState state);

}  // namespace vl::annot
