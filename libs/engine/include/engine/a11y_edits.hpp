// The edits that repair figures the accessibility check complains about.
#pragma once

#include <cstdint>
#include <string>

namespace vl::engine {

// "Set alternate text": the figure element's /Alt (an empty text clears it).
struct SetAltText {
  std::string text;
  std::uint32_t element = 0;
  bool operator==(const SetAltText&) const = default;
};

// "Mark figure as decorative": its content becomes an artifact and the
// element leaves the tag tree.
struct MarkDecorative {
  std::uint32_t element = 0;
  bool operator==(const MarkDecorative&) const = default;
};

}  // namespace vl::engine
