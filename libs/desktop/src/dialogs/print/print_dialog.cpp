// The print workflow of the application: opening the Print dialog,
// printing or saving the active document with its settings, and the
// notices of the jobs as they end.
#include <imgui.h>

#include <filesystem>

#include "desktop/app.hpp"
#include "desktop/i18n.hpp"
#include "desktop/print_ui/preview_requests.hpp"
#include "desktop/print_ui/print_dialog.hpp"
#include "platform/staging.hpp"
#include "print/print_document.hpp"

namespace vl::desktop {
namespace {

std::vector<std::string> page_labels(const engine::Document& document) {
  std::vector<std::string> labels;
  for (const auto& page : document.view().pages) labels.push_back(page.label);
  return labels;
}

std::vector<print::Size> page_sizes(const engine::Document& document) {
  std::vector<print::Size> sizes;
  for (const auto& page : document.view().pages) sizes.push_back({page.width, page.height});
  return sizes;
}

}  // namespace

void App::open_print_dialog() {
  DocView* view = active_view();
  if (!view) return;
  // The last list is offered while a new one is made.
  print_settings_ = print_ui::reopened(print_settings_, print_settings_.printers, {}, view->canvas.current_page);
  print_settings_.printers_loading = true;
  print_jobs_->list_printers(wake_);
  dialogs_.open(Dialog{DialogKind::Print});
}

void App::poll_printing() {
  if (std::optional<print_ui::PrintJobs::ListingEnd> listed = print_jobs_->take_listing()) {
    if (listed->printers) {
      print_ui::take_printers(print_settings_, std::move(*listed->printers));
    } else {
      print_settings_.printers_loading = false;
    }
  }
  for (print_ui::FinishedJob& job : print_jobs_->take_finished()) {
    if (!job.result.ok()) {
      set_notice(job.result.error());
    } else if (job.result.value().empty()) {
      set_notice(i18n::fill(i18n::tr("Sent to {printer}"), {{"printer", job.printer}}));
    } else {
      set_notice(
          i18n::fill(i18n::tr("Sent to {printer}: {msg}"), {{"printer", job.printer}, {"msg", job.result.value()}}));
    }
  }
}

void App::print_active_document() {
  DocView* view = active_view();
  const engine::Document* document = view ? engine_.document(view->id) : nullptr;
  if (!document) return;
  const std::vector<std::string> labels = page_labels(*document);
  auto job = print_settings_.to_job(labels.size(), labels);
  if (!job.ok()) return set_notice(job.error());
  if (!document->parsed()) {
    return set_notice(
        i18n::fill(i18n::tr("Couldn't print: {e}"), {{"e", document->not_editable_reason().value_or("")}}));
  }
  auto pdf = print::build_print_document(document->parsed()->document, job.value());
  if (!pdf.ok()) return set_notice(i18n::fill(i18n::tr("Couldn't print: {e}"), {{"e", pdf.error().fmt()}}));

  if (const std::optional<std::string> printer = print_settings_.printer) {
    print_jobs_->start(*printer, std::move(pdf).value(), print_settings_.spool_job(document->display_title()), wake_);
    return set_notice(i18n::fill(i18n::tr("Sending to {printer}\u2026"), {{"printer", *printer}}));
  }
  if (refuse_second_file_choice()) return;
  ask_save_path(SaveRequest{view->id, std::nullopt, std::move(pdf).value(), std::nullopt},
                proposed_folder(*document) / print_ui::print_file_name(document->name()));
}

void App::save_print_pdf(base::ByteSpan bytes, const std::filesystem::path& path) {
  const auto written = platform::staging::replace_file(path, bytes, platform::staging::NameForm::Desktop);
  if (!written.ok()) return set_notice(i18n::fill(i18n::tr("Could not save: {e}"), {{"e", written.error().message}}));
  set_notice(i18n::fill(i18n::tr("Saved the print-ready PDF to {path}"), {{"path", path.string()}}));
}

void App::draw_print_dialog() {
  const bool open = dialogs_.is_open(DialogKind::Print);
  for (DocView& view : tabs_.views()) view.preview_wanted.clear();
  if (!open) return;
  DocView* view = active_view();
  const engine::Document* document = view ? engine_.document(view->id) : nullptr;
  if (!document) {
    dialogs_.close();
    return;
  }
  const std::vector<print::Size> sizes = page_sizes(*document);
  const print_ui::SheetPlan plan = print_ui::plan_sheets(print_settings_, sizes, page_labels(*document));
  view->preview_wanted = print_ui::preview_requests(plan.sheets, print_settings_.sheet_index, sizes,
                                                    context_ ? context_->pixels_per_point() : 1,
                                                    static_cast<float>(canvas::kMaxPageImageSide));
  ImGui::OpenPopup("Print##dialog");
  if (!ImGui::BeginPopupModal("Print##dialog", nullptr,
                              ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar)) {
    return;
  }
  const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  widgets_.picture(i18n::tr("Print dialog"), {at.x, at.y, at.x + size.x, at.y + size.y});
  const print_ui::DialogAnswer answer =
      print_ui::show_dialog(widgets_, print_settings_, plan, theme::palette(dark_in_effect()), sizes, view->preview);
  if (answer.print || answer.cancel) {
    ImGui::CloseCurrentPopup();
    dialogs_.close();
  }
  ImGui::EndPopup();
  if (answer.print) print_active_document();
}

}  // namespace vl::desktop
