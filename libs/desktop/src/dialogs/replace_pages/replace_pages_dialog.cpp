/*
 * Replaces a run of pages in the active document with an equally long run from another file. The
 * command only asks for a file; the dialog opens from the OpenReplacePages answer, which probes
 * the file and fills state_ with its name, bytes, page count and a stamp of the document. body
 * edits that state through replace_pages_rows on each frame. confirmed takes the state out, checks
 * the stamp and turns the 1-based runs into 0-based page lists for the edit.
 */
#include "replace_pages_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <utility>

#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/palette.hpp"
#include "desktop/requests/dialogs.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/ui_scale.hpp"
#include "engine/source_document.hpp"
#include "shared/page_actions.hpp"

namespace vl::desktop {
namespace {

// The dialog's rows over the state; the footer's answer.
DialogAnswer replace_pages_rows(Widgets& widgets, const theme::Palette& palette, dialogs::ReplaceState& state,
                                std::uint64_t page_count) {
  dialog_heading(widgets, "Replace Pages");
  ImGui::Dummy(ImVec2(ui_scale::px(kRangeDialogWidth), 0));
  // Brings the stored runs within bounds before the fields show them; the document's page count
  // may differ from that of the last frame.
  dialogs::hold_replace_runs(state, page_count);
  // At least 1, so that the fields' range of 1 to last isn't empty when there is no document or it
  // has no pages.
  const double last = static_cast<double>(std::max<std::uint64_t>(page_count, 1));
  const auto secondary = [&](const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_secondary));
    widgets.label(text);
    ImGui::PopStyleColor();
  };
  widgets.field_label(i18n::tr("Original: replace pages"));
  ImGui::SameLine();
  // The number field works on a double, so the value is copied out and written back only when the
  // field reports a change.
  double from = static_cast<double>(state.from);
  if (widgets.number("##replace_from", from, 1, last, ui_scale::px(kNumberFieldWidth))) {
    state.from = static_cast<std::uint64_t>(from);
  }
  ImGui::SameLine();
  widgets.label(i18n::tr("to"));
  ImGui::SameLine();
  double to = static_cast<double>(state.to);
  if (widgets.number("##replace_to", to, 1, last, ui_scale::px(kNumberFieldWidth)))
    state.to = static_cast<std::uint64_t>(to);
  ImGui::SameLine();
  secondary(i18n::fill(i18n::tr("of {name}"), {{"name", std::to_string(static_cast<std::uint64_t>(last))}}));

  // A wider run pulls the file's first page back on the same frame.
  const dialogs::ReplaceRuns runs = dialogs::hold_replace_runs(state, page_count);
  widgets.field_label(i18n::fill(i18n::tr("Replacement: pages of {name}"), {{"name", state.name}}));
  ImGui::SameLine();
  double start = static_cast<double>(state.source_start);
  // The upper limit is the last start that the current run length allows, not the file's page
  // count.
  if (widgets.number("##replace_start", start, 1, static_cast<double>(runs.last_start),
                     ui_scale::px(kNumberFieldWidth))) {
    state.source_start = static_cast<std::uint64_t>(start);
  }
  ImGui::SameLine();
  // The end isn't editable; it follows from the start and the length of the original run. A start
  // of 3 with 4 pages shows "to 6". It is computed after the field, so a new start shows on the
  // same frame.
  widgets.label(i18n::fill(i18n::tr("to {n}"), {{"n", std::to_string(state.source_start + runs.count - 1)}}));
  ImGui::SameLine();
  secondary(i18n::fill(i18n::tr("of {name}"), {{"name", std::to_string(state.source_pages)}}));
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_muted));
  widgets.label(runs.valid ? i18n::tr("Only the page content changes: links, comments, form fields and bookmarks on "
                                      "the original pages stay.")
                           : i18n::tr("The replacement file doesn't have that many pages."));
  ImGui::PopStyleColor();
  // OK is enabled only while the runs are valid, the same condition that chooses the text above.
  return dialog_footer(widgets, "OK", runs.valid);
}

}  // namespace

void ReplacePagesDialog::attach(CommandTable& commands, Requests& requests) {
  commands.add("page.replace", {[](Ctx& ctx) { pick_file(ctx); }, nullptr});
  requests.answer<OpenReplacePages>([this](Ctx& ctx, OpenReplacePages asked) {
    const DocView* view = ctx.tabs().active_view();
    if (!view) return;
    // The file is probed before anything is stored, so an unusable one gives a notice and leaves
    // state_ and the dialog as they were.
    auto pages = engine::probe_file_pages(asked.file.name, asked.file.bytes);
    if (!pages.ok()) {
      return ctx.notices().notify("Couldn't use {name}: {e}",
                                  {{"name", asked.file.name}, {"e", pages.error().message()}});
    }
    const std::vector<std::uint64_t> acted = selected_or_current_pages(*view);
    dialogs::ReplaceState state;
    // Ties the choices to the document as it is now; confirmed compares this stamp before it
    // edits.
    state.stamp = ctx.tabs().stamp_if(true, view->id);
    state.name = std::move(asked.file.name);
    state.bytes = std::move(asked.file.bytes);
    state.source_pages = pages.value().size();
    // With no pages acted on, the state's default run stays.
    if (!acted.empty()) {
      // The indices are 0-based and the fields 1-based. The run spans from the lowest to the
      // highest: indices 2, 5 and 3 give pages 3 to 6, which takes in page 5 although it wasn't
      // selected.
      state.from = *std::min_element(acted.begin(), acted.end()) + 1;
      state.to = *std::max_element(acted.begin(), acted.end()) + 1;
    }
    // Set before the dialog opens, because ready() is true only while state_ holds a value.
    state_ = std::move(state);
    ctx.dialogs().open(Dialog{DialogKind::ReplacePages});
  });
  requests.expect<PickFiles>();
}

void ReplacePagesDialog::pick_file(Ctx& ctx) {
  // Stops before the file picker, so no file is asked for when there is no document to change.
  if (!ctx.tabs().active_view()) return ctx.notices().notify("Open a document first", {});
  ctx.requests().ask(ctx, PickFiles{FilePurpose::ReplacePages, false});
}

Answer ReplacePagesDialog::body(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  // Dereferences state_, so it must run only while ready() holds. A missing document counts as 0
  // pages, which the rows treat as a range of 1 to 1.
  return unit_answer(
      replace_pages_rows(ctx.widgets(), ctx.palette(), *state_, document ? document->view().pages.size() : 0));
}

void ReplacePagesDialog::confirmed(Ctx& ctx) {
  // Empties state_ whatever happens next, so a refused edit can't be confirmed again and the
  // file's bytes are let go when this method ends.
  std::optional<dialogs::ReplaceState> state = std::exchange(state_, std::nullopt);
  if (!state) return;
  if (!ctx.tabs().still_same(state->stamp)) {
    return ctx.notices().notify("The document changed while you were choosing a file, so nothing was changed.", {});
  }
  const engine::DocumentId id = state->stamp->document;
  // Both ends count: pages 3 to 5 make 3. The values are unsigned, so this relies on to not being
  // below from.
  const std::uint64_t count = state->to - state->from + 1;
  engine::ReplacePages edit;
  edit.source_name = state->name;
  edit.source = state->bytes;
  // The two lists are parallel, entry by entry, and 0-based. With from 3, source_start 7 and count
  // 3, the pairs are 2 and 6, 3 and 7, 4 and 8.
  for (std::uint64_t i = 0; i < count; ++i) {
    edit.pages.push_back(state->from - 1 + i);
    edit.source_pages.push_back(state->source_start - 1 + i);
  }
  ctx.edits().apply(id, std::move(edit));
}

}  // namespace vl::desktop
