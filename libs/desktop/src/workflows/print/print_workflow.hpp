// Printing's background work: listing the system's printers for the Print
// dialog and spooling print-ready PDFs, each a job, with the notices of
// how a spooling ended.
#pragma once

#include <memory>

#include "desktop/core/requests.hpp"
#include "desktop/core/unit.hpp"
#include "desktop/requests/print.hpp"
#include "print_jobs.hpp"

namespace vl::desktop {

class PrintWorkflow final : public Unit {
 public:
  PrintWorkflow(print_ui::PrinterSource printers, print_ui::Spooler spooler)
      : jobs_(std::make_unique<print_ui::PrintJobs>(std::move(printers), std::move(spooler))) {}
  std::string_view id() const override { return "workflow.print"; }
  void attach(CommandTable& commands, Requests& requests) override;
  // Spools on a job of its own, so that several print at once; false when
  // it could not start (the notice says why).
  bool start_print_job(Ctx& ctx, SpoolPrint asked);
  // Where printing goes from now on (tests give their own).
  void set_jobs(std::unique_ptr<print_ui::PrintJobs> jobs) { jobs_ = std::move(jobs); }

 private:
  std::unique_ptr<print_ui::PrintJobs> jobs_;
};

}  // namespace vl::desktop
