/*
 * Lets the user choose the pages onto which one form field is copied, and applies the copying as a
 * single edit. A request carrying the field's name fills state_, which also makes the dialog
 * ready; body edits that state each frame, and confirmed takes it out and turns it into a list of
 * pages. The document is whichever is active at each of these moments.
 */
#include "duplicate_field_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <utility>

#include "core/path_choice.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/dialogs.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop {
namespace {

const engine::Document* active_document(const Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  return view ? ctx.engine().document(view->id) : nullptr;
}

// The dialog's rows over the state; the footer's answer.
DialogAnswer duplicate_field_rows(Widgets& widgets, dialogs::DuplicateFieldState& state, std::uint64_t page_count) {
  dialog_heading(widgets, "Duplicate Field");
  ImGui::Dummy(ImVec2(ui_scale::px(kRangeDialogWidth), 0));
  // At least 1, so the number fields keep a valid range of 1 to last even with a page count of
  // zero.
  const double last = static_cast<double>(std::max<std::uint64_t>(page_count, 1));
  widgets.label(i18n::fill(i18n::tr("Duplicate \"{name}\" onto:"), {{"name", state.field_name}}));
  if (widgets.radio(i18n::tr("All pages"), state.all_pages)) state.all_pages = true;
  if (widgets.radio(i18n::tr("From"), !state.all_pages)) state.all_pages = false;
  ImGui::SameLine();
  double from = static_cast<double>(state.from);
  if (widgets.number("##duplicate_from", from, 1, last, ui_scale::px(kNumberFieldWidth), !state.all_pages)) {
    state.from = static_cast<std::uint64_t>(from);
  }
  ImGui::SameLine();
  widgets.label(i18n::tr("to"));
  ImGui::SameLine();
  double to = static_cast<double>(state.to);
  if (widgets.number("##duplicate_to", to, 1, last, ui_scale::px(kNumberFieldWidth), !state.all_pages)) {
    state.to = static_cast<std::uint64_t>(to);
  }
  ImGui::SameLine();
  widgets.label(i18n::fill(i18n::tr("of {name}"), {{"name", std::to_string(static_cast<std::uint64_t>(last))}}));
  // Keeps the range from running backwards: with from set to 5 and to at 3, to becomes 5. Lowering
  // from again does not bring the 3 back.
  state.to = std::max(state.to, state.from);
  return dialog_footer(widgets, "OK", true);
}

}  // namespace

void DuplicateFieldDialog::attach(CommandTable&, Requests& requests) {
  requests.answer<OpenDuplicateField>([this](Ctx& ctx, OpenDuplicateField asked) {
    const engine::Document* document = active_document(ctx);
    // Without a document the request is dropped and the earlier state is left alone.
    if (!document) return;
    dialogs::DuplicateFieldState state;
    state.field_name = std::move(asked.field);
    state.to = std::max<std::uint64_t>(document->view().pages.size(), 1);
    state_ = std::move(state);
    ctx.dialogs().open(Dialog{DialogKind::DuplicateField});
  });
}

Answer DuplicateFieldDialog::body(Ctx& ctx) {
  const engine::Document* document = active_document(ctx);
  // state_ is dereferenced unchecked, which holds because ready demands a value.
  return unit_answer(duplicate_field_rows(ctx.widgets(), *state_, document ? document->view().pages.size() : 0));
}

void DuplicateFieldDialog::confirmed(Ctx& ctx) {
  // Taking the state out empties state_, so ready is false again and the same request can't be
  // applied twice.
  std::optional<dialogs::DuplicateFieldState> state = std::exchange(state_, std::nullopt);
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = active_document(ctx);
  // A document is found only through an active view, so this check covers view as well.
  if (!state || !document) return;
  std::vector<std::uint64_t> pages = dialogs::duplicate_field_pages(*state, document->view().pages.size());
  ctx.edits().apply(view->id, engine::DuplicateField{std::move(state->field_name), std::move(pages)});
}

}  // namespace vl::desktop
