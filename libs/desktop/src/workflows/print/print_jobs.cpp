/*
 * Wraps three injected functions, a printer lister, an option lister and a spooler, so that each
 * call becomes a JobSpec, a worker lambda and a completion lambda. The worker lambdas hold copies
 * of the function they call and no pointer to PrintJobs, so a running job outlives a replaced
 * PrintJobs. Slots set what may overlap: both kinds of listing use a fixed name, a spooling a
 * fresh one.
 */
#include "print_jobs.hpp"

#include <memory>
#include <utility>

#include "desktop/core/jobs.hpp"

namespace vl::desktop::print_ui {
namespace {

constexpr const char* kListingSlot = "print.printers";

}  // namespace

PrinterSource system_printers() {
  return [] { return print::spool::list_printers(); };
}

// The spooler's own error type is flattened to text here, so callers handle plain strings. A
// success carries a message, which may be empty.
Spooler system_spooler() {
  return [](base::ByteVec pdf, print::PrintJob job) -> base::Result<std::string, std::string> {
    auto spooled = print::spool::print_job(pdf, job);
    if (!spooled.ok()) return base::err(spooled.error().fmt());
    return std::move(spooled).value();
  };
}

OptionSource system_printer_options() {
  return [](const std::string& printer) { return print::spool::printer_options(printer); };
}

PrintJobs::PrintJobs(PrinterSource printers, Spooler spooler, OptionSource options)
    : printers_(std::move(printers)), spooler_(std::move(spooler)), options_(std::move(options)) {}

base::Status<std::string> PrintJobs::list_printers(Jobs& jobs, Listed listed) const {
  // A request during a running listing counts as success and its callback is dropped, so a caller
  // must not wait for it.
  if (listing(jobs)) return base::ok_status<std::string>();
  JobSpec spec;
  spec.name = "printers";
  spec.thread = "vellarin-printers";
  spec.slot = kListingSlot;
  using Found = std::vector<print::Printer>;
  return jobs.start<Found>(
      std::move(spec), [source = printers_](JobProgress&) -> base::Result<Found, std::string> { return source(); },
      [listed = std::move(listed)](Ctx& ctx, base::Result<Found, std::string> found) {
        // A failed listing gives nullopt, while a system without printers gives an empty vector;
        // the two must stay distinct.
        listed(ctx, found.ok() ? std::optional<Found>(std::move(found).value()) : std::nullopt);
      });
}

bool PrintJobs::listing(const Jobs& jobs) { return jobs.busy(kListingSlot); }

base::Status<std::string> PrintJobs::list_options(Jobs& jobs, std::string printer, OptionsListed listed) const {
  JobSpec spec;
  spec.name = "printer options";
  spec.thread = "vellarin-printer-options";
  spec.slot = "print.options";
  spec.busy = "The printer's options are already being listed";
  using Options = std::vector<print::PrinterOption>;
  return jobs.start<Options>(
      std::move(spec),
      [source = options_, printer = std::move(printer)](JobProgress&) -> base::Result<Options, std::string> {
        return source(printer);
      },
      [listed = std::move(listed)](Ctx& ctx, base::Result<Options, std::string> found) {
        listed(ctx, found.ok() ? std::move(found).value() : Options());
      });
}

base::Status<std::string> PrintJobs::start(Jobs& jobs, std::string printer, base::ByteVec pdf, print::PrintJob job,
                                           std::function<void(Ctx&, FinishedJob)> finished) {
  JobSpec spec;
  spec.name = "print";
  spec.thread = "vellarin-print";
  // Counting up gives "print.spool.1", then "print.spool.2", so a second print is not held back by
  // the first one's slot.
  spec.slot = "print.spool." + std::to_string(++started_);
  spec.failed = kJobStopped;
  // Shared holders make copies of the worker lambda cheap: the PDF's bytes are not duplicated. The
  // worker moves the bytes out, so it can run only once.
  auto pdf_held = std::make_shared<base::ByteVec>(std::move(pdf));
  auto job_held = std::make_shared<print::PrintJob>(std::move(job));
  return jobs.start<std::string>(
      std::move(spec),
      [spooler = spooler_, pdf_held, job_held](JobProgress&) { return spooler(std::move(*pdf_held), *job_held); },
      [printer = std::move(printer), finished = std::move(finished)](Ctx& ctx,
                                                                     base::Result<std::string, std::string> result) {
        finished(ctx, FinishedJob{printer, std::move(result)});
      });
}

}  // namespace vl::desktop::print_ui
