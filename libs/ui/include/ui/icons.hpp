// A named set of SVG icons handed out as image sources for the toolkit,
// recoloured once when the set is built. Read-only after construction.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vl::ui {

struct IconStyle {
  std::string color;                        // replaces each "currentColor"
  std::optional<std::string> stroke_width;  // replaces the 2 of each stroke-width="2"
};

struct ImageSource {
  std::string uri;  // prefix + requested name + ".svg"
  std::string_view bytes;
};

class IconSet {
 public:
  IconSet(const std::vector<std::pair<std::string, std::string>>& icons, const IconStyle& style, std::string prefix,
          std::string fallback);

  // The stored name when the set holds it.
  std::optional<std::string_view> name(std::string_view name) const;
  // The icon's bytes, or the fallback's for a name the set does not hold
  // (the URI still carries the requested name).
  ImageSource image_source(std::string_view name) const;

 private:
  std::unordered_map<std::string, std::string> svg_;
  std::string prefix_;
  std::string fallback_;
};

}  // namespace vl::ui
