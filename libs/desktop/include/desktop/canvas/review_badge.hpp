// The badge a comment's review state shows: an icon name, the label and
// its colour. Only the review decisions have one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vl::desktop::comments {

struct ReviewBadge {
  std::string_view icon;   // "thumbs-up", ...
  std::string_view label;  // English source text
  std::array<std::uint8_t, 3> colour;
  bool operator==(const ReviewBadge&) const = default;
};

// "Accepted", "Rejected", "Cancelled" and "Completed", exactly as spelt;
// none for any other state.
std::optional<ReviewBadge> review_badge(std::string_view state);

}  // namespace vl::desktop::comments
