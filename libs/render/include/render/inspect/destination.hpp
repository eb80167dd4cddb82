// Destinations (the page and view a bookmark or link leads to) and outline
// items. Plain values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vl::render::inspect {

namespace view {
struct Xyz {
  std::optional<float> left;
  std::optional<float> top;
  std::optional<float> zoom;  // only when greater than 0
  bool operator==(const Xyz&) const = default;
};
struct Fit {
  bool operator==(const Fit&) const = default;
};
struct FitH {
  std::optional<float> top;
  bool operator==(const FitH&) const = default;
};
struct FitV {
  std::optional<float> left;
  bool operator==(const FitV&) const = default;
};
// Normalised: left <= right, bottom <= top.
struct FitR {
  float left = 0;
  float bottom = 0;
  float right = 0;
  float top = 0;
  bool operator==(const FitR&) const = default;
};
// No view, an unknown one, or a rectangle with a value missing.
struct PageOnly {
  bool operator==(const PageOnly&) const = default;
};
}  // namespace view

using DestinationView = std::variant<view::Xyz, view::Fit, view::FitH, view::FitV, view::FitR, view::PageOnly>;

struct Destination {
  std::size_t page = 0;  // counted from 0
  DestinationView view = view::PageOnly{};
  bool operator==(const Destination&) const = default;
};

struct OutlineItem {
  std::string title;
  std::optional<Destination> destination;
  bool open = false;  // /Count greater than 0
  std::vector<OutlineItem> children;
  bool operator==(const OutlineItem&) const = default;
};

}  // namespace vl::render::inspect
