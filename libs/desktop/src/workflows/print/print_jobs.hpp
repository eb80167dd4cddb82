// The jobs of printing on the job service: one printer listing at a time
// and a job of its own for each spooling, each handing its result to the
// UI thread through the inbox. A lister or spooler that throws still ends
// its job (the job guard): the listing as ended without printers, the
// spooling as kJobStopped, so nothing waits for it forever.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "print/spool.hpp"

namespace vl::desktop {
class Ctx;
class Jobs;
}  // namespace vl::desktop

namespace vl::desktop::print_ui {

// Lists the system's printers; called on a listing job's thread.
using PrinterSource = std::function<std::vector<print::Printer>()>;
// Lists a printer's driver options; called on a listing job's thread.
using OptionSource = std::function<std::vector<print::PrinterOption>(const std::string& printer)>;
// The spooler; called on a spooling job's thread.
using Spooler = std::function<base::Result<std::string, std::string>(base::ByteVec pdf, print::PrintJob job)>;

// print::spool::list_printers and print::spool::print_job.
PrinterSource system_printers();
Spooler system_spooler();
// print::spool::printer_options.
OptionSource system_printer_options();

// What a job that ended without a result reports.
inline constexpr const char* kJobStopped = "the print job stopped unexpectedly";

struct FinishedJob {
  std::string printer;
  base::Result<std::string, std::string> result;
};

class PrintJobs {
 public:
  PrintJobs(PrinterSource printers, Spooler spooler, OptionSource options = system_printer_options());

  // The printers, or none when the listing failed (the list shown then
  // stays).
  using Listed = std::function<void(Ctx&, std::optional<std::vector<print::Printer>>)>;
  // Starts a listing unless one runs (then `listed` is not called: the
  // running one answers); the job's refusal to start, when it could not.
  base::Status<std::string> list_printers(Jobs& jobs, Listed listed) const;
  static bool listing(const Jobs& jobs);

  // Lists the printer's driver options; a listing that ends without a
  // result gives none. The job's refusal to start, when it could not.
  using OptionsListed = std::function<void(Ctx&, std::vector<print::PrinterOption>)>;
  base::Status<std::string> list_options(Jobs& jobs, std::string printer, OptionsListed listed) const;

  // Spools the PDF; `finished` hears how it ended. The job's refusal to
  // start, when it could not.
  base::Status<std::string> start(Jobs& jobs, std::string printer, base::ByteVec pdf, print::PrintJob job,
                                  std::function<void(Ctx&, FinishedJob)> finished);

 private:
  PrinterSource printers_;
  Spooler spooler_;
  OptionSource options_;
  std::uint64_t started_ = 0;  // each spooling has a slot of its own
};

}  // namespace vl::desktop::print_ui
