/*
 * Keeps one look for each comment tool and ties each tool to its command id. The constructor
 * builds the list of looks by asking a blank comment of the tool's kind for its default style.
 * From then on the setters find their entry through style, which shares its search with the
 * read-only get. A new tool has to be entered in the id table, the list order and the prototype
 * switch together, as the lookups rely on the tables being complete.
 */
#include "desktop/comment_styles.hpp"

#include <algorithm>
#include <cmath>

#include "annot/kind.hpp"

namespace vl::desktop::comments {
namespace {

using annot::AnnotKind;

struct ToolRow {
  CommentTool tool;
  std::string_view id;
};
// In the tools' numbering.
constexpr ToolRow kTools[] = {
    {CommentTool::Note, "comment.note"},
    {CommentTool::FreeText, "comment.freetext"},
    {CommentTool::Highlight, "comment.highlight"},
    {CommentTool::Underline, "comment.underline"},
    {CommentTool::StrikeOut, "comment.strikeout"},
    {CommentTool::Squiggly, "comment.squiggly"},
    {CommentTool::Ink, "comment.ink"},
    {CommentTool::Line, "comment.line"},
    {CommentTool::Arrow, "comment.arrow"},
    {CommentTool::Square, "comment.square"},
    {CommentTool::Circle, "comment.circle"},
    {CommentTool::Polygon, "comment.polygon"},
    {CommentTool::Polyline, "comment.polyline"},
    {CommentTool::Cloud, "comment.cloud"},
    {CommentTool::Callout, "comment.callout"},
    {CommentTool::Caret, "comment.caret"},
    {CommentTool::Replace, "comment.replace"},
    {CommentTool::Attach, "comment.attach"},
    {CommentTool::Eraser, "comment.eraser"},
};
// command_id indexes the table by the tool's number without searching, so a row out of place has
// to fail the build. Highlight, for example, must stay at index 2. A tool added after the last one
// isn't noticed here and needs its row added by hand.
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

// The quadrilaterals stay empty, since the result only serves to look up a default style.
AnnotKind::TextMarkup markup(annot::TextMarkupKind kind) { return AnnotKind::TextMarkup{kind, {}}; }

// The kind of comment the tool creates, whose default look it starts with.
AnnotKind prototype(CommentTool tool) {
  using annot::TextMarkupKind;
  // Tools that share a kind start with the same look: Replace begins as a strike-out does, and
  // Eraser as Ink does.
  switch (tool) {
    case CommentTool::Note: return AnnotKind::Note{};
    case CommentTool::FreeText: return AnnotKind::TextBox{};
    case CommentTool::Highlight: return markup(TextMarkupKind::Highlight);
    case CommentTool::Underline: return markup(TextMarkupKind::Underline);
    case CommentTool::StrikeOut:
    case CommentTool::Replace: return markup(TextMarkupKind::Strikethrough);
    case CommentTool::Squiggly: return markup(TextMarkupKind::Squiggly);
    case CommentTool::Ink:
    case CommentTool::Eraser: return AnnotKind::Pencil{};
    case CommentTool::Line:
    case CommentTool::Arrow: return AnnotKind::Line{};
    case CommentTool::Square: return AnnotKind::Rectangle{};
    case CommentTool::Circle: return AnnotKind::Oval{};
    case CommentTool::Polygon: return AnnotKind::Polygon{};
    case CommentTool::Cloud: return AnnotKind::Polygon{true, {}};
    case CommentTool::Polyline: return AnnotKind::PolyLine{};
    case CommentTool::Callout: return AnnotKind::Callout{};
    case CommentTool::Caret: return AnnotKind::InsertedText{};
    case CommentTool::Attach: return AnnotKind::FileAttachment{};
  }
  return AnnotKind::Note{};
}

}  // namespace

std::string_view command_id(CommentTool tool) { return kTools[static_cast<std::size_t>(tool)].id; }

// Ids that belong to no comment tool give nullopt, so callers can pass any command id here to ask
// whether it is one.
std::optional<CommentTool> tool_from_id(std::string_view id) {
  for (const CommentTool tool : kListOrder) {
    if (command_id(tool) == id) return tool;
  }
  return std::nullopt;
}

CommentStyles::CommentStyles() {
  for (const CommentTool tool : kListOrder) entries_.emplace_back(tool, prototype(tool).default_style());
}

// The result of the search is used without a check, which holds because the constructor adds an
// entry for each tool in kListOrder. A tool left out of that list would read past the end.
const CommentStyle& CommentStyles::get(CommentTool tool) const {
  return std::find_if(entries_.begin(), entries_.end(), [tool](const auto& entry) { return entry.first == tool; })
      ->second;
}

// Casting const away is allowed because this overload is only callable on a non-const object.
CommentStyle& CommentStyles::style(CommentTool tool) {
  return const_cast<CommentStyle&>(std::as_const(*this).get(tool));
}

void CommentStyles::set_color(CommentTool tool, annot::Rgb color) { style(tool).color = color; }

void CommentStyles::set_fill(CommentTool tool, std::optional<annot::Rgb> fill) { style(tool).fill = fill; }

void CommentStyles::set_opacity(CommentTool tool, double opacity) {
  // The finite test comes first because clamp would hand NaN straight back. So NaN and infinity
  // give 1.0, 0 gives 0.1 and 5 gives 1.0.
  style(tool).opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.1, 1.0) : 1.0;
}

// A width of 0 becomes 0.5 and one of 20 becomes 12.
void CommentStyles::set_line_width(CommentTool tool, double width) { style(tool).width = std::clamp(width, 0.5, 12.0); }

}  // namespace vl::desktop::comments
