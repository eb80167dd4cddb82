// Running the program's one window: GLFW for the window and its events,
// Vulkan, OpenGL or the CPU to draw. Vulkan draws on the device that
// drives the display; Modern is OpenGL 3.3 core; Compatible is OpenGL
// 3.0, for drivers that offer no core profile; Cpu is the program drawing
// the pixels itself into an X image. Automatic draws with Vulkan where the
// machine shows a graphics device (the display renders directly, a DRM
// card drives a screen, or the Vulkan loader is told its drivers with
// VK_ICD_FILENAMES or VK_DRIVER_FILES), and otherwise on the CPU, which
// spares loading a software driver (llvmpipe) into the process. OpenGL
// for a 24-bit window is made on a thread of its own while the CPU draws
// the first frames, and takes over once its shaders are compiled.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "shell/context.hpp"

struct ImFontAtlas;

namespace vl::shell {

enum class Renderer { Automatic, Vulkan, Modern, Compatible, Cpu };

struct WindowOptions {
  std::string title = "Vellarin";
  std::string app_id;  // the window class on X11
  Size inner_size{1440, 920};
  Size min_inner_size{820, 520};
  Renderer renderer = Renderer::Automatic;
  // The renderer was named (VELLARIN_RENDERER): where it cannot start, the
  // run ends with the error instead of giving way to another.
  bool renderer_named = false;
  // Where the application saves while the window runs; none: nothing saved.
  std::shared_ptr<Storage> storage;
  // Fonts made ahead (while the window and its renderer come up), asked
  // for once the window exists; the shell owns what it gives. Empty, or
  // giving none: the toolkit context starts with an atlas of its own.
  std::function<ImFontAtlas*()> fonts;
};

// Why a run ended early. VulkanFailed: Vulkan could not start (the caller
// may try OpenGL); ModernFailed: the modern OpenGL renderer could not
// start (the caller may try the compatible one); AppCreation carries the
// creation callback's text.
struct RunError {
  enum class Kind { NoWindowSystem, VulkanFailed, ModernFailed, Window, AppCreation };
  Kind kind = Kind::Window;
  std::string message;
};

// Called once, after the window and its renderer exist and before the
// first frame; the application or the text of why it could not be made.
using CreateApp = std::function<base::Result<std::unique_ptr<Application>, std::string>(Context&)>;

// Runs the window until it closes (the close button or Context::close).
base::Status<RunError> run_window(const WindowOptions& options, const CreateApp& create);

// Where the window system may keep its parsed table of compose sequences
// (read anew from a large text file at each start otherwise): `compose` in
// the program's cache folder; none when XCOMPOSECACHE names one already or
// no cache folder is known.
std::optional<std::filesystem::path> compose_cache_folder(const std::optional<std::filesystem::path>& caches);
// Makes that folder (the user's alone) and names it in XCOMPOSECACHE. It
// sets the environment, so it runs first thing, while the program has one
// thread.
void keep_compose_cache(const std::optional<std::filesystem::path>& caches);

}  // namespace vl::shell
