// The threads of printing: one printer listing at a time and one thread
// per spool job, each handing its result back through a locked slot that
// the UI thread polls once a frame without waiting. A thread that ends
// without a result (its lister or spooler threw) is reported as ended all
// the same, so nothing waits for it forever.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "print/spool.hpp"
#include "shell/context.hpp"

namespace vl::desktop::print_ui {

// Lists the system's printers; called on a listing thread.
using PrinterSource = std::function<std::vector<print::Printer>()>;
// The spooler; called on a job's thread.
using Spooler = std::function<base::Result<std::string, std::string>(base::ByteVec pdf, print::PrintJob job)>;

// print::spool::list_printers and print::spool::print_job.
PrinterSource system_printers();
Spooler system_spooler();

// What a job that ended without a result reports.
inline constexpr const char* kJobStopped = "the print job stopped unexpectedly";

struct FinishedJob {
  std::string printer;
  base::Result<std::string, std::string> result;
};

class PrintJobs {
 public:
  PrintJobs(PrinterSource printers, Spooler spooler);
  // Waits for the threads still running (a spooler ends on its own).
  ~PrintJobs();
  PrintJobs(const PrintJobs&) = delete;
  PrintJobs& operator=(const PrintJobs&) = delete;

  // Starts a listing unless one runs; the waker is woken when it is done.
  void list_printers(std::shared_ptr<shell::Waker> wake);
  bool listing() const { return listing_ != nullptr; }
  // A listing that has ended, with its printers, or without any when the
  // listing failed (the list shown then stays).
  struct ListingEnd {
    std::optional<std::vector<print::Printer>> printers;
  };
  // None while the listing runs or when none was started.
  std::optional<ListingEnd> take_listing();

  void start(std::string printer, base::ByteVec pdf, print::PrintJob job, std::shared_ptr<shell::Waker> wake);
  std::size_t running() const { return jobs_.size(); }
  // The jobs ended since the last call.
  std::vector<FinishedJob> take_finished();

 private:
  template <typename T>
  struct Slot {
    std::mutex mutex;
    std::optional<T> value;  // set once, when the thread is done
    bool ended = false;      // the thread is done, with or without a value
  };
  struct Job {
    std::string printer;
    std::shared_ptr<Slot<base::Result<std::string, std::string>>> slot;
  };

  PrinterSource printers_;
  Spooler spooler_;
  std::shared_ptr<Slot<std::vector<print::Printer>>> listing_;
  std::vector<Job> jobs_;
  std::vector<std::thread> threads_;
};

}  // namespace vl::desktop::print_ui
