/*
 * Works out the screen boxes of a page's paragraphs each frame, outlines them and tests them
 * against the pointer. A drag under way is handled first, then the start of a new one, then hover
 * and click; whichever applies ends the pass. PassMemory carries the drag from frame to frame and
 * collects the resulting edits or the paragraph to open. Box, run and hit indices all mean the
 * same position in the list of runs, so the boxes must keep that order.
 */
#include "paragraph_pass.hpp"

#include <imgui.h>

#include <algorithm>

#include "desktop/canvas/page_input.hpp"
#include "desktop/canvas/page_overlays.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/models/text_edit_state.hpp"
#include "overlay_look.hpp"

namespace vl::desktop::edit_text {
namespace {

constexpr float kRadius = 2;

void outline(ImDrawList& list, const canvas::Rect& box, ImU32 colour, float width) {
  edit_text::outline(list, box, colour, width, kRadius);
}

bool inside(const canvas::Rect& r, std::array<float, 2> p) {
  return p[0] >= r[0] && p[0] <= r[2] && p[1] >= r[1] && p[1] <= r[3];
}

}  // namespace

bool upright(const PageCtx& page) {
  // A page without geometry counts as not upright. Otherwise the two turns are added first: 90 and
  // 270 make 360 and pass, 90 and 0 do not.
  if (!page.geometry) return false;
  return (page.geometry->rotation + page.placement.rotation) % 180 == 0;
}

// The page's geometry is dereferenced without a check, so callers must have made sure it is there,
// as paragraph_pass does on entry.
std::vector<canvas::Rect> screen_boxes(const PageCtx& page, std::span<const edit::text::Paragraph> runs) {
  std::vector<canvas::Rect> boxes;
  boxes.reserve(runs.size());
  for (const edit::text::Paragraph& run : runs) {
    const render::Rect r{static_cast<float>(run.box.x0), static_cast<float>(run.box.y0), static_cast<float>(run.box.x1),
                         static_cast<float>(run.box.y1)};
    boxes.push_back(canvas::pdf_rect_to_screen(page.placement, *page.geometry, r));
  }
  return boxes;
}

void edge_handles(ImDrawList& list, const canvas::Rect& box) {
  const float middle = (box[1] + box[3]) / 2;
  // Half the handle's height: a quarter of the box's, held between 7 and 14. A box 40 high gets a
  // handle 20 high; one 10 high gets 14, which reaches past the box.
  const float half = std::clamp((box[3] - box[1]) / 2, 14.0f, 28.0f) / 2;
  for (const float x : {box[0], box[2]}) {
    const ImVec2 a(x - 3.5f, middle - half), b(x + 3.5f, middle + half);
    list.AddRectFilled(a, b, IM_COL32(255, 255, 255, 255), kRadius);
    list.AddRect(a, b, accent(1), kRadius, 0, 1);
  }
}

bool paragraph_pass(PageCtx& page, std::span<const edit::text::Paragraph> runs, PassMemory& memory) {
  if (!page.geometry) return false;
  const std::vector<canvas::Rect> boxes = screen_boxes(page, runs);
  const std::optional<TextEditState>& editor = text_edit_of(page.view);
  const bool editing_here = editor && editor->page == page.page;
  // The open paragraph's place in the list; past its end when none is open here.
  const std::size_t edited = editing_here && editor->run < boxes.size() ? editor->run : boxes.size();
  const bool edges = upright(page);

  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const canvas::Rect& b = boxes[i];
    if (i == edited) {
      page.list.AddRectFilled(ImVec2(b[0] - 1, b[1] - 1), ImVec2(b[2] + 1, b[3] + 1), accent(0.08f), kRadius);
      outline(page.list, b, accent(1), 1.5f);
    } else {
      outline(page.list, b, accent(0.35f), 0.75f);
    }
  }

  if (memory.drag && memory.drag->page == page.page) {
    // A copy, since memory.drag is reset below while the drag's run and mode are still needed for
    // the edit.
    const TextDrag drag = *memory.drag;
    if (drag.run < boxes.size()) {
      // With no pointer this frame the press point stands in, which makes the shift zero.
      const std::array<float, 2> at = page.input.pointer.value_or(drag.press);
      const canvas::Rect& box = boxes[drag.run];
      const canvas::Rect preview = drag_preview(box, drag.mode, at[0] - drag.press[0], at[1] - drag.press[1]);
      outline(page.list, preview, accent(1), 1.5f);
      if (drag.mode != DragMode::Move) edge_handles(page.list, preview);
      page.cursors.over = drag.mode == DragMode::Move ? ImGuiMouseCursor_Hand : ImGuiMouseCursor_ResizeEW;
      // A button no longer held ends the drag too, so it cannot linger when no stop was reported.
      if (page.input.drag_stopped || !page.input.held) {
        memory.drag.reset();
        // Both boxes go through the same conversion from the screen, so they differ by the drag
        // alone. The paragraph's exact width is passed separately, from its own box.
        const cos::Rect before = canvas::screen_rect_to_pdf(page.placement, *page.geometry, box);
        const cos::Rect after = canvas::screen_rect_to_pdf(page.placement, *page.geometry, preview);
        const cos::Rect& own = runs[drag.run].box;
        // A drag that ends where it began leaves no edit, and drag_edit may also decline to give
        // one.
        if (preview != box) {
          if (std::optional<engine::EditParagraph> edit =
                  drag_edit(page.page, drag.run, own.x1 - own.x0, drag.mode, before, after)) {
            memory.edits.emplace_back(std::move(*edit));
          }
        }
      }
      page.holds_links = true;
      return true;
    }
  }

  if (page.input.drag_started && editing_here) {
    // The hit is tested where the press began, so the paragraph pressed is the one dragged even if
    // the pointer has left it since. The preview first appears on the next pass.
    const std::array<float, 2> press = page.input.press_origin;
    if (inside(page.placement.rect, press)) {
      if (const std::optional<ParagraphHit> hit = paragraph_hit(boxes, press, edges)) {
        memory.drag = TextDrag{page.page, hit->run, press, hit->mode};
        page.holds_links = true;
        return true;
      }
    }
  }

  if (!page.here) return false;
  const std::optional<ParagraphHit> hit = paragraph_hit(boxes, *page.here, edges);
  if (!hit) {
    if (page.input.clicked) memory.clicked_beside = true;
    return false;
  }
  const canvas::Rect& box = boxes[hit->run];
  // The open paragraph already got its strong outline in the loop above.
  if (hit->run != edited) outline(page.list, box, accent(1), 1.5f);
  if (editing_here && edges) edge_handles(page.list, box);
  page.cursors.over =
      editing_here && hit->mode != DragMode::Move ? ImGuiMouseCursor_ResizeEW : ImGuiMouseCursor_TextInput;
  // A click on the paragraph that is already open is reported as well.
  if (page.input.clicked) memory.open = std::pair{page.page, hit->run};
  page.holds_links = true;
  return true;
}

}  // namespace vl::desktop::edit_text
