/*
 * Shows how many items of each kind of hidden information the active document holds and starts a
 * job that removes the ticked kinds. The command takes the inventory once, as it opens the dialog,
 * and hidden_rows turns it into rows_. After that body edits the ticks in rows_ on each frame, and
 * confirmed reads the same rows to build the edit. The job's callback then asks for a new recovery
 * copy and shows how much was removed.
 */
#include "remove_hidden_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/edit_job.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/recovery.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop {
namespace {

constexpr float kWidth = 440;

}  // namespace

// Walks the fixed category list rather than the counts, so each category gets a row even when the
// inventory leaves it out. With counts holding only one category at 3, that row is {3, category,
// ticked} and the others are {0, category, unticked}.
std::vector<RemoveHiddenDialog::Row> hidden_rows(const std::vector<redact::sanitize::CategoryCount>& counts) {
  std::vector<RemoveHiddenDialog::Row> rows;
  for (const redact::SanitizeCategory category : redact::kSanitizeCategories) {
    // Takes the first match, so a category listed twice in counts would show only its first count.
    const auto found = std::find_if(counts.begin(), counts.end(),
                                    [&](const redact::sanitize::CategoryCount& c) { return c.category == category; });
    const std::uint64_t count = found == counts.end() ? 0 : found->count;
    rows.push_back({count, category, count > 0});
  }
  return rows;
}

bool can_remove(const std::vector<RemoveHiddenDialog::Row>& rows) {
  // Both conditions matter: a tick on a row with count 0 doesn't enable Remove. Without rows the
  // answer is false.
  return std::any_of(rows.begin(), rows.end(),
                     [](const RemoveHiddenDialog::Row& row) { return row.checked && row.count > 0; });
}

void RemoveHiddenDialog::attach(CommandTable& commands, Requests& requests) {
  commands.add("protect.remove_hidden", {[this](Ctx& ctx) {
                                           const DocView* view = ctx.tabs().active_view();
                                           const engine::Document* document =
                                               view ? ctx.engine().document(view->id) : nullptr;
                                           // Without an open document the command does nothing,
                                           // and rows_ keeps its earlier content.
                                           if (!document) return;
                                           // The rows are replaced before the dialog opens, so
                                           // body doesn't draw those of an earlier opening. The
                                           // counts are not refreshed while the dialog is up.
                                           rows_ = hidden_rows(document->hidden_information());
                                           ctx.dialogs().open(Dialog{DialogKind::RemoveHidden});
                                         },
                                         nullptr});
  requests.expect<RefreshRecoveryCopy>();
}

Answer RemoveHiddenDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const float left = ImGui::GetCursorPosX();
  const float right = left + ui_scale::px(kWidth);
  dialog_heading(widgets, "Remove hidden information");
  widgets.paragraph(i18n::tr("Select the items to remove from this document."), ui_scale::px(kWidth),
                    palette.text_muted);
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  for (Row& row : rows_) {
    const bool found = row.count > 0;
    // rows() hands out the rows for changing, so a tick may have been set from outside on an empty
    // row; it is cleared on each frame before the box is drawn.
    if (!found) row.checked = false;
    widgets.checkbox(i18n::tr(redact::category_label(row.category)), row.checked, found);
    const std::string count = found ? std::to_string(row.count) : std::string(i18n::tr("None found"));
    // The offset shrinks by the text's own width, which lines the counts up on their right ends.
    // At scale 1, a text 30 wide starts at 440 - 30 = 410.
    ImGui::SameLine(right - left - ImGui::CalcTextSize(count.c_str()).x);
    ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_muted));
    widgets.label(count);
    ImGui::PopStyleColor();
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  widgets.paragraph(i18n::tr("Form fields are flattened: their values stay visible. Saving rewrites the whole file."),
                    ui_scale::px(kWidth), palette.text_muted);
  ImGui::Dummy(ImVec2(0, ui_scale::px(12)));
  const Widgets::ClosingButtons pressed =
      widgets.closing_buttons(i18n::tr("Remove"), right, palette, can_remove(rows_));
  // The rows are tested again beside the button's own enabled state, so a press without anything
  // to remove can't confirm. When both buttons report a press, Remove wins.
  return pressed.primary && can_remove(rows_) ? Answer::Confirmed : pressed.cancel ? Answer::Cancelled : Answer::Open;
}

void RemoveHiddenDialog::confirmed(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  // The document is looked up anew, since it may have closed since the dialog opened.
  if (!view || !ctx.engine().document(view->id)) return;
  const engine::DocumentId id = view->id;
  engine::RemoveHiddenInformation edit;
  std::uint64_t items = 0;
  for (const Row& row : rows_) {
    if (!row.checked || row.count == 0) continue;
    edit.categories.push_back(row.category);
    // Sums the counts taken at opening: ticked rows with 3 and 4 items are reported as 7. The
    // number doesn't come from the job.
    items += row.count;
  }
  // An edit without categories would start a job with nothing to do.
  if (edit.categories.empty()) return;
  JobSpec spec;
  spec.name = "remove_hidden";
  spec.thread = "vellarin-remove-hidden";
  spec.progress = [](std::uint64_t, std::uint64_t) {
    return std::string(i18n::tr("Removing hidden information\u2026"));
  };
  spec.changed = "The document changed while its hidden information was removed, so nothing was removed.";
  // The callback captures id and items by value, so it needs neither the dialog's rows nor the
  // view, both of which may have changed by the time it runs.
  start_edit_job(ctx, id, std::move(edit), std::move(spec), [id, items](Ctx& c) {
    c.requests().ask(c, RefreshRecoveryCopy{id});
    c.notices().show(items == 1 ? std::string(i18n::tr("Removed 1 hidden item. Save to remove them from the file."))
                                : i18n::fill(i18n::tr("Removed {n} hidden items. Save to remove them from the file."),
                                             {{"n", std::to_string(items)}}));
  });
}

}  // namespace vl::desktop
