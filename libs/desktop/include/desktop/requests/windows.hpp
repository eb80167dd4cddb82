// What the windows workflow answers: the program's other windows, asked
// whether they hold a file before this one opens it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vl::desktop {

// How this window reaches the program's others, given at start-up: whether
// one holds a file (and then brings its tab forward), and the files this
// window's tabs hold, told to the others as they change.
struct ShareWithOtherWindows {
  static constexpr std::string_view kName = "ShareWithOtherWindows";
  std::function<bool(const std::string& path)> shown_elsewhere;
  std::function<void(std::vector<std::string> paths)> holding;
};

// Whether another window of the program holds the file and brought its
// tab forward; `answered` hears it at once (false with no other windows).
struct ShowInAnotherWindow {
  static constexpr std::string_view kName = "ShowInAnotherWindow";
  std::string path;
  std::function<void(bool shown)> answered;
};

}  // namespace vl::desktop
