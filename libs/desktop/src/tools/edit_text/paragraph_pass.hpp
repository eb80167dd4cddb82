// The paragraph pass of the text editing tool over one page: every
// paragraph outlined, the one under the pointer marked, a click asking to
// open it in the editor, and a drag of one (while the editor is open on
// the page) moving it or, by an edge on an upright page, rewrapping it.
// The pass changes nothing itself: what it asks is left in its memory for
// the tool to carry out after the canvas.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "desktop/core/page_tool.hpp"
#include "edit/text/paragraphs.hpp"
#include "engine/edit.hpp"
#include "paragraph_hit.hpp"

namespace vl::desktop::edit_text {

// A paragraph being dragged: where the press began (screen) and how.
struct TextDrag {
  std::uint64_t page = 0;
  std::size_t run = 0;
  std::array<float, 2> press{};
  DragMode mode = DragMode::Move;
};

// What the pass keeps between frames and leaves for the tool.
struct PassMemory {
  std::optional<TextDrag> drag;
  // The edits of finished drags, in the order they ended.
  std::vector<engine::Edit> edits;
  // A paragraph clicked this frame: (page, run).
  std::optional<std::pair<std::uint64_t, std::size_t>> open;
  // A click on a page where no paragraph is.
  bool clicked_beside = false;
};

// Whether the page's text runs across the screen: its own turn and the
// view's together a multiple of 180 degrees.
bool upright(const PageCtx& page);

// The screen boxes of the runs on the page, in their order.
std::vector<canvas::Rect> screen_boxes(const PageCtx& page, std::span<const edit::text::Paragraph> runs);

// One pass over the page; true when it took the pointer.
bool paragraph_pass(PageCtx& page, std::span<const edit::text::Paragraph> runs, PassMemory& memory);

// The two edge handles of a box.
void edge_handles(ImDrawList& list, const canvas::Rect& box);

}  // namespace vl::desktop::edit_text
