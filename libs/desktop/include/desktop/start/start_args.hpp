// The desktop program's command line: options, setting overrides and files,
// read left to right; nothing is rejected here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "desktop/version.hpp"

namespace vl::desktop {

inline constexpr std::string_view kVersionLine = "Vellarin " VL_VERSION;
inline constexpr std::string_view kUsage =
    "usage: vellarin [options] [file ...]\n"
    "Opens PDF files in a window; pictures and text files open as new PDFs.\n"
    "  --version        print the version and stop\n"
    "  --help           print this text and stop\n"
    "  --new-window     open a window of its own instead of handing the files to a running one\n"
    "  --control FILE   let local automation drive the window; FILE receives its address\n"
    "  --create-images  make one new PDF from the picture files given\n"
    "  --two-paged      show documents two pages side by side\n"
    "  --NAME VALUE     change a setting, for example --theme dark, --zoom 150, --language de or\n"
    "                   --ui-scale 125; a refused value is logged and the window starts without it\n";

struct StartArgs {
  bool version = false;  // --version: print it and stop
  bool help = false;     // --help: print the usage and stop
  std::vector<std::string> files;
  std::vector<std::pair<std::string, std::string>> overrides;
  std::optional<std::string> control_file;
  bool create_images = false;
  bool new_window = false;

  // Only plain starts with files hand them to a running instance.
  bool may_hand_over() const {
    return !new_window && !files.empty() && overrides.empty() && !control_file && !create_images;
  }
};

StartArgs parse_start_args(const std::vector<std::string>& args);

// A file URL as a local path (file:///home/u/a%20b.pdf gives
// /home/u/a b.pdf); anything else, or a URL that does not decode to UTF-8,
// unchanged.
std::string file_argument_path(const std::string& argument);

// What draws the window, from VELLARIN_RENDERER: by default Vulkan where
// a graphics device is seen, restarting with OpenGL when Vulkan does not
// start, and the program itself where none is; "vulkan" to insist on
// Vulkan; "core" to insist on OpenGL 3.3 core, "gl", "opengl" or "gl30"
// for the compatible one, "cpu" for the program's own drawing.
enum class RendererChoice { Default, Vulkan, Core, Compatible, Cpu };
RendererChoice parse_renderer(std::optional<std::string_view> value);

}  // namespace vl::desktop
