#include "find_frame.hpp"

#include <algorithm>

#include "command_table/commands.hpp"
#include "desktop/canvas/find_options.hpp"
#include "desktop/canvas/find_overlay.hpp"
#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop::canvas::detail {
namespace {

// Page texts the search asks for at once, beside the pages on screen.
constexpr std::size_t kSearchTextsInFlight = 4;
// The bar's top-right corner from the canvas's top-right corner.
constexpr float kBarRight = 18;
constexpr float kBarTop = 12;
constexpr float kQueryWidth = 220;

constexpr ImU32 kCurrentMatch = IM_COL32(255, 140, 0, 110);
constexpr float kMatchGrow = 1;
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

void tooltip(const std::string& text) {
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text.c_str());
}

std::string with_shortcut(std::string_view text, bool shift) {
  const command_table::Shortcut shortcut{"G", true, shift, false};
  return i18n::fill(text, {{"key", command_table::shortcut_text(shortcut, false)}});
}

// A magnifying glass, 16 points square, in the muted colour.
void search_icon(ImU32 colour) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float unit = ui_scale::px(1);  // the drawing is 16 units square
  const float y = at.y + (ImGui::GetFrameHeight() - 16 * unit) / 2;
  ImDrawList& list = *ImGui::GetWindowDrawList();
  list.AddCircle(ImVec2(at.x + 6.5f * unit, y + 6.5f * unit), 4.5f * unit, colour, 16, 1.5f * unit);
  list.AddLine(ImVec2(at.x + 10 * unit, y + 10 * unit), ImVec2(at.x + 14 * unit, y + 14 * unit), colour, 1.5f * unit);
  ImGui::Dummy(ImVec2(16 * unit, ImGui::GetFrameHeight()));
}

struct RowRequests {
  std::optional<FindStep> step;
  bool close = false;
};

RowRequests find_bar_row(FindBar& bar, std::uint64_t searched, std::uint64_t to_search, const BarLook& look,
                         Widgets& widgets) {
  RowRequests out;
  search_icon(look.muted);
  ImGui::SameLine();
  const bool focus = std::exchange(bar.focus_request, false);
  const TextFieldKeys keys = widgets.text_input("##find-input", bar.query, false, i18n::tr("Find text"),
                                                {ui_scale::px(kQueryWidth), true, focus});
  if (keys.entered) {
    out.step = ImGui::GetIO().KeyShift ? FindStep::Previous : FindStep::Next;
    bar.focus_request = true;  // so Enter can be pressed again
  }
  if (keys.escaped) out.close = true;
  ImGui::SameLine();
  ImGui::PushStyleColor(ImGuiCol_Text, look.muted);
  widgets.label(find_count_text(bar, searched, to_search));
  ImGui::PopStyleColor();
  ImGui::SameLine();
  if (widgets.button(std::string(i18n::tr("Previous")) + "##find-previous")) out.step = FindStep::Previous;
  tooltip(with_shortcut(i18n::tr("Previous ({key})"), true));
  ImGui::SameLine();
  if (widgets.button(std::string(i18n::tr("Next")) + "##find-next")) out.step = FindStep::Next;
  tooltip(with_shortcut(i18n::tr("Next ({key})"), false));
  ImGui::SameLine();
  const bool options_on = bar.whole_words || bar.case_sensitive;
  if (options_on) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyle().Colors[ImGuiCol_ButtonActive]);
  if (widgets.button(std::string(i18n::tr("Options")) + "##find-options")) ImGui::OpenPopup("find-options");
  if (options_on) ImGui::PopStyleColor();
  tooltip(std::string(i18n::tr("Find options")));
  if (ImGui::BeginPopup("find-options")) {
    find_options(bar, widgets, false);
    ImGui::EndPopup();
  }
  ImGui::SameLine();
  if (widgets.button(std::string(i18n::tr("Close")) + "##find-close")) out.close = true;
  tooltip(std::string(i18n::tr("Close (Esc)")));
  return out;
}

}  // namespace

void sync_search(DocView& view, const engine::Document& document, const std::shared_ptr<shell::Waker>& wake) {
  if (!view.find_bar) {
    view.search.reset();
    return;
  }
  if (!view.search) {
    view.search = std::make_unique<FindSearch>([wake] { wake->wake(); });
    view.search_stale = true;
  }
  if (!view.search_stale) return;
  view.search_stale = false;
  FindBar& bar = *view.find_bar;
  bar.matches.clear();
  bar.current.reset();
  view.search->restart({bar.searched_query, bar.case_sensitive, bar.whole_words}, document.view().pages.size(),
                       view.canvas.current_page);
}

void offer_text(DocView& view, const render::raster::PageImage& answer) {
  if (!view.search || !answer.request.text_only || answer.request.tag != view.images_tag) return;
  view.search->feed(answer.request.page, answer.ok() ? answer.text : nullptr);
}

void take_matches(DocView& view, const engine::Document& document) {
  if (!view.search || !view.find_bar) return;
  while (std::optional<FoundPage> found = view.search->poll()) {
    if (merge_page_matches(*view.find_bar, found->page, std::move(found->matches), view.canvas.current_page)) {
      go_to_match(view, document);
    }
  }
}

void ask_search_texts(DocView& view, const std::set<std::uint64_t>& visible,
                      std::vector<render::raster::RenderRequest>& requests) {
  if (!view.search) return;
  for (const std::uint64_t page : visible) {
    if (view.search->wants(page)) {
      if (auto text = view.texts.share(page)) view.search->feed(page, std::move(text));
    }
  }
  for (const std::uint64_t page : view.search->pages_to_ask(kSearchTextsInFlight)) {
    render::raster::RenderRequest request;
    request.page = page;
    request.tag = view.images_tag;
    request.text_only = true;
    if (std::find(requests.begin(), requests.end(), request) == requests.end()) requests.push_back(request);
  }
}

void find_bar_frame(DocView& view, const engine::Document& document, Rect area, Widgets& widgets) {
  // The Search tab shows the same state and restarts its search itself.
  if (!view.find_bar || std::exchange(view.find_bar->panel_open, false)) return;
  const BarLook look = bar_look();
  const std::uint64_t searched = view.search ? view.search->pages_searched() : 0;
  const std::uint64_t to_search = view.search ? view.search->pages_to_search() : 0;
  ImGui::SetNextWindowPos(ImVec2(area[2] - ui_scale::px(kBarRight), area[1] + ui_scale::px(kBarTop)), ImGuiCond_Always,
                          ImVec2(1, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ui_scale::px(10), ui_scale::px(6)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, ui_scale::px(10));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, ui_scale::px(1));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, look.fill);
  ImGui::PushStyleColor(ImGuiCol_Border, look.border);
  ImGui::Begin("find-bar", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoFocusOnAppearing);
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar(3);
  const RowRequests asked = find_bar_row(*view.find_bar, searched, to_search, look, widgets);
  ImGui::End();
  if (asked.close) {
    close_find_bar(view);
    return;
  }
  if (view.find_bar->query != view.find_bar->searched_query) restart_search(view);
  if (asked.step) find_step(view, document, *asked.step);
}

void paint_find_matches(ImDrawList& list, const DocView& view, std::uint64_t page, const PagePlacement& placement) {
  if (!view.find_bar) return;
  const FindBar& bar = *view.find_bar;
  const std::span<const FindMatch> matches = matches_on_page(bar, page);
  const float grow = ui_scale::px(kMatchGrow);
  for (const FindMatch& match : matches) {
    const auto index = static_cast<std::size_t>(&match - bar.matches.data());
    const ImU32 colour = bar.current == index ? kCurrentMatch : theme::packed(kMatchFill);
    for (const render::Rect& r : match.rects) {
      const Rect s = placement.rect_to_screen({r.x0, r.y0, r.x1, r.y1});
      list.AddRectFilled(ImVec2(s[0] - grow, s[1] - grow), ImVec2(s[2] + grow, s[3] + grow), colour, 2);
    }
  }
}

void paint_jump_flash(ImDrawList& list, DocView& view, const engine::Document& document, shell::Context& context) {
  if (!view.jump_flash) return;
  JumpFlash& flash = *view.jump_flash;
  const auto& pages = document.view().pages;
  const auto placed = std::find_if(view.placements.begin(), view.placements.end(),
                                   [&](const auto& entry) { return entry.first == flash.page; });
  if (placed == view.placements.end() || flash.page >= pages.size()) return;
  const double now = context.now();
  if (flash.start == 0) flash.start = now;
  const std::optional<std::uint8_t> alpha = jump_flash_alpha(now - flash.start);
  if (!alpha) {
    view.jump_flash.reset();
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
