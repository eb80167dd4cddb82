/*
 * Draws the outlines of one page's images, then lets a drag of the picked image go first, and only
 * after that handles hover and clicks. The selection, with any drag in progress, lives in the view
 * and so lasts from frame to frame. Finished edits and a menu request are left in the ImageMemory
 * for the caller to act on. The result is true when the pass took the pointer on this page.
 */
#include "image_pass.hpp"

#include <imgui.h>

#include "desktop/canvas/page_input.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/models/image_selection.hpp"
#include "image_hit.hpp"
#include "overlay_look.hpp"

namespace vl::desktop::edit_text {
namespace {

constexpr float kHandleHalf = kCornerReach / 2;

bool inside(const canvas::Rect& r, std::array<float, 2> p) {
  return p[0] >= r[0] && p[0] <= r[2] && p[1] >= r[1] && p[1] <= r[3];
}

void corner_handles(ImDrawList& list, const canvas::Rect& box) {
  for (const auto& [x, y] : corners(box)) {
    const ImVec2 a(x - kHandleHalf, y - kHandleHalf), b(x + kHandleHalf, y + kHandleHalf);
    list.AddRectFilled(a, b, IM_COL32(255, 255, 255, 255));
    list.AddRect(a, b, accent(1), 0, 0, 1);
  }
}

int corner_cursor(std::size_t corner) {
  // Top-left and bottom-right pull along one diagonal, the others along the other.
  return corner == 0 || corner == 3 ? ImGuiMouseCursor_ResizeNWSE : ImGuiMouseCursor_ResizeNESW;
}

}  // namespace

engine::Edit image_edit(engine::ImageAction action, std::uint64_t page, std::size_t index) {
  return engine::EditImage{std::move(action), page, index};
}

// GCC 12 at -O2 and above takes the hovered and selected images for read
// while they are unset.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
bool image_pass(PageCtx& page, std::span<const edit::images::ImageObject> images, ImageMemory& memory) {
  if (!page.geometry) return false;
  const std::vector<canvas::Rect> boxes = image_screen_boxes(page.placement, *page.geometry, images);
  std::optional<ImageSelection>& selection = image_selection_of(page.view);
  // The index is checked against the current list, which may be shorter than when the image was
  // picked. This is a copy, so it keeps the earlier pick even when a click below changes the
  // selection.
  const std::optional<std::size_t> selected =
      selection && selection->page == page.page && selection->index < boxes.size() ? std::optional(selection->index)
                                                                                   : std::nullopt;
  // Parts of an image that reach past the page's edge do not answer the pointer.
  const bool on_page = page.here && inside(page.placement.rect, *page.here);
  const std::optional<std::size_t> hovered = on_page ? image_at(boxes, *page.here) : std::nullopt;

  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const canvas::Rect& b = boxes[i];
    if (i == selected) {
      page.list.AddRectFilled(ImVec2(b[0], b[1]), ImVec2(b[2], b[3]), accent(0.04f));
      outline(page.list, b, accent(1), 1.5f, 0);
    } else if (i == hovered) {
      outline(page.list, b, accent(0.7f), 1.5f, 0);
    } else {
      outline(page.list, b, accent(0.35f), 0.75f, 0);
    }
  }

  if (selected) {
    const canvas::Rect& box = boxes[*selected];
    corner_handles(page.list, box);
    if (page.input.drag_started && !selection->drag) {
      // The drag is judged by where the button went down, as the pointer has already travelled by
      // the time a drag is recognised.
      const std::array<float, 2> press = page.input.press_origin;
      if (const std::optional<ImageDrag> drag = drag_start(box, press)) {
        selection->drag = drag;
        selection->press = press;
      }
    }
    // Runs before the hover test, so a drag goes on while the pointer is off the image or off the
    // page.
    if (selection->drag && selection->press) {
      const std::array<float, 2> press = *selection->press;
      // Without a pointer position the press stands in for it, which leaves a moved image where it
      // was.
      const canvas::Rect preview = image_preview(box, *selection->drag, press, page.input.pointer.value_or(press));
      outline(page.list, preview, accent(1), 1, 0);
      // The corner is looked up from the press, not the pointer, so the cursor stays the same
      // throughout the drag.
      page.cursors.over = selection->drag->kind == ImageDragKind::Move
                              ? ImGuiMouseCursor_ResizeAll
                              : corner_cursor(corner_at(box, press).value_or(0));
      // A button no longer held ends the drag as well, so it cannot stay stuck when no stop was
      // reported. The image stays picked.
      if (page.input.drag_stopped || !page.input.held) {
        selection->drag.reset();
        selection->press.reset();
        // A drag that comes back to the exact start box queues no edit.
        if (preview != box) {
          // The preview is in screen pixels, while the edit takes page space. Move carries the
          // whole target box, so it serves a resize too.
          const cos::Rect to = canvas::screen_rect_to_pdf(page.placement, *page.geometry, preview);
          memory.edits.push_back(
              image_edit({engine::ImageAction::Move{{to.x0, to.y0, to.x1, to.y1}}}, page.page, *selected));
        }
      }
      page.holds_links = true;
      return true;
    }
  }

  // Only a selection on this page is cleared here, since the pass runs for one page at a time and
  // a pick on another page is not its own.
  if (!hovered) {
    // A click beside the images lets the picked one go.
    if (on_page && page.input.clicked && selection && selection->page == page.page) selection.reset();
    return false;
  }
  // A hovered image implies that the pointer position is set, so reading it here is valid. Corners
  // count only on the picked image, the one that shows handles.
  const std::optional<std::size_t> corner = hovered == selected ? corner_at(boxes[*hovered], *page.here) : std::nullopt;
  page.cursors.over = corner                ? corner_cursor(*corner)
                      : hovered == selected ? ImGuiMouseCursor_ResizeAll
                                            : ImGuiMouseCursor_Hand;
  // The fresh selection also clears any drag and press. The menu test below still compares with
  // the pick from before this click.
  if (page.input.clicked || page.input.secondary_clicked) selection = ImageSelection{page.page, *hovered, {}, {}};
  // The menu opens on an image already picked, so that the first
  // secondary click on another one only picks it.
  if (page.input.secondary_clicked && hovered == selected) memory.menu = std::pair{page.page, *hovered};
  page.holds_links = true;
  return true;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace vl::desktop::edit_text
