/*
 * Runs the PDF/A dialog over the document that was active when the command came. Each frame body()
 * draws the pieces and notes a pressed button in requested_ or close_; Verify and Save then reach
 * confirmed(), which takes the request and either checks or saves. Both routes go through check(),
 * so a save is judged by fresh findings. The converted bytes travel inside the file chooser's
 * callback to write_copy(). The document is kept as an id and looked up again where it is needed,
 * since it may have closed in the meantime.
 */
#include "pdfa_dialog.hpp"

#include <imgui.h>

#include <filesystem>
#include <string>
#include <utility>

#include "core/file_filters.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/result_files.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "engine/engine.hpp"
#include "engine/standards_edits.hpp"
#include "platform/staging.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using ui_scale::px;

constexpr float kWidth = 520;

void gap(float points) { ImGui::Dummy(ImVec2(0, px(points))); }

// Names "a" and "b" give "a, b"; the separator goes before every name but the first, so one name
// stands alone and no names give an empty text.
std::string joined(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}

// Said instead of writing a copy that would not conform.
void refuse(Ctx& ctx, std::size_t unfixable, preflight::PdfaLevel level) {
  const std::string n = std::to_string(unfixable);
  // A single finding has a sentence of its own, which needs no {n}.
  if (unfixable == 1) {
    return ctx.notices().notify("1 finding can't be fixed here; the copy would not conform to {level}",
                                {{"level", level.label()}});
  }
  ctx.notices().notify("{n} findings can't be fixed here; the copy would not conform to {level}",
                       {{"n", n}, {"level", level.label()}});
}

// The copy's bytes, read back before they are written; the open document
// stays as it was.
void write_copy(Ctx& ctx, engine::DocumentId document, const engine::FileBytes& bytes, const fs::path& path) {
  // Checked before the path is touched: bytes that fail the check leave whatever file is there as
  // it was.
  if (auto checked = ctx.engine().check_saved_bytes(document, bytes); !checked.ok()) {
    return ctx.notices().notify_error("Couldn't save: {e}", checked.error());
  }
  const auto written = platform::staging::replace_file(path, bytes->span(), platform::staging::NameForm::Desktop);
  if (!written.ok()) {
    return ctx.notices().notify("Couldn't write {path}: {e}",
                                {{"path", path.string()}, {"e", written.error().message}});
  }
  ctx.notices().notify("Saved {path}", {{"path", path.string()}});
}

}  // namespace

void PdfaDialog::attach(CommandTable& commands, Requests& requests) {
  commands.add("standards.pdfa", {[this](Ctx& ctx) { open_over_active(ctx); }, nullptr});
  requests.expect<ChooseSaveFile>();
}

// Without an active view, or with one whose document the engine doesn't know, the command does
// nothing and the fields keep their values.
void PdfaDialog::open_over_active(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  if (!document) return;
  document_ = view->id;
  declared_ = standards_ui::read_declared(*document);
  // Aimed at what the file says it is; else the level the tools default to.
  level_ =
      standards_ui::declared_level(declared_ ? declared_->pdfa : std::nullopt).value_or(preflight::PdfaLevel::Pdfa2b);
  // Leftovers of an earlier opening go first: a kept requested_ would confirm the dialog in its
  // first frame, and a kept close_ would cancel it.
  findings_.reset();
  requested_.reset();
  close_ = false;
  ctx.dialogs().open(Dialog{DialogKind::PdfA});
}

// Holding an id is not enough: the engine must still know the document behind it.
bool PdfaDialog::ready(const Ctx& ctx) const { return document_ && ctx.engine().document(*document_); }

// Other documents closing leave the dialog alone. For its own, the findings and declarations go
// together with the id, so neither outlives the document it describes.
void PdfaDialog::document_closed(engine::DocumentId document) {
  if (document_ != document) return;
  document_.reset();
  declared_.reset();
  findings_.reset();
}

Answer PdfaDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  {
    const theme::FontScope title(theme::semibold(18));
    widgets.label(i18n::tr("PDF/A"));
  }
  ImGui::Dummy(ImVec2(px(kWidth), px(6)));
  const std::optional<preflight::PdfaId> pdfa = declared_ ? declared_->pdfa : std::nullopt;
  widgets.label(i18n::fill(i18n::tr("Declared conformance: {shown}"), {{"shown", standards_ui::declared_shown(pdfa)}}));
  if (declared_ && !declared_->output_conditions.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_muted));
    widgets.label(i18n::fill(i18n::tr("Output intent: {list}"), {{"list", joined(declared_->output_conditions)}}));
    ImGui::PopStyleColor();
  }
  gap(6);
  // The findings belong to the level they were made for.
  if (standards_ui::level_row(widgets, level_)) findings_.reset();
  gap(6);
  standards_ui::findings_scroll(widgets, level_, findings_, palette);
  gap(10);
  standards_ui::button_row(widgets, requested_, close_, palette);
  // Taken and cleared in one step, so that the next opening doesn't close at once. Close is looked
  // at before a request and wins over it.
  if (std::exchange(close_, false)) return Answer::Cancelled;
  return requested_ ? Answer::Confirmed : Answer::Open;
}

void PdfaDialog::confirmed(Ctx& ctx) {
  // Cleared before acting, because both routes can open the dialog again: a request still set
  // would make body() confirm anew in the next frame.
  const std::optional<standards_ui::Action> requested = std::exchange(requested_, std::nullopt);
  if (requested == standards_ui::Action::SaveAsPdfa) return save_as_pdfa(ctx);
  check(ctx);
  ctx.dialogs().open(Dialog{DialogKind::PdfA});
}

// Leaves findings_ in one of three states: none when nothing could be checked, empty when nothing
// was found, else the list. The declarations are read again too, so that the line above the list
// keeps up with the document. A document that is gone clears the findings without a notice.
void PdfaDialog::check(Ctx& ctx) {
  const engine::Document* document = document_ ? ctx.engine().document(*document_) : nullptr;
  findings_ = document ? standards_ui::check_document(*document, level_) : std::nullopt;
  if (document) declared_ = standards_ui::read_declared(*document);
  if (document && !findings_)
    ctx.notices().notify("This document can't be checked: it couldn't be read for editing", {});
}

void PdfaDialog::save_as_pdfa(Ctx& ctx) {
  // The dialog stays while the answer is anything but a copy to save.
  const auto stay = [&ctx] { ctx.dialogs().open(Dialog{DialogKind::PdfA}); };
  check(ctx);
  // No findings means no check took place, which is not the same as an empty list; only the latter
  // may go on to a copy.
  if (!findings_) return stay();
  // Converting could not remove these: refused before anything is made.
  if (const std::size_t unfixable = standards_ui::unfixable_count(*findings_); unfixable > 0) {
    refuse(ctx, unfixable, level_);
    return stay();
  }
  // Set for certain here: check() yields findings only when document_ names a document the engine
  // has.
  const engine::DocumentId document = *document_;
  // The fixes are made on a copy: the open document, its undo history and
  // its saved state stay as they were.
  auto copy = ctx.engine().pdfa_copy(document, level_);
  if (!copy.ok()) {
    ctx.notices().notify_error("Couldn't save: {e}", copy.error());
    return stay();
  }
  // A second gate after the conversion: findings marked fixable passed the first one, but any that
  // the converted copy still has stop the save here.
  if (!copy->remaining.empty()) {
    refuse(ctx, copy->remaining.size(), level_);
    return stay();
  }
  // The callback owns what it needs, the id and the moved bytes, and holds no pointer to the
  // dialog. Nothing is written unless it is called with a path.
  ctx.requests().ask(ctx,
                     ChooseSaveFile{document,
                                    standards_ui::copy_name(files::document_stem(ctx.engine().document(document))),
                                    {pdf_filter()},
                                    [document, bytes = std::move(copy->bytes)](Ctx& chosen_in, const fs::path& path) {
                                      write_copy(chosen_in, document, bytes, path);
                                    }});
}

}  // namespace vl::desktop
