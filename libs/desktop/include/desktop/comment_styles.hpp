// The default look of new comments, one entry per comment tool, and the
// tools' command ids, labels and groups.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "annot/kind.hpp"
#include "annot/line_ending.hpp"
#include "annot/rgb.hpp"
#include "annot/style.hpp"
#include "desktop/core/quick_tool.hpp"

namespace vl::desktop::comments {

using CommentStyle = annot::AnnotStyle;

// "comment.note", "comment.freetext", ...
std::string_view command_id(CommentTool tool);
// The tool of exactly this command id; none for any other text.
std::optional<CommentTool> tool_from_id(std::string_view id);
// The English label ("Highlight", "Squiggly underline", ...).
std::string_view label(CommentTool tool);
// 0 notes, text boxes, callouts and attachments; 1 the tools on page
// text; 2 drawings and the eraser.
std::uint8_t group(CommentTool tool);
// The markup a tool lays over selected text: highlight, underline,
// strikethrough and squiggly; none for the other tools.
std::optional<annot::TextMarkupKind> markup_kind(CommentTool tool);

// The tool that makes comments like this one: by the subtype, a callout
// and a cloud by their intent, an arrow by its open-arrow end; none for
// kinds no tool makes (stamps, links, ...).
std::optional<CommentTool> tool_of_comment(std::string_view subtype, std::string_view intent,
                                           std::optional<annot::LineEnding> end);

// The kind of comment the tool creates, its geometry empty: the look it
// starts with, the line endings and font size it is given.
annot::AnnotKind prototype(CommentTool tool);
// Placed by one press, drag and release: Ink, Line, Arrow, Square, Circle
// and the eraser.
bool is_drag_tool(CommentTool tool);
// Placed by clicking vertices: Polygon, Polyline and Cloud.
bool is_vertex_tool(CommentTool tool);
// An interior colour can be chosen: Square, Circle, Polygon and Cloud.
bool has_fill(CommentTool tool);
// A line thickness can be chosen: the drag and the vertex tools.
bool has_line_width(CommentTool tool);

class CommentStyles {
 public:
  // Every tool with the default look of the comment it creates.
  CommentStyles();

  // In the order Eraser, Replace, Attach, Polygon, Polyline, Cloud,
  // Callout, Caret, Note, FreeText, Highlight, Underline, StrikeOut,
  // Squiggly, Ink, Line, Arrow, Square, Circle; changes keep it.
  const std::vector<std::pair<CommentTool, CommentStyle>>& entries() const { return entries_; }
  const CommentStyle& get(CommentTool tool) const;

  void set_color(CommentTool tool, annot::Rgb color);
  void set_fill(CommentTool tool, std::optional<annot::Rgb> fill);
  // Limited to 0.1..1; a number that is not finite gives 1.
  void set_opacity(CommentTool tool, double opacity);
  // Limited to 0.5..12 points; 0..12 for a tool with no line width
  // control (a text box is drawn without a border).
  void set_line_width(CommentTool tool, double width);

  bool operator==(const CommentStyles&) const = default;

 private:
  CommentStyle& style(CommentTool tool);
  std::vector<std::pair<CommentTool, CommentStyle>> entries_;
};

}  // namespace vl::desktop::comments
