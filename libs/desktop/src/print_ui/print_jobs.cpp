/*
 * Runs printer listing and print spooling on threads of their own and hands the outcomes back
 * through slots that are polled. Each new thread shares its slot with this object; finish fills
 * the slot under its mutex, and the waker is called afterwards. take_listing and take_finished
 * hand out ended work once and then forget it. The threads themselves are kept until the
 * destructor joins them.
 */
#include "desktop/print_ui/print_jobs.hpp"

#include <utility>

namespace vl::desktop::print_ui {
namespace {

// Runs a thread's work and marks its slot ended; work that throws leaves
// no value, which the UI thread reports instead of the process ending.
template <typename T, typename Work>
void finish(T& slot, Work work) {
  std::optional<decltype(work())> value;
  try {
    value = work();
  } catch (...) {
  }
  // Locked only after the work is done, so a poll of the slot waits for a short move and not for a
  // slow spooler.
  std::lock_guard lock(slot.mutex);
  slot.value = std::move(value);
  slot.ended = true;
}

}  // namespace

PrinterSource system_printers() {
  return [] { return print::spool::list_printers(); };
}

Spooler system_spooler() {
  return [](base::ByteVec pdf, print::PrintJob job) -> base::Result<std::string, std::string> {
    auto spooled = print::spool::print_job(pdf, job);
    if (!spooled.ok()) return base::err(spooled.error().fmt());
    return std::move(spooled).value();
  };
}

PrintJobs::PrintJobs(PrinterSource printers, Spooler spooler)
    : printers_(std::move(printers)), spooler_(std::move(spooler)) {}

PrintJobs::~PrintJobs() {
  // Waits for work still running; destroying a thread that is still joinable would terminate the
  // process.
  for (std::thread& thread : threads_) thread.join();
}

void PrintJobs::list_printers(std::shared_ptr<shell::Waker> wake) {
  // A listing that was not yet taken, even an ended one, makes this call do nothing, and its waker
  // is dropped.
  if (listing_) return;
  listing_ = std::make_shared<Slot<std::vector<print::Printer>>>();
  threads_.emplace_back([slot = listing_, source = printers_, wake = std::move(wake)] {
    finish(*slot, [&] { return source(); });
    if (wake) wake->wake();
  });
}

std::optional<PrintJobs::ListingEnd> PrintJobs::take_listing() {
  if (!listing_) return std::nullopt;
  ListingEnd end;
  {
    std::lock_guard lock(listing_->mutex);
    if (!listing_->ended) return std::nullopt;
    // Holds no value when the source threw, which tells a failure from an empty list of printers.
    end.printers = std::move(listing_->value);
  }
  listing_.reset();
  return end;
}

void PrintJobs::start(std::string printer, base::ByteVec pdf, print::PrintJob job, std::shared_ptr<shell::Waker> wake) {
  auto slot = std::make_shared<Slot<base::Result<std::string, std::string>>>();
  jobs_.push_back({std::move(printer), slot});
  threads_.emplace_back(
      [slot, spooler = spooler_, pdf = std::move(pdf), job = std::move(job), wake = std::move(wake)]() mutable {
        finish(*slot, [&] { return spooler(std::move(pdf), std::move(job)); });
        if (wake) wake->wake();
      });
}

std::vector<FinishedJob> PrintJobs::take_finished() {
  std::vector<FinishedJob> finished;
  // Jobs still running stay in the list for a later call. A job without a value threw, and is
  // reported with kJobStopped in place of the spooler's own error.
  std::erase_if(jobs_, [&](Job& job) {
    std::lock_guard lock(job.slot->mutex);
    if (!job.slot->ended) return false;
    if (job.slot->value) {
      finished.push_back({job.printer, std::move(*job.slot->value)});
    } else {
      finished.push_back({job.printer, base::err(std::string(kJobStopped))});
    }
    return true;
  });
  return finished;
}

}  // namespace vl::desktop::print_ui
