/*
 * Maintains a recent-files list with the newest entry first, one entry per path and a size limit.
 */
#include "desktop/recent.hpp"

#include <algorithm>

namespace vl::desktop {

void remember_recent(std::vector<RecentFile>& list, std::size_t limit, RecentFile entry) {
  // A zero limit leaves the list as it was, without emptying it.
  if (limit == 0) return;
  forget_recent(list, entry.path);
  list.insert(list.begin(), std::move(entry));
  cut_recent(list, limit);
}

void forget_recent(std::vector<RecentFile>& list, const std::string& path) {
  std::erase_if(list, [&path](const RecentFile& file) { return file.path == path; });
}

void cut_recent(std::vector<RecentFile>& list, std::size_t limit) {
  if (list.size() > limit) list.resize(limit);
}

}  // namespace vl::desktop
