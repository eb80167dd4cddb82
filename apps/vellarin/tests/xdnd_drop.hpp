// Dropping files on a window the way a file manager does over X: the
// drag-and-drop protocol (XDND) from a window of the test's own, so the
// program gets the drop from its window system, at the point aimed at.
#pragma once

#include <string>
#include <vector>

namespace vl::gui_test {

// Drops the files on the top-level window whose title contains `title`,
// at (x, y) in the window's own coordinates. Empty on success, else what
// went wrong; waits about 10 s at most for the window's answers.
std::string xdnd_drop(const std::string& title, int x, int y, const std::vector<std::string>& paths);

}  // namespace vl::gui_test
