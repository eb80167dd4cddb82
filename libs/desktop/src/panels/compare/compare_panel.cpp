/*
 * Lists a finished comparison and starts its follow-ups. The comparison lives in a session shared
 * with the side-by-side window and the page tint, so the switches changed here take effect there
 * too. Drawing the body records at most one action, and the later after() call carries it out,
 * because clearing destroys the very state the body is still reading. The highlights are derived
 * from the state and must be rebuilt when the shown kinds change.
 */
#include "compare_panel.hpp"

#include <imgui.h>

#include <string>

#include "base/utf8.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/palette.hpp"
#include "desktop/settings.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "engine/comparison.hpp"

namespace vl::desktop {
namespace {

using compare_ui::Shown;
using vl::compare::ChangeKind;

constexpr float kSmallText = 12;
// Bytes of a summary drawn: far more than a row shows, so that a change of
// a whole book's words costs no more than a line.
constexpr std::size_t kShownSummary = 400;
constexpr float kBodyText = 14;

float px(float points) { return ui_scale::px(points); }

std::uint32_t opaque(const std::array<std::uint8_t, 3>& c) { return IM_COL32(c[0], c[1], c[2], 255); }

// The summary cut to what a row can show, at a character's start.
std::string shown_summary(std::string text) {
  if (text.size() <= kShownSummary) return text;
  // Steps back to a character's start so that no UTF-8 sequence is split. If a three-byte
  // character begins at byte 399, byte 400 lies inside it, so 399 bytes are kept and the ellipsis
  // follows.
  std::size_t at = kShownSummary;
  while (at > 0 && !base::utf8::is_char_boundary(text, at)) --at;
  text.resize(at);
  return text + "\u2026";
}

std::string kind_label(ChangeKind kind) { return std::string(i18n::tr(vl::compare::kind_name(kind))); }

// Ends with SameLine, so that successive items share one row; the caller must finish the row with
// NewLine.
void legend_item(Widgets& widgets, const std::array<std::uint8_t, 3>& colour, std::size_t n, std::string_view kind) {
  const float side = px(10);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float line = ImGui::GetTextLineHeight();
  ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x, at.y + (line - side) / 2),
                                            ImVec2(at.x + side, at.y + (line + side) / 2), opaque(colour), px(2));
  ImGui::Dummy(ImVec2(side, line));
  ImGui::SameLine(0, px(4));
  widgets.label(i18n::fill(i18n::tr("{n} {kind}"), {{"n", std::to_string(n)}, {"kind", std::string(kind)}}));
  ImGui::SameLine(0, px(12));
}

// One row: the kind's bar, "{kind} · page {p}" and the summary; whether
// it was clicked.
bool change_row(Widgets& widgets, const theme::Palette& palette, const vl::compare::Change& change, std::size_t index,
                bool selected, float width) {
  const std::string summary = compare_ui::summary(change);
  // Pages are counted from 0 in the change and from 1 in the caption. Deletions too are placed by
  // their page in the new document.
  const std::string caption =
      i18n::fill(i18n::tr("{kind} \u00b7 page {p}"),
                 {{"kind", kind_label(change.kind)}, {"p", std::to_string(change.new_side.page + 1)}});
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const float height = px(38);
  // The id uses the change's index in the result rather than its place in the list, so filtering
  // the list does not give a row another row's id. The row is submitted before the visibility
  // test, so rows out of sight still take up their height for scrolling.
  const Widgets::PaintedPress press =
      widgets.painted_row("change-" + std::to_string(index), summary, caption, {width, height}, selected);
  // Only the rows in sight are painted: a long list would overflow the
  // panel's vertices.
  if (!ImGui::IsItemVisible()) return press.pressed;
  const std::string shown = shown_summary(summary);
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  if (selected || press.hovered) {
    draw.AddRectFilled(top, ImVec2(top.x + width, top.y + height),
                       theme::packed(selected ? palette.accent_soft : palette.hover_fill), px(4));
  }
  draw.AddRectFilled(ImVec2(top.x + px(4), top.y + px(2)), ImVec2(top.x + px(8), top.y + px(36)),
                     opaque(compare_ui::kind_colour(change.kind)), px(2));
  const theme::Font small = theme::proportional(kSmallText);
  const theme::Font body = theme::proportional(kBodyText);
  // The text is not wrapped; this rectangle cuts it off 4 points before the row's right edge.
  const ImVec4 clip(top.x, top.y, top.x + width - px(4), top.y + height);
  draw.AddText(small.face, small.size, ImVec2(top.x + px(14), top.y + px(3)), theme::packed(palette.text_secondary),
               caption.c_str(), nullptr, 0, &clip);
  draw.AddText(body.face, body.size, ImVec2(top.x + px(14), top.y + px(18)), theme::packed(palette.text), shown.c_str(),
               nullptr, 0, &clip);
  return press.pressed;
}

}  // namespace

// Null as well when the older document is the active one. The pointer leads into the shared
// session and dangles once the state is reset, so it must not be kept between frames.
compare_ui::CompareState* ComparePanel::shown_for(engine::DocumentId document) const {
  if (!session_->state || session_->state->new_doc != document) return nullptr;
  return &*session_->state;
}

void ComparePanel::state(nlohmann::json& out, const Ctx&) const {
  // Reports the session's comparison whichever document is active, and an explicit null when there
  // is none.
  if (!session_->state) {
    out["compare"] = nullptr;
    return;
  }
  nlohmann::json part = compare_ui::state_json(*session_->state);
  part["highlights"] = session_->highlights.size();
  out["compare"] = std::move(part);
}

std::optional<std::size_t> ComparePanel::count(const Ctx&, const TabFrame& frame) const {
  const compare_ui::CompareState* state = shown_for(frame.view.id);
  // No value means that this document is not the new side of a comparison.
  if (!state) return std::nullopt;
  // What the notice after the comparison counted.
  return compare_ui::differences(state->result);
}

void ComparePanel::body(Ctx& ctx, TabFrame& frame, InspectorRequests& requests) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  compare_ui::CompareState* state = shown_for(frame.view.id);
  const float width = frame.area[2] - frame.area[0];
  if (!state) {
    widgets.paragraph(i18n::tr("Compare this file with an older version: Compare files\u2026 in All tools."), width,
                      palette.text_secondary);
    return;
  }
  // One slot for the whole frame: a later control overwrites an earlier one's action.
  std::optional<Action> action;
  widgets.checkbox("Side-by-side review", state->side_by_side);
  // The order must match the indices of the state's shown flags, since each box edits the flag at
  // its own position. An entry left out would be a null pointer at the end of the array.
  static constexpr std::array<const char*, compare_ui::kShownCount> kKinds{"Replaced", "Inserted", "Deleted", "Visual"};
  for (std::size_t i = 0; i < kKinds.size(); ++i) {
    if (i > 0) ImGui::SameLine();
    if (widgets.checkbox(kKinds[i], state->shown[i])) action = Action::FiltersChanged;
  }
  const vl::compare::Comparison& result = state->result;
  if (result.changes.empty()) widgets.label(i18n::tr("No differences in the text."));
  for (const std::string& line : compare_ui::page_lines(result.pages)) widgets.label(line);
  for (const ChangeKind kind : {ChangeKind::Replaced, ChangeKind::Inserted, ChangeKind::Deleted}) {
    legend_item(widgets, compare_ui::kind_colour(kind), result.count(kind), kind_label(kind));
  }
  // Visual differences are kept in a list of their own, apart from the text changes counted above.
  legend_item(widgets, compare_ui::kVisualColour, state->visual.size(), i18n::tr("Visual"));
  ImGui::NewLine();
  ImGui::Dummy(ImVec2(0, px(6)));
  if (widgets.button(i18n::tr("Mark as comments"))) action = Action::MarkAsComments;
  ImGui::SameLine();
  if (widgets.button(i18n::tr("Report\u2026"))) action = Action::Report;
  ImGui::SameLine();
  if (widgets.button(i18n::tr("Clear"))) action = Action::Clear;
  ImGui::Separator();
  // These are indices into result.changes, not row positions, so a selection keeps pointing at the
  // same change when the filters alter the list.
  for (const std::size_t index : compare_ui::listed_rows(*state)) {
    if (change_row(widgets, palette, result.changes[index], index, state->selected == index, width)) {
      action = Action::Select;
      state->selected = index;
    }
  }
  if (action == Action::Select) {
    // Moves the side-by-side review and the page view together. A change on page index 4 is
    // captioned page 5, sets the pair to 4 and navigates to index 4; the review window clamps the
    // pair when it draws.
    const std::uint64_t page = result.changes[*state->selected].new_side.page;
    state->pair = page;
    requests.navigation = static_cast<std::size_t>(page);
  }
  pending_ = action;
}

void ComparePanel::after(Ctx& ctx, TabFrame&) {
  // Emptied before the action runs, so that one click is carried out once.
  if (const std::optional<Action> action = std::exchange(pending_, std::nullopt)) apply(ctx, *action);
}

void ComparePanel::apply(Ctx& ctx, Action action) {
  // This method is public, so it can be called when no comparison exists.
  if (!session_->state) return;
  compare_ui::CompareState& state = *session_->state;
  switch (action) {
    // Nothing is left to do: the body has already stored the selection and asked for the
    // navigation.
    case Action::Select: return;
    case Action::FiltersChanged: session_->highlights = compare_ui::shown_highlights(state); return;
    case Action::MarkAsComments: {
      auto added = engine::mark_differences(ctx.engine(), state.old_doc, state.new_doc);
      if (!added.ok()) return ctx.notices().notify_error(added.error());
      return ctx.notices().show(compare_ui::added_notice(*added));
    }
    case Action::Report: {
      auto report = engine::compare_report_bytes(ctx.engine(), state.old_doc, state.new_doc);
      if (!report.ok()) return ctx.notices().notify_error(report.error());
      return ctx.tabs().open_result(ctx, "Compare Report.pdf", std::move(report).value(),
                                    i18n::tr("Opened the compare report"));
    }
    case Action::Clear: {
      // The order matters: the preview's textures are handed over for retirement while the state
      // still holds their ids. After the reset the local reference is dangling and must not be
      // used.
      compare_ui::retire(state.preview, ctx.retired());
      session_->state.reset();
      session_->highlights.clear();
      ctx.settings().docking.right_panel.reset();
      return;
    }
  }
}

}  // namespace vl::desktop
