// The combine view's grid mode: a card per entry (a card per page of an
// expanded entry) with its page thumbnail, zoom that keeps the card under
// the pointer in place, clicks, card actions and drags that become list
// messages, and the page preview window with its page steps.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "desktop/canvas/page_layout.hpp"
#include "desktop/models/combine_drag.hpp"
#include "desktop/models/combine_edits.hpp"
#include "desktop/models/combine_list.hpp"
#include "desktop/models/combine_thumbnail_service.hpp"

namespace vl::desktop {

class Ctx;

class CombineGridView {
 public:
  // One frame of the grid over area; every list change goes through
  // apply_message (with the view's hooks) after the cards are drawn. A
  // thumbnail size asked for (list.pending_zoom) is taken here, the card
  // under the pointer kept in place.
  void draw(Ctx& ctx, combine_ui::CombineState& list, canvas::Rect area, const combine_ui::MessageHooks& hooks);
  // After drawing, shown or not: the renders the cards asked for start,
  // finished ones become textures within the frame's budget, and what the
  // list no longer holds goes (idle render services after 2 s).
  void upkeep(Ctx& ctx, const combine_ui::CombineState& list);
  // The thumbnails' counts for ui.state, the drag and the previewed page
  // (0-based in its file).
  nlohmann::json counts(const combine_ui::CombineState& list) const;
  // The list was emptied: textures and render services go.
  void reset(Ctx& ctx);

 private:
  void preview_window(Ctx& ctx, combine_ui::CombineState& list);

  combine_grid::CombineThumbnails thumbnails_;
  std::optional<combine_grid::GridDrag> drag_;
  std::optional<combine_grid::ZoomAnchor> anchor_;
  // Set by a zoom step, taken by the next frame's scroll area.
  std::optional<float> scroll_;
  // Last frame's cards drawn, of them those showing their page or its
  // overlay, and the render services alive after it.
  std::size_t drawn_ = 0;
  std::size_t shown_ = 0;
  std::size_t live_services_ = 0;
};

}  // namespace vl::desktop
