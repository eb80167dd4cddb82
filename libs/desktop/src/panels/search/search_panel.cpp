/*
 * Draws the Search tab over the active view's find bar, or over a draft while the view has none,
 * and hands the draft over once it holds something. The query box and options are edited first, a
 * changed query restarts the search in the same frame, and the status line is then built from the
 * view's current state. The result list records a clicked row in clicked_, and a separate step
 * moves to that match. shown_ remembers the view last drawn, which tells a fresh opening from a
 * later frame and lets the upkeep end that view's search.
 */
#include "search_panel.hpp"

#include <imgui.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>

#include "desktop/canvas/canvas_state.hpp"
#include "desktop/canvas/find_options.hpp"
#include "desktop/canvas/find_overlay.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/settings.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "result_rows.hpp"
#include "search_status.hpp"
#include "snippet_layout.hpp"

namespace vl::desktop {
namespace {

float px(float points) { return ui_scale::px(points); }

constexpr float kSnippetText = 12.5f;
constexpr float kHeadingText = 12;
// Inside a result row: room around its text, and lines a little apart.
constexpr float kRowPadX = 6, kRowPadY = 4;
constexpr float kLineSpacing = 1.35f;

// A ticked option counts as content even without a query, so ticking a box is enough to move the
// draft into the view.
bool blank(const canvas::FindBar& bar) { return bar.query.empty() && !bar.whole_words && !bar.case_sensitive; }

float text_width(const theme::Font& font, std::string_view text) {
  return font.face->CalcTextSizeA(font.size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

// One result: the words before, the match in semibold on the match
// colour, the words after, wrapped in the row; whether it was clicked.
bool result_row(Ctx& ctx, const canvas::FindMatch& match, bool selected) {
  const theme::Palette& palette = ctx.palette();
  const canvas::MatchContext& context = match.context;
  const std::array<std::string_view, 3> runs{context.before, context.hit, context.after};
  const std::array<theme::Font, 3> fonts{theme::proportional(kSnippetText), theme::semibold(kSnippetText),
                                         theme::proportional(kSnippetText)};
  const float width = ImGui::GetContentRegionAvail().x;
  const float pad_x = px(kRowPadX), pad_y = px(kRowPadY);
  const float line = std::round(fonts[0].size * kLineSpacing);
  // The pieces view the strings of match.context, not copies, so the match must stay in place
  // until the row is painted. Both side paddings come off the width here and go back on as pad_x
  // at drawing.
  const std::vector<PlacedPiece> pieces = lay_out_runs(
      runs, width - 2 * pad_x, [&](std::size_t run, std::string_view text) { return text_width(fonts[run], text); });
  const float height = static_cast<float>(line_count(pieces)) * line + 2 * pad_y;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The key is built from the match's page and start, for example "4:120", and not from its index
  // in the list.
  const std::string key = std::to_string(match.page) + ":" + std::to_string(match.start);
  const Widgets::PaintedPress press = ctx.widgets().painted_row(
      key, context.before + context.hit + context.after, i18n::tr("Go to this result"), {width, height}, selected);
  // The row is submitted before this test, so a row scrolled out of sight still takes its height
  // and keeps the scroll range right. What is skipped is the painting.
  if (!ImGui::IsItemVisible()) return press.pressed;
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const ImVec2 end(at.x + width, at.y + height);
  const float radius = px(4);
  if (selected) {
    list.AddRectFilled(at, end, theme::packed(palette.accent_soft), radius);
    list.AddRect(at, end, theme::packed(palette.accent), radius, 0, px(1));
  } else if (press.hovered) {
    list.AddRectFilled(at, end, theme::packed(palette.hover_fill), radius);
  }
  for (const PlacedPiece& piece : pieces) {
    const theme::Font& font = fonts[piece.run];
    const ImVec2 top(std::round(at.x + pad_x + piece.x), at.y + pad_y + static_cast<float>(piece.line) * line);
    // Run 1 is context.hit, the middle entry of runs above.
    const bool hit = piece.run == 1;
    if (hit) {
      list.AddRectFilled(top, ImVec2(top.x + piece.width, top.y + line), theme::packed(canvas::kMatchFill), px(2));
    }
    // Centres the text in its line: a font size of 12.5 gives a line of 17 (16.875 rounded), so
    // the text starts 2.25 below the line's top before rounding.
    list.AddText(font.face, font.size, ImVec2(top.x, std::round(top.y + (line - font.size) / 2)),
                 theme::packed(hit ? palette.text : palette.text_muted), piece.text.data(),
                 piece.text.data() + piece.text.size());
  }
  return press.pressed;
}

}  // namespace

void SearchPanel::attach(CommandTable& commands, Requests&) {
  commands.add("edit.advanced_search", {[](Ctx& ctx) {
                                          DocView* view = ctx.tabs().active_view();
                                          if (!view) return;
                                          // This must come first, as the next line dereferences
                                          // the view's find_bar.
                                          canvas::open_find_bar(*view);
                                          canvas_state(*view).find_bar->panel_open = true;
                                          ctx.settings().docking.show(RightPanel::Search);
                                        },
                                        nullptr});
}

void SearchPanel::above_body(Ctx& ctx, TabFrame& frame, InspectorRequests&) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  DocView& view = frame.view;
  canvas::CanvasState& state = canvas_state(view);
  // The tab just opened, by whatever route (its command, the rail, a
  // setting): its box takes the keyboard, so typing searches at once.
  const bool opened = !shown_.has_value();
  // Set on each frame drawn, after opened has read the old value, so shown_ follows the user from
  // one document to another without counting as a new opening.
  shown_ = view.id;
  // Chosen once for this frame's editing. The hand-over below can empty the draft this refers to,
  // so the code after it reads state.find_bar again.
  canvas::FindBar& bar = state.find_bar ? *state.find_bar : draft_;

  const std::string heading(i18n::tr("What word or phrase would you like to search for?"));
  ImGui::PushTextWrapPos(0);
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_muted));
  widgets.label(heading);
  ImGui::PopStyleColor();
  ImGui::PopTextWrapPos();
  // The exchange stands on the left so that a pending focus request is used up even when the tab
  // has just opened. The other way round, || would skip it and the box would take the keyboard
  // again later.
  const bool focus = std::exchange(bar.focus_request, false) || opened;
  widgets.text_input("##search-panel-input", bar.query, false, i18n::tr("Search"),
                     {ImGui::GetContentRegionAvail().x, false, focus, heading});
  // Unticked boxes stand out on the panel with a frame and a fill.
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, px(1));
  ImGui::PushStyleColor(ImGuiCol_Border, theme::packed(palette.border));
  ImGui::PushStyleColor(ImGuiCol_FrameBg, theme::packed(palette.hover_fill));
  canvas::find_options(bar, widgets, true);
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar();

  // Moves the draft into the view and leaves a blank one behind, so the text does not turn up in
  // the next document without a search.
  if (!state.find_bar && !blank(draft_)) state.find_bar = std::exchange(draft_, canvas::FindBar{});
  std::size_t matches = 0;
  // Without a find bar the draft is blank at this point, so the status line comes out empty.
  std::string query = draft_.query;
  if (state.find_bar) {
    canvas::FindBar& shown = *state.find_bar;
    shown.panel_open = true;
    // Typing, deleting and an option ticked all restart in this frame.
    if (shown.query != shown.searched_query) canvas::restart_search(view);
    // Read after a possible restart, so the count and the query belong to the search as it now
    // stands.
    matches = shown.matches.size();
    query = shown.query;
  }
  // A search about to start has searched nothing yet.
  const bool running = state.search && !state.search_stale;
  const std::uint64_t searched = running ? state.search->pages_searched() : 0;
  const std::string status = search_status(query, matches, searched, frame.document.view().pages.size());
  ImGui::Dummy(ImVec2(0, px(6)));
  widgets.fitted_label(status, {ImGui::GetContentRegionAvail().x, px(18)}, theme::semibold(kSnippetText), palette.text);
  ImGui::Dummy(ImVec2(0, px(4)));
}

void SearchPanel::body(Ctx& ctx, TabFrame& frame, InspectorRequests&) {
  if (!canvas_state(frame.view).find_bar) return;
  const canvas::FindBar& bar = *canvas_state(frame.view).find_bar;
  const theme::Palette& palette = ctx.palette();
  // Rows are rebuilt from the matches on each frame, so nothing here has to be kept in step with a
  // growing list.
  for (const ResultRow& row : result_rows(bar.matches)) {
    if (!row.match) {
      ImGui::Dummy(ImVec2(0, px(4)));
      const std::string heading = i18n::fill(i18n::tr("Page {label}"), {{"label", std::to_string(row.page + 1)}});
      ctx.widgets().fitted_label(heading, {ImGui::GetContentRegionAvail().x, px(16)}, theme::proportional(kHeadingText),
                                 palette.text_secondary);
      continue;
    }
    // Both sides are optionals, but row.match is set here, so a bar without a current match
    // selects no row. The click is only noted, as going to the match changes the bar this loop
    // reads.
    if (result_row(ctx, bar.matches[*row.match], bar.current == row.match)) clicked_ = row.match;
  }
}

void SearchPanel::after(Ctx&, TabFrame& frame) {
  // Taken out before the checks, so a click that cannot be used is dropped and not tried again on
  // a later frame.
  const std::optional<std::size_t> index = std::exchange(clicked_, std::nullopt);
  canvas::FindBar* bar = canvas_state(frame.view).find_bar ? &*canvas_state(frame.view).find_bar : nullptr;
  // The index is checked against the list as it is now, which may differ from the one the row was
  // drawn from.
  if (!index || !bar || *index >= bar->matches.size()) return;
  bar->current = index;
  canvas::go_to_match(frame.view, frame.document);
}

void SearchPanel::upkeep(Ctx& ctx) {
  if (!shown_ || ctx.settings().docking.right_panel == RightPanel::Search) return;
  // The tab closed (or shows another view): its search ends, so no work
  // goes on for a list nobody sees and no find bar springs up in its place.
  for (DocView& view : ctx.tabs().views()) {
    // If that document has been closed meanwhile, no view matches and nothing needs ending.
    if (view.id == *shown_) canvas::close_find_bar(view);
  }
  // Makes the next drawing count as an opening, which gives the box the keyboard again.
  shown_.reset();
  draft_ = {};
}

}  // namespace vl::desktop
