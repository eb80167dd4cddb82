// vellarin-cli: the command-line program. Everything happens in cli::main.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "entry.hpp"
#include "platform/heap.hpp"

namespace {

// Sanitizer builds end the usual way, so that the leak check sees every
// object of the command freed.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

}  // namespace

int main(int argc, char** argv) {
  vl::platform::grow_heaps_in_steps();
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // Drawing a page makes and frees page-sized images in turn, reused from
  // the arenas instead of faulted in anew. Longer work (recognising many
  // pages at once, the MCP server) keeps them mapped on their own, given
  // back when freed: held in the arenas they raised its peak.
  if (!args.empty() && args.front() == "render") {
    vl::platform::reuse_large_blocks();
    vl::platform::back_heap_with_large_pages();
  }
  if (kSanitized) return vl::cli::main(args);
  const int status = vl::cli::main(args, vl::cli::Ending::ProcessExit);
  // Output is written through stdio and flushed per write; this is the
  // last word on it. No teardown follows (see process_end.hpp).
  std::fflush(nullptr);
  std::_Exit(status);
}
