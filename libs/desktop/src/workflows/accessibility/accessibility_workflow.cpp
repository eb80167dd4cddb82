/*
 * Checks the active document for accessibility and keeps the latest report in the shared checker.
 * Commands, requests and panel actions lead to check, which replaces that report, or to
 * save_report and act, which work from it. The report belongs to one document, so its document id
 * is compared before it is used for another purpose. A fix of the language ends outside this code,
 * in the properties dialog, and upkeep picks it up once that dialog has closed.
 */
#include "accessibility_workflow.hpp"

#include <string>
#include <utility>

#include "a11y/html_report.hpp"
#include "base/read_only_bytes.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/result_files.hpp"
#include "desktop/settings.hpp"
#include "engine/a11y_fix.hpp"
#include "engine/dates.hpp"
#include "engine/engine.hpp"
#include "shared/page_actions.hpp"

namespace vl::desktop {
namespace {

namespace actions = a11y_ui::actions;

// Null without an active tab or when the engine has no document for it; callers have to test for
// that.
const engine::Document* active_document(const Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  return view ? ctx.engine().document(view->id) : nullptr;
}

// The report's date: the engine's today as year-month-day.
std::string report_date(const Ctx& ctx) {
  return engine::dates::format_date("yyyy-mm-dd", ctx.engine().clock(), engine::dates::fallback_language());
}

// Points into the kept report, so it is good only until the next check replaces it. Null when the
// report is another document's or has no result for the rule.
vl::a11y::RuleResult* kept_result(a11y_ui::Checker& checker, engine::DocumentId document, vl::a11y::Rule rule) {
  if (!checker.last || checker.last->document != document) return nullptr;
  for (vl::a11y::RuleResult& result : checker.last->report.results) {
    if (result.rule == rule) return &result;
  }
  return nullptr;
}

}  // namespace

// The handlers capture this, so the workflow has to outlive the tables they are registered in.
void AccessibilityWorkflow::attach(CommandTable& commands, Requests& requests) {
  commands.add("a11y.check", {[this](Ctx& ctx) {
                                if (checker_->options.show_at_start) {
                                  return ctx.dialogs().open(Dialog{DialogKind::AccessibilityOptions});
                                }
                                check(ctx, true);
                              },
                              nullptr});
  commands.add("a11y.report", {[this](Ctx& ctx) { save_report(ctx); }, nullptr});
  requests.answer<RunAccessibilityCheck>([this](Ctx& ctx, RunAccessibilityCheck asked) {
    // A check started from the options begins afresh with no rule skipped; one asked for otherwise
    // keeps the skipped rules.
    if (asked.from_options) checker_->skipped.clear();
    check(ctx, true);
  });
  requests.answer<AccessibilityAction>([this](Ctx& ctx, AccessibilityAction asked) { act(ctx, asked.action); });
}

// Drops what is tied to the document's id. The options and the skipped rules belong to no document
// and stay.
void AccessibilityWorkflow::document_closed(engine::DocumentId document) {
  checker_->manual_passes.erase(document);
  if (language_fix_ && language_fix_->first == document) language_fix_.reset();
  if (checker_->last && checker_->last->document == document) checker_->last.reset();
}

void AccessibilityWorkflow::upkeep(Ctx& ctx) {
  if (!language_fix_) return;
  const std::optional<Dialog>& open = ctx.dialogs().current();
  if (open && open->kind == DialogKind::Properties) return;
  const auto [id, version] = *language_fix_;
  // Cleared before the check, so one visit to the properties leads to one check at most, whether
  // or not anything changed.
  language_fix_.reset();
  const engine::Document* document = active_document(ctx);
  // If the dialog closes with the version still the one noted, nothing was changed and the old
  // report stands. The same goes for when another tab has become active.
  if (document && document->id() == id && document->version_key() != version) check(ctx, false);
}

void AccessibilityWorkflow::check(Ctx& ctx, bool offer_report) {
  const engine::Document* document = active_document(ctx);
  if (!document) return;
  a11y_ui::CheckerOptions& options = checker_->options;
  // The options are shared between documents, so their range is fitted to this one's page count
  // before use.
  a11y_ui::clamp_range(options, document->view().pages.size());
  std::optional<vl::a11y::Report> report = document->check_accessibility(a11y_ui::check_options(options));
  if (!report) {
    return ctx.notices().notify("This document can't be checked: it couldn't be read for editing", {});
  }
  // Indexing manual_passes makes an empty entry for a document without one; document_closed
  // removes it.
  const std::vector<vl::a11y::Rule> cleared = a11y_ui::settle_report(
      *report, checker_->skipped, checker_->manual_passes[document->id()], document->version_key());
  // Written before the report is moved into the checker below, after which the local one must not
  // be read.
  std::string notice = a11y_ui::check_notice(*report);
  if (const std::string note = a11y_ui::cleared_passes_note(cleared); !note.empty()) notice += " " + note;
  checker_->last = a11y_ui::KeptReport{document->id(), std::move(*report)};
  ctx.settings().docking.show(RightPanel::Accessibility);
  ctx.notices().show(std::move(notice));
  // The side panel was drawn before the options' button or the panel's
  // action that asked for the check: the first picture shown is the one
  // with the results and the notice.
  if (shell::Context* window = ctx.window()) window->redraw_at_once();
  // Comes last because save_report reads the kept report. That is this document's by now, so
  // save_report doesn't check again.
  if (offer_report && options.create_report) save_report(ctx);
}

void AccessibilityWorkflow::save_report(Ctx& ctx) {
  const engine::Document* document = active_document(ctx);
  if (!document) return;
  // Passes false so that the check doesn't call back into saving.
  if (!checker_->last || checker_->last->document != document->id()) check(ctx, false);
  // The check can fail and leave the earlier report in place, so the owner is compared once more.
  if (!checker_->last || checker_->last->document != document->id()) return;
  const std::string html = vl::a11y::html_report(checker_->last->report, document->name(), report_date(ctx));
  FolderRequest request{std::string(i18n::tr("Save the accessibility report")), {}, std::nullopt};
  // The request owns a copy of the HTML, so it can be written after this function has returned.
  request.files.push_back({a11y_ui::report_file_name(document->name()),
                           std::make_shared<const base::ReadOnlyBytes>(base::ByteVec(html.begin(), html.end()))});
  ask_folder(ctx, std::move(request), document);
}

void AccessibilityWorkflow::act(Ctx& ctx, const a11y_ui::PanelAction& action) {
  const engine::Document* document = active_document(ctx);
  if (!document) return;
  const engine::DocumentId id = document->id();
  if (const auto* fix = std::get_if<actions::Fix>(&action)) {
    // The language is typed in the document's properties.
    if (fix->rule == vl::a11y::Rule::PrimaryLanguage) {
      // The version is noted before the dialog opens, so that upkeep can tell whether the
      // properties changed the document.
      language_fix_ = std::pair{id, document->version_key()};
      (void)ctx.commands().run(ctx, "a11y.reading_options");
      return;
    }
    auto edit = engine::a11y_fix_edit(*document, fix->rule, std::nullopt);
    if (!edit.ok()) return ctx.notices().show(edit.error());
    // A refused edit leaves the kept report as it was.
    if (!ctx.edits().apply(id, std::move(edit).value())) return;
    check(ctx, false);
    // The title that was set, for review.
    if (fix->rule == vl::a11y::Rule::Title) (void)ctx.commands().run(ctx, "file.properties");
  } else if (const auto* passed = std::get_if<actions::MarkPassed>(&action)) {
    // The pass is stored with the document's version, which check hands to settle_report along
    // with the current one.
    checker_->manual_passes[id][passed->rule] = document->version_key();
    // The kept result is marked in place, so the panel's report changes without a new check.
    if (vl::a11y::RuleResult* result = kept_result(*checker_, id, passed->rule)) a11y_ui::set_skipped(*result);
  } else if (const auto* skip = std::get_if<actions::SkipRule>(&action)) {
    // Kept by rule alone, so a skip holds for other documents too, unlike a pass marked by hand.
    checker_->skipped.insert(skip->rule);
    if (vl::a11y::RuleResult* result = kept_result(*checker_, id, skip->rule)) a11y_ui::set_skipped(*result);
  } else if (std::holds_alternative<actions::CheckAgain>(action)) {
    check(ctx, true);
  } else if (std::holds_alternative<actions::ShowReport>(action)) {
    save_report(ctx);
  } else if (std::holds_alternative<actions::Options>(action)) {
    ctx.dialogs().open(Dialog{DialogKind::AccessibilityOptions});
  }
}

}  // namespace vl::desktop
