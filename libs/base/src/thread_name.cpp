/*
 * Keeps each thread's full name in thread-local storage and hands the system a version short
 * enough for it.
 */
#include "base/thread_name.hpp"

#include <pthread.h>

#include "base/utf8.hpp"

namespace vl::base {

namespace {

constexpr std::string_view kProductPrefix = "vellarin-";
constexpr std::string_view kShortPrefix = "vl-";

thread_local std::string current_name;

}  // namespace

std::string os_thread_name(std::string_view name) {
  if (name.size() <= kOsThreadNameBytes) return std::string(name);
  std::string out;
  if (name.starts_with(kProductPrefix)) {
    out = std::string(kShortPrefix) + std::string(name.substr(kProductPrefix.size()));
  } else {
    out = std::string(name);
  }
  // Backing up to a boundary drops a character the limit would split, rather than leaving half of
  // it.
  std::size_t cut = std::min(out.size(), kOsThreadNameBytes);
  while (cut > 0 && !utf8::is_char_boundary(out, cut)) --cut;
  out.resize(cut);
  return out;
}

void set_thread_name(std::string_view name) {
  current_name = std::string(name);
  pthread_setname_np(pthread_self(), os_thread_name(name).c_str());
}

// The view points into the calling thread's string, so that thread's next set_thread_name()
// invalidates it.
std::string_view thread_name() { return current_name; }

}  // namespace vl::base
