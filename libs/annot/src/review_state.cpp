/*
 * Looks up the label of a review state by its number, so the table has to follow the enum's order.
 */
#include "annot/review_state.hpp"

#include <array>

namespace vl::annot {

namespace {

// By ReviewState.
constexpr std::array<std::string_view, 5> kLabels = {"None", "Accepted", "Rejected", "Cancelled", "Completed"};

}  // namespace

std::string_view label(ReviewState state) { return kLabels[static_cast<std::size_t>(state)]; }

}  // namespace vl::annot
