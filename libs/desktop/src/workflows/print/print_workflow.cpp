/*
 * Answers the printing requests by passing them to PrintJobs and turning the outcomes into notices
 * or callbacks. Listings go back through the callback the request brought, spoolings end in a
 * notice, and saving a print-ready PDF first asks for a path through ChooseSaveFile. The handlers
 * read jobs_ when a request arrives, so a replacement from set_jobs serves the requests after it,
 * while the completion callbacks hold no pointer to the workflow.
 */
#include "print_workflow.hpp"

#include <utility>

#include "core/file_filters.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/print.hpp"
#include "platform/staging.hpp"

namespace vl::desktop {
namespace {

// Runs once a path is chosen; either outcome ends in one notice.
void write_print_pdf(Ctx& ctx, const base::ByteVec& pdf, const std::filesystem::path& path) {
  const auto written = platform::staging::replace_file(path, base::ByteSpan(pdf), platform::staging::NameForm::Desktop);
  if (!written.ok()) return ctx.notices().notify("Could not save: {e}", {{"e", written.error().message}});
  ctx.notices().notify("Saved the print-ready PDF to {path}", {{"path", path.string()}});
}

// Each job reports its own printer, in whichever order the jobs end.
void finish_print_job(Ctx& ctx, const print_ui::FinishedJob& job) {
  // The error text is shown as it stands, without a "Couldn't print" prefix. An empty success
  // message takes the shorter notice, which avoids a dangling colon after the printer's name.
  if (!job.result.ok()) return ctx.notices().show(job.result.error());
  if (job.result.value().empty()) return ctx.notices().notify("Sent to {printer}", {{"printer", job.printer}});
  ctx.notices().notify("Sent to {printer}: {msg}", {{"printer", job.printer}, {"msg", job.result.value()}});
}

}  // namespace

bool PrintWorkflow::start_print_job(Ctx& ctx, SpoolPrint asked) {
  // Copied first, because asked.printer is moved into the job and the notice below still needs the
  // name.
  const std::string printer = asked.printer;
  const auto started = jobs_->start(ctx.jobs(), std::move(asked.printer), std::move(asked.pdf), std::move(asked.job),
                                    [](Ctx& done, print_ui::FinishedJob job) { finish_print_job(done, job); });
  // A job that cannot start failed to print.
  if (!started.ok()) {
    ctx.notices().notify("Couldn't print: {e}", {{"e", started.error()}});
    return false;
  }
  ctx.notices().notify("Sending to {printer}\u2026", {{"printer", printer}});
  return true;
}

void PrintWorkflow::attach(CommandTable&, Requests& requests) {
  requests.answer<ListPrinters>([this](Ctx& ctx, ListPrinters asked) {
    // Held by shared pointer because two paths need the callback: the job's completion, and the
    // refusal below, which answers at once with nullopt so that the asker isn't left waiting.
    const auto listed = std::make_shared<ListPrinters>(std::move(asked));
    const auto started =
        jobs_->list_printers(ctx.jobs(), [listed](Ctx& done, std::optional<std::vector<print::Printer>> printers) {
          listed->listed(done, std::move(printers));
        });
    if (!started.ok()) listed->listed(ctx, std::nullopt);
  });
  requests.answer<ListPrinterOptions>([this](Ctx& ctx, ListPrinterOptions asked) {
    const auto listed = std::make_shared<ListPrinterOptions>(std::move(asked));
    const auto started = jobs_->list_options(
        ctx.jobs(), listed->printer,
        [listed](Ctx& done, std::vector<print::PrinterOption> options) { listed->listed(done, std::move(options)); });
    // A refusal looks to the asker like a printer without options.
    if (!started.ok()) listed->listed(ctx, {});
  });
  requests.answer<SpoolPrint>([this](Ctx& ctx, SpoolPrint asked) { start_print_job(ctx, std::move(asked)); });
  requests.answer<SavePrintPdf>([](Ctx& ctx, SavePrintPdf asked) {
    // The document and proposed path are read before the PDF is moved into the callback, which
    // then owns the bytes for as long as the dialog is open.
    ctx.requests().ask(ctx,
                       ChooseSaveFile{asked.document,
                                      asked.proposed.string(),
                                      {pdf_filter()},
                                      [pdf = std::move(asked.pdf)](Ctx& chosen_in, const std::filesystem::path& path) {
                                        write_print_pdf(chosen_in, pdf, path);
                                      }});
  });
  requests.expect<ChooseSaveFile>();
}

}  // namespace vl::desktop
