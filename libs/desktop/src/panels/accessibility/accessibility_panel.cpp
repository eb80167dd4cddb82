/*
 * Draws the last accessibility report of the shown document, or an invitation to run a check when
 * the kept report belongs to another document or there is none. Folding, opened issues and the
 * explained rule live in the shared checker, so clicks on them change it directly. Buttons and
 * most menu items instead leave one pending action, which after() takes and sends as a request. A
 * click on an issue goes out separately, as a page number in the inspector's requests. The row
 * helpers rely on ImGui's last item, so the order of drawing calls matters.
 */
#include "accessibility_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>

#include "desktop/core/ctx.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/i18n.hpp"
#include "desktop/icons.hpp"
#include "desktop/text_fit.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {
namespace {

using ui_scale::px;
namespace actions = a11y_ui::actions;

// The issues and explanation sit under the row's text.
constexpr float kNestedLeft = 46, kNestedRight = 4, kNestedBottom = 6;
constexpr float kRowIndent = 24;
constexpr float kStatusIcon = 15;
constexpr float kMenuWidth = 170;

void space(float points) { ImGui::Dummy(ImVec2(0, px(points))); }

// A row of text its owner paints, clickable as a list item under that
// text, as wide as the room left; whether it was clicked.
Widgets::PaintedPress text_row(Widgets& widgets, std::string_view key, const std::string& text, std::string_view hover,
                               const theme::Font& font, const theme::Colour& colour, float left_pad = 0) {
  // A font without a face falls back to ImGui's current font together with its size.
  ImFont* face = font.face ? font.face : ImGui::GetFont();
  const float size = font.face ? font.size : ImGui::GetFontSize();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = std::max(ImGui::GetContentRegionAvail().x, px(8));
  const float text_height = face->CalcTextSizeA(size, FLT_MAX, 0, text.c_str()).y;
  // The row is at least 20 points high: text measuring 12 is raised to 16, then 4 is added as
  // padding.
  const float height = std::max(text_height, px(16)) + px(4);
  const Widgets::PaintedPress press = widgets.painted_row(key, text, hover, {width, height}, false);
  if (press.hovered && !hover.empty()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const ImVec4 clip(at.x, at.y, at.x + width, at.y + height);
  // The text goes straight to the draw list and submits no item, so the painted row stays ImGui's
  // last item. Callers depend on that when they read its rectangle or test it for clicks. The clip
  // rectangle cuts long text at the row's edge.
  list.AddText(face, size, ImVec2(std::round(at.x + left_pad), std::round(at.y + (height - text_height) / 2)),
               theme::packed(colour), text.c_str(), nullptr, 0, &clip);
  return press;
}

// The nested frame of a row: its margins around what body draws.
template <typename Body>
void nested(Body body) {
  // The body is wrapped in a group so that its full height can be read back as one item. The
  // cursor then returns to the original left edge below it, and the next row isn't indented.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = std::max(ImGui::GetContentRegionAvail().x - px(kNestedLeft + kNestedRight), px(40));
  ImGui::SetCursorScreenPos(ImVec2(at.x + px(kNestedLeft), at.y));
  ImGui::BeginGroup();
  ImGui::PushItemWidth(width);
  body(width);
  ImGui::PopItemWidth();
  ImGui::EndGroup();
  ImGui::SetCursorScreenPos(ImVec2(at.x, ImGui::GetItemRectMax().y));
  space(kNestedBottom);
}

// The summary and its buttons, "Check again" at the right edge.
void results_header(Ctx& ctx, std::size_t failed, std::optional<a11y_ui::PanelAction>& action) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  const std::string again(i18n::tr("Check again"));
  const std::string report(i18n::tr("Report"));
  const std::array<float, 2> again_size = Widgets::pill_size(again);
  const std::array<float, 2> report_size = Widgets::pill_size(report);
  const float height = std::max(again_size[1], ImGui::GetTextLineHeight());
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  // The buttons are placed from the right edge. With a width of 300, pills of 90 and 60 and a gap
  // of 8, Report starts at 142 and the summary may use 134.
  const float report_left = at.x + width - again_size[0] - gap - report_size[0];
  const std::string count = a11y_ui::issue_count_text(failed);
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y));
  widgets.fitted_label(count, {std::max(report_left - at.x - gap, px(8)), height}, ImGui::GetFontSize(),
                       palette.text_muted);
  ImGui::SetCursorScreenPos(ImVec2(report_left, at.y + (height - report_size[1]) / 2));
  if (widgets.pill_button(report, false, palette)) action = actions::ShowReport{};
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", std::string(i18n::tr("Show the accessibility report")).c_str());
  ImGui::SetCursorScreenPos(ImVec2(at.x + width - again_size[0], at.y + (height - again_size[1]) / 2));
  if (widgets.pill_button(again, false, palette)) action = actions::CheckAgain{};
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + height));
  // An empty item after moving the cursor makes ImGui count the new position in the layout.
  ImGui::Dummy(ImVec2(0, 0));
}

// A category's heading: the chevron and the title, either toggling it.
bool category_heading(Ctx& ctx, vl::a11y::Category category, bool expanded, std::size_t failed) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const float size = px(20);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  bool clicked = widgets.icon_button(expanded ? "chevron-down" : "chevron-right",
                                     i18n::tr(expanded ? "Collapse" : "Expand"), true, size);
  ImGui::SetCursorScreenPos(ImVec2(ImGui::GetItemRectMax().x + px(4), at.y));
  const std::string title = a11y_ui::category_title(category, failed);
  const theme::Font font = theme::semibold(13);
  const std::string key = "a11y-category-" + std::to_string(static_cast<int>(category));
  // The title row must stand left of the "or". The other way round, a click on the chevron would
  // skip drawing the title for that frame.
  clicked = text_row(widgets, key, title, {}, font, failed > 0 ? theme::kErrorRed : palette.text).pressed || clicked;
  // The next row starts below the taller of the chevron and the title.
  ImGui::SetCursorScreenPos(ImVec2(at.x, std::max(ImGui::GetItemRectMax().y, at.y + size)));
  ImGui::Dummy(ImVec2(0, 0));
  return clicked;
}

// Each part is centred by hand from the same left edge and width, taken before the icon is drawn.
void not_checked_yet(Ctx& ctx, std::optional<a11y_ui::PanelAction>& action) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  space(24);
  const float width = ImGui::GetContentRegionAvail().x;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float size = px(32);
  icons::paint(*ImGui::GetWindowDrawList(), {at.x, at.y, at.x + width, at.y + size}, "accessibility", std::round(size),
               theme::packed(palette.text_muted));
  ImGui::Dummy(ImVec2(width, size));
  space(6);
  const std::string text(i18n::tr("This document hasn't been checked yet."));
  // The width is capped at the room available, so the offset below can't go negative. In a room of
  // 200, text of 150 gets 152 and starts 24 in.
  const float text_width = std::min(ImGui::CalcTextSize(text.c_str()).x + px(2), width);
  ImGui::SetCursorScreenPos(ImVec2(at.x + (width - text_width) / 2, ImGui::GetCursorScreenPos().y));
  widgets.fitted_label(text, {text_width, ImGui::GetTextLineHeight()}, ImGui::GetFontSize(), palette.text_secondary);
  space(6);
  const std::string button(i18n::tr("Check for accessibility"));
  const float button_width = Widgets::pill_size(button)[0];
  // A button wider than the panel starts at the left edge instead of to the left of it.
  ImGui::SetCursorScreenPos(ImVec2(at.x + std::max((width - button_width) / 2, 0.0f), ImGui::GetCursorScreenPos().y));
  if (widgets.pill_button(button, true, palette)) action = actions::Options{};
}

}  // namespace

void AccessibilityPanel::attach(CommandTable&, Requests& requests) { requests.expect<AccessibilityAction>(); }

void AccessibilityPanel::body(Ctx& ctx, TabFrame& frame, InspectorRequests& requests) {
  if (checker_->last && checker_->last->document == frame.document.id()) {
    results(ctx, checker_->last->report, requests);
  } else {
    not_checked_yet(ctx, action_);
  }
}

void AccessibilityPanel::results(Ctx& ctx, const vl::a11y::Report& report, InspectorRequests& requests) {
  results_header(ctx, report.count_with_status(vl::a11y::Status::Failed), action_);
  space(6);
  // The index is cast straight to a category, so the enum's values must run from 0 without gaps.
  for (std::size_t i = 0; i < vl::a11y::kCategoryCount; ++i) {
    const auto category = static_cast<vl::a11y::Category>(i);
    const std::vector<const vl::a11y::RuleResult*> shown = report.results_in_category(category);
    const auto failed =
        static_cast<std::size_t>(std::count_if(shown.begin(), shown.end(), [](const vl::a11y::RuleResult* r) {
          return r->status == vl::a11y::Status::Failed;
        }));
    // The set holds the collapsed categories, so one that was never touched is open. The value is
    // read before the heading is drawn, and a toggle therefore shows on the next frame.
    const bool expanded = !checker_->collapsed.contains(category);
    // The chevrons share icon names and hints, and the index keeps their ImGui ids apart.
    ImGui::PushID(static_cast<int>(i));
    if (category_heading(ctx, category, expanded, failed)) {
      if (expanded) {
        checker_->collapsed.insert(category);
      } else {
        checker_->collapsed.erase(category);
      }
    }
    if (expanded) {
      for (const vl::a11y::RuleResult* result : shown) result_row(ctx, *result, requests);
    }
    ImGui::PopID();
  }
}

void AccessibilityPanel::result_row(Ctx& ctx, const vl::a11y::RuleResult& result, InspectorRequests& requests) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  // The row and its menu use fixed keys, so the rule's number is what makes them distinct.
  ImGui::PushID(static_cast<int>(result.rule));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const a11y_ui::StatusIcon icon = a11y_ui::status_icon(palette, result.status);
  const float icon_size = px(kStatusIcon);
  const std::string text =
      i18n::fill(i18n::tr("{rule} - {status}"), {{"rule", i18n::tr(vl::a11y::rule_name(result.rule))},
                                                 {"status", i18n::tr(vl::a11y::status_label(result.status))}});
  const theme::Font font = theme::proportional(12.5f);
  // The text starts at 24 + 15 + 6 = 45 points, which leaves room for the icon painted afterwards
  // and nearly lines up with the nested text at 46.
  const float text_left = px(kRowIndent) + icon_size + px(6);
  const Widgets::PaintedPress press = text_row(widgets, "a11y-rule", text, {}, font, palette.text, text_left);
  // This reads the text row's rectangle, so it has to come before another item is submitted.
  const float row_height = ImGui::GetItemRectSize().y;
  icons::paint(*ImGui::GetWindowDrawList(),
               {at.x + px(kRowIndent), at.y, at.x + px(kRowIndent) + icon_size, at.y + row_height}, icon.name,
               std::round(icon_size), theme::packed(icon.tint));
  if (press.pressed && !result.findings.empty()) {
    // erase returns 0 when the rule wasn't in the set, and only then is it inserted, which makes
    // the press a toggle.
    if (!checker_->expanded.erase(result.rule)) checker_->expanded.insert(result.rule);
  }
  // The right click is tested against the last item, which has to be the text row still.
  if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) ImGui::OpenPopup("a11y-rule-menu");
  ImGui::SetNextWindowSizeConstraints(ImVec2(px(kMenuWidth), 0), ImVec2(FLT_MAX, FLT_MAX));
  if (ImGui::BeginPopup("a11y-rule-menu")) {
    result_menu(ctx, result);
    ImGui::EndPopup();
  }
  // One rule at most is explained at a time, and an empty value matches no rule.
  if (checker_->explained == result.rule) {
    nested([&](float width) {
      const theme::FontScope small(theme::medium(12));
      widgets.paragraph(i18n::tr(vl::a11y::rule_help(result.rule)), width, palette.text_secondary);
    });
  }
  // The findings are tested again because a rule can be marked as expanded while the result drawn
  // now has none, which would leave an empty frame.
  if (checker_->expanded.contains(result.rule) && !result.findings.empty()) {
    nested([&](float) {
      ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, px(2)));
      const theme::Font small = theme::medium(12);
      for (std::size_t i = 0; i < result.findings.size(); ++i) {
        const vl::a11y::Finding& finding = result.findings[i];
        // The index in the key keeps two issues with the same text apart.
        const std::string key = "a11y-issue-" + std::to_string(i);
        // A finding without a page gets an empty hint, which also keeps the hand cursor off its
        // row, and a press on it does nothing.
        const std::string_view hover = finding.page ? i18n::tr("Go to the page") : std::string_view();
        if (text_row(widgets, key, finding.detail, hover, small, palette.text_muted).pressed && finding.page) {
          requests.navigation = *finding.page;
        }
      }
      ImGui::PopStyleVar();
    });
  }
  ImGui::PopID();
}

void AccessibilityPanel::result_menu(Ctx& ctx, const vl::a11y::RuleResult& result) {
  Widgets& widgets = ctx.widgets();
  // A chosen item replaces whatever action was pending, so at most one is sent after the tab is
  // drawn.
  const auto item = [&](std::string_view label, bool enabled, a11y_ui::PanelAction chosen) {
    if (widgets.menu_item(i18n::tr(label), {}, enabled)) {
      action_ = std::move(chosen);
      ImGui::CloseCurrentPopup();
    }
  };
  item("Fix", a11y_ui::fix_available(result), actions::Fix{result.rule});
  item("Mark Passed", a11y_ui::mark_passed_available(result), actions::MarkPassed{result.rule});
  item("Skip Rule", result.status != vl::a11y::Status::Skipped, actions::SkipRule{result.rule});
  if (widgets.menu_item(i18n::tr("Explain"), {})) {
    // Choosing Explain again on the same rule hides the text, and choosing it on another rule
    // moves it there.
    checker_->explained = checker_->explained == result.rule ? std::nullopt : std::optional(result.rule);
    ImGui::CloseCurrentPopup();
  }
  ImGui::Separator();
  item("Check Again", true, actions::CheckAgain{});
  item("Show Report", true, actions::ShowReport{});
  item("Options\u2026", true, actions::Options{});
}

void AccessibilityPanel::after(Ctx& ctx, TabFrame&) {
  // The exchange empties the pending action as it is taken, so one click sends one request and not
  // one per frame.
  if (std::optional<a11y_ui::PanelAction> action = std::exchange(action_, std::nullopt)) {
    ctx.requests().ask(ctx, AccessibilityAction{std::move(*action)});
  }
}

}  // namespace vl::desktop
