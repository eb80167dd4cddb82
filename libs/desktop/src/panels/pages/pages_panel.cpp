// The Inspector's Pages tab. The thumbnails are laid out for every page
// each frame but drawn and sensed only near the visible part; their
// rectangles place the drop of dragged pages. Edits go out through the
// tab's requests (one undo step each) and the picked pages follow them
// only once the engine took them; the menu's page actions run through the
// organise grid's path, which keeps the page clipboard.
#include "pages_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <utility>

#include "desktop/canvas/page_thumbnail.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/models/page_moves.hpp"
#include "desktop/palette.hpp"
#include "desktop/requests/pages.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "shell/key.hpp"

namespace vl::desktop {
namespace {

using canvas::Rect;

float px(float points) { return ui_scale::px(points); }
ImVec2 at(float x, float y) { return ImVec2(x, y); }
// The id is first brought to pointer width, because ImTextureID may be a pointer type and
// reinterpret_cast needs an integer that fits it.
ImTextureID texture_id(std::uint64_t texture) {
  return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture));
}
// The comparisons are strict, so rectangles that only share an edge do not intersect: a cell
// ending at y = 100 is outside a view that starts at 100.
bool intersects(const Rect& a, const Rect& b) { return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3]; }
Rect grown(const Rect& r, float by) { return {r[0] - by, r[1] - by, r[2] + by, r[3] + by}; }
bool pressed(shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); }

// The image sits 8 points inside its cell; the label line follows the
// cell, then the space before the next one.
constexpr float kInset = 8;
constexpr float kLabelLine = 18;
constexpr float kSpacing = 4;
constexpr float kLabelSize = 12;
// Pages are requested this far outside the visible part.
constexpr float kReach = 200;
// A page far taller than wide is shown no taller than this many widths,
// so that a hostile page size cannot ask for a picture of millions of
// pixels.
constexpr float kTallest = 4;

// The picture's rectangle in a cell of width w: the page's shape, w wide
// unless that is too tall.
std::array<float, 2> picture_size(float w, float page_width, float page_height) {
  // The width is raised to at least 1 before dividing, so a page of width zero does not divide by
  // zero.
  const float h = w * page_height / std::max(page_width, 1.0f);
  // The picture is capped in height and narrowed by the same factor, which keeps its shape. For w
  // = 150 and a page of 100 by 1000, h is 1500, over the cap of 600, so the result is 150 * 600 /
  // 1500 = 60 wide and 600 tall.
  if (!(h <= kTallest * w)) return {w * kTallest * w / std::max(h, 1.0f), kTallest * w};
  // A very flat page still gets a picture one pixel tall.
  return {w, std::max(h, 1.0f)};
}

void paint_text(ImDrawList& list, const theme::Font& font, ImVec2 where, const theme::Colour& colour,
                const std::string& text) {
  list.AddText(font.face, font.size, where, theme::packed(colour), text.c_str());
}

// Both rectangles are in screen coordinates. The label is not part of the cell: it is painted in
// the line just below it.
struct Card {
  Rect cell;
  Rect picture;
};

// Paints from back to front: the cell's fill, the outline of a picked page, the picture, its
// border and the label. The current page and a picked page share the soft fill and are told apart
// by what is outlined, the picture or the whole cell; a page can be both.
void paint_card(ImDrawList& list, const Card& card, const std::string& label, bool current, bool selected, bool hovered,
                const canvas::Texture* image, const theme::Palette& palette) {
  const Rect& c = card.cell;
  const float radius = px(8);
  if (current || selected) {
    list.AddRectFilled(at(c[0], c[1]), at(c[2], c[3]), theme::packed(palette.accent_soft), radius);
  } else if (hovered) {
    list.AddRectFilled(at(c[0], c[1]), at(c[2], c[3]), theme::packed(palette.hover_fill), radius);
  }
  // Strokes are centred on the path: half the width inside.
  if (selected) {
    list.AddRect(at(c[0] + 0.75f, c[1] + 0.75f), at(c[2] - 0.75f, c[3] - 0.75f), theme::packed(palette.accent), radius,
                 0, 1.5f);
  }
  const Rect& p = card.picture;
  // White goes under the image, so a page whose thumbnail has not arrived shows as a blank sheet.
  list.AddRectFilled(at(p[0], p[1]), at(p[2], p[3]), IM_COL32_WHITE);
  if (image) list.AddImage(texture_id(image->id), at(p[0], p[1]), at(p[2], p[3]));
  if (current) {
    list.AddRect(at(p[0] - 1, p[1] - 1), at(p[2] + 1, p[3] + 1), theme::packed(palette.accent), 0, 0, 2);
  } else {
    list.AddRect(at(p[0] - 0.5f, p[1] - 0.5f), at(p[2] + 0.5f, p[3] + 0.5f), theme::packed(palette.border), 0, 0, 1);
  }
  const theme::Font font = theme::medium(kLabelSize);
  // AddText accepts a null face and uses the current font, but measuring needs a real font object,
  // so the same fallback is made by hand here.
  const ImFont* face = font.face ? font.face : ImGui::GetFont();
  const ImVec2 size = face->CalcTextSizeA(font.size, 1e9f, 0, label.c_str());
  paint_text(list, font, at((c[0] + c[2] - size.x) / 2, c[3] + (px(kLabelLine) - size.y) / 2),
             current || selected ? palette.accent_strong : palette.text_muted, label);
}

}  // namespace

// Works in points and never goes below 150, even if the list is narrower: 300 available gives 260,
// 170 gives 150.
float PagesPanel::card_width(float available) { return std::max(available - 40, 150.0f); }

void PagesPanel::attach(CommandTable&, Requests& requests) { requests.expect<RunPageRequest>(); }

std::optional<std::size_t> PagesPanel::count(const Ctx&, const TabFrame& frame) const {
  return frame.document.view().pages.size();
}

std::string PagesPanel::note(const Ctx&, const TabFrame& frame) const {
  const std::size_t picked = organise_of(frame.view).selected_pages.size();
  if (picked < 2) return {};
  return i18n::current().tr_plural(picked, "{n} page selected", "{n} pages selected");
}

// Only fills in the request; the document is not touched here. If no deletion comes back,
// requests.edit stays as it was, and keys() relies on that to see that there is nothing to carry
// out.
void PagesPanel::ask_delete(const TabFrame& frame, InspectorRequests& requests) {
  const std::uint64_t count = frame.document.view().pages.size();
  const std::uint64_t current = frame.view.canvas.current_page;
  if (std::optional<engine::DeletePages> deletion =
          organise::delete_selected_pages(organise::acted_on_pages(organise_of(frame.view), current), count)) {
    requests.edit = std::move(*deletion);
  }
}

void PagesPanel::body(Ctx& ctx, TabFrame& frame, InspectorRequests& requests) {
  DocView& view = frame.view;
  organise::OrganiseState& state = organise_of(view);
  const auto& pages = frame.document.view().pages;
  const std::uint64_t count = pages.size();
  const bool changes = frame.document.can_change_pages();
  // Stamped ahead of the early return, since keys() compares it with the frame number to learn
  // whether the list was drawn in this frame.
  drawn_frame_ = ImGui::GetFrameCount();
  hovered_ = ImGui::IsWindowHovered();
  // The dragged page indices mean something only in the document where the drag began, so a switch
  // of document ends it, as does losing the right to change pages.
  if (drag_ && (drag_->document != view.id || !changes)) drag_.reset();
  // Indices left over from a longer document are dropped before anything below uses them: with 5
  // pages, only 0 to 4 stay.
  std::erase_if(state.selected_pages, [&](std::uint64_t page) { return page >= count; });
  thumbnail_wishes_of(view).clear();
  // Past this point there is at least one page; count - 1 is unsigned and would wrap for an empty
  // document.
  if (count == 0) return;
  const std::uint64_t current = std::min(view.canvas.current_page, count - 1);

  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const ImGuiIO& io = ImGui::GetIO();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const float available = ImGui::GetContentRegionAvail().x;
  // card_width takes and returns points, so the pixel width is converted both ways: at 2 pixels
  // per point, 600 becomes 300, then 260, then 520.
  const float width = px(card_width(available / px(1)));
  const float pixels_per_point = ctx.window() ? ctx.window()->pixels_per_point() : 1.0f;
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const ImVec2 window_pos = ImGui::GetWindowPos(), window_size = ImGui::GetWindowSize();
  const Rect visible{window_pos.x, window_pos.y, window_pos.x + window_size.x, window_pos.y + window_size.y};
  const Rect reach = grown(visible, px(kReach));
  // Centres the column, but a cell wider than the list starts at the left edge instead of being
  // pushed out past it.
  const float left = origin.x + std::max((available - width - px(2 * kInset)) / 2, 0.0f);

  std::vector<Rect> cells;
  cells.reserve(count);
  std::vector<organise::GridWish> near;
  float y = origin.y;
  bool opened_menu = false;
  for (std::uint64_t i = 0; i < count; ++i) {
    const auto [w, h] = picture_size(width, pages[i].width, pages[i].height);
    const Rect cell{left, y, left + width + px(2 * kInset), y + h + px(2 * kInset)};
    // Stored before the skip below, so that cells has one entry per page and its index is the page
    // index. The drop and the scroll to the current page both rely on this.
    cells.push_back(cell);
    y = cell[3] + px(kLabelLine) + px(kSpacing);
    if (!intersects(cell, reach)) continue;
    const float picture_left = (cell[0] + cell[2] - w) / 2;
    const Card card{cell, {picture_left, cell[1] + px(kInset), picture_left + w, cell[1] + px(kInset) + h}};
    const bool on_screen = intersects(cell, visible);
    const bool selected = state.selected_pages.contains(i);
    const std::string label = i18n::fill(i18n::tr("Page {label}"), {{"label", pages[i].label}});
    // The page index keeps the widget's id unique when two pages carry the same label.
    const Widgets::Sense sense = widgets.check_area(label + "##pages" + std::to_string(i), cell, selected);
    if (changes && sense.held && sense.moved && !drag_) {
      // Dragging a page that is not picked makes it the selection first, and only then are the
      // pages to move worked out. Dragging a picked page leaves the selection alone.
      if (!selected) {
        state.selected_pages = {i};
        state.selection_anchor = i;
      }
      drag_ = Drag{view.id, organise::acted_on_pages(state, current)};
    }
    std::vector<organise::GridWish>& wishes = on_screen ? thumbnail_wishes_of(view) : near;
    const canvas::Texture* image = canvas::page_thumbnail(view, i, pages[i].width, w * pixels_per_point, true, wishes);
    // The selection is looked up again here because the start of a drag just above may have
    // changed it since selected was read.
    paint_card(list, card, pages[i].label, i == current, state.selected_pages.contains(i), sense.hovered, image,
               palette);
    if (sense.hovered && !drag_) ImGui::SetTooltip("%s", label.c_str());
    // A release that ends a drag has moved and so does not count as a click.
    if (sense.released && !sense.moved) {
      if (io.KeyShift || io.KeyCtrl || io.KeySuper) {
        shell::Modifiers modifiers;
        modifiers.shift = io.KeyShift;
        modifiers.ctrl = io.KeyCtrl;
        modifiers.command = io.KeySuper;
        // A picking click leaves the current page where it is.
        std::uint64_t unchanged = current;
        state.click_page(i, modifiers, count, unchanged, true);
      } else {
        state.selected_pages.clear();
        state.selection_anchor = i;
        requests.navigation = std::size_t{i};
        followed_.of(view.id) = i;
      }
    }
    if (sense.secondary_clicked) {
      // A right click on a picked page keeps the whole selection for the menu; on another page it
      // picks that one alone.
      if (!selected) {
        state.selected_pages = {i};
        state.selection_anchor = i;
      }
      opened_menu = true;
    }
  }
  // Pages on screen are asked for first.
  thumbnail_wishes_of(view).insert(thumbnail_wishes_of(view).end(), near.begin(), near.end());
  // New wishes go out with the canvas's next requests; the answers wake
  // the window themselves.
  if (thumbnail_wishes_of(view) != wished_ && ctx.window()) ctx.window()->request_repaint();
  // Kept for the comparison in the next frame. A repaint is requested only when the wishes differ,
  // so an unchanged list does not keep the window redrawing.
  wished_ = thumbnail_wishes_of(view);

  if (opened_menu) ImGui::OpenPopup("##pages-menu");
  if (ImGui::BeginPopup("##pages-menu")) {
    const std::size_t acted = organise::acted_on_pages(state, current).size();
    const auto item = [&](std::string_view text, bool enabled) {
      if (!widgets.menu_item(i18n::tr(text), {}, enabled)) return false;
      ImGui::CloseCurrentPopup();
      return true;
    };
    // The page actions are only noted here and handed on by after(), whereas Delete goes out as an
    // edit of this tab.
    if (item("Extract pages", true)) action_ = organise::PageAction{organise::PageActionKind::ExtractPages};
    ImGui::Separator();
    // Cut and Copy share one kind and differ in the last field. Cut needs a document that can
    // change, Copy does not.
    if (item("Cut", changes)) action_ = organise::PageAction{organise::PageActionKind::CopyPages, 0, true};
    if (item("Copy", true)) action_ = organise::PageAction{organise::PageActionKind::CopyPages, 0, false};
    if (item("Paste after", changes)) action_ = organise::PageAction{organise::PageActionKind::PasteAfter};
    ImGui::Separator();
    // At least one page has to remain: with 3 pages and all 3 acted on, the item is disabled.
    if (item("Delete pages", changes && acted < count)) ask_delete(frame, requests);
    ImGui::EndPopup();
  }
  drop(ctx, frame, cells, requests);

  // The current page changed elsewhere: its thumbnail comes into view.
  std::uint64_t* followed = followed_.find(view.id);
  // True on the first showing of a document too, when nothing is recorded. Once the page is
  // recorded the user can scroll away freely, as the list is not pulled back until the current
  // page changes.
  if (!drag_ && (!followed || *followed != current)) {
    const Rect& cell = cells[current];
    const float bottom = cell[3] + px(kLabelLine);
    if (cell[1] < visible[1] || bottom > visible[3]) {
      // Puts the cell just under the window's top. With scroll 500, window top 100, cell top 900
      // and a 4 pixel gap, the new scroll is 500 + 900 - 100 - 4 = 1296. It takes effect in the
      // next frame, hence the repaint.
      ImGui::SetScrollY(std::max(ImGui::GetScrollY() + cell[1] - visible[1] - px(kSpacing), 0.0f));
      if (ctx.window()) ctx.window()->request_repaint();
    }
    followed_.of(view.id) = current;
  }
  // The content's full height, so the list scrolls over every page.
  ImGui::SetCursorScreenPos(origin);
  ImGui::Dummy(ImVec2(available, y - origin.y));
}

// Runs in each frame of a drag: it shows where the pages would land, scrolls near the edges, and
// on release turns the position into a move.
void PagesPanel::drop(Ctx& ctx, TabFrame& frame, const std::vector<Rect>& cells, InspectorRequests& requests) {
  if (!drag_) return;
  const ImGuiIO& io = ImGui::GetIO();
  const bool released = io.MouseReleased[0];
  // In the frame of the release the button already reads as up, so released is tested as well.
  // Neither being set means the release was not seen here, and the drag is given up without a
  // move.
  if (!released && !io.MouseDown[0]) {
    drag_.reset();
    return;
  }
  const ImVec2 mouse = io.MousePos;
  std::optional<std::uint64_t> index;
  // Without a valid pointer position index stays empty, and a release then moves nothing.
  if (ImGui::IsMousePosValid(&mouse)) {
    index = organise::drop_index(cells, mouse.y);
    const theme::Palette& palette = ctx.palette();
    if (index && !cells.empty()) {
      // The index names a gap, from 0 to the number of cells. With 4 pages, 0 to 3 draw the line
      // just above that cell and 4 draws it below the last label.
      const float line = *index < cells.size() ? cells[*index][1] - px(3) : cells.back()[3] + px(20);
      ImGui::GetWindowDrawList()->AddLine(at(cells.front()[0], line), at(cells.front()[2], line),
                                          theme::packed(palette.accent), px(3));
    }
    // Over everything, so that it shows wherever the pointer goes.
    paint_text(*ImGui::GetForegroundDrawList(), theme::medium(kLabelSize), at(mouse.x + px(14), mouse.y + px(14)),
               palette.accent_strong, organise::page_count_label(drag_->pages.size()));
    // Near an edge the list scrolls on, a frame at a time.
    const ImVec2 top = ImGui::GetWindowPos();
    const float bottom = top.y + ImGui::GetWindowSize().y;
    if (mouse.y < top.y + px(40)) {
      ImGui::SetScrollY(std::max(ImGui::GetScrollY() - px(10), 0.0f));
    } else if (mouse.y > bottom - px(40)) {
      ImGui::SetScrollY(std::min(ImGui::GetScrollY() + px(10), ImGui::GetScrollMaxY()));
    }
  }
  // Keeps frames coming during the drag, so the edge scrolling goes on while the pointer rests.
  if (ctx.window()) ctx.window()->request_repaint();
  if (!released) return;
  // The drag is taken out before the outcome is known, so it ends with the release whether or not
  // a move follows.
  const Drag dragged = *std::exchange(drag_, std::nullopt);
  if (!index) return;
  const std::uint64_t count = frame.document.view().pages.size();
  if (std::optional<engine::MovePages> move = organise::drop_move(dragged.pages, *index, count)) {
    requests.edit = std::move(*move);
  }
}

void PagesPanel::after(Ctx& ctx, TabFrame& frame) {
  // The exchange empties action_, so one menu click runs once. The request itself carries no data;
  // the action has to be in the organise state before it is asked for.
  if (const std::optional<organise::PageAction> action = std::exchange(action_, std::nullopt)) {
    organise_of(frame.view).page_action = *action;
    ctx.requests().ask(ctx, RunPageRequest{});
  }
}

bool PagesPanel::keys(Ctx& ctx) {
  // Has to be called after body() in the same ImGui frame; otherwise the frame numbers differ and
  // the key is declined.
  if (drawn_frame_ != ImGui::GetFrameCount() || !hovered_) return false;
  const ImGuiIO& io = ImGui::GetIO();
  if (io.KeyCtrl || io.KeyAlt || io.KeyShift || io.KeySuper) return false;
  DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  if (!document) return false;
  organise::OrganiseState& state = organise_of(*view);
  if (pressed(shell::Key::Escape)) {
    // With nothing picked Escape is not taken, which leaves it to other handlers.
    if (state.selected_pages.empty()) return false;
    state.selected_pages.clear();
    state.selection_anchor = view->canvas.current_page;
    return true;
  }
  if (!pressed(shell::Key::Delete) && !pressed(shell::Key::Backspace)) return false;
  // Taken even when refused: a comment picked on the page stays.
  if (!document->can_change_pages()) return true;
  // No tab frame is passed in here, so one is built for the active document to share ask_delete()
  // with the menu.
  TabFrame frame{*view, *document, {}};
  InspectorRequests requests;
  ask_delete(frame, requests);
  // The key counts as taken even if there is nothing to delete.
  if (!requests.edit) return true;
  carry_out(ctx, frame, std::move(requests));
  return true;
}

}  // namespace vl::desktop
