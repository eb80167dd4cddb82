// Runs one program as a child process under a time limit: standard output
// piped back, standard error discarded unless VELLARIN_LOG asks for the
// log (then shared), standard input inherited. No shell is involved; the
// arguments reach the program as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vl::cli::check {

struct ChildRun {
  enum class End {
    HarnessError,  // the child could not be started or waited for
    Exited,        // ended by itself, normally or by a signal
    TimedOut,      // killed at the time limit
  };
  End end = End::HarnessError;
  int wait_status = 0;  // Exited: as waitpid reports it
  std::string error;    // HarnessError: the system's text
  std::string output;   // what the child wrote, cut at the cap
};

// Starts argv[0] (a path) with argv, and polls it every 20 ms until it ends
// or has run longer than `seconds`, when it is killed at once. Its output is
// drained while it runs, so a chatty child never blocks on a full pipe;
// bytes past output_cap are read and dropped.
ChildRun run_child(const std::vector<std::string>& argv, std::uint64_t seconds, std::size_t output_cap);

// "exit code: 1", or "signal: 11 (SIGSEGV)" for a child a signal ended.
std::string exit_status_text(int wait_status);

}  // namespace vl::cli::check
