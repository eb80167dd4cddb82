/*
 * Finds text in the active document and marks the hits for redaction while the dialog stays open.
 * body() draws the fields and records button presses as flags; upkeep() clears a flag and then
 * calls mark_all() or import_list(). mark_all() takes what the search needs from the document, has
 * a job read the page texts, and turns the matches into one edit in the completion callback. That
 * callback stores result and notes in search_, which body() shows on later frames. import_list()
 * replaces the word list once a file has been picked.
 */
#include "redact_search_dialog.hpp"

#include <imgui.h>

#include <numeric>
#include <utility>
#include <vector>

#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/settings.hpp"
#include "desktop/ui_scale.hpp"
#include "dialogs/redact_search/word_list_file.hpp"
#include "engine/redaction_search.hpp"

namespace vl::desktop {
namespace {

constexpr float kWidth = 420;
constexpr float kFieldWidth = 380;
constexpr float kWordsHeight = 120;
constexpr float kWordRows = 4;
constexpr float kPatternWidth = 240;

// What the word-list file choice is for.
struct WordListChoice {};

// The document as the search reads it, taken on the UI thread.
struct SearchInput {
  // Taken from the document before the job starts, so the worker is not handed the document
  // itself.
  engine::RedactionSource source;
  std::vector<std::size_t> pages;
};

}  // namespace

void RedactSearchDialog::attach(CommandTable& commands, Requests&) {
  commands.add("redact.search", {[this](Ctx& ctx) {
                                   // Drops the outcome of the last search, so a new opening
                                   // doesn't show an old count; phrase, words, mode and pattern
                                   // stay.
                                   search_.result.reset();
                                   search_.notes.clear();
                                   ctx.dialogs().open(Dialog{DialogKind::RedactSearch});
                                 },
                                 nullptr});
}

Answer RedactSearchDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const float left = ImGui::GetCursorPosX();
  dialog_heading(widgets, "Find text and redact");
  if (widgets.radio(i18n::tr("Single word or phrase"), search_.mode == 0)) search_.mode = 0;
  ImGui::BeginDisabled(search_.mode != 0);
  const TextFieldKeys keys = widgets.text_input("##redact-phrase", search_.phrase, false, i18n::tr("Text to find"),
                                                {.width = ui_scale::px(kFieldWidth), .name = "Text to find"});
  if (keys.entered) mark_asked_ = true;
  ImGui::EndDisabled();
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  if (widgets.radio(i18n::tr("Multiple words or phrases"), search_.mode == 1)) search_.mode = 1;
  ImGui::BeginDisabled(search_.mode != 1);
  // Four lines plus padding; the child below is cut off at 120 scaled units. At a scale of 1, a
  // line height of 17 and padding of 4 give 76, which fits; a line height of 32 gives 136, so the
  // child shows 120 and scrolls to the rest.
  const float rows = ImGui::GetTextLineHeight() * kWordRows + ImGui::GetStyle().FramePadding.y * 2;
  ImGui::BeginChild("redact-words", ImVec2(ui_scale::px(kFieldWidth), std::min(rows, ui_scale::px(kWordsHeight))));
  widgets.text_area("##redact-words", search_.words, {ui_scale::px(kFieldWidth), rows}, false,
                    i18n::tr("One word or phrase per line"));
  ImGui::EndChild();
  if (widgets.button(i18n::tr("Import list\u2026"))) import_asked_ = true;
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_muted));
  widgets.label(i18n::fill(i18n::tr("{n} word(s) or phrase(s)"),
                           {{"n", std::to_string(redact_ui::word_list_entries(search_.words).size())}}));
  ImGui::PopStyleColor();
  ImGui::EndDisabled();
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  if (widgets.radio(i18n::tr("Patterns"), search_.mode == 2)) search_.mode = 2;
  std::vector<std::string> kinds;
  for (const redact::PatternKind kind : redact::kPatternKinds)
    kinds.emplace_back(i18n::tr(redact::name_of_pattern(kind)));
  // The enum's value serves as the index into kPatternKinds, so that list has to keep the enum's
  // order.
  std::size_t pattern = static_cast<std::size_t>(search_.pattern);
  ImGui::BeginDisabled(search_.mode != 2);
  if (widgets.combo("##redact-pattern", kinds, pattern, ui_scale::px(kPatternWidth), {}, i18n::tr("Patterns")) &&
      pattern < kinds.size()) {
    search_.pattern = redact::kPatternKinds[pattern];
  }
  ImGui::EndDisabled();
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  widgets.paragraph(i18n::tr("Text in images isn't found; recognise text (OCR) first."), ui_scale::px(kWidth),
                    palette.text_muted);
  // Unset until a search has an outcome; 0, which an empty request also gives, reads as "No
  // matches."
  if (search_.result) {
    widgets.paragraph(*search_.result > 0 ? i18n::fill(i18n::tr("{n} match(es) marked for redaction."),
                                                       {{"n", std::to_string(*search_.result)}})
                                          : std::string(i18n::tr("No matches.")),
                      ui_scale::px(kWidth), palette.text_muted);
    for (const std::string& note : search_.notes) widgets.paragraph(note, ui_scale::px(kWidth), palette.text_muted);
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(12)));
  const Widgets::ClosingButtons pressed =
      widgets.closing_buttons(i18n::tr("Mark all"), left + ui_scale::px(kWidth), palette);
  // Confirmed is never answered here: "Mark all" sets the same flag as Enter in the phrase field,
  // and the dialog stays open to show the result.
  if (pressed.primary) mark_asked_ = true;
  return pressed.cancel ? Answer::Cancelled : Answer::Open;
}

void RedactSearchDialog::upkeep(Ctx& ctx) {
  // The exchange clears the flag before the call, so one press starts one search and not one per
  // frame.
  if (std::exchange(mark_asked_, false)) mark_all(ctx);
  if (std::exchange(import_asked_, false)) import_list(ctx);
}

bool RedactSearchDialog::mark_all(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  if (!document) return false;
  redact_ui::SearchRequest request =
      redact_ui::search_request(search_.mode, search_.phrase, search_.words, search_.pattern);
  if (request.empty()) {
    search_.result = 0;
    search_.notes.clear();
    return false;
  }
  const engine::DocumentId id = view->id;
  SearchInput taken{engine::RedactionSource::of(*document), std::vector<std::size_t>(document->view().pages.size())};
  std::iota(taken.pages.begin(), taken.pages.end(), std::size_t{0});
  // Shared and const, so copying the worker's function does not copy the source and the page list.
  auto input = std::make_shared<const SearchInput>(std::move(taken));
  JobSpec spec;
  spec.name = "redact_search";
  spec.thread = "vellarin-redact";
  spec.slot = "redact.search";
  spec.busy = "The search for redaction is still running";
  spec.progress = redact_ui::search_progress_text;
  spec.stamp = ctx.tabs().stamp_if(true, id);
  // The pages are read on the worker; the matches, which read the
  // document's fields and signatures, are found back on this thread.
  auto work = [input](JobProgress& progress) {
    progress.total = input->pages.size();
    return engine::read_redaction_texts(input->source, input->pages, progress.progress());
  };
  // Runs when the reading is over. The query is held by value because request ends with
  // mark_all(); the mark properties and the author are read at this point, so a change made during
  // the search applies.
  auto done = [this, id, query = engine::RedactionQuery{std::move(request.terms), request.pattern}](
                  Ctx& c, base::Result<engine::RedactionTexts, std::string> texts) {
    // A failed read leaves the earlier result and notes in place.
    if (!texts.ok()) return c.notices().notify("Couldn't search: {e}", {{"e", texts.error()}});
    // Looked up again by id, since the document may have been closed while the worker read.
    const engine::Document* searched = c.engine().document(id);
    if (searched == nullptr) return;
    engine::RedactionMatches found = engine::find_redaction_matches(*searched, texts.value(), query);
    std::vector<engine::Edit> edits;
    for (engine::RedactionMatch& mark : found.marks) {
      edits.push_back(redact_ui::mark_edit(*properties_, mark.page, std::move(mark.quads), c.settings().author,
                                           std::move(mark.terms), std::move(mark.note)));
    }
    // Counted before the edits are moved into the batch. With 3 edits, result is 3 if the batch is
    // applied and 0 if it is not; with none, no empty batch is applied.
    const std::size_t count = edits.size();
    // Even one mark is the search's step, under the search's label.
    search_.result =
        count > 0 && c.edits().apply(id, engine::Batch{"Mark for redaction", std::move(edits)}) ? count : 0;
    search_.notes = redact_ui::search_notes(found);
  };
  const base::Status<std::string> started =
      ctx.jobs().start<engine::RedactionTexts>(std::move(spec), std::move(work), std::move(done));
  if (!started.ok()) ctx.notices().show(started.error());
  return started.ok();
}

void RedactSearchDialog::import_list(Ctx& ctx) {
  ctx.pickers().choose({.kind = PickerKind::OpenOne,
                        .title = std::string(i18n::tr("Import list\u2026")),
                        .filters = {{std::string(i18n::tr("Text")), {"txt"}}},
                        .about = WordListChoice{}},
                       [this](Ctx& c, std::vector<std::filesystem::path> paths) {
                         // No path means no file was picked, and a file that can't be read ends in
                         // a notice; either way the current words stay.
                         if (paths.empty()) return;
                         auto words = redact_ui::read_word_list(paths.front());
                         if (!words.ok()) return c.notices().show(words.error());
                         search_.words = std::move(words).value();
                         // The mode may have changed while the picker was open; this makes the
                         // imported list what "Mark all" searches.
                         search_.mode = 1;
                       });
}

}  // namespace vl::desktop
