/*
 * Takes the dialog from its command to a finished job, with settings_ as the state that each step
 * shares. open() refreshes that record and asks for the printers, body() plans and draws from it
 * each frame, and print_now() turns it into a PDF to spool or save. Replies to the listing
 * requests come back later through lambdas that write into the same record. attach() has to run
 * first, since it registers the command and the kinds of request used here. body() dereferences
 * the active view and document unchecked, so it may run only while ready() holds.
 */
#include "print_dialog.hpp"

#include <imgui.h>

#include "desktop/canvas/page_images.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/preview_images.hpp"
#include "desktop/models/preview_requests.hpp"
#include "desktop/requests/print.hpp"
#include "desktop/widgets.hpp"
#include "engine/engine.hpp"
#include "print/print_document.hpp"
#include "print_body.hpp"

namespace vl::desktop {
namespace {

// One label per page in page order, so that a label's position is the page's index.
std::vector<std::string> page_labels(const engine::Document& document) {
  std::vector<std::string> labels;
  for (const auto& page : document.view().pages) labels.push_back(page.label);
  return labels;
}

// Same order as page_labels(), which lets a placement's page number index the sizes directly.
std::vector<print::Size> page_sizes(const engine::Document& document) {
  std::vector<print::Size> sizes;
  for (const auto& page : document.view().pages) sizes.push_back({page.width, page.height});
  return sizes;
}

// Null when no tab is active or the engine has no document for its view; ready() and print_now()
// both rest on this.
const engine::Document* active_document(const Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  return view ? ctx.engine().document(view->id) : nullptr;
}

}  // namespace

void PrintDialog::attach(CommandTable& commands, Requests& requests) {
  commands.add("print.dialog", {[this](Ctx& ctx) { open(ctx); }, nullptr});
  requests.expect<ListPrinters>();
  requests.expect<SpoolPrint>();
  requests.expect<ListPrinterOptions>();
  requests.expect<SavePrintPdf>();
}

void PrintDialog::open(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  if (!view) return;
  // The last list is offered while a new one is made.
  const engine::Document* document = ctx.engine().document(view->id);
  // Stays empty for a document without pages, and reopened() then forgets the first page of the
  // document printed before.
  std::optional<std::array<double, 2>> page_size;
  if (document && !document->view().pages.empty()) {
    const auto& first = document->view().pages.front();
    page_size = std::array<double, 2>{first.width, first.height};
  }
  // No selected pages are handed over, so a kept SelectedPages choice falls back to All in
  // reopened().
  settings_ = print_ui::reopened(settings_, settings_.printers, {}, view->canvas.current_page, page_size);
  // Has to follow reopened(), which clears this flag.
  settings_.printers_loading = true;
  // The reply writes through this, so the dialog must outlive the request. An empty reply only
  // ends the loading state and leaves the earlier list in place.
  ctx.requests().ask(ctx, ListPrinters{[this](Ctx&, std::optional<std::vector<print::Printer>> printers) {
                       if (printers) {
                         print_ui::take_printers(settings_, std::move(*printers));
                       } else {
                         settings_.printers_loading = false;
                       }
                     }});
  ctx.dialogs().open(Dialog{DialogKind::Print});
}

bool PrintDialog::ready(const Ctx& ctx) const { return active_document(ctx) != nullptr; }

Answer PrintDialog::body(Ctx& ctx) {
  // Clearing every view, not just the active one, stops a tab that was active a frame ago from
  // still asking for previews.
  for (DocView& view : ctx.tabs().views()) preview_wanted_of(view).clear();
  DocView& view = *ctx.tabs().active_view();
  const engine::Document& document = *active_document(ctx);
  const std::vector<print::Size> sizes = page_sizes(document);
  // Planned before the widgets run, so a setting changed in this frame reaches the sheets in the
  // next one.
  const print_ui::SheetPlan plan = print_ui::plan_sheets(settings_, sizes, page_labels(document));
  preview_wanted_of(view) = print_ui::preview_requests(plan.sheets, settings_.sheet_index, sizes,
                                                       ctx.window() ? ctx.window()->pixels_per_point() : 1,
                                                       static_cast<float>(canvas::kMaxPageImageSide));
  const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  ctx.widgets().picture(i18n::tr("Print dialog"), {at.x, at.y, at.x + size.x, at.y + size.y});
  const print_ui::DialogAnswer answer =
      print_ui::show_dialog(ctx.widgets(), settings_, plan, ctx.palette(), sizes, preview_of(view));
  // The flag is raised before asking, which keeps wants_driver_options() false until the reply.
  // The printer's name travels with the request because the user may have picked another one by
  // the time the options arrive.
  if (answer.list_driver_options && settings_.printer) {
    settings_.driver_options_loading = true;
    const std::string printer = *settings_.printer;
    ctx.requests().ask(ctx,
                       ListPrinterOptions{printer, [this, printer](Ctx&, std::vector<print::PrinterOption> options) {
                                            print_ui::take_driver_options(settings_, printer, std::move(options));
                                          }});
  }
  // Print wins if both answers are set in one frame.
  return answer.print ? Answer::Confirmed : answer.cancel ? Answer::Cancelled : Answer::Open;
}

void PrintDialog::tab_closing(Ctx& ctx, DocView& view) {
  print_ui::PreviewImages& preview = preview_of(view);
  // The empty wish list goes in before take_retired() is read, so that textures given up by it are
  // in the batch handed to ctx.retired().
  preview.wanted({}, 0);
  for (const std::uint64_t texture : preview.take_retired()) ctx.retired().push_back(texture);
}

void PrintDialog::upkeep(Ctx& ctx) {
  // While the dialog is open, body() fills the lists itself; once it has closed, nothing else here
  // would empty the last frame's list.
  if (ctx.dialogs().is_open(DialogKind::Print)) return;
  for (DocView& view : ctx.tabs().views()) preview_wanted_of(view).clear();
}

void PrintDialog::confirmed(Ctx& ctx) { print_now(ctx); }

// Works in stages, each of which can end the attempt: page choice and layout, the parsed document,
// the PDF, then the hand-over. Without a document it returns false silently; a failure in the
// first three stages leaves a notice.
bool PrintDialog::print_now(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = active_document(ctx);
  if (!document) return false;
  const std::vector<std::string> labels = page_labels(*document);
  auto job = settings_.to_job(labels.size(), labels);
  // The error is already a full message for the user, so it is shown without the "Couldn't print"
  // wrapping used below.
  if (!job.ok()) {
    ctx.notices().show(job.error());
    return false;
  }
  if (!document->parsed()) {
    ctx.notices().notify("Couldn't print: {e}", {{"e", document->not_editable_reason().value_or("")}});
    return false;
  }
  auto pdf = print::build_print_document(document->parsed()->document, job.value());
  if (!pdf.ok()) {
    ctx.notices().notify("Couldn't print: {e}", {{"e", pdf.error().fmt()}});
    return false;
  }
  if (const std::optional<std::string> printer = settings_.printer) {
    return ctx.requests().ask(
        ctx, SpoolPrint{*printer, std::move(pdf).value(), settings_.spool_job(document->display_title())});
  }
  // Asked before the PDF is moved into a request, and only on the path that needs a save picker.
  if (ctx.pickers().refuse_if_open()) return false;
  return ctx.requests().ask(
      ctx, SavePrintPdf{view->id, std::move(pdf).value(), print_ui::print_file_name(document->name())});
}

}  // namespace vl::desktop
