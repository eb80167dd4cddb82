/*
 * Puts the way a child process ended into words for test failure messages, reading exit_code or
 * signal only in the case it belongs to.
 */
#include "testkit/process_result.hpp"

#include <cstring>

namespace vl::testkit {

std::string ProcessResult::describe() const {
  switch (end) {
    case End::NotStarted: return "did not start";
    case End::Exited: return "exited with status " + std::to_string(exit_code);
    case End::Signalled: return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    case End::TimedOut: return "ran out of time";
  }
  return {};
}

}  // namespace vl::testkit
