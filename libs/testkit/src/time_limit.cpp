#include "testkit/time_limit.hpp"

#include <limits>

namespace vl::testkit {

namespace {

// Unoptimised sanitizer builds run about three to ten times slower than the
// release build; the margin covers a loaded machine on top of that.
constexpr unsigned kSanitizerScale = 10;

constexpr bool sanitized() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

}  // namespace

unsigned time_limit_scale() { return sanitized() ? kSanitizerScale : 1; }

unsigned scaled_seconds(unsigned seconds) {
  const unsigned scale = time_limit_scale();
  if (seconds > std::numeric_limits<unsigned>::max() / scale) return std::numeric_limits<unsigned>::max();
  return seconds * scale;
}

}  // namespace vl::testkit
