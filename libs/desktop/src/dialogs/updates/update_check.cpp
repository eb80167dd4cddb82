/*
 * Calls the update source, or fails with kNoChannel when it is empty, since calling an empty
 * std::function throws.
 */
#include "update_check.hpp"

namespace vl::desktop::updates {

base::Result<Release, std::string> check_worker(const UpdateSource& source) {
  if (!source) return base::err(std::string(kNoChannel));
  return source();
}

}  // namespace vl::desktop::updates
