// How a command shows the progress of long work on standard error: a line
// redrawn in place when standard error is a terminal ("12/40 pages  3.1/s
// 9 s left  file 1 of 2, page 12 of 20"), nothing when it is not, nothing
// with --quiet, and with --progress=json one JSON line per step for
// scripts, terminal or not.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "arguments.hpp"
#include "base/progress.hpp"

namespace vl::cli {

enum class ProgressForm { Off, Line, Json };

// The form the arguments ask for (see above).
ProgressForm progress_form(Args args);

// Shows the steps of one job. Thread-safety: the progress it hands out may
// be called from any thread, one call at a time.
class ProgressDisplay {
 public:
  // unit names what is counted ("pages", "files"); empty when the steps'
  // messages say it.
  ProgressDisplay(ProgressForm form, std::string unit);
  // Ends a drawn line, so what follows starts on a line of its own (the
  // next step starts a new one).
  void end();
  ~ProgressDisplay() { end(); }
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;

  // Listens to nothing when the form is Off.
  base::Progress progress();
  // A diagnostic line while the job runs: a drawn line makes way for it
  // and comes back with the next step.
  void note(std::string_view text);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace vl::cli
