/*
 * Turns one frame's pointer input over a placed page into changes of the group selection, and
 * draws the outcome. A call first passes the suspended state and the check for text being edited;
 * then a drag on this page goes on, or a new press toggles an object, starts a drag or lets the
 * group go. A drag lives in the state from press to release, and its release either adds the
 * caught objects or queues a move, so the document is not edited here. Screen rectangles are
 * derived from the objects whenever they are needed, which keeps them in step with the placement.
 */
#include "object_pointer.hpp"

#include <imgui.h>

#include <cmath>
#include <utility>

#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/image_selection.hpp"
#include "desktop/models/text_edit_state.hpp"

namespace vl::desktop::object_ui {
namespace {

// The selection colour, every channel (alpha too) scaled by the strength.
ImU32 selection_colour(float strength) {
  // Colour and alpha shrink together, which makes the result premultiplied: strength 0.08 gives 2,
  // 9, 18 and alpha 20.
  const auto part = [strength](int channel) { return static_cast<int>(std::lround(channel * strength)); };
  return IM_COL32(part(20), part(115), part(230), part(255));
}

// A line of that width just outside the rectangle, square corners.
void outline_outside(ImDrawList& list, const canvas::Rect& r, ImU32 colour, float width) {
  // ImGui centres the stroke on the rectangle, so moving it out by half the width puts the line's
  // inner side exactly on the box.
  const float out = width / 2;
  list.AddRect(ImVec2(r[0] - out, r[1] - out), ImVec2(r[2] + out, r[3] + out), colour, 0, 0, width);
}

bool inside(const canvas::Rect& r, std::array<float, 2> p) {
  return p[0] >= r[0] && p[0] <= r[2] && p[1] >= r[1] && p[1] <= r[3];
}

canvas::Rect moved_by(const canvas::Rect& r, float dx, float dy) {
  return {r[0] + dx, r[1] + dy, r[2] + dx, r[3] + dy};
}

bool text_being_edited(const DocView& view) {
  return text_edit_of(view) && edit_text::is_modified(*text_edit_of(view));
}

// Callers make sure first that the group has objects.
canvas::Rect selection_box(const PageCtx& page, const ObjectSelection& state) {
  return group_box(screen_rects(page.placement, *page.geometry, state.objects));
}

void release_marquee(PageCtx& page, ObjectSelection& state, const ObjectDrag& drag) {
  const canvas::Rect area = marquee_rect(drag.start, drag.current, page.placement.rect);
  // An additive rectangle adds to the group, a plain one replaces it.
  if (!drag.additive) state.objects.clear();
  const PageListing listed = listing(state, page.document, page.page);
  if (!listed.error &&
      !add_caught(state.objects, listed.objects, screen_rects(page.placement, *page.geometry, listed.objects), area)) {
    state.message = std::string(i18n::tr(kTooMany));
  }
  if (state.objects.empty()) clear(state);
}

void release_move(PageCtx& page, ObjectSelection& state, const ObjectDrag& drag) {
  // A move still waiting to be applied is not overwritten; this release then does nothing.
  if (!travelled(drag) || state.pending) return;
  // Both ends are converted before subtracting, so the offset is in page space and follows the
  // view's zoom and turn.
  const std::array<float, 2> a = page.placement.screen_to_page(drag.start[0], drag.start[1]);
  const std::array<float, 2> b = page.placement.screen_to_page(drag.current[0], drag.current[1]);
  queue_move(state, page.document, page.page, static_cast<double>(b[0]) - a[0], static_cast<double>(b[1]) - a[1]);
}

// A drag of the group on its page, pressed earlier.
bool dragging(PageCtx& page, ObjectSelection& state) {
  ObjectDrag& drag = *state.drag;
  // Without a pointer this frame the drag keeps its last known position.
  if (page.input.pointer) drag.current = *page.input.pointer;
  if (!page.input.held) {
    if (!drag.marquee && !travelled(drag) && page.input.clicked) {
      // A click inside the group: single-object editing has it.
      clear(state);
      // False leaves this same click to the tool's other passes.
      return false;
    }
    // Taken out of the state before the release is handled: the handler may clear the state while
    // it still reads this copy. The reference above must not be used from here on.
    const ObjectDrag done = *std::exchange(state.drag, std::nullopt);
    if (done.marquee) {
      release_marquee(page, state, done);
    } else {
      release_move(page, state, done);
    }
  }
  // The toolkit has no crosshair nor closed hand: the four-way arrow
  // stands in for both.
  page.cursors.over = ImGuiMouseCursor_ResizeAll;
  // True in the release frame as well, so the other passes do not act on the end of a group drag.
  return true;
}

void start_drag(ObjectSelection& state, std::array<float, 2> at, bool marquee, bool additive) {
  state.drag = ObjectDrag{at, at, marquee, additive};
}

// The group and the single-object selection exclude each other, so taking a page for the group
// drops the latter.
void take_page(PageCtx& page, ObjectSelection& state) {
  clear_single_selection(page.view);
  state.page = page.page;
  // The current page follows without a step in the page history.
  page.view.canvas.current_page = page.page;
}

// Tells whether the group takes the press. With a modifier it always does, even when the page
// can't be listed. Without one it takes a drag inside the group or a press on empty space; a press
// on an object clears the group and goes to single-object editing.
bool press(PageCtx& page, ObjectSelection& state, std::array<float, 2> at, bool here) {
  const PageListing listed = listing(state, page.document, page.page);
  const bool additive = additive_modifier();
  if (listed.error) {
    if (!additive) return false;
    state.message = std::string(i18n::tr(kNotTogether));
    return true;
  }
  const std::optional<std::size_t> hit =
      object_at(listed.objects, screen_rects(page.placement, *page.geometry, listed.objects), at);
  if (additive) {
    // A group belongs to one page: an additive press on another page starts a new one there.
    if (state.page != page.page) {
      clear(state);
      state.page = page.page;
      // The object already open on its own joins the group.
      if (const std::optional<ObjectRef> single = selected_object_on_page(page.view, page.page)) {
        for (const PageObject& object : listed.objects) {
          if (object.reference == *single) state.objects.push_back(object);
        }
      }
    }
    if (hit) {
      if (toggle(state.objects, listed.objects[*hit]) == Toggle::Full) state.message = std::string(i18n::tr(kTooMany));
    } else {
      start_drag(state, at, true, true);
    }
    // Has to come after the lookup above, which reads the single selection that this drops.
    take_page(page, state);
    return true;
  }
  // The whole group box counts, gaps included, so a press between two selected objects drags the
  // group and does not start a rectangle.
  if (here && !state.objects.empty() && inside(selection_box(page, state), at) && !page.input.clicked) {
    start_drag(state, at, false, false);
    return true;
  }
  clear(state);
  if (hit) return false;
  take_page(page, state);
  start_drag(state, at, true, false);
  return true;
}

bool interact(PageCtx& page, ObjectSelection& state) {
  const bool here = state.page == page.page;
  if (here && state.drag) return dragging(page, state);
  const bool selected_here = here && !state.objects.empty();
  // A page with selected objects stays taken even when the pointer is not over it.
  if (!page.here) return selected_here;
  const std::array<float, 2> at = *page.here;
  if (!(ImGui::IsMouseClicked(ImGuiMouseButton_Left) && page.input.held)) {
    if (!selected_here) return false;
    if (inside(selection_box(page, state), at)) page.cursors.over = ImGuiMouseCursor_Hand;
    return true;
  }
  return press(page, state, at, here);
}

}  // namespace

bool additive_modifier() {
  const ImGuiIO& io = ImGui::GetIO();
  return io.KeyShift || io.KeyCtrl || io.KeySuper;
}

bool handle_page_input(PageCtx& page, ObjectSelection& state) {
  // Reported as taken, so the other passes leave the page alone too.
  if (state.suspended) return true;
  if (text_being_edited(page.view)) {
    // The block lasts as long as the blocked press. The press frame stores the page and shows the
    // message, held frames find it again, and the release frame still returns true while emptying
    // it, so the next frame is free.
    const bool again = state.blocked_page == page.page;
    const bool blocked =
        ImGui::IsMouseClicked(ImGuiMouseButton_Left) && page.input.held && additive_modifier() && page.here.has_value();
    if (!again && !blocked) return false;
    state.pointer_taken = true;
    state.blocked_page = page.input.held ? std::optional(page.page) : std::nullopt;
    if (blocked) state.message = std::string(i18n::tr(kFinishText));
    return true;
  }
  return interact(page, state);
}

void paint(ImDrawList& list, const canvas::PagePlacement& placement, const render::inspect::PageGeometry& geometry,
           std::uint64_t page, const ObjectSelection& state) {
  if (state.page != page) return;
  // Only the drawn rectangles follow a move drag; the objects keep their places until the move is
  // applied.
  const bool moving = state.drag && !state.drag->marquee;
  const float dx = moving ? state.drag->current[0] - state.drag->start[0] : 0;
  const float dy = moving ? state.drag->current[1] - state.drag->start[1] : 0;
  std::vector<canvas::Rect> rects = screen_rects(placement, geometry, state.objects);
  for (canvas::Rect& r : rects) {
    r = moved_by(r, dx, dy);
    list.AddRectFilled(ImVec2(r[0], r[1]), ImVec2(r[2], r[3]), selection_colour(0.05f));
    outline_outside(list, r, selection_colour(1), 1.5f);
  }
  if (rects.size() > 1) {
    // Built from the shifted rectangles, so it moves along. At 4 out, its line leaves a gap of 2.5
    // beyond the objects' outlines, which are 1.5 wide.
    const canvas::Rect box = group_box(rects);
    outline_outside(list, {box[0] - 4, box[1] - 4, box[2] + 4, box[3] + 4}, selection_colour(0.7f), 1);
  }
  if (state.drag && state.drag->marquee) {
    const canvas::Rect area = marquee_rect(state.drag->start, state.drag->current, placement.rect);
    list.AddRectFilled(ImVec2(area[0], area[1]), ImVec2(area[2], area[3]), selection_colour(0.08f));
    outline_outside(list, area, selection_colour(1), 1);
  }
}

// An image selected on the page is answered before an open paragraph.
std::optional<ObjectRef> selected_object_on_page(const DocView& view, std::uint64_t page) {
  // The image list the image tool numbers by is the engine's numbering of
  // a page's images among its objects.
  if (image_selection_of(view) && image_selection_of(view)->page == page) {
    return ObjectRef{edit::objects::ObjectKind::Image, image_selection_of(view)->index};
  }
  if (text_edit_of(view) && text_edit_of(view)->page == page) {
    return ObjectRef{edit::objects::ObjectKind::Text, text_edit_of(view)->run};
  }
  return std::nullopt;
}

void clear_single_selection(DocView& view) {
  // Only an unchanged editor gets here: one with changes keeps the press.
  text_edit_of(view).reset();
  image_selection_of(view).reset();
}

}  // namespace vl::desktop::object_ui
