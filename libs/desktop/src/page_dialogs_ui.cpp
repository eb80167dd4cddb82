// The Replace pages dialog, drawn with the wrapper widgets so
// automation can drive them.
// Each dialog only edits its kept state; its button hands the choice to
// the actions in page_results.cpp after the dialog is drawn.
#include <imgui.h>

#include <algorithm>
#include <array>

#include "desktop/app.hpp"
#include "desktop/i18n.hpp"
#include "desktop/palette.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "file_picker.hpp"
#include "path_choice.hpp"
#include "shell/key.hpp"

namespace vl::desktop {
namespace {

// The Replace pages dialog's rows over the state; the footer's answer.
DialogAnswer replace_pages_rows(Widgets& widgets, const theme::Palette& palette, dialogs::ReplaceState& state,
                                std::uint64_t page_count) {
  dialog_heading(widgets, "Replace Pages");
  ImGui::Dummy(ImVec2(ui_scale::px(kRangeDialogWidth), 0));
  // The kept runs are held to the document's page count before the fields read them, since the
  // count may differ from the one they were last held to. The result is dropped here because the
  // fields below can still change the runs.
  dialogs::hold_replace_runs(state, page_count);
  // With no pages the upper bound is still 1, so the number fields get the range 1 to 1 and not 1
  // to 0.
  const double last = static_cast<double>(std::max<std::uint64_t>(page_count, 1));
  const auto secondary = [&](const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_secondary));
    widgets.label(text);
    ImGui::PopStyleColor();
  };
  widgets.label(i18n::tr("Original: replace pages"));
  ImGui::SameLine();
  double from = static_cast<double>(state.from);
  // The widget edits a double copy, and the whole-number state is written only on a frame where
  // the field reports a change.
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
  widgets.label(i18n::fill(i18n::tr("Replacement: pages of {name}"), {{"name", state.name}}));
  ImGui::SameLine();
  double start = static_cast<double>(state.source_start);
  // The upper bound comes from the runs just held, not from the file's own page count.
  if (widgets.number("##replace_start", start, 1, static_cast<double>(runs.last_start),
                     ui_scale::px(kNumberFieldWidth))) {
    state.source_start = static_cast<std::uint64_t>(start);
  }
  ImGui::SameLine();
  // Both ends are included, hence the minus one: a start of 3 with a count of 4 reads "to 6".
  widgets.label(i18n::fill(i18n::tr("to {n}"), {{"n", std::to_string(state.source_start + runs.count - 1)}}));
  ImGui::SameLine();
  secondary(i18n::fill(i18n::tr("of {name}"), {{"name", std::to_string(state.source_pages)}}));
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_muted));
  // The same flag picks this text and is passed to the footer with the OK button, so the two agree
  // within a frame.
  widgets.label(runs.valid ? i18n::tr("Only the page content changes: links, comments, form fields and bookmarks on "
                                      "the original pages stay.")
                           : i18n::tr("The replacement file doesn't have that many pages."));
  ImGui::PopStyleColor();
  return dialog_footer(widgets, "OK", runs.valid);
}

}  // namespace

void App::draw_page_dialogs() {
  if (!dialogs_.current()) return;
  const DialogKind kind = dialogs_.current()->kind;
  if (kind != DialogKind::ReplacePages) return;
  // The dialog can't be drawn without its kept state, which is dereferenced below.
  if (!replace_pages_) {
    dialogs_.close();
    return;
  }
  const DocView* view = active_view();
  const engine::Document* document = view ? engine_.document(view->id) : nullptr;
  const std::uint64_t page_count = document ? document->view().pages.size() : 0;
  // This is called on each frame the dialog is current; ImGui keeps a popup that is already open.
  ImGui::OpenPopup("page_dialog");
  if (!ImGui::BeginPopupModal("page_dialog", nullptr,
                              ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar)) {
    return;
  }
  DialogAnswer answer = DialogAnswer::None;
  if (kind == DialogKind::ReplacePages) {
    answer = replace_pages_rows(widgets_, theme::palette(dark_in_effect()), *replace_pages_, page_count);
  }
  // Confirm and cancel both close the popup and the kept dialog. If only the popup closed, the
  // next frame would open it again.
  if (answer != DialogAnswer::None) {
    ImGui::CloseCurrentPopup();
    dialogs_.close();
  }
  ImGui::EndPopup();
  if (answer != DialogAnswer::Confirm) return;
  if (kind == DialogKind::ReplacePages) replace_chosen_pages();
}

}  // namespace vl::desktop
