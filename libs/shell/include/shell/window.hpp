// Running the program's one window: GLFW for the window and its events,
// OpenGL or the CPU to draw. Modern is OpenGL 3.3 core; Compatible is
// OpenGL 3.0, for drivers that offer no core profile; Cpu is the program
// drawing the pixels itself into an X image. Automatic draws on the CPU
// where the display renders GL in software anyway (no DRI, no NVIDIA GLX),
// which spares loading the GL driver, and with Modern elsewhere.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/result.hpp"
#include "shell/context.hpp"

struct ImFontAtlas;

namespace vl::shell {

enum class Renderer { Automatic, Modern, Compatible, Cpu };

struct WindowOptions {
  std::string title = "Vellarin";
  std::string app_id;  // the window class on X11
  Size inner_size{1440, 920};
  Size min_inner_size{820, 520};
  Renderer renderer = Renderer::Automatic;
  // Where the application saves while the window runs; none: nothing saved.
  std::shared_ptr<Storage> storage;
  // Fonts made ahead (while the window and its renderer come up), asked
  // for once the window exists; the shell owns what it gives. Empty, or
  // giving none: the toolkit context starts with an atlas of its own.
  std::function<ImFontAtlas*()> fonts;
};

// Why a run ended early. ModernFailed: the modern renderer could not start
// (the caller may try the compatible one); AppCreation carries the
// creation callback's text.
struct RunError {
  enum class Kind { NoWindowSystem, ModernFailed, Window, AppCreation };
  Kind kind = Kind::Window;
  std::string message;
};

// Called once, after the window and its renderer exist and before the
// first frame; the application or the text of why it could not be made.
using CreateApp = std::function<base::Result<std::unique_ptr<Application>, std::string>(Context&)>;

// Runs the window until it closes (the close button or Context::close).
base::Status<RunError> run_window(const WindowOptions& options, const CreateApp& create);

}  // namespace vl::shell
