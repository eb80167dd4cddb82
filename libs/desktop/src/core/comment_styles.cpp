/*
 * Maps comment tools to the ids, labels, groups and annotation kinds the interface needs, and
 * keeps one adjustable style for each tool. The lookups by tool index a table whose order a
 * compile-time check ties to the enum, while the lookup by id and the style list walk a second
 * list with an order of its own. The style store fills itself from the default style of each
 * tool's prototype annotation, and its setters then change single fields, limiting opacity and
 * width on the way in. A tool therefore has to appear in both lists and have a prototype.
 */
#include "desktop/comment_styles.hpp"

#include <algorithm>
#include <cmath>

#include "annot/kind.hpp"

namespace vl::desktop::comments {
namespace {

using annot::AnnotKind;

// The views point at string literals, so what command_id() and label() return stays valid for the
// whole run.
struct ToolRow {
  CommentTool tool;
  std::string_view id;
  std::string_view label;
  std::uint8_t group;
};
// In the tools' numbering.
constexpr ToolRow kTools[] = {
    {CommentTool::Note, "comment.note", "Add a sticky note", 0},
    {CommentTool::FreeText, "comment.freetext", "Add a text box", 0},
    {CommentTool::Highlight, "comment.highlight", "Highlight", 1},
    {CommentTool::Underline, "comment.underline", "Underline", 1},
    {CommentTool::StrikeOut, "comment.strikeout", "Strikethrough", 1},
    {CommentTool::Squiggly, "comment.squiggly", "Squiggly underline", 1},
    {CommentTool::Ink, "comment.ink", "Draw", 2},
    {CommentTool::Line, "comment.line", "Line", 2},
    {CommentTool::Arrow, "comment.arrow", "Arrow", 2},
    {CommentTool::Square, "comment.square", "Rectangle", 2},
    {CommentTool::Circle, "comment.circle", "Oval", 2},
    {CommentTool::Polygon, "comment.polygon", "Polygon", 2},
    {CommentTool::Polyline, "comment.polyline", "Connected lines", 2},
    {CommentTool::Cloud, "comment.cloud", "Cloud", 2},
    {CommentTool::Callout, "comment.callout", "Add a callout", 0},
    {CommentTool::Caret, "comment.caret", "Insert text", 1},
    {CommentTool::Replace, "comment.replace", "Replace text", 1},
    {CommentTool::Attach, "comment.attach", "Attach file", 0},
    {CommentTool::Eraser, "comment.eraser", "Eraser", 2},
};
// command_id(), label() and group() use the tool's numeric value as an index, so a row out of
// place would give one tool another's id. Swapping the first two rows, for example, puts a tool
// with value 1 at index 0 and stops the build.
static_assert([] {
  for (std::size_t i = 0; i < std::size(kTools); ++i) {
    if (static_cast<std::size_t>(kTools[i].tool) != i) return false;
  }
  return true;
}());

// The order the style list keeps.
constexpr CommentTool kListOrder[] = {
    CommentTool::Eraser,    CommentTool::Replace,  CommentTool::Attach,    CommentTool::Polygon,
    CommentTool::Polyline,  CommentTool::Cloud,    CommentTool::Callout,   CommentTool::Caret,
    CommentTool::Note,      CommentTool::FreeText, CommentTool::Highlight, CommentTool::Underline,
    CommentTool::StrikeOut, CommentTool::Squiggly, CommentTool::Ink,       CommentTool::Line,
    CommentTool::Arrow,     CommentTool::Square,   CommentTool::Circle,
};

// Leaves the second member of the markup kind empty: a prototype is wanted for its kind, not for
// any marked text.
AnnotKind::TextMarkup markup(annot::TextMarkupKind kind) { return AnnotKind::TextMarkup{kind, {}}; }

}  // namespace

// Finds the tool that stands for an existing comment from its subtype, refined by its intent or
// line ending. Replace and Eraser are never returned: their prototypes are a strikethrough and a
// pencil stroke, which come back here as StrikeOut and Ink.
std::optional<CommentTool> tool_of_comment(std::string_view subtype, std::string_view intent,
                                           std::optional<annot::LineEnding> end) {
  struct Row {
    std::string_view subtype;
    CommentTool tool;
  };
  constexpr Row kBySubtype[] = {
      {"Text", CommentTool::Note},           {"FreeText", CommentTool::FreeText},
      {"Highlight", CommentTool::Highlight}, {"Underline", CommentTool::Underline},
      {"StrikeOut", CommentTool::StrikeOut}, {"Squiggly", CommentTool::Squiggly},
      {"Caret", CommentTool::Caret},         {"Ink", CommentTool::Ink},
      {"Line", CommentTool::Line},           {"Square", CommentTool::Square},
      {"Circle", CommentTool::Circle},       {"Polygon", CommentTool::Polygon},
      {"PolyLine", CommentTool::Polyline},   {"FileAttachment", CommentTool::Attach},
  };
  // The refinements have to come before the table, which knows the subtype alone and would answer
  // FreeText for a callout, Polygon for a cloud and Line for an arrow.
  if (subtype == "FreeText" && intent == "FreeTextCallout") return CommentTool::Callout;
  if (subtype == "Polygon" && intent == "PolygonCloud") return CommentTool::Cloud;
  // Only an open arrow at the given end makes an Arrow. A line with no ending passed, or with
  // another style, falls through to the table and is a plain Line.
  if (subtype == "Line" && end && end->style() == annot::LineEnding::OpenArrow) return CommentTool::Arrow;
  for (const Row& row : kBySubtype) {
    if (row.subtype == subtype) return row.tool;
  }
  // A subtype without a row has no tool, and the caller has to cope with that.
  return std::nullopt;
}

// Builds an empty annotation of the kind the tool works with; the CommentStyles constructor asks
// it for the tool's default style. Tools that share a kind start from the same arguments: Replace
// uses the strikethrough markup of StrikeOut, and Eraser the pencil of Ink.
AnnotKind prototype(CommentTool tool) {
  using annot::TextMarkupKind;
  switch (tool) {
    case CommentTool::Note: return AnnotKind::Note{annot::NoteIcon::Comment, {}};
    case CommentTool::FreeText: return AnnotKind::TextBox{};
    case CommentTool::Highlight: return markup(TextMarkupKind::Highlight);
    case CommentTool::Underline: return markup(TextMarkupKind::Underline);
    case CommentTool::StrikeOut:
    case CommentTool::Replace: return markup(TextMarkupKind::Strikethrough);
    case CommentTool::Squiggly: return markup(TextMarkupKind::Squiggly);
    case CommentTool::Ink:
    case CommentTool::Eraser: return AnnotKind::Pencil{};
    case CommentTool::Line: return AnnotKind::Line{};
    case CommentTool::Arrow: return AnnotKind::Line{annot::LineEnding::None, annot::LineEnding::OpenArrow, {}, {}};
    case CommentTool::Square: return AnnotKind::Rectangle{};
    case CommentTool::Circle: return AnnotKind::Oval{};
    case CommentTool::Polygon: return AnnotKind::Polygon{};
    case CommentTool::Cloud: return AnnotKind::Polygon{true, {}};
    case CommentTool::Polyline: return AnnotKind::PolyLine{};
    case CommentTool::Callout: return AnnotKind::Callout{annot::LineEnding::OpenArrow, {}, {}, {}, 10};
    case CommentTool::Caret: return AnnotKind::InsertedText{};
    case CommentTool::Attach: return AnnotKind::FileAttachment{};
  }
  // Reached only by a value that is none of the enumerators, since the switch returns for each
  // tool in the table.
  return AnnotKind::Note{};
}

// has_line_width() builds on this answer, so a tool added here also gets the 0.5 minimum width in
// set_line_width().
bool is_drag_tool(CommentTool tool) {
  switch (tool) {
    case CommentTool::Ink:
    case CommentTool::Line:
    case CommentTool::Arrow:
    case CommentTool::Square:
    case CommentTool::Circle:
    case CommentTool::Eraser: return true;
    default: return false;
  }
}

bool is_vertex_tool(CommentTool tool) {
  return tool == CommentTool::Polygon || tool == CommentTool::Polyline || tool == CommentTool::Cloud;
}

bool has_fill(CommentTool tool) {
  return tool == CommentTool::Square || tool == CommentTool::Circle || tool == CommentTool::Polygon ||
         tool == CommentTool::Cloud;
}

// Eraser counts as a drag tool, so it has a width as well, though has_fill() leaves it out.
bool has_line_width(CommentTool tool) { return is_drag_tool(tool) || is_vertex_tool(tool); }

std::string_view command_id(CommentTool tool) { return kTools[static_cast<std::size_t>(tool)].id; }

std::string_view label(CommentTool tool) { return kTools[static_cast<std::size_t>(tool)].label; }

std::uint8_t group(CommentTool tool) { return kTools[static_cast<std::size_t>(tool)].group; }

// Narrower than prototype(): Replace gives nothing here although its prototype is a strikethrough,
// so callers can't use this to ask whether a tool's annotation is text markup.
std::optional<annot::TextMarkupKind> markup_kind(CommentTool tool) {
  switch (tool) {
    case CommentTool::Highlight: return annot::TextMarkupKind::Highlight;
    case CommentTool::Underline: return annot::TextMarkupKind::Underline;
    case CommentTool::StrikeOut: return annot::TextMarkupKind::Strikethrough;
    case CommentTool::Squiggly: return annot::TextMarkupKind::Squiggly;
    default: return std::nullopt;
  }
}

// The inverse of command_id(). Ids are compared exactly, and one that belongs to no comment tool
// gives nullopt.
std::optional<CommentTool> tool_from_id(std::string_view id) {
  for (const CommentTool tool : kListOrder) {
    if (command_id(tool) == id) return tool;
  }
  return std::nullopt;
}

// Makes exactly one entry for each tool, in list order. get() relies on that and doesn't test for
// a missing entry, so a tool left out of kListOrder would make it read past the end.
CommentStyles::CommentStyles() {
  for (const CommentTool tool : kListOrder) entries_.emplace_back(tool, prototype(tool).default_style());
}

const CommentStyle& CommentStyles::get(CommentTool tool) const {
  return std::find_if(entries_.begin(), entries_.end(), [tool](const auto& entry) { return entry.first == tool; })
      ->second;
}

// Reuses the const lookup; casting const away is allowed because this method is only callable on a
// non-const object.
CommentStyle& CommentStyles::style(CommentTool tool) {
  return const_cast<CommentStyle&>(std::as_const(*this).get(tool));
}

void CommentStyles::set_color(CommentTool tool, annot::Rgb color) { style(tool).color = color; }

void CommentStyles::set_fill(CommentTool tool, std::optional<annot::Rgb> fill) { style(tool).fill = fill; }

// Limits opacity to 0.1 through 1.0, so 0.03 is stored as 0.1 and a comment can't become
// invisible. NaN and infinity become fully opaque; the test is needed because clamp would hand NaN
// back unchanged.
void CommentStyles::set_opacity(CommentTool tool, double opacity) {
  style(tool).opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.1, 1.0) : 1.0;
}

// The lower limit depends on the tool: a width of 0 stays 0 for Note but becomes 0.5 for Ink, and
// 20 becomes 12 for both.
void CommentStyles::set_line_width(CommentTool tool, double width) {
  // A tool with no line width control keeps its kind's borderless 0, so
  // the stored default reads back as it was written.
  style(tool).width = std::clamp(width, has_line_width(tool) ? 0.5 : 0.0, 12.0);
}

}  // namespace vl::desktop::comments
