// What the window system does to the program's window, done over X from
// the test, so that the program learns of it as it would from a file
// manager or a window manager.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vl::gui_test {

// Drops the files on the window of the process `pid` (other programs'
// windows may share the display), at (x, y) in the window's own
// coordinates, through the drag-and-drop protocol (XDND) from a window of
// the test's own. Empty on success, else what went wrong; waits about 10 s
// at most for the window's answers.
std::string xdnd_drop(pid_t pid, int x, int y, const std::vector<std::string>& paths);

// Resizes the window of the process `pid` to width × height pixels, as a
// window manager would. Empty on success, else what went wrong.
std::string x_resize(pid_t pid, int width, int height);

// What the X server shows in the window of the process `pid` on the
// display named (empty: $DISPLAY): RGBA rows from the top, alpha 255;
// none when the window is not found.
struct ShownPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};
std::optional<ShownPixels> x_window_pixels(pid_t pid, const std::string& display_name = "");

}  // namespace vl::gui_test
