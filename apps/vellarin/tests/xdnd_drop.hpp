// Dropping files on a window the way a file manager does over X: the
// drag-and-drop protocol (XDND) from a window of the test's own, so the
// program gets the drop from its window system, at the point aimed at.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vl::gui_test {

// Drops the files on the window of the process `pid` (other programs'
// windows may share the display), at (x, y) in the window's own
// coordinates. Empty on success, else what went wrong; waits about 10 s at
// most for the window's answers.
std::string xdnd_drop(pid_t pid, int x, int y, const std::vector<std::string>& paths);

}  // namespace vl::gui_test
