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

#include "annot/links.hpp"
#include "desktop/canvas/document_notice.hpp"
#include "desktop/canvas/find_bar.hpp"
#include "desktop/canvas/find_search.hpp"
#include "desktop/canvas/page_images.hpp"
#include "desktop/canvas/page_overlays.hpp"
#include "desktop/canvas/page_texts.hpp"
#include "desktop/canvas/signature_drag.hpp"
#include "desktop/canvas/text_selection.hpp"
#include "desktop/core/view_types.hpp"
#include "desktop/models/comment_state.hpp"
#include "desktop/models/image_selection.hpp"
#include "desktop/models/measure_state.hpp"
#include "desktop/models/object_selection.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/models/preview_images.hpp"
#include "desktop/models/text_edit_state.hpp"
#include "engine/session.hpp"

namespace vl::render::raster {
class RenderService;
}

namespace vl::desktop {

using Rect = canvas::Rect;  // x0, y0, x1, y1 in points
using canvas::PageOnScreen;

struct DocView {
  engine::DocumentId id = 0;
  canvas::ViewState canvas;
  Rect viewport{};  // the canvas's screen rectangle in the last frame
  std::vector<PageOnScreen> pages_on_screen;

  // The renderer of the document, the images it gave and the document
  // revision they are of.
  std::shared_ptr<render::raster::RenderService> service;
  canvas::PageImages images;
  std::uint64_t images_tag = 0;
  // Frame time a page was first painted without an image.
  std::map<std::uint64_t, double> render_started;
  // The text of the pages on screen, and every request last handed to
  // the service (images, then texts).
  canvas::PageTexts texts;
  std::vector<render::raster::RenderRequest> submitted;

  // Where each page in reach was placed in the last frame.
  std::vector<std::pair<std::uint64_t, canvas::PagePlacement>> placements;
  std::optional<canvas::TextSelection> text_selection;
  // A drag, double or triple click ended on page text this frame.
  bool selection_finished = false;
  // A primary-button drag over the pages, from its press point (screen).
  bool dragging = false;
  std::array<float, 2> press_origin{};
  // The comments on the pages: the selected one, the drag in progress and
  // a comment placed by a tool.
  comments::CommentState comments;
  // The selected placed signature's picture and the page without it,
  // painted while it is moved or resized.
  SignatureDrag signature_drag;
  // The last frame's tooltip over a link or comment.
  std::optional<canvas::HoverTip> hover_tip;
  // The address of a web or e-mail link clicked this frame, for the app to confirm.
  std::optional<std::string> address_to_open;
  // The layer switches of a layer-state link clicked this frame, for the app to apply.
  std::optional<render::inspect::link::SetLayerState> layer_states_to_apply;

  // The find bar while it is open, the search behind it (started by the
  // next frame when missing or stale) and the outline of the last jump.
  std::optional<canvas::FindBar> find_bar;
  std::unique_ptr<canvas::FindSearch> search;
  bool search_stale = false;
  std::optional<canvas::JumpFlash> jump_flash;

  // Whether the form fields are outlined on the pages.
  bool highlight_fields = false;

  // The notice above the pages: closed by the user for this view, what it
  // is chosen from (with the document revision that was read) and what
  // the last frame showed.
  bool notice_dismissed = false;
  std::optional<std::pair<std::uint64_t, canvas::NoticeFacts>> notice_facts;
  std::optional<canvas::ShownNotice> notice;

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
};

// Where the last frame placed the page; null while it was not in reach.
inline const canvas::PagePlacement* placement_of(const DocView& view, std::uint64_t page) {
  for (const auto& [placed, placement] : view.placements) {
    if (placed == page) return &placement;
  }
  return nullptr;
}

}  // namespace vl::desktop
