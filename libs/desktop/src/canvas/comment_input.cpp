#include "desktop/canvas/comment_input.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "annot/drawn_shape.hpp"
#include "desktop/canvas/comment_composer.hpp"
#include "desktop/comment_styles.hpp"

namespace vl::desktop::comments {
namespace {

// Ink and eraser points closer than this on the screen are not recorded.
constexpr float kMinStrokeStep = 1.5f;
// A click this near the first vertex closes a polygon.
constexpr float kCloseReach = 6;
// Callouts shorter than this, in points, place nothing.
constexpr double kMinCalloutLength = 8;
// The eraser reaches this many pixels, never less than a point.
constexpr double kEraserReach = 6;

using canvas::holds;

float distance(ScreenPoint a, ScreenPoint b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

std::optional<ScreenPoint> inside(const PageContext& context, const std::optional<ScreenPoint>& point) {
  if (point && holds(context.placement.rect, *point)) return point;
  return std::nullopt;
}

Cursor resize_cursor(Handle handle) {
  if (handle.hx == 0) return Cursor::ResizeVertical;
  if (handle.hy == 0) return Cursor::ResizeHorizontal;
  return handle.hx == handle.hy ? Cursor::ResizeNwse : Cursor::ResizeNesw;
}

std::optional<CommentTool> comment_tool(const QuickTool& tool) {
  if (tool.tag != QuickToolTag::Comment) return std::nullopt;
  return static_cast<CommentTool>(tool.payload);
}

// The points this tool collects on this page; a drawing left by another
// tool is not continued.
DrawDrag* own_draw(CommentState& state, const PageContext& context, CommentTool tool) {
  if (!state.drag) return nullptr;
  auto* draw = std::get_if<DrawDrag>(&*state.drag);
  return draw && draw->page == context.page && draw->tool == tool ? draw : nullptr;
}

bool drag_on_page(const CommentState& state, const PageContext& context) {
  return state.drag && drag_page(*state.drag) == context.page;
}

// Pixels per point of the page as shown.
double page_scale(const PageContext& context) {
  const canvas::PagePlacement& p = context.placement;
  const float shown_width = p.rotation % 180 == 0 ? p.size.width : p.size.height;
  return (p.rect[2] - p.rect[0]) / std::max(shown_width, 1.0f);
}

void place(CommentState& state, const PageContext& context, CommentTool tool, annot::AnnotKind kind) {
  state.placed = PlacedComment{context.page, tool, std::move(kind)};
}

void place_from_points(CommentState& state, const PageContext& context, const DrawDrag& draw) {
  if (std::optional<annot::AnnotKind> shape = annot::shape_from_points(prototype(draw.tool), draw.points)) {
    place(state, context, draw.tool, std::move(*shape));
  }
}

PageOutcome select_move_resize(CommentState& state, const PageContext& context, const PointerInput& input) {
  PageOutcome out;
  if (input.pointer) {
    if (const std::optional<Handle> handle = handle_at(context, state.selection, *input.pointer)) {
      out.cursor = resize_cursor(*handle);
    } else if (const AnnotationInfo* over = comment_at_point(context, *input.pointer)) {
      out.cursor = context.can_comment && !is_text_markup(*over) ? Cursor::Move : Cursor::PointingHand;
    }
  }
  if (input.drag_started && inside(context, std::optional(input.press_origin))) {
    const ScreenPoint origin = input.press_origin;
    if (const std::optional<Handle> handle = handle_at(context, state.selection, origin)) {
      const AnnotationInfo* comment = comment_by_index(context, state.selection->index);
      std::optional<float> aspect;
      const Rect card = card_screen_rect(context, *comment);
      if (context.selected_aspect && *context.selected_aspect > 0) {
        // The view turned a quarter shows the page's width upright.
        const bool across = context.placement.rotation % 180 != 0;
        aspect = across ? 1 / *context.selected_aspect : *context.selected_aspect;
      } else if (comment->fill_sign_mark && comment->subtype == "Ink" && card[3] > card[1]) {
        aspect = (card[2] - card[0]) / (card[3] - card[1]);
      }
      state.drag = ResizeDrag{*state.selection, handle->hx, handle->hy, origin, aspect};
      out.consumed = true;
    } else if (const AnnotationInfo* comment = comment_at_point(context, origin);
               comment && !is_text_markup(*comment)) {
      state.selection = CommentRef{context.page, comment->index};
      state.reveal_in_panel = true;
      if (context.can_comment) state.drag = MoveDrag{*state.selection, origin};
      out.consumed = true;
    }
  }
  if (state.drag && drag_on_page(state, context) && !std::holds_alternative<DrawDrag>(*state.drag)) {
    out.consumed = true;
  }
  if (input.drag_stopped && input.pointer && state.drag && drag_on_page(state, context)) {
    const Drag drag = *std::exchange(state.drag, std::nullopt);
    const ScreenPoint at = *input.pointer;
    if (const auto* move = std::get_if<MoveDrag>(&drag)) {
      if (distance(move->start, at) >= kMinMove) {
        const annot::Point a = screen_to_pdf(context, move->start), b = screen_to_pdf(context, at);
        out.edit = engine::MoveComment{{move->comment.page, move->comment.index}, b.x - a.x, b.y - a.y};
      }
    } else if (const auto* resize = std::get_if<ResizeDrag>(&drag)) {
      if (const AnnotationInfo* comment = comment_by_index(context, resize->comment.index)) {
        const Rect r = resize_rect(card_screen_rect(context, *comment), {resize->hx, resize->hy},
                                   at[0] - resize->start[0], at[1] - resize->start[1], resize->aspect);
        if (r[2] - r[0] >= kMinResize && r[3] - r[1] >= kMinResize) {
          out.edit = engine::ResizeComment{screen_rect_to_pdf(context, r), {context.page, comment->index}};
        }
      }
    }
    out.consumed = true;
  }
  if (input.clicked && inside(context, input.pointer)) {
    const AnnotationInfo* comment = comment_at_point(context, *input.pointer);
    state.selection = comment ? std::optional(CommentRef{context.page, comment->index}) : std::nullopt;
    if (comment) {
      state.reveal_in_panel = !input.double_clicked;
      out.consumed = true;
    }
    if (comment && input.double_clicked && context.can_comment) {
      const render::Rect& r = comment->rect;
      open_composer(state, Composer{.kind = ComposerKind::Edit,
                                    .page = context.page,
                                    .anchor = {std::max(r.x0, r.x1), std::max(r.y0, r.y1)},
                                    .text = comment->contents.value_or(""),
                                    .index = comment->index});
    }
  }
  return out;
}

// Points collected while a drag tool or callout is dragged on the page.
void collect(DrawDrag& draw, const PageContext& context, ScreenPoint pointer) {
  const ScreenPoint clamped = clamp_to_rect(pointer, context.placement.rect);
  const annot::Point point = screen_to_pdf(context, clamped);
  if (draw.tool == CommentTool::Ink || draw.tool == CommentTool::Eraser) {
    if (draw.points.empty() || distance(pdf_to_screen(context, draw.points.back()), clamped) >= kMinStrokeStep) {
      draw.points.push_back(point);
    }
    return;
  }
  draw.points.resize(1);
  draw.points.push_back(point);
}

// The eraser's edit, when it touched a drawing.
std::optional<engine::Edit> drag_tool(CommentState& state, const PageContext& context, const PointerInput& input,
                                      CommentTool tool) {
  if (input.drag_started && inside(context, std::optional(input.press_origin))) {
    state.drag = DrawDrag{context.page, tool, {screen_to_pdf(context, input.press_origin)}};
  }
  DrawDrag* draw = own_draw(state, context, tool);
  if (draw && input.pointer) collect(*draw, context, *input.pointer);
  if (!draw || !input.drag_stopped) return std::nullopt;
  const DrawDrag done = std::get<DrawDrag>(*std::exchange(state.drag, std::nullopt));
  if (done.tool == CommentTool::Eraser) return erase_edit(context, done.points);
  if (done.tool == CommentTool::Callout) {
    if (done.points.size() != 2) return std::nullopt;
    const annot::Point tip = done.points[0], anchor = done.points[1];
    if (std::hypot(anchor.x - tip.x, anchor.y - tip.y) < kMinCalloutLength) return std::nullopt;
    open_composer(
        state, Composer{.kind = ComposerKind::Callout, .page = context.page, .anchor = anchor, .text = {}, .tip = tip});
  } else {
    place_from_points(state, context, done);
  }
  return std::nullopt;
}

void vertex_tool(CommentState& state, const PageContext& context, const PointerInput& input, CommentTool tool) {
  DrawDrag* draw = own_draw(state, context, tool);
  if (input.clicked && inside(context, input.pointer)) {
    const ScreenPoint at = *input.pointer;
    if (!draw) {
      state.drag = DrawDrag{context.page, tool, {screen_to_pdf(context, at)}};
      return;
    }
    const bool closes = closes_shape(tool, draw->points.size()) &&
                        distance(pdf_to_screen(context, draw->points.front()), at) <= kCloseReach;
    if (closes) {
      const DrawDrag done = std::get<DrawDrag>(*std::exchange(state.drag, std::nullopt));
      place_from_points(state, context, done);
      return;
    }
    if (!near_point(pdf_to_screen(context, draw->points.back()), at)) {
      draw->points.push_back(screen_to_pdf(context, at));
    }
  }
  if (draw && (input.double_clicked || input.enter)) {
    const DrawDrag done = std::get<DrawDrag>(*std::exchange(state.drag, std::nullopt));
    place_from_points(state, context, done);
  }
}

// The click tools hand over to the composer, where the text is typed, or
// ask for the file to attach.
void click_tool(CommentState& state, const PageContext& context, const PointerInput& input, CommentTool tool) {
  if (!input.clicked || !inside(context, input.pointer)) return;
  const annot::Point at = screen_to_pdf(context, *input.pointer);
  std::optional<ComposerKind> kind;
  switch (tool) {
    case CommentTool::Note: kind = ComposerKind::Note; break;
    case CommentTool::FreeText: kind = ComposerKind::TextBox; break;
    case CommentTool::Caret: kind = ComposerKind::InsertedText; break;
    default: break;
  }
  if (tool == CommentTool::Attach) state.attach_at = std::pair{context.page, at};
  if (kind) open_composer(state, Composer{.kind = *kind, .page = context.page, .anchor = at, .text = {}});
}

PageOutcome place_with_tool(CommentState& state, const PageContext& context, const PointerInput& input,
                            CommentTool tool) {
  PageOutcome out;
  if (markup_kind(tool) || tool == CommentTool::Replace || !context.can_comment) {
    return out;
  }
  out.consumed = true;
  if (inside(context, input.pointer)) out.cursor = tool == CommentTool::Caret ? Cursor::TextBeam : Cursor::Crosshair;
  if (is_drag_tool(tool) || tool == CommentTool::Callout) {
    out.edit = drag_tool(state, context, input, tool);
  } else if (is_vertex_tool(tool)) {
    vertex_tool(state, context, input, tool);
  } else {
    click_tool(state, context, input, tool);
  }
  return out;
}

}  // namespace

PageOutcome page_interaction(CommentState& state, const PageContext& context, const PointerInput& input) {
  if (!context.geometry) return {};
  if (state.drag && input.escape) {
    state.drag.reset();
    state.escape_cancelled = true;
    return {true, std::nullopt, std::nullopt};
  }
  if (state.escape_cancelled) return {true, std::nullopt, std::nullopt};
  if (input.secondary_clicked && inside(context, input.pointer)) {
    state.context_anchor = std::pair{context.page, screen_to_pdf(context, *input.pointer)};
    const AnnotationInfo* comment = comment_at_point(context, *input.pointer);
    state.selection = comment ? std::optional(CommentRef{context.page, comment->index}) : std::nullopt;
    state.menu_requested = true;
  }
  if (context.tool.tag == QuickToolTag::None) return select_move_resize(state, context, input);
  if (const std::optional<CommentTool> tool = comment_tool(context.tool)) {
    return place_with_tool(state, context, input, *tool);
  }
  return {};
}

bool owns_pointer(const CommentState& state, const PageContext& context, const PointerInput& input) {
  if (context.tool.tag != QuickToolTag::None || !context.geometry) return false;
  if (state.drag && !std::holds_alternative<DrawDrag>(*state.drag) && drag_page(*state.drag) == context.page) {
    return true;
  }
  const std::optional<ScreenPoint> at = inside(context, input.held ? std::optional(input.press_origin) : input.pointer);
  if (!at) return false;
  return pointer_over_comment(context, state.selection, *at);
}

std::optional<engine::Edit> erase_edit(const PageContext& context, std::span<const annot::Point> path) {
  if (path.empty() || !context.geometry) return std::nullopt;
  const double tolerance = std::max(kEraserReach / std::max(page_scale(context), 1e-9), 1.0);
  annot::Rect box{path[0].x, path[0].y, path[0].x, path[0].y};
  for (const annot::Point& p : path) {
    box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
  }
  std::vector<std::uint64_t> hits;
  for (const AnnotationInfo* comment : page_comments(context)) {
    const render::Rect& r = comment->rect;
    if (comment->subtype != "Ink" || comment->locked) continue;
    if (box.x1 + tolerance >= r.x0 && r.x1 >= box.x0 - tolerance && box.y1 + tolerance >= r.y0 &&
        r.y1 >= box.y0 - tolerance) {
      hits.push_back(comment->index);
    }
  }
  if (hits.empty()) return std::nullopt;
  std::sort(hits.rbegin(), hits.rend());
  std::vector<engine::Edit> erasures;
  const std::vector<annot::Point> points(path.begin(), path.end());
  for (const std::uint64_t index : hits) erasures.emplace_back(engine::Erase{points, {context.page, index}, tolerance});
  return engine::Edit(engine::Batch{"Erase", std::move(erasures)});
}

KeyOutcome handle_keys(CommentState& state, QuickTool& tool, const KeyInput& keys) {
  // The pages see the keys first: an Escape that just cancelled a drag
  // does nothing more.
  const bool cancelled = state.escape_cancelled;
  if (!keys.buttons_down) state.escape_cancelled = false;
  if (keys.typing) return {};
  if (keys.escape) {
    if (state.drag || cancelled) return {true, std::nullopt};
    if (std::exchange(state.selection, std::nullopt)) return {true, std::nullopt};
    if (tool.tag == QuickToolTag::Comment) {
      tool = QuickTool{};
      return {true, std::nullopt};
    }
    return {};
  }
  if (keys.delete_pressed && keys.can_delete && state.selection) {
    const CommentRef selected = *std::exchange(state.selection, std::nullopt);
    return {true, engine::DeleteComment{{selected.page, selected.index}}};
  }
  return {};
}

}  // namespace vl::desktop::comments
