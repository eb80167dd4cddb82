/*
 * Runs one frame of pointer handling over the placed pages. It senses the canvas area, turns the
 * result into drag and click edges, and hands each page in the plan to the tools, the comment
 * overlay and hover_feedback in turn. Cursor wishes, the tip and the link to follow are collected
 * across the pages and acted on after the loop. Drag state lives in the canvas state between
 * frames, so page_pointer has to see each frame's sensing to notice where a drag starts and stops.
 */
#include "page_pointer.hpp"

#include <string>

#include "comment_paint.hpp"
#include "desktop/canvas/canvas.hpp"
#include "desktop/canvas/canvas_state.hpp"
#include "desktop/canvas/named_pages.hpp"
#include "desktop/canvas/page_input.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/comment_state.hpp"
#include "desktop/ui_scale.hpp"
#include "find_frame.hpp"
#include "shell/key.hpp"

namespace vl::desktop::canvas::detail {
namespace {

// The tooltip sits this far right of and below the pointer.
constexpr float kTipDx = 14;
constexpr float kTipDy = 16;
// Longer tips wrap at this width.
constexpr float kTipWidth = 320;

void paint_tip(const HoverTip& tip, Widgets& widgets) {
  // The tip window takes no input or focus, so it can't steal the hover from the canvas beneath
  // it.
  ImGui::SetNextWindowPos(ImVec2(tip.point[0] + ui_scale::px(kTipDx), tip.point[1] + ui_scale::px(kTipDy)));
  ImGui::Begin("canvas-hover", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs);
  // The wrap position is measured from the window's left edge, so the cursor position is added to
  // give the text its full width.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + ui_scale::px(kTipWidth));
  widgets.label(tip.text);
  ImGui::PopTextWrapPos();
  ImGui::End();
}

}  // namespace

void page_pointer(ImDrawList& list, DocView& view, const engine::Document& document, const FramePlan& plan, Rect area,
                  const Frame& frame) {
  canvas::CanvasState& state = canvas_state(view);
  Widgets& widgets = frame.ctx.widgets();
  ToolHost& tools = frame.ctx.tools();
  const QuickTool& tool = tools.current();
  // Rebuilt each frame, so pages that have left the plan don't keep an old placement.
  view.placements.clear();
  for (const PageDraw& draw : plan.pages) view.placements.emplace_back(draw.page, draw.placement);

  // Known to automation by its name in the user's language; the id stays
  // the same in every language.
  const Widgets::Sense sense = widgets.sensing_area(std::string(i18n::tr("Pages")) + "###canvas", area);
  // True for a single frame, the first in which the held pointer has moved; state.dragging then
  // keeps it from firing again.
  const bool drag_started = sense.held && sense.moved && !state.dragging;
  if (drag_started) {
    state.dragging = true;
    state.press_origin = sense.press_origin;
  }
  // Also true for a single frame, the first without the button held. It must be worked out before
  // the flag is cleared.
  const bool drag_stopped = state.dragging && !sense.held;
  if (drag_stopped) state.dragging = false;
  // While the middle button drags the pages, no click lands on them.
  const bool panning = view.canvas.auto_scroll.consumes_input();
  // A release after movement ends a drag and doesn't count as a click.
  const bool clicked = !panning && sense.released && !sense.moved;
  if (tool.tag == QuickToolTag::Hand) {
    // The pages follow the pointer.
    if (sense.held && sense.moved) {
      const ImVec2 delta = ImGui::GetIO().MouseDelta;
      // Subtracted because moving the pointer down must bring earlier content into view, which
      // means scrolling up.
      view.canvas.scroll_dx -= delta.x;
      view.canvas.scroll_dy -= delta.y;
    }
    if (sense.hovered || sense.held) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  }
  // A held button keeps the position alive after the pointer leaves the area, so a drag can
  // continue outside it.
  const std::optional<std::array<float, 2>> hover =
      !panning && (sense.hovered || sense.held) ? std::optional(sense.pointer) : std::nullopt;
  // While a text field takes typing, Escape and Enter belong to it and not to the page tools.
  const bool keys = !ImGui::GetIO().WantTextInput;
  const PageInput page_input{.pointer = hover,
                             .press_origin = sense.press_origin,
                             .held = sense.held,
                             .drag_started = drag_started,
                             .drag_stopped = drag_stopped,
                             .clicked = clicked,
                             .double_clicked = clicked && sense.clicks >= 2,
                             .secondary_clicked = !panning && sense.secondary_clicked,
                             .escape = keys && ImGui::IsKeyPressed(static_cast<int>(shell::Key::Escape)),
                             .enter = keys && ImGui::IsKeyPressed(static_cast<int>(shell::Key::Enter)),
                             .now = ImGui::GetTime()};

  // Shared by all pages of the loop, so one page's result can affect the next and the final choice
  // waits until the end.
  HoverOutcome hovered;
  PageCursors cursors;
  for (const PageDraw& draw : plan.pages) {
    const PagePlacement& placement = draw.placement;
    const bool pointer_here = hover && holds(placement.rect, *hover);
    // Goes into the draw list before the tools and comments of the same page, so what they add to
    // that list covers the matches.
    paint_find_matches(list, view, draw.page, placement);
    PageCtx page{.ctx = frame.ctx,
                 .view = view,
                 .document = document,
                 .placement = placement,
                 .page = draw.page,
                 .geometry = draw.page < document.view().pages.size() ? &document.view().pages[draw.page] : nullptr,
                 .input = page_input,
                 .sense = sense,
                 .here = pointer_here ? hover : std::nullopt,
                 .list = list,
                 .cursors = cursors};
    // Must run before the hover input is filled in, because holds_links is read from this page
    // context afterwards to decide whether a click may follow a link.
    tools.page(page);
    const comments::PageContext comment_page{
        tool, draw.page, placement, page.geometry, document.view().annotations, document.can_comment()};
    paint_comment_overlay(list, comments_of(view), comment_page, hover);
    HoverInput input;
    input.page = draw.page;
    input.hover = pointer_here ? hover : std::nullopt;
    input.clicked = clicked;
    input.quick_tool_active = tool.active();
    input.consumed = page.holds_links;
    input.fill_sign_tool = tool.tag == QuickToolTag::FillSign;
    input.comments_blocked = tool.hides_comment_tips();
    hover_feedback(hovered, document.view(), placement, input);
  }

  // One cursor wins, in falling order: first, over, the hand for a link, under, last. With none of
  // them set, the hand tool's cursor from above stays.
  if (cursors.first) {
    ImGui::SetMouseCursor(*cursors.first);
  } else if (cursors.over) {
    ImGui::SetMouseCursor(*cursors.over);
  } else if (hovered.pointing_hand) {
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  } else if (cursors.under) {
    ImGui::SetMouseCursor(*cursors.under);
  } else if (cursors.last) {
    ImGui::SetMouseCursor(*cursors.last);
  }
  // Assigned even when empty, which clears the tip of the previous frame.
  state.hover_tip = hovered.tip;
  if (hovered.tip) paint_tip(*hovered.tip, widgets);
  // Followed after the loop, so moving the view can't disturb pages still being handled. Addresses
  // and layer states are only stored in the canvas state here, not acted on.
  if (hovered.follow) {
    if (const auto* go = std::get_if<render::inspect::link::GoTo>(&*hovered.follow)) {
      go_to_destination(view, go->destination, document);
    } else if (const auto* uri = std::get_if<render::inspect::link::Uri>(&*hovered.follow)) {
      state.address_to_open = uri->uri;
    } else if (const auto* layers = std::get_if<render::inspect::link::SetLayerState>(&*hovered.follow)) {
      state.layer_states_to_apply = *layers;
    } else if (const auto* other = std::get_if<render::inspect::link::Other>(&*hovered.follow)) {
      // The others are not the pages' to run.
      turn_to_named_page(view, other->named, document.view().pages.size());
    }
  }
}

}  // namespace vl::desktop::canvas::detail

namespace vl::desktop::canvas {

std::vector<Rect> selection_on_screen(const DocView& view) {
  const canvas::CanvasState& state = canvas_state(view);
  std::vector<Rect> rects;
  // The result is empty without a selection, and also when the selected page has no placement or
  // its text isn't in state.texts. Otherwise there is one screen rectangle per highlight
  // rectangle.
  if (!state.text_selection) return rects;
  const PagePlacement* placement = placement_of(view, state.text_selection->page);
  const render::text::PageText* text = state.texts.find(state.text_selection->page);
  if (!placement || !text) return rects;
  for (const render::Rect& r : state.text_selection->highlight_rects(*text)) {
    rects.push_back(placement->rect_to_screen({r.x0, r.y0, r.x1, r.y1}));
  }
  return rects;
}

}  // namespace vl::desktop::canvas
