/*
 * Stores the style of the comment tools as a JSON list with one object per tool, and applies such
 * a list to existing styles. Reading is lenient: an entry for an unknown tool is skipped, and a
 * missing or malformed member leaves that part of the style as it was. Callers therefore pass in
 * styles that already hold their defaults.
 */
#include "desktop/models/stored_comment_styles.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/settings_members.hpp"

namespace vl::desktop::comments {
namespace {

using Json = nlohmann::json;
using stored::member;
using stored::string_member;

Json rgb_json(const annot::Rgb& color) { return Json::array({color.red, color.green, color.blue}); }

// Three finite numbers, each limited to 0..1.
std::optional<annot::Rgb> read_rgb(const Json& value) {
  if (!value.is_array() || value.size() != 3) return std::nullopt;
  double parts[3];
  for (std::size_t i = 0; i < 3; ++i) {
    // Clamping does not remove a NaN, so a number that is not finite rejects the whole color
    // before the clamp. A finite 1.5 is accepted as 1.
    if (!value[i].is_number() || !std::isfinite(value[i].get<double>())) return std::nullopt;
    parts[i] = std::clamp(value[i].get<double>(), 0.0, 1.0);
  }
  return annot::Rgb{parts[0], parts[1], parts[2]};
}

}  // namespace

Json comment_styles_json(const CommentStyles& styles) {
  Json list = Json::array();
  for (const auto& [tool, style] : styles.entries()) {
    // A style without a fill is written as null, not left out, because reading treats the two
    // differently.
    list.push_back(Json{{"color", rgb_json(style.color)},
                        {"fill", style.fill ? rgb_json(*style.fill) : Json(nullptr)},
                        {"opacity", style.opacity},
                        {"tool", command_id(tool)},
                        {"width", style.width}});
  }
  return list;
}

void read_comment_styles(CommentStyles& styles, const Json& value) {
  if (!value.is_array()) return;
  // Entries apply in list order, so when a tool appears twice the later entry overrides the
  // members it has.
  for (const Json& entry : value) {
    if (!entry.is_object()) continue;
    const std::string* id = string_member(entry, "tool");
    const std::optional<CommentTool> tool = id ? tool_from_id(*id) : std::nullopt;
    if (!tool) continue;
    if (const Json* color = member(entry, "color")) {
      if (const auto rgb = read_rgb(*color)) styles.set_color(*tool, *rgb);
    }
    if (const Json* opacity = member(entry, "opacity"); opacity && opacity->is_number()) {
      styles.set_opacity(*tool, opacity->get<double>());
    }
    if (const Json* width = member(entry, "width"); width && width->is_number()) {
      styles.set_line_width(*tool, width->get<double>());
    }
    if (const Json* fill = member(entry, "fill")) {
      // Null clears the fill, while a missing member or an unreadable color keeps the current one.
      if (fill->is_null()) {
        styles.set_fill(*tool, std::nullopt);
      } else if (const auto rgb = read_rgb(*fill)) {
        styles.set_fill(*tool, *rgb);
      }
    }
  }
}

}  // namespace vl::desktop::comments
