#include "output.hpp"

#include <cerrno>
#include <cstdio>

#include "automation/json_text.hpp"

namespace vl::cli {
namespace {

// Holds a stdio stream's lock for the scope, so that a block written by one
// call is never interleaved with another.
class StreamLock {
 public:
  explicit StreamLock(FILE* stream) : stream_(stream) { flockfile(stream_); }
  ~StreamLock() { funlockfile(stream_); }
  StreamLock(const StreamLock&) = delete;
  StreamLock& operator=(const StreamLock&) = delete;

 private:
  FILE* stream_;
};

}  // namespace

Status print_line(std::string_view text) {
  StreamLock lock(stdout);
  errno = 0;
  const bool written = fwrite_unlocked(text.data(), 1, text.size(), stdout) == text.size() &&
                       fputc_unlocked('\n', stdout) != EOF && fflush_unlocked(stdout) == 0;
  if (written) return base::Unit{};
  const int code = errno != 0 ? errno : EIO;
  return base::err(Error(Error::Stdout{std::error_code(code, std::generic_category())}));
}

Status print_json(const nlohmann::json& value) { return print_line(automation::pretty_json(value)); }

void print_diagnostic(std::string_view text) {
  StreamLock lock(stderr);
  fwrite_unlocked(text.data(), 1, text.size(), stderr);
  fputc_unlocked('\n', stderr);
  fflush_unlocked(stderr);
}

}  // namespace vl::cli
