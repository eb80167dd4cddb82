/*
 * Draws the options shown before an accessibility check and asks for the check once they are
 * confirmed. Each frame body() fits the page range to the active document, then draws the cards,
 * which write straight into the options held by the shared checker. The rules card shows one
 * category at a time, while the chosen rules are kept in one set across all categories. The
 * closing buttons only give an answer; confirmed() makes the request.
 */
#include "accessibility_options_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "engine/engine.hpp"
#include "shared/scrolled_body.hpp"
#include "shared/titled_card.hpp"

namespace vl::desktop {
namespace {

using ui_scale::px;

constexpr float kWidth = 560;
constexpr float kCategoryWidth = 260;

// Never below 1: with no active view, no open document or a document without pages, the page
// fields still get the valid range 1 to 1.
std::uint64_t active_page_count(const Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  return document ? std::max<std::uint64_t>(document->view().pages.size(), 1) : 1;
}

// A titled card as wide as the dialog, and the space under it.
void card(Widgets& widgets, const theme::Palette& palette, std::string_view title, const std::function<void()>& body) {
  titled_card(
      widgets, palette, title, [&](float) { body(); }, px(kWidth));
  ImGui::Dummy(ImVec2(px(kWidth), px(8)));
}

// The number fields edit local doubles, written back only when a field reports a change. While all
// pages are chosen the two fields are disabled but keep their values, so going back to a range
// brings the earlier one up again.
void page_range_body(Widgets& widgets, a11y_ui::CheckerOptions& options, std::uint64_t pages) {
  if (widgets.radio(i18n::tr("All pages in document"), options.all_pages)) options.all_pages = true;
  ImGui::SameLine();
  if (widgets.radio(i18n::tr("Pages from"), !options.all_pages)) options.all_pages = false;
  ImGui::SameLine();
  const double last = static_cast<double>(pages);
  double from = static_cast<double>(options.first_page);
  double to = static_cast<double>(options.last_page);
  if (widgets.number("##a11y-from", from, 1, last, px(kNumberFieldWidth), !options.all_pages, i18n::tr("From page"))) {
    options.first_page = static_cast<std::uint64_t>(from);
  }
  ImGui::SameLine();
  widgets.label(i18n::tr("to"));
  ImGui::SameLine();
  if (widgets.number("##a11y-to", to, 1, last, px(kNumberFieldWidth), !options.all_pages, i18n::tr("To page"))) {
    options.last_page = static_cast<std::uint64_t>(to);
  }
}

void checking_options_body(Widgets& widgets, a11y_ui::CheckerOptions& options) {
  widgets.field_label(i18n::tr("Category:"));
  ImGui::SameLine();
  std::vector<std::string> names;
  for (std::size_t i = 0; i < vl::a11y::kCategoryCount; ++i) {
    names.emplace_back(i18n::tr(vl::a11y::category_label(static_cast<vl::a11y::Category>(i))));
  }
  // Keeps the cast below within the known categories: with n of them, a stored n or more is shown
  // as n - 1. The stored value itself changes only when the user picks from the list.
  std::size_t chosen = std::min<std::size_t>(options.category, vl::a11y::kCategoryCount - 1);
  if (widgets.combo("##a11y-category", names, chosen, px(kCategoryWidth), {}, i18n::tr("Category"))) {
    options.category = static_cast<std::uint8_t>(chosen);
  }
  ImGui::Dummy(ImVec2(0, px(4)));
  // Reads chosen after the combo has run, so a newly picked category shows its rules in the same
  // frame.
  for (const vl::a11y::Rule rule : a11y_ui::rules_in_category(static_cast<vl::a11y::Category>(chosen))) {
    bool on = options.rules.contains(rule);
    if (widgets.checkbox(i18n::tr(vl::a11y::rule_description(rule)), on)) {
      if (on) {
        options.rules.insert(rule);
      } else {
        options.rules.erase(rule);
      }
    }
  }
  ImGui::Dummy(ImVec2(0, px(4)));
  if (widgets.button(i18n::tr("Select All"))) a11y_ui::select_category(options, true);
  ImGui::SameLine();
  if (widgets.button(i18n::tr("Clear All"))) a11y_ui::select_category(options, false);
}

}  // namespace

void AccessibilityOptionsDialog::attach(CommandTable&, Requests& requests) { requests.expect<RunAccessibilityCheck>(); }

Answer AccessibilityOptionsDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  a11y_ui::CheckerOptions& options = checker_->options;
  const std::uint64_t pages = active_page_count(ctx);
  // Has to come before the cards: the active document may have fewer pages than the one the range
  // was set for.
  a11y_ui::clamp_range(options, pages);
  const float left = ImGui::GetCursorPosX();
  dialog_heading(widgets, "Accessibility Checker Options");
  {
    // The block ends the scrolled body before the closing buttons are drawn, so they stay in place
    // under it.
    const ScrolledBody body("a11y-options", px(kWidth));
    card(widgets, palette, "Report Options",
         [&] { widgets.checkbox(i18n::tr("Create accessibility report"), options.create_report); });
    card(widgets, palette, "Page Range", [&] { page_range_body(widgets, options, pages); });
    // Counted before the card's body runs, so a rule ticked in this frame shows in the title from
    // the next one.
    const std::string rules_title = i18n::fill(i18n::tr("Checking Options ({on} of 32 in all categories)"),
                                               {{"on", std::to_string(options.rules.size())}});
    card(widgets, palette, rules_title, [&] { checking_options_body(widgets, options); });
    widgets.checkbox(i18n::tr("Show this dialog when the Checker starts"), options.show_at_start);
  }
  ImGui::Dummy(ImVec2(0, px(10)));
  const Widgets::ClosingButtons pressed =
      widgets.closing_buttons(i18n::tr("Start Checking"), left + px(kWidth), palette);
  // Starting wins if both buttons report a press in one frame; with neither pressed the dialog
  // stays open.
  return pressed.primary ? Answer::Confirmed : pressed.cancel ? Answer::Cancelled : Answer::Open;
}

void AccessibilityOptionsDialog::confirmed(Ctx& ctx) { ctx.requests().ask(ctx, RunAccessibilityCheck{true}); }

}  // namespace vl::desktop
