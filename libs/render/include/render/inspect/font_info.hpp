// Fonts and optional-content layers a document uses. Plain values.
#pragma once

#include <optional>
#include <string>

#include "cos/object_id.hpp"

namespace vl::render::inspect {

struct FontInfo {
  std::string name;  // BaseFont without a subset prefix; "(unnamed)" without one
  std::string subtype;
  // The Encoding name, "Custom" for a dictionary, "Embedded CMap" for a stream.
  std::optional<std::string> encoding;
  bool embedded = false;
  bool subset = false;
  bool operator==(const FontInfo&) const = default;
};

struct LayerInfo {
  cos::ObjectId id;
  std::string name;     // "Layer" when the group has none
  bool visible = true;  // in the default configuration
  bool operator==(const LayerInfo&) const = default;
};

}  // namespace vl::render::inspect
