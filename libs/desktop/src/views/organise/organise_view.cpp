// One frame of the page-organise view: the grid of thumbnails in its
// scroll view, the thumbnail menu, dragging pages to a new place, and the
// requests for the thumbnails at the size the cells show them.
#include "organise_view.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "canvas/render_sync.hpp"
#include "desktop/canvas/canvas.hpp"
#include "desktop/canvas/canvas_state.hpp"
#include "desktop/canvas/page_thumbnail.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/models/page_moves.hpp"
#include "desktop/models/preview_images.hpp"
#include "desktop/ui_scale.hpp"
#include "grid_layout.hpp"
#include "organise_bar.hpp"
#include "render/raster/render_service.hpp"

namespace vl::desktop::organise {
namespace {

// Zoom factor of one notch of Ctrl + wheel over the grid.
constexpr float kWheelZoom = 1.1f;
constexpr float kLabelSize = 12;

ImVec2 at(float x, float y) { return ImVec2(x, y); }
ImTextureID texture_id(std::uint64_t texture) {
  return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture));
}
bool contains(const canvas::Rect& r, std::array<float, 2> p) {
  return p[0] >= r[0] && p[0] <= r[2] && p[1] >= r[1] && p[1] <= r[3];
}
bool intersects(const canvas::Rect& a, const canvas::Rect& b) {
  return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

struct GridFrame {
  std::vector<LaidOutCell> cells;
  std::vector<GridWish> wishes;
  std::optional<std::uint64_t> opened;
  bool scrolled = false;              // the view scrolls to a page from the next frame
  std::optional<engine::Edit> moved;  // the dragged pages let go in a gap
};

// The thumbnail menu of the clicked page: it only leaves a page action.
// Its entries show the keys the grid takes for the same actions.
void thumbnail_context_menu(OrganiseState& state, bool editable, Widgets& widgets) {
  if (widgets.menu_item(i18n::tr("Cut"), "Ctrl+X", editable)) {
    state.page_action = PageAction{PageActionKind::CopyPages, 0, true};
    ImGui::CloseCurrentPopup();
  }
  if (widgets.menu_item(i18n::tr("Copy"), "Ctrl+C")) {
    state.page_action = PageAction{PageActionKind::CopyPages, 0, false};
    ImGui::CloseCurrentPopup();
  }
  if (widgets.menu_item(i18n::tr("Paste after"), "Ctrl+V", editable)) {
    state.page_action = PageAction{PageActionKind::PasteAfter};
    ImGui::CloseCurrentPopup();
  }
}

void paint_cell(ImDrawList& list, const canvas::Rect& cell, const canvas::Rect& thumb, const std::string& label,
                bool selected, bool hovered, const canvas::Texture* image, const theme::Palette& palette) {
  if (selected || hovered) {
    const float inset = ui_scale::px(6), radius = ui_scale::px(8);
    const ImVec2 a = at(cell[0] + inset, cell[1] + inset), b = at(cell[2] - inset, cell[3] - inset);
    list.AddRectFilled(a, b, theme::packed(selected ? palette.accent_soft : palette.hover_fill), radius);
    // Strokes are centred on the path: half the width inside.
    if (selected)
      list.AddRect(at(a.x + 0.75f, a.y + 0.75f), at(b.x - 0.75f, b.y - 0.75f), theme::packed(palette.accent), radius, 0,
                   1.5f);
  }
  list.AddRectFilled(at(thumb[0], thumb[1] + 1.5f), at(thumb[2], thumb[3] + 1.5f), theme::packed(palette.shadow), 1);
  list.AddRectFilled(at(thumb[0], thumb[1]), at(thumb[2], thumb[3]), IM_COL32_WHITE);
  if (image) list.AddImage(texture_id(image->id), at(thumb[0], thumb[1]), at(thumb[2], thumb[3]));
  list.AddRect(at(thumb[0] - 0.5f, thumb[1] - 0.5f), at(thumb[2] + 0.5f, thumb[3] + 0.5f),
               theme::packed(palette.border), 0, 0, 1);
  ImFont* font = ImGui::GetFont();
  const ImVec2 size = font->CalcTextSizeA(ui_scale::px(kLabelSize), 1e9f, 0, label.c_str());
  list.AddText(font, ui_scale::px(kLabelSize),
               at((cell[0] + cell[2]) / 2 - size.x / 2, thumb[3] + ui_scale::px(16) - size.y / 2),
               theme::packed(palette.text_muted), label.c_str());
}

// The drop line at the slot and the badge by the pointer while pages are
// dragged, and the move into the slot shown when they are let go.
std::optional<engine::Edit> drag_pages(ImDrawList& list, DocView& view, std::uint64_t page_count,
                                       const GridFrame& frame, bool drop_released, const theme::Palette& palette) {
  OrganiseState& state = organise_of(view);
  if (!state.dragged_pages) return std::nullopt;
  if (state.drop_slot) {
    if (const std::optional<DropLine> line = drop_line(frame.cells, *state.drop_slot)) {
      list.AddRectFilled(at(line->x - 1.5f, line->top), at(line->x + 1.5f, line->bottom),
                         theme::packed(palette.accent));
    }
  }
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  if (ImGui::IsMousePosValid(&mouse)) {
    // Over everything, so that it shows by the pointer at the grid's edge
    // too, where the drag scrolls it.
    const std::string badge = page_count_label(state.dragged_pages->size());
    ImGui::GetForegroundDrawList()->AddText(ImGui::GetFont(), ui_scale::px(kLabelSize),
                                            at(mouse.x + ui_scale::px(14), mouse.y + ui_scale::px(14)),
                                            theme::packed(palette.accent_strong), badge.c_str());
  }
  if (!drop_released || !state.drop_slot) return std::nullopt;
  const std::vector<std::uint64_t> dragged = *std::exchange(state.dragged_pages, std::nullopt);
  if (std::optional<engine::MovePages> move = drop_move(dragged, *state.drop_slot, page_count)) return std::move(*move);
  return std::nullopt;
}

// The insert buttons in the gaps: before each laid-out page, and after the
// last page when it is laid out.
void insert_buttons(OrganiseState& state, const GridFrame& frame, const engine::Document& document, Widgets& widgets,
                    const theme::Palette& palette) {
  const auto& pages = document.view().pages;
  const float picture = ui_scale::px(16), margin = ui_scale::px(56);
  for (const auto& [i, cell] : frame.cells) {
    const float span = (cell[3] - cell[1]) - margin;
    const float middle = cell[1] + picture + span / 2;
    const std::string hover = i18n::fill(i18n::tr("Insert a file before page {label}"), {{"label", pages[i].label}});
    if (widgets.gap_button(std::to_string(i), hover, {cell[0], middle}, span, palette)) {
      state.page_action = PageAction{PageActionKind::InsertFileAt, i};
    }
  }
  if (frame.cells.empty() || frame.cells.back().first + 1 != pages.size()) return;
  const canvas::Rect& last = frame.cells.back().second;
  const float span = (last[3] - last[1]) - margin;
  if (widgets.gap_button("end", i18n::tr("Insert a file at the end"), {last[2], last[1] + picture + span / 2}, span,
                         palette)) {
    state.page_action = PageAction{PageActionKind::InsertFileAt, pages.size()};
  }
}

// The body of the scroll view: rows near the visible part laid out, each
// cell painted and sensed.
GridFrame organize_grid(DocView& view, const engine::Document& document, Widgets& widgets, bool editable,
                        float pixels_per_point, const theme::Palette& palette) {
  OrganiseState& state = organise_of(view);
  const auto& pages = document.view().pages;
  const std::uint64_t count = pages.size();
  const CellSize cell = cell_size(state.grid_zoom);
  ImGui::Dummy(ImVec2(0, ui_scale::px(kGridTopSpace)));
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float available = ImGui::GetContentRegionAvail().x;
  const GridShape shape = grid_shape(available, cell, count);
  GridFrame frame;
  const float scroll = ImGui::GetScrollY();
  const ImVec2 window_pos = ImGui::GetWindowPos(), window_size = ImGui::GetWindowSize();
  if (state.scroll_to) {
    if (state.scroll_to->page < count) {
      // The row's top in the scroll view's content, padding included.
      const float row = static_cast<float>(state.scroll_to->page / shape.columns);
      const float content_top = origin.y - window_pos.y + scroll + row * cell.height;
      ImGui::SetScrollY(std::max(content_top - state.scroll_to->offset, 0.0f));
    }
    state.scroll_to.reset();
    frame.scrolled = true;
  }
  const canvas::Rect visible{window_pos.x, window_pos.y, window_pos.x + window_size.x, window_pos.y + window_size.y};
  const ImGuiIO& io = ImGui::GetIO();
  const std::optional<std::array<float, 2>> pointer =
      ImGui::IsMousePosValid(&io.MousePos) ? std::optional(std::array{io.MousePos.x, io.MousePos.y}) : std::nullopt;
  if (state.dragged_pages && pointer) {
    // Near an edge the grid scrolls on, a frame at a time, while the
    // pointer rests there; the rows it brings show from the next frame.
    const float target = std::clamp(scroll + drag_scroll_step(*pointer, visible), 0.0f, ImGui::GetScrollMaxY());
    if (target != scroll) {
      ImGui::SetScrollY(target);
      frame.scrolled = true;
    }
  }
  const auto [first_row, end_row] =
      visible_rows(scroll - ui_scale::px(kGridTopSpace), scroll + window_size.y - ui_scale::px(kGridTopSpace),
                   cell.height, shape.rows);
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const bool drop_released = state.dragged_pages && io.MouseReleased[0];
  for (std::uint64_t row = first_row; row < end_row; ++row) {
    for (std::uint64_t column = 0; column < shape.columns; ++column) {
      const std::uint64_t i = row * shape.columns + column;
      if (i >= count) break;
      const canvas::Rect r = cell_rect(i, shape, cell, {origin.x, origin.y});
      const bool on_screen = intersects(r, visible);
      const bool in_selection = state.selected_pages.contains(i);
      const std::string label = i18n::fill(i18n::tr("Page {label}"), {{"label", pages[i].label}});
      const Widgets::Sense sense = widgets.check_area(label + "##org" + std::to_string(i), r, in_selection);
      frame.cells.emplace_back(i, r);
      if (editable && sense.held && sense.moved && !state.dragged_pages) {
        if (!in_selection) {
          state.selected_pages = {i};
          state.selection_anchor = i;
        }
        state.dragged_pages.emplace(state.selected_pages.begin(), state.selected_pages.end());
      }
      const canvas::Rect thumb = thumbnail_rect(r, pages[i].width, pages[i].height);
      const float wanted = (thumb[2] - thumb[0]) * pixels_per_point;
      const canvas::Texture* image = canvas::page_thumbnail(view, i, pages[i].width, wanted, on_screen, frame.wishes);
      const bool selected = in_selection || (state.selected_pages.empty() && i == view.canvas.current_page);
      paint_cell(list, r, thumb, pages[i].label, selected, sense.hovered, image, palette);
      if (on_screen) view.pages_on_screen.push_back({i, thumb, image != nullptr});
      if (sense.released && !sense.moved) {
        shell::Modifiers modifiers;
        modifiers.shift = io.KeyShift;
        modifiers.ctrl = io.KeyCtrl;
        state.click_page(i, modifiers, count, view.canvas.current_page);
        if (sense.clicks == 2) frame.opened = i;
      }
      if (sense.secondary_clicked) {
        if (!in_selection) {
          state.selected_pages = {i};
          state.selection_anchor = i;
        }
        ImGui::OpenPopup("##org-menu");
      }
    }
  }
  if (ImGui::BeginPopup("##org-menu")) {
    thumbnail_context_menu(state, editable, widgets);
    ImGui::EndPopup();
  }
  if (editable && !state.dragged_pages) insert_buttons(state, frame, document, widgets, palette);
  state.drop_slot = drop_slot(frame.cells, pointer, editable, state.dragged_pages.has_value());
  frame.moved = drag_pages(list, view, count, frame, drop_released, palette);
  // Files dropped on the window go into the gap under the pointer. The
  // window system tells of dragged files only once they drop (GLFW 3.3),
  // so no drop line shows while they are dragged over the grid.
  const bool inside = pointer && contains(visible, *pointer);
  state.drop_position = editable && inside && !state.dragged_pages ? page_at(frame.cells, *pointer) : std::nullopt;
  if (drop_released) state.dragged_pages.reset();
  if (!state.dragged_pages) state.drop_slot.reset();
  // The content's full height, so the view scrolls over every row.
  ImGui::SetCursorScreenPos(origin);
  ImGui::Dummy(ImVec2(available, static_cast<float>(shape.rows) * cell.height));
  return frame;
}

// A new thumbnail scale keeps the page under the pointer, or else the
// first page showing at the top, where it was.
void apply_grid_zoom(OrganiseState& state, const GridFrame& frame, float view_top) {
  if (!state.grid_zoom_request) return;
  const float before = state.grid_zoom;
  state.set_grid_zoom(*std::exchange(state.grid_zoom_request, std::nullopt));
  if (state.grid_zoom == before || frame.cells.empty()) return;
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  const auto under = std::find_if(frame.cells.begin(), frame.cells.end(), [&](const LaidOutCell& c) {
    return contains(c.second, {mouse.x, mouse.y});
  });
  const auto top = std::find_if(frame.cells.begin(), frame.cells.end(),
                                [&](const LaidOutCell& c) { return c.second[3] > view_top; });
  const auto anchor = under != frame.cells.end() ? under : top;
  if (anchor == frame.cells.end()) return;
  state.scroll_to = GridScrollTo{anchor->first, anchor->second[1] - view_top};
}

void request_thumbnails(DocView& view, render::raster::RenderService& service, const GridFrame& frame) {
  canvas::CanvasState& state = canvas_state(view);
  // The Pages tab's wishes for pages the grid lays out would fight the
  // grid's own sizes: there the grid's image serves both.
  std::vector<GridWish> wishes = frame.wishes;
  for (const GridWish& wish : std::exchange(thumbnail_wishes_of(view), {})) {
    const bool laid_out =
        std::any_of(frame.cells.begin(), frame.cells.end(), [&](const LaidOutCell& c) { return c.first == wish.page; });
    if (!laid_out) wishes.push_back(wish);
  }
  std::vector<render::raster::RenderRequest> requests = organise_of(view).thumbnails.wanted(wishes, state.images_tag);
  for (render::raster::RenderRequest& page : preview_of(view).wanted(preview_wanted_of(view), state.images_tag)) {
    requests.push_back(page);
  }
  if (requests == state.submitted) return;
  state.submitted = requests;
  service.submit(std::move(requests));
}

}  // namespace

std::vector<engine::Edit> show_organise(DocView& view, engine::Document& document, shell::Context& context,
                                        canvas::Rect area, const std::shared_ptr<shell::Waker>& wake,
                                        std::vector<shell::TextureId>& retired, Widgets& widgets,
                                        const theme::Palette& palette) {
  OrganiseState& state = organise_of(view);
  render::raster::RenderService* service = canvas::detail::sync_service(view, document, wake, retired);
  if (service) canvas::detail::receive(view, *service, context);
  const bool editable = document.can_change_pages();
  const std::uint64_t count = document.view().pages.size();
  view.viewport = area;
  view.pages_on_screen.clear();
  if (count > 0 && view.canvas.current_page >= count) view.canvas.current_page = count - 1;
  std::erase_if(state.selected_pages, [&](std::uint64_t page) { return page >= count; });

  const float bar_height = ui_scale::px(kOrganiseBarHeight);
  const canvas::Rect grid{area[0], area[1], area[2], area[3] - bar_height};
  ImDrawList& back = *ImGui::GetWindowDrawList();
  back.AddRectFilled(at(grid[0], grid[1]), at(grid[2], grid[3]), theme::packed(palette.canvas_background));
  ImGui::SetCursorScreenPos(at(grid[0], grid[1]));
  const ImGuiIO& io = ImGui::GetIO();
  const bool zooming = io.KeyCtrl && io.MouseWheel != 0;
  ImGui::PushStyleColor(ImGuiCol_ChildBg, theme::packed(palette.canvas_background));
  ImGui::BeginChild("##organise", ImVec2(grid[2] - grid[0], grid[3] - grid[1]), false,
                    zooming ? ImGuiWindowFlags_NoScrollWithMouse : 0);
  const bool hovered = ImGui::IsWindowHovered();
  const GridFrame frame = organize_grid(view, document, widgets, editable, context.pixels_per_point(), palette);
  ImGui::EndChild();
  ImGui::PopStyleColor();
  if (zooming && hovered) {
    const float factor = std::pow(kWheelZoom, io.MouseWheel);
    if (std::abs(factor - 1) > 0.001f) state.grid_zoom_request = factor * state.grid_zoom;
  }

  ImGui::SetCursorScreenPos(at(area[0], area[3] - bar_height));
  std::optional<engine::Edit> asked = organize_status_bar(view, document, widgets, editable, palette, area[2]);
  apply_grid_zoom(state, frame, grid[1]);
  // The scroll set this frame shows in the next one.
  if (frame.scrolled || state.scroll_to) context.request_repaint();
  if (frame.opened) {
    state.shown = false;
    canvas::go_to_page(view, *frame.opened, count);
  }
  if (service) request_thumbnails(view, *service, frame);
  for (const std::uint64_t texture : state.thumbnails.take_retired()) retired.push_back(texture);
  for (const std::uint64_t texture : preview_of(view).take_retired()) retired.push_back(texture);
  std::vector<engine::Edit> edits;
  if (frame.moved) edits.push_back(*frame.moved);
  if (asked) edits.push_back(std::move(*asked));
  return edits;
}

}  // namespace vl::desktop::organise
