/*
 * Writes the style into the SVG texts once, at construction, so that lookups by name only have to
 * find the finished text.
 */
#include "ui/icons.hpp"

namespace vl::ui {
namespace {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement that contains the search text
  // can't loop forever.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

IconSet::IconSet(const std::vector<std::pair<std::string, std::string>>& icons, const IconStyle& style,
                 std::string prefix, std::string fallback)
    : prefix_(std::move(prefix)), fallback_(std::move(fallback)) {
  for (const auto& [name, text] : icons) {
    std::string svg = text;
    replace_all(svg, "currentColor", style.color);
    if (style.stroke_width) replace_all(svg, "stroke-width=\"2\"", "stroke-width=\"" + *style.stroke_width + "\"");
    svg_[name] = std::move(svg);
  }
}

std::optional<std::string_view> IconSet::name(std::string_view name) const {
  auto it = svg_.find(std::string(name));
  if (it == svg_.end()) return std::nullopt;
  // Views the key held in the map, not the caller's argument, so it lasts as long as that entry.
  return std::string_view(it->first);
}

ImageSource IconSet::image_source(std::string_view name) const {
  // The path keeps the requested name even when the bytes come from the fallback.
  ImageSource out{prefix_ + std::string(name) + ".svg", {}};
  auto it = svg_.find(std::string(name));
  if (it == svg_.end()) it = svg_.find(fallback_);
  if (it != svg_.end()) out.bytes = it->second;
  return out;
}

}  // namespace vl::ui
