/*
 * Runs tests and work items apart from the calling test: a chosen gtest case in a new process of
 * the running binary, or numbered items shared among threads.
 */
#include "testkit/self_child.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "base/log.hpp"
#include "testkit/child_process.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::testkit {

ProcessResult run_test_in_child(std::string_view test_name, std::vector<std::string> environment, unsigned seconds) {
  ToolOptions options{.seconds = seconds};
  options.environment = std::move(environment);
  // The resolved path contains a '/', so run_tool scales the seconds in sanitizer builds.
  return run_tool({std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=" + std::string(test_name),
                   "--gtest_brief=1"},
                  options);
}

void enter_child_limits(std::uint64_t address_space) {
  if (address_space_cap_applies()) {
    const rlimit memory{address_space, address_space};
    setrlimit(RLIMIT_AS, &memory);
  }
  base::log::set_filter(base::log::Filter::parse("off"));
}

void run_parallel(std::size_t count, std::size_t parallel, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (std::size_t w = 0; w < std::max<std::size_t>(parallel, 1); ++w) {
    workers.emplace_back([&] {
      // Each worker draws the next index atomically, so no item runs twice; with count 5 and three
      // workers, they stop on drawing 5, 6 and 7.
      for (std::size_t i; (i = next++) < count;) work(i);
    });
  }
  for (std::thread& worker : workers) worker.join();
}

}  // namespace vl::testkit
