/*
 * Finds the badge for a review state by comparing it exactly with the badge's label; a different
 * spelling or case, such as "accepted", gives no badge.
 */
#include "desktop/canvas/review_badge.hpp"

namespace vl::desktop::comments {
namespace {

constexpr std::array<std::uint8_t, 3> kGreen{45, 157, 91};

constexpr ReviewBadge kBadges[] = {
    {"thumbs-up", "Accepted", kGreen},
    {"thumbs-down", "Rejected", {211, 47, 47}},
    {"circle-x", "Cancelled", {142, 142, 142}},
    {"check", "Completed", kGreen},
};

}  // namespace

std::optional<ReviewBadge> review_badge(std::string_view state) {
  for (const ReviewBadge& badge : kBadges) {
    if (badge.label == state) return badge;
  }
  return std::nullopt;
}

}  // namespace vl::desktop::comments
