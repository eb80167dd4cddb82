// What a document view keeps of its comments on the pages between frames:
// the selected comment, the drag in progress (drawing, moving or resizing)
// and a comment placed by a tool, waiting for its look and author.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "annot/geometry.hpp"
#include "annot/kind.hpp"
#include "annot/point.hpp"
#include "annot/style.hpp"
#include "desktop/canvas/composer.hpp"
#include "desktop/core/quick_tool.hpp"
#include "desktop/doc_view.hpp"

namespace vl::desktop::comments {

using ScreenPoint = std::array<float, 2>;

// A comment by page and position in that page's annotation list.
struct CommentRef {
  std::uint64_t page = 0;
  std::uint64_t index = 0;
  bool operator==(const CommentRef&) const = default;
};

// A comment tool collecting points (PDF user space) on a page.
struct DrawDrag {
  std::uint64_t page = 0;
  CommentTool tool = CommentTool::Ink;
  std::vector<annot::Point> points;
  bool operator==(const DrawDrag&) const = default;
};

struct MoveDrag {
  CommentRef comment;
  ScreenPoint start{};
  bool operator==(const MoveDrag&) const = default;
};

// hx, hy: -1 the rectangle's left or top, +1 its right or bottom, 0 neither.
struct ResizeDrag {
  CommentRef comment;
  std::int8_t hx = 0;
  std::int8_t hy = 0;
  ScreenPoint start{};
  std::optional<float> aspect;  // width / height on the screen, kept by corners
  bool operator==(const ResizeDrag&) const = default;
};

using Drag = std::variant<DrawDrag, MoveDrag, ResizeDrag>;

inline std::uint64_t drag_page(const Drag& drag) {
  return std::visit(
      [](const auto& d) {
        if constexpr (requires { d.page; }) {
          return d.page;
        } else {
          return d.comment.page;
        }
      },
      drag);
}

// A comment a tool has shaped on a page; the application gives it the
// tool's look and the author and adds it.
struct PlacedComment {
  std::uint64_t page = 0;
  CommentTool tool = CommentTool::Note;
  annot::AnnotKind kind;
};

struct CommentState {
  std::optional<CommentRef> selection;
  // Where the last secondary click on a page was (PDF user space).
  std::optional<std::pair<std::uint64_t, annot::Point>> context_anchor;
  std::optional<Drag> drag;
  // A drag was cancelled with Escape: the pointer does nothing more until
  // every button is up, so the release neither selects nor places.
  bool escape_cancelled = false;
  // The canvas selected a comment by a click or by starting to move it.
  bool reveal_in_panel = false;
  // The comment menu's Reply: the Comments tab opens the selected
  // comment's reply box and gives it the keyboard.
  bool reply_in_panel = false;
  std::optional<PlacedComment> placed;
  // The look the current comment tool gives new comments, for the preview
  // of the one being drawn; set by the application each frame.
  std::optional<annot::AnnotStyle> preview_look;
  // The text window open for this view, at most one.
  std::optional<Composer> composer;
  // The selected text a replacement is being typed for (PDF space).
  std::optional<std::vector<annot::Quad>> replace_rects;
  // The composer added a new comment.
  bool composer_committed = false;
  // A secondary click on a page asks for the comment menu.
  bool menu_requested = false;
  // Where the attach-file tool was clicked (page, PDF user space): the
  // file to attach is asked for there.
  std::optional<std::pair<std::uint64_t, annot::Point>> attach_at;
};

}  // namespace vl::desktop::comments

namespace vl::desktop {

// The comments on the pages: the selected one, the drag in progress and a
// comment placed by a tool.
inline comments::CommentState& comments_of(DocView& view) { return view.held.of<comments::CommentState>(); }
inline const comments::CommentState& comments_of(const DocView& view) { return view.held.of<comments::CommentState>(); }

}  // namespace vl::desktop
