#include "find_frame.hpp"

#include <algorithm>
#include <array>
#include <cfloat>

#include "command_table/commands.hpp"
#include "desktop/canvas/canvas_state.hpp"
#include "desktop/canvas/find_options.hpp"
#include "desktop/canvas/find_overlay.hpp"
#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::canvas::detail {
namespace {

// Page texts the search asks for at once, beside the pages on screen.
constexpr std::size_t kSearchTextsInFlight = 4;
// The bar's top-right corner from the canvas's top-right corner.
constexpr float kBarRight = 18;
constexpr float kBarTop = 12;
constexpr float kQueryWidth = 220;
// Narrower than this the box leaves the first row to itself and the
// controls after it go on under it.
constexpr float kMinQueryWidth = 60;
constexpr float kButtonWidth = 26;
constexpr float kSearchIcon = 16;
constexpr std::array<float, 2> kBarPadding = {10, 6};

constexpr ImU32 kCurrentMatch = IM_COL32(255, 140, 0, 110);
constexpr float kMatchGrow = 1;
constexpr float kMatchRounding = 2;
constexpr float kFlashGrow = 4;
constexpr float kFlashLine = 2.5f;

// Light and dark values of the colours the bar uses.
struct BarLook {
  ImU32 fill;
  ImU32 border;
  ImU32 muted;
};

bool dark_style() {
  const ImVec4 bg = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
  return 0.299f * bg.x + 0.587f * bg.y + 0.114f * bg.z < 0.5f;
}

BarLook bar_look() {
  if (dark_style()) return {IM_COL32(46, 46, 51, 255), IM_COL32(60, 60, 67, 255), IM_COL32(174, 174, 182, 255)};
  return {IM_COL32(255, 255, 255, 255), IM_COL32(218, 218, 222, 255), IM_COL32(94, 94, 102, 255)};
}

std::string with_shortcut(std::string_view text, bool shift) {
  const command_table::Shortcut shortcut{"G", true, shift, false};
  return i18n::fill(text, {{"key", command_table::shortcut_text(shortcut, false)}});
}

// A magnifying glass, 16 points square, in the muted colour.
void search_icon(ImU32 colour) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float unit = ui_scale::px(1);  // the drawing is 16 units square
  const float y = at.y + (ImGui::GetFrameHeight() - kSearchIcon * unit) / 2;
  ImDrawList& list = *ImGui::GetWindowDrawList();
  list.AddCircle(ImVec2(at.x + 6.5f * unit, y + 6.5f * unit), 4.5f * unit, colour, 16, 1.5f * unit);
  list.AddLine(ImVec2(at.x + 10 * unit, y + 10 * unit), ImVec2(at.x + 14 * unit, y + 14 * unit), colour, 1.5f * unit);
  ImGui::Dummy(ImVec2(kSearchIcon * unit, ImGui::GetFrameHeight()));
}

// The bar's rows: an item goes on the row while it fits before the right
// edge, else it starts a row under it.
struct Rows {
  float left;
  float right;
  float bottom = 0;  // the lowest item's bottom edge so far

  // Places the next item, that wide, after the last one.
  void next(float width) {
    const ImVec2 last = ImGui::GetItemRectMax();
    const ImGuiStyle& style = ImGui::GetStyle();
    bottom = std::max(bottom, last.y);
    if (last.x + style.ItemSpacing.x + width <= right) {
      ImGui::SameLine();
    } else {
      ImGui::SetCursorScreenPos(ImVec2(left, bottom + style.ItemSpacing.y));
    }
  }
};

// The counter's room: as wide as its widest text for a search of the
// document's pages, so that the box and the buttons keep their places, and
// the bar its rows, as the count changes.
float count_room(const std::string& count, std::uint64_t pages) {
  float widest = Widgets::label_width(count);
  for (const std::string& text : find_count_widest_texts(pages)) widest = std::max(widest, Widgets::label_width(text));
  return widest;
}

struct RowRequests {
  std::optional<FindStep> step;
  bool close = false;
};

// The row within width: the box narrows to leave room for the controls
// after it, and only when even its least leaves too little do they wrap
// under it.
RowRequests find_bar_row(FindBar& bar, std::uint64_t searched, std::uint64_t to_search, std::uint64_t pages,
                         const BarLook& look, Widgets& widgets, float width) {
  RowRequests out;
  const std::string count = find_count_text(bar, searched, to_search);
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float icon = ui_scale::px(kSearchIcon);
  const float button = std::max(ui_scale::px(kButtonWidth), ImGui::GetFrameHeight());
  const float count_width = count_room(count, pages);
  const float after_box = count_width + 4 * button + 5 * spacing;
  const float beside_icon = std::max(width - icon - spacing, 1.0f);
  float box = std::min(beside_icon - after_box, ui_scale::px(kQueryWidth));
  if (box < ui_scale::px(kMinQueryWidth)) box = std::min(beside_icon, ui_scale::px(kQueryWidth));
  const float left = ImGui::GetCursorScreenPos().x;
  Rows rows{left, left + width};

  search_icon(look.muted);
  rows.next(box);
  const bool focus = std::exchange(bar.focus_request, false);
  const TextFieldKeys keys =
      widgets.text_input("##find-input", bar.query, false, i18n::tr("Find text"), {box, true, focus});
  if (keys.entered) {
    out.step = ImGui::GetIO().KeyShift ? FindStep::Previous : FindStep::Next;
    bar.focus_request = true;  // so Enter can be pressed again
  }
  if (keys.escaped) out.close = true;
  rows.next(count_width);
  // At the right of its room, beside the buttons it counts for.
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + count_width - Widgets::label_width(count));
  ImGui::PushStyleColor(ImGuiCol_Text, look.muted);
  widgets.label(count);
  ImGui::PopStyleColor();
  rows.next(button);
  if (widgets.icon_button("chevron-up", with_shortcut(i18n::tr("Previous ({key})"), true), true, button)) {
    out.step = FindStep::Previous;
  }
  rows.next(button);
  if (widgets.icon_button("chevron-down", with_shortcut(i18n::tr("Next ({key})"), false), true, button)) {
    out.step = FindStep::Next;
  }
  rows.next(button);
  const bool options_on = bar.whole_words || bar.case_sensitive;
  toggle_popup("find-options",
               widgets.icon_button("settings-2", i18n::tr("Find options"), true, button, 0, options_on));
  // Under its button, right edges lined up, as the bar ends at the view's
  // right: the toolkit would open it where the pointer is.
  ImGui::SetNextWindowPos(ImVec2(ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y), ImGuiCond_Always, ImVec2(1, 0));
  if (ImGui::BeginPopup("find-options")) {
    find_options(bar, widgets, false);
    ImGui::EndPopup();
  }
  rows.next(button);
  if (widgets.icon_button("x", i18n::tr("Close (Esc)"), true, button)) out.close = true;
  return out;
}

}  // namespace

void sync_search(DocView& view, const engine::Document& document, const std::shared_ptr<shell::Waker>& wake) {
  canvas::CanvasState& state = canvas_state(view);
  if (!state.find_bar) {
    state.search.reset();
    return;
  }
  if (!state.search) {
    state.search = std::make_unique<FindSearch>([wake] { wake->wake(); });
    state.search_stale = true;
  }
  if (!state.search_stale) return;
  state.search_stale = false;
  FindBar& bar = *state.find_bar;
  bar.matches.clear();
  bar.current.reset();
  state.search->restart({bar.searched_query, bar.case_sensitive, bar.whole_words}, document.view().pages.size(),
                        view.canvas.current_page);
}

void offer_text(DocView& view, const render::raster::PageImage& answer) {
  canvas::CanvasState& state = canvas_state(view);
  if (!state.search || !answer.request.text_only || answer.request.tag != state.images_tag) return;
  state.search->feed(answer.request.page, answer.ok() ? answer.text : nullptr);
}

void take_matches(DocView& view, const engine::Document& document) {
  canvas::CanvasState& state = canvas_state(view);
  if (!state.search || !state.find_bar) return;
  while (std::optional<FoundPage> found = state.search->poll()) {
    if (merge_page_matches(*state.find_bar, found->page, std::move(found->matches), view.canvas.current_page)) {
      go_to_match(view, document);
    }
  }
}

void ask_search_texts(DocView& view, const std::set<std::uint64_t>& visible,
                      std::vector<render::raster::RenderRequest>& requests) {
  canvas::CanvasState& state = canvas_state(view);
  if (!state.search) return;
  for (const std::uint64_t page : visible) {
    if (state.search->wants(page)) {
      if (auto text = state.texts.share(page)) state.search->feed(page, std::move(text));
    }
  }
  for (const std::uint64_t page : state.search->pages_to_ask(kSearchTextsInFlight)) {
    render::raster::RenderRequest request;
    request.page = page;
    request.tag = state.images_tag;
    request.text_only = true;
    if (std::find(requests.begin(), requests.end(), request) == requests.end()) requests.push_back(request);
  }
}

void find_bar_frame(DocView& view, const engine::Document& document, Rect area, float strip_right, Widgets& widgets) {
  canvas::CanvasState& held = canvas_state(view);
  // The Search tab shows the same state and restarts its search itself.
  if (!held.find_bar || std::exchange(held.find_bar->panel_open, false)) return;
  const BarLook look = bar_look();
  const std::uint64_t searched = held.search ? held.search->pages_searched() : 0;
  const std::uint64_t to_search = held.search ? held.search->pages_to_search() : 0;
  // Within the area, never wider, so that it covers nothing beside it, and
  // right of the strip unless that leaves the bar less than its box's least.
  const ImVec2 padding(ui_scale::px(kBarPadding[0]), ui_scale::px(kBarPadding[1]));
  const float margin = ui_scale::px(kBarRight);
  const float least =
      ui_scale::px(kSearchIcon) + ImGui::GetStyle().ItemSpacing.x + ui_scale::px(kMinQueryWidth) + 2 * padding.x;
  const float right = area[2] - margin;
  const float left = std::max(std::min(strip_right + margin, right - least), area[0] + margin);
  const float room = std::max(right - left, 1.0f);
  ImGui::SetNextWindowPos(ImVec2(right, area[1] + ui_scale::px(kBarTop)), ImGuiCond_Always, ImVec2(1, 0));
  ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(room, FLT_MAX));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, ui_scale::px(10));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, ui_scale::px(1));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, look.fill);
  ImGui::PushStyleColor(ImGuiCol_Border, look.border);
  ImGui::Begin("find-bar", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoFocusOnAppearing);
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar(3);
  const RowRequests asked = find_bar_row(*held.find_bar, searched, to_search, document.view().pages.size(), look,
                                         widgets, room - 2 * padding.x);
  ImGui::End();
  if (asked.close) {
    close_find_bar(view);
    return;
  }
  if (held.find_bar->query != held.find_bar->searched_query) restart_search(view);
  if (asked.step) find_step(view, document, *asked.step);
}

void paint_find_matches(ImDrawList& list, const DocView& view, std::uint64_t page, const PagePlacement& placement) {
  const canvas::CanvasState& state = canvas_state(view);
  if (!state.find_bar) return;
  const FindBar& bar = *state.find_bar;
  const std::span<const FindMatch> matches = matches_on_page(bar, page);
  const float grow = ui_scale::px(kMatchGrow);
  // A page of a hundred thousand matches costs what is in sight, and a
  // match too small to show its rounded corners is a plain rectangle, the
  // cheapest shape to draw.
  const ImVec2 sight_min = list.GetClipRectMin(), sight_max = list.GetClipRectMax();
  for (const FindMatch& match : matches) {
    const auto index = static_cast<std::size_t>(&match - bar.matches.data());
    const ImU32 colour = bar.current == index ? kCurrentMatch : theme::packed(kMatchFill);
    for (const render::Rect& r : match.rects) {
      const Rect s = placement.rect_to_screen({r.x0, r.y0, r.x1, r.y1});
      const ImVec2 from(s[0] - grow, s[1] - grow), to(s[2] + grow, s[3] + grow);
      if (to.x < sight_min.x || to.y < sight_min.y || from.x > sight_max.x || from.y > sight_max.y) continue;
      const bool rounded = std::min(to.x - from.x, to.y - from.y) >= 4 * kMatchRounding;
      list.AddRectFilled(from, to, colour, rounded ? kMatchRounding : 0);
    }
  }
}

void paint_jump_flash(ImDrawList& list, DocView& view, const engine::Document& document, shell::Context& context) {
  canvas::CanvasState& state = canvas_state(view);
  if (!state.jump_flash) return;
  JumpFlash& flash = *state.jump_flash;
  const auto& pages = document.view().pages;
  const auto placed = std::find_if(view.placements.begin(), view.placements.end(),
                                   [&](const auto& entry) { return entry.first == flash.page; });
  if (placed == view.placements.end() || flash.page >= pages.size()) return;
  const double now = context.now();
  if (flash.start == 0) flash.start = now;
  const std::optional<std::uint8_t> alpha = jump_flash_alpha(now - flash.start);
  if (!alpha) {
    state.jump_flash.reset();
    return;
  }
  const Rect s = pdf_rect_to_screen(placed->second, pages[flash.page], flash.rect);
  // The toolkit strokes on the path's centre: half the line further out
  // puts the whole line outside the grown rectangle.
  const float out = ui_scale::px(kFlashGrow) + ui_scale::px(kFlashLine) / 2;
  list.AddRect(ImVec2(s[0] - out, s[1] - out), ImVec2(s[2] + out, s[3] + out), IM_COL32(27, 99, 224, *alpha), 3, 0,
               ui_scale::px(kFlashLine));
  context.request_repaint();
}

}  // namespace vl::desktop::canvas::detail
