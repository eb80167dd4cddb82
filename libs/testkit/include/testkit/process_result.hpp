// How a child process of a test ended, and what it wrote.
#pragma once

#include <string>

namespace vl::testkit {

struct ProcessResult {
  enum class End {
    NotStarted,  // a pipe or fork failed
    Exited,
    Signalled,  // crashed, or killed by anything but the time limit
    TimedOut,   // killed when its time ran out
  };

  End end = End::NotStarted;
  int exit_code = -1;  // when Exited (127: the program could not be started)
  int signal = 0;      // when Signalled
  std::string out;     // a tool's standard output; what work run in a child returned
  std::string err;     // a tool's standard error

  bool exited_with(int code) const { return end == End::Exited && exit_code == code; }
  bool ok() const { return exited_with(0); }
  // "exited with status 1", "killed by signal 11 (Segmentation fault)", ...
  std::string describe() const;
};

}  // namespace vl::testkit
