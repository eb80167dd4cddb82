// What the page canvas keeps of one tab between frames: the renderer and
// what it gave, the text selection and the drag over the pages, the find
// bar and its search, the notice above the pages, the hover tip and what a
// clicked link left for the view to do. It is held on the tab; the
// document view draws it and lets go of it when the tab closes, the on-page
// tools, the panels beside the pages and the control channel read it, all
// through canvas_state().
#pragma once

#include <array>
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
#include "desktop/doc_view.hpp"

namespace vl::render::raster {
class RenderService;
}

namespace vl::desktop {
namespace canvas {

struct CanvasState {
  // The renderer of the document, the images it gave and the document
  // revision they are of.
  std::shared_ptr<render::raster::RenderService> service;
  PageImages images;
  std::uint64_t images_tag = 0;
  // Frame time a page was first painted without an image.
  std::map<std::uint64_t, double> render_started;
  // The text of the pages on screen, and every request last handed to
  // the service (images, then texts).
  PageTexts texts;
  std::vector<render::raster::RenderRequest> submitted;

  std::optional<TextSelection> text_selection;
  // A drag, double or triple click ended on page text this frame.
  bool selection_finished = false;
  // A primary-button drag over the pages, from its press point (screen).
  bool dragging = false;
  std::array<float, 2> press_origin{};
  // The selected placed signature's picture and the page without it,
  // painted while it is moved or resized.
  SignatureDrag signature_drag;
  // The last frame's tooltip over a link or comment.
  std::optional<HoverTip> hover_tip;
  // The address of a web or e-mail link clicked this frame, for the app to confirm.
  std::optional<std::string> address_to_open;
  // The layer switches of a layer-state link clicked this frame, for the app to apply.
  std::optional<render::inspect::link::SetLayerState> layer_states_to_apply;

  // The find bar while it is open, the search behind it (started by the
  // next frame when missing or stale) and the outline of the last jump.
  std::optional<FindBar> find_bar;
  std::unique_ptr<FindSearch> search;
  bool search_stale = false;
  std::optional<JumpFlash> jump_flash;

  // The notice above the pages: closed by the user for this view, what it
  // is chosen from (with the document revision that was read) and what
  // the last frame showed.
  bool notice_dismissed = false;
  std::optional<std::pair<std::uint64_t, NoticeFacts>> notice_facts;
  std::optional<ShownNotice> notice;
};

}  // namespace canvas

inline canvas::CanvasState& canvas_state(DocView& view) { return view.held.of<canvas::CanvasState>(); }
inline const canvas::CanvasState& canvas_state(const DocView& view) { return view.held.of<canvas::CanvasState>(); }

}  // namespace vl::desktop
