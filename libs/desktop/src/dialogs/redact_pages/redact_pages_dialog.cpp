/*
 * Turns a page choice into whole-page redaction marks on the active document. The command fills
 * range_ afresh before each opening, body() edits it in place, and confirmed() turns it into a
 * list of pages and applies the resulting edit. range_ counts pages from 1, while the canvas
 * counts from 0.
 */
#include "redact_pages_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/settings.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop {
namespace {

constexpr float kWidth = 380;

// Gives 0 without an active view or document; both callers raise that to 1, so the range offered
// never ends at page 0.
std::uint64_t page_count(const Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  return document ? document->view().pages.size() : 0;
}

}  // namespace

void RedactPagesDialog::attach(CommandTable& commands, Requests&) {
  commands.add(
      "redact.pages",
      {[this](Ctx& ctx) {
         const DocView* view = ctx.tabs().active_view();
         // On the fifth page of 12 (current_page 4) this gives from 5 and to 12, with "Current
         // page" chosen.
         range_ = {view ? view->canvas.current_page + 1 : 1, std::max<std::uint64_t>(page_count(ctx), 1), true};
         ctx.dialogs().open(Dialog{DialogKind::RedactPages});
       },
       nullptr});
}

Answer RedactPagesDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const float left = ImGui::GetCursorPosX();
  const double last = static_cast<double>(std::max<std::uint64_t>(page_count(ctx), 1));
  dialog_heading(widgets, "Mark Page Range");
  if (widgets.radio(i18n::tr("Current page"), range_.current_page)) range_.current_page = true;
  if (widgets.radio(i18n::tr("Pages from"), !range_.current_page)) range_.current_page = false;
  ImGui::SameLine();
  double from = static_cast<double>(range_.from);
  double to = static_cast<double>(range_.to);
  if (widgets.number("##redact-from", from, 1, last, ui_scale::px(kNumberFieldWidth), !range_.current_page)) {
    range_.from = static_cast<std::uint64_t>(from);
  }
  ImGui::SameLine();
  widgets.label(i18n::tr("to"));
  ImGui::SameLine();
  if (widgets.number("##redact-to", to, 1, last, ui_scale::px(kNumberFieldWidth), !range_.current_page)) {
    range_.to = static_cast<std::uint64_t>(to);
  }
  ImGui::SameLine();
  widgets.label(i18n::fill(i18n::tr("of {name}"), {{"name", std::to_string(static_cast<std::uint64_t>(last))}}));
  // Keeps from <= to by raising the end: from 8 with to 5 becomes 8 to 8, and lowering from to 3
  // afterwards leaves to at 8.
  range_.to = std::max(range_.to, range_.from);
  ImGui::Dummy(ImVec2(0, ui_scale::px(12)));
  const Widgets::ClosingButtons pressed =
      widgets.closing_buttons(i18n::tr("OK"), left + ui_scale::px(kWidth), ctx.palette());
  return pressed.primary ? Answer::Confirmed : pressed.cancel ? Answer::Cancelled : Answer::Open;
}

void RedactPagesDialog::confirmed(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  if (!document) return;
  const auto& pages = document->view().pages;
  // The current page is read now, not when the dialog opened. The braces build a vector holding
  // that one index; parentheses would build current_page zeros.
  const std::vector<std::uint64_t> marked = range_.current_page
                                                ? std::vector<std::uint64_t>{view->canvas.current_page}
                                                : redact_ui::range_pages(range_.from, range_.to, pages.size());
  // When no edit comes back, the document is left as it is.
  if (std::optional<engine::Edit> edit =
          redact_ui::whole_page_marks(*properties_, pages, marked, ctx.settings().author)) {
    ctx.edits().apply(view->id, std::move(*edit));
  }
}

}  // namespace vl::desktop
