// The recent files: documents opened from disk, newest first, each path
// once, bounded by a limit the user sets (0 remembers nothing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vl::desktop {

inline constexpr std::size_t kDefaultRecentLimit = 12;
inline constexpr std::size_t kMaxRecentLimit = 100;

struct RecentFile {
  std::string name;
  std::string path;  // the entry's identity, compared exactly
  std::uint64_t pages = 0;
  std::uint64_t size = 0;  // bytes read when it was opened
  bool operator==(const RecentFile&) const = default;
};

// Puts the entry first, drops older entries of the same path and cuts the
// list to the limit.
void remember_recent(std::vector<RecentFile>& list, std::size_t limit, RecentFile entry);
void forget_recent(std::vector<RecentFile>& list, const std::string& path);
void cut_recent(std::vector<RecentFile>& list, std::size_t limit);

}  // namespace vl::desktop
