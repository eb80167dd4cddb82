/*
 * Turns the JSON arguments of a comment tool call into typed values in PDF user space, or into an
 * invalid-argument error naming the argument. Single points and rectangles pass through sane_list,
 * which checks them but leaves them in displayed-page coordinates, so the caller still has to
 * apply pdf_point or pdf_rect. Quads, strokes and point lists are checked and converted in one
 * loop, where the first bad item ends the read and no partial list gets out. No state is kept
 * between calls, and an optional argument that is absent comes back as an empty optional, apart
 * from a malformed one, which is an error.
 */
#include "comment_args.hpp"

#include <algorithm>
#include <string>

#include "annot/geometry.hpp"
#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "colour_text.hpp"

namespace vl::automation::comments {
namespace {

// The numbers of a point or rectangle, refused when one would not survive
// the page's single-precision transform.
ToolRead<std::optional<std::vector<double>>> sane_list(const Json& args, std::string_view name, std::size_t count) {
  VL_TRY(std::optional<std::vector<double>> numbers, args::opt_list(args, name, count));
  // An absent argument skips the check and goes back as an empty optional, so each caller decides
  // whether absence is an error.
  if (numbers && !annot::all_sane(*numbers)) {
    return base::err(ToolError::invalid_argument(std::string(name) + " must be finite and within 10,000,000 points"));
  }
  return numbers;
}

ToolError needs(std::string_view what, std::string_view name) {
  return ToolError::invalid_argument(std::string(what) + " needs `" + std::string(name) + "`");
}

ToolError not_finite(std::string_view name) {
  return ToolError::invalid_argument(std::string(name) + " must be finite and within 10,000,000 points");
}

ToolError too_many(std::string_view name, std::string_view limit) {
  return ToolError::invalid_argument(std::string(name) + " may hold at most " + std::string(limit));
}

// An [x, y] item of a list; none when it is not exactly two numbers.
std::optional<conventions::Point> point_item(const Json& item) {
  // The size is tested before the items are read, because indexing a const JSON array past its end
  // is undefined. Integers count as numbers, so [3, 4] gives (3.0, 4.0).
  if (!item.is_array() || item.size() != 2 || !item[0].is_number() || !item[1].is_number()) return std::nullopt;
  return conventions::Point{item[0].get<double>(), item[1].get<double>()};
}

bool sane(const conventions::Point& p) { return annot::is_sane(p[0]) && annot::is_sane(p[1]); }

// Help text for the unknown-ending error only. Matching is done by annot::LineEnding::from_name,
// so this list has to be kept in step with it by hand.
constexpr const char* kEndingNames =
    "None, Square, Circle, Diamond, OpenArrow, ClosedArrow, Butt, ROpenArrow, RClosedArrow, Slash";

}  // namespace

ToolRead<std::string> author_arg(const Json& args) {
  VL_TRY(const std::optional<std::string_view> author, args::opt_str(args, "author"));
  return std::string(author.value_or("Vellarin"));
}

annot::Point pdf_point(const PageGeometry& page, conventions::Point tool) {
  const conventions::Point p = conventions::to_pdf_point(page, tool);
  return {p[0], p[1]};
}

annot::Rect pdf_rect(const PageGeometry& page, const conventions::Rect& tool) {
  const conventions::Rect r = conventions::to_pdf_rect(page, tool);
  return {r[0], r[1], r[2], r[3]};
}

ToolRead<std::optional<conventions::Point>> opt_point(const Json& args, std::string_view name) {
  VL_TRY(const auto numbers, sane_list(args, name, 2));
  // Absence is a successful read that holds nothing; req_point turns it into an error.
  if (!numbers) return std::optional<conventions::Point>();
  return std::optional(conventions::Point{(*numbers)[0], (*numbers)[1]});
}

ToolRead<conventions::Point> req_point(const Json& args, std::string_view name, std::string_view what) {
  VL_TRY(const auto point, opt_point(args, name));
  // A malformed or oversized point has already returned through VL_TRY, so this branch means the
  // argument was absent.
  if (!point) return base::err(needs(what, name));
  return *point;
}

ToolRead<std::optional<conventions::Rect>> opt_rect(const Json& args) {
  VL_TRY(const auto numbers, sane_list(args, "rect", 4));
  if (!numbers) return std::optional<conventions::Rect>();
  // The corners keep the order they were given in, still in displayed-page coordinates.
  return std::optional(conventions::Rect{(*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]});
}

ToolRead<conventions::Rect> req_rect(const Json& args, std::string_view what) {
  VL_TRY(const auto rect, opt_rect(args));
  if (!rect) return base::err(needs(what, "rect"));
  return *rect;
}

ToolRead<std::vector<annot::Quad>> quads_arg(const Json& args, const PageGeometry& page) {
  const Json* value = args::get(args, "quads");
  const auto refused = [] { return base::err(ToolError::invalid_argument("quads must be arrays of 8 numbers")); };
  // Absent quads get the same message as malformed ones.
  if (value == nullptr || !value->is_array()) return refused();
  // Tested before the reserve below, so an oversized list is refused without allocating for it.
  if (value->size() > kMaxQuads) return base::err(too_many("quads", "10,000 quadrilaterals"));
  std::vector<annot::Quad> quads;
  quads.reserve(value->size());
  for (const Json& entry : *value) {
    if (!entry.is_array() || entry.size() != 8) return refused();
    annot::Quad quad{};
    // Steps over the x positions 0, 2, 4 and 6. The two numbers of a point are converted together
    // because the page conversion takes a whole point, and they go back to the same two slots.
    for (std::size_t k = 0; k < 8; k += 2) {
      if (!entry[k].is_number() || !entry[k + 1].is_number()) return refused();
      const conventions::Point p{entry[k].get<double>(), entry[k + 1].get<double>()};
      // The number as given is tested, before the page conversion sees it.
      if (!sane(p)) return base::err(not_finite("quads"));
      const annot::Point converted = pdf_point(page, p);
      quad[k] = converted.x;
      quad[k + 1] = converted.y;
    }
    quads.push_back(quad);
  }
  return quads;
}

// Gives one output stroke for each input stroke, in order; an empty stroke stays as an empty entry
// and adds nothing to the total.
ToolRead<annot::Strokes> strokes_arg(const Json& args, const PageGeometry& page) {
  const Json* value = args::get(args, "strokes");
  if (value == nullptr) return base::err(ToolError::invalid_argument("ink needs `strokes`"));
  const auto refused = [] {
    return base::err(ToolError::invalid_argument("strokes must be an array of arrays of [x, y] points"));
  };
  if (!value->is_array()) return refused();
  annot::Strokes strokes;
  std::size_t total = 0;
  for (const Json& stroke : *value) {
    if (!stroke.is_array()) return refused();
    // The limit covers all strokes together and is tested before this stroke's points are read.
    // With strokes of 60,000 and 50,000 points the second brings the total to 110,000 and is
    // refused before any of its points is converted.
    total += stroke.size();
    if (total > kMaxInkPoints) return base::err(too_many("strokes", "100,000 points in all"));
    // The reference is used only within this pass, before the next emplace_back can move the
    // strokes.
    std::vector<annot::Point>& points = strokes.emplace_back();
    for (const Json& item : stroke) {
      const auto p = point_item(item);
      if (!p) return refused();
      if (!sane(*p)) return base::err(not_finite("strokes"));
      points.push_back(pdf_point(page, *p));
    }
  }
  return strokes;
}

// Reads the same [x, y] items as strokes_arg but as one flat list; `type` serves only to word the
// error. An empty array gives an empty list.
ToolRead<std::vector<annot::Point>> points_arg(const Json& args, std::string_view type, const PageGeometry& page) {
  const Json* value = args::get(args, "points");
  const auto refused = [&] {
    return base::err(ToolError::invalid_argument(std::string(type) + " needs `points`: an array of [x, y] points"));
  };
  if (value == nullptr || !value->is_array()) return refused();
  if (value->size() > kMaxPoints) return base::err(too_many("points", "10,000 points"));
  std::vector<annot::Point> points;
  points.reserve(value->size());
  for (const Json& item : *value) {
    const auto p = point_item(item);
    if (!p) return refused();
    if (!sane(*p)) return base::err(not_finite("points"));
    points.push_back(pdf_point(page, *p));
  }
  return points;
}

ToolRead<std::optional<std::vector<annot::LineEnding>>> endings_arg(const Json& args) {
  const Json* value = args::get(args, "endings");
  if (value == nullptr) return std::optional<std::vector<annot::LineEnding>>();
  if (!value->is_array()) {
    return base::err(ToolError::invalid_argument("endings must be an array of line-ending names"));
  }
  // The type of the comment is not known here, so one or two names both pass; line_endings later
  // insists on two.
  if (value->empty() || value->size() > 2) {
    return base::err(
        ToolError::invalid_argument("endings takes one name for a callout, or two for a line or polyline"));
  }
  std::vector<annot::LineEnding> endings;
  for (const Json& item : *value) {
    if (!item.is_string()) return base::err(ToolError::invalid_argument("endings must be line-ending names"));
    const std::string& text = item.get_ref<const std::string&>();
    const auto ending = annot::LineEnding::from_name(text);
    if (!ending) {
      return base::err(
          ToolError::invalid_argument("unknown line ending " + automation::quoted(text) + " (" + kEndingNames + ")"));
    }
    endings.push_back(*ending);
  }
  return std::optional(std::move(endings));
}

ToolRead<std::pair<annot::LineEnding, annot::LineEnding>> line_endings(
    const std::optional<std::vector<annot::LineEnding>>& endings, std::string_view type) {
  if (endings) {
    // A single ending gets through endings_arg, as a callout takes one, but is refused here.
    if (endings->size() != 2) {
      return base::err(ToolError::invalid_argument("a line or polyline needs two endings, the start and the end"));
    }
    return std::pair((*endings)[0], (*endings)[1]);
  }
  // With no endings given, the arrow head goes on the second ending, the end of the line.
  if (type == "arrow") return std::pair(annot::LineEnding(annot::LineEnding::None), annot::LineEnding::OpenArrow);
  return std::pair(annot::LineEnding(annot::LineEnding::None), annot::LineEnding(annot::LineEnding::None));
}

ToolRead<std::optional<annot::Rgb>> colour_arg(const Json& args, std::string_view name) {
  VL_TRY(const std::optional<std::string_view> text, args::opt_str(args, name));
  if (!text) return std::optional<annot::Rgb>();
  // A text that cannot be parsed is an error and is not treated as an absent colour.
  VL_TRY(const auto c, conventions::parse_color(*text));
  return std::optional(annot::Rgb{c[0], c[1], c[2]});
}

ToolRead<LookChange> look_change(const Json& args) {
  LookChange change;
  VL_TRY(change.colour, colour_arg(args, "color"));
  VL_TRY(const std::optional<double> opacity, args::opt_f64(args, "opacity"));
  // Out-of-range values are corrected, not refused: 1.7 becomes 1.0, and -0.2 becomes 0.0.
  if (opacity) change.opacity = std::clamp(*opacity, 0.0, 1.0);
  VL_TRY(const std::optional<double> width, args::opt_f64(args, "width"));
  if (width) change.width = std::max(*width, 0.0);
  return change;
}

// Works on its own copy of the starting look. Colour, opacity and width replace the starting
// values only when given.
ToolRead<annot::AnnotStyle> look_arg(const Json& args, annot::AnnotStyle look) {
  VL_TRY(const LookChange change, look_change(args));
  // Assigned without a test, unlike the three below: an absent fill clears whatever fill the
  // starting look had.
  VL_TRY(look.fill, colour_arg(args, "fill"));
  if (change.colour) look.color = *change.colour;
  if (change.opacity) look.opacity = *change.opacity;
  if (change.width) look.width = *change.width;
  return look;
}

}  // namespace vl::automation::comments
