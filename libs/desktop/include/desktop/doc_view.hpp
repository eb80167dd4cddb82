// desktop::DocView: one open document tab, the engine session it shows and
// what its page canvas keeps between frames.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/core/tab_state.hpp"
#include "desktop/core/view_types.hpp"
#include "desktop/models/comment_state.hpp"
#include "desktop/models/image_selection.hpp"
#include "desktop/models/measure_state.hpp"
#include "desktop/models/object_selection.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/models/preview_images.hpp"
#include "desktop/models/text_edit_state.hpp"
#include "engine/session.hpp"

namespace vl::desktop {

using Rect = canvas::Rect;  // x0, y0, x1, y1 in points
using canvas::PageOnScreen;

struct DocView {
  engine::DocumentId id = 0;
  canvas::ViewState canvas;
  Rect viewport{};  // the canvas's screen rectangle in the last frame
  std::vector<PageOnScreen> pages_on_screen;

  // Where each page in reach was placed in the last frame.
  std::vector<std::pair<std::uint64_t, canvas::PagePlacement>> placements;
  // The comments on the pages: the selected one, the drag in progress and
  // a comment placed by a tool.
  comments::CommentState comments;

  // Whether the form fields are outlined on the pages.
  bool highlight_fields = false;

  // What the open Print dialog's preview shows of this document.
  std::vector<print_ui::PreviewRequest> preview_wanted;
  print_ui::PreviewImages preview;

  // The page-organise grid, while shown and between its frames.
  organise::OrganiseState organise;
  // The grid images the Inspector's Pages tab lacked in its last frame,
  // those on screen first: the canvas or the grid asks for them.
  std::vector<organise::GridWish> thumbnail_wishes;

  // The measurement in progress and the measuring panel's inputs.
  measure_ui::MeasureState measure;

  // The paragraph open in the on-page text editor, which the Tools
  // panel's properties restyle too.
  std::optional<edit_text::TextEditState> text_edit;
  // The page image picked by the same tool, which its Edit image section
  // changes too.
  std::optional<edit_text::ImageSelection> image_selection;
  // The objects of one page selected together by the same tool.
  ObjectSelection objects;

  // What the canvas and the tools keep on this tab (canvas_state()).
  TabState held;
};

// Where the last frame placed the page; null while it was not in reach.
inline const canvas::PagePlacement* placement_of(const DocView& view, std::uint64_t page) {
  for (const auto& [placed, placement] : view.placements) {
    if (placed == page) return &placement;
  }
  return nullptr;
}

}  // namespace vl::desktop
