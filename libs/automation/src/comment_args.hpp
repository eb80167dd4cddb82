// The arguments that place and style a comment, read from a tool call and
// turned into PDF user space of its page: points, rectangles,
// quadrilaterals, strokes, point lists, line endings and the look. Every
// coordinate must be finite and within annot::kMaxSaneMagnitude, so that
// no number becomes infinite on its way through single precision.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "annot/geometry.hpp"
#include "annot/kind.hpp"
#include "annot/line_ending.hpp"
#include "annot/style.hpp"
#include "automation/session.hpp"
#include "conventions.hpp"
#include "render/inspect/opened_document.hpp"

namespace vl::automation::comments {

using Json = nlohmann::json;
using render::inspect::PageGeometry;

// Quadrilaterals of one call (given or found), points of one point list.
inline constexpr std::size_t kMaxQuads = 10'000;
inline constexpr std::size_t kMaxPoints = 10'000;
// Points of all strokes of one drawing together.
inline constexpr std::size_t kMaxInkPoints = 100'000;

// [x, y]: "{what} needs `{name}`" when absent, "{name} must be an array of
// 2 numbers" when malformed.
ToolRead<conventions::Point> req_point(const Json& args, std::string_view name, std::string_view what);
ToolRead<std::optional<conventions::Point>> opt_point(const Json& args, std::string_view name);
// [x0, y0, x1, y1], two opposite corners: "{what} needs `rect`", "rect must
// be an array of 4 numbers".
ToolRead<conventions::Rect> req_rect(const Json& args, std::string_view what);
ToolRead<std::optional<conventions::Rect>> opt_rect(const Json& args);

// `quads`, each entry 8 numbers (four displayed points), converted point by
// point in the given order.
ToolRead<std::vector<annot::Quad>> quads_arg(const Json& args, const PageGeometry& page);
// `strokes`: "ink needs `strokes`" when absent.
ToolRead<annot::Strokes> strokes_arg(const Json& args, const PageGeometry& page);
// `points`: "{type} needs `points`: an array of [x, y] points".
ToolRead<std::vector<annot::Point>> points_arg(const Json& args, std::string_view type, const PageGeometry& page);

// `endings`: one or two PDF line-ending names, none when absent.
ToolRead<std::optional<std::vector<annot::LineEnding>>> endings_arg(const Json& args);
// The start and end of a line, arrow or polyline: both given, or None and
// OpenArrow for an arrow, None and None otherwise.
ToolRead<std::pair<annot::LineEnding, annot::LineEnding>> line_endings(
    const std::optional<std::vector<annot::LineEnding>>& endings, std::string_view type);

// A colour text argument (a name or #RRGGBB).
ToolRead<std::optional<annot::Rgb>> colour_arg(const Json& args, std::string_view name);

// `color`, `opacity` (clamped to 0..1) and `width` (at least 0), each
// absent when not given.
struct LookChange {
  std::optional<annot::Rgb> colour;
  std::optional<double> opacity;
  std::optional<double> width;
};
ToolRead<LookChange> look_change(const Json& args);
// The look change and `fill` (none when absent) over the look a new
// comment starts with.
ToolRead<annot::AnnotStyle> look_arg(const Json& args, annot::AnnotStyle look);

// `author`, "Vellarin" when absent; an empty text stays empty.
ToolRead<std::string> author_arg(const Json& args);

annot::Point pdf_point(const PageGeometry& page, conventions::Point tool);
annot::Rect pdf_rect(const PageGeometry& page, const conventions::Rect& tool);

}  // namespace vl::automation::comments
