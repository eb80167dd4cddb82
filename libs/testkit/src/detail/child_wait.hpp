// The parent's side of a child process: read its pipes until they close,
// kill it when its time runs out, and record how it ended.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "testkit/process_result.hpp"

namespace vl::testkit::detail {

// A pipe's read end and where its bytes go: the first `keep` of them, the
// rest read and dropped, so that a peer that floods a pipe cannot fill the
// test's memory.
struct PipeSink {
  int fd;
  std::string* into;
  std::size_t keep = std::string::npos;
};

// Takes ownership of the pipes' read ends and reaps pid. Time limits are
// taken as given: the callers scale those of our own instrumented programs.
void collect(pid_t pid, const std::vector<PipeSink>& pipes, unsigned seconds, ProcessResult& result);

// A running child whose one pipe is read into result.out.
struct Watched {
  pid_t pid;
  int fd;
  std::chrono::steady_clock::time_point deadline;
  ProcessResult* result;
};

Watched watch(pid_t pid, int fd, unsigned seconds, ProcessResult& result);

// Waits for output, an end or a time limit among the running children;
// removes every child that ended (killing those out of time) after recording
// how it ended.
void collect_any(std::vector<Watched>& running);

// Writes all of text to fd; used in a child, so it does not allocate.
void write_all(int fd, std::string_view text);

}  // namespace vl::testkit::detail
