// The window shell over GLFW: callbacks turn the window system's input into
// events, the loop sleeps in glfwWaitEventsTimeout until the next deadline,
// and other threads interrupt it with glfwPostEmptyEvent.
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "base/log.hpp"
#include "base/start_trace.hpp"
#include "display_gpus.hpp"
#include "display_loss.hpp"
#include "gl_renderer.hpp"
#include "hand_over_painter.hpp"
#include "shell/shell.hpp"
#include "shell/window.hpp"
#include "vulkan_painter.hpp"
#include "x_painter.hpp"

// GLFW's X11 access, declared as glfw3native.h does: that header also pulls
// in the RandR extension's headers, which nothing here uses.
extern "C" {
struct _XDisplay* glfwGetX11Display(void);
unsigned long glfwGetX11Window(GLFWwindow* window);
}

namespace vl::shell {
namespace {

constexpr const char* kLogTarget = "vellarin_shell";

double steady_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Modifiers modifiers_of(int mods) {
  Modifiers m;
  m.alt = (mods & GLFW_MOD_ALT) != 0;
  m.ctrl = (mods & GLFW_MOD_CONTROL) != 0;
  m.shift = (mods & GLFW_MOD_SHIFT) != 0;
  return m;
}

std::string utf8_of(unsigned codepoint) {
  std::string out;
  if (codepoint < 0x80) {
    out += static_cast<char>(codepoint);
  } else if (codepoint < 0x800) {
    out += static_cast<char>(0xC0 | (codepoint >> 6));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  } else if (codepoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codepoint >> 12));
    out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  } else if (codepoint < 0x110000) {
    out += static_cast<char>(0xF0 | (codepoint >> 18));
    out += static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  }
  return out;
}

class GlfwShell : public Shell {
 public:
  GlfwShell(GLFWwindow* window, std::unique_ptr<detail::Painter> painter, ImFontAtlas* fonts)
      : Shell(
            steady_seconds, [] { glfwPostEmptyEvent(); }, fonts),
        window_(window),
        painter_(std::move(painter)) {
    glfwSetWindowUserPointer(window_, this);
    // The sizes follow the window system's events and are asked for only
    // where this program changes them: asking is a round trip to the
    // display server, and a frame reads them many times (every card of a
    // grid scales by them).
    read_sizes();
    // The toolkit's copy and paste (text fields, copied text and comments)
    // go through the system's clipboard, so other programs share them.
    ImGuiIO& io = ImGui::GetIO();
    io.ClipboardUserData = window_;
    io.SetClipboardTextFn = [](void* w, const char* text) {
      glfwSetClipboardString(static_cast<GLFWwindow*>(w), text);
    };
    io.GetClipboardTextFn = [](void* w) { return glfwGetClipboardString(static_cast<GLFWwindow*>(w)); };
    glfwSetWindowSizeCallback(window_, [](GLFWwindow* w, int width, int height) {
      self(w)->window_width_ = width;
      self(w)->window_height_ = height;
    });
    glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) {
      self(w)->push_event(PointerMoved{static_cast<float>(x), static_cast<float>(y)});
    });
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int mods) {
      if (button > GLFW_MOUSE_BUTTON_MIDDLE) return;
      double x = 0;
      double y = 0;
      glfwGetCursorPos(w, &x, &y);
      const PointerButton which = button == GLFW_MOUSE_BUTTON_LEFT    ? PointerButton::Primary
                                  : button == GLFW_MOUSE_BUTTON_RIGHT ? PointerButton::Secondary
                                                                      : PointerButton::Middle;
      self(w)->push_event(PointerButtonEvent{static_cast<float>(x), static_cast<float>(y), which, action == GLFW_PRESS,
                                             modifiers_of(mods)});
    });
    glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int mods) {
      const std::optional<Key> known = key_from_code(key);
      if (!known) return;
      self(w)->push_event(KeyEvent{*known, action != GLFW_RELEASE, action == GLFW_REPEAT, modifiers_of(mods)});
    });
    glfwSetCharCallback(window_,
                        [](GLFWwindow* w, unsigned codepoint) { self(w)->push_event(TextEvent{utf8_of(codepoint)}); });
    glfwSetScrollCallback(window_, [](GLFWwindow* w, double dx, double dy) {
      self(w)->push_event(ScrollEvent{static_cast<float>(dx), static_cast<float>(dy)});
    });
    glfwSetDropCallback(window_, [](GLFWwindow* w, int count, const char** paths) {
      FilesDropped dropped;
      for (int i = 0; i < count; ++i) dropped.paths.emplace_back(paths[i]);
      self(w)->push_event(std::move(dropped));
    });
    glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) {
      self(w)->push_event(FocusChanged{focused == GLFW_TRUE});
      self(w)->request_repaint();
    });
    // The close button only asks: the application closes the window
    // (Context::close) once nothing unsaved stands in the way.
    glfwSetWindowCloseCallback(window_, [](GLFWwindow* w) {
      glfwSetWindowShouldClose(w, GLFW_FALSE);
      self(w)->push_event(CloseRequested{});
    });
    // Uncovered (another window moved off it, say): drawn again.
    glfwSetWindowRefreshCallback(window_, [](GLFWwindow* w) {
      VL_LOG(Trace, kLogTarget, "window uncovered");
      self(w)->must_draw();
      self(w)->request_repaint();
    });
    glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int width, int height) {
      self(w)->framebuffer_width_ = width;
      self(w)->framebuffer_height_ = height;
      self(w)->must_draw();
      self(w)->request_repaint();
    });
    glfwSetWindowContentScaleCallback(window_, [](GLFWwindow* w, float, float) {
      self(w)->must_draw();
      self(w)->request_repaint();
    });
  }

  ~GlfwShell() override {
    silence();
    for (GLFWcursor* cursor : cursors_) {
      if (cursor) glfwDestroyCursor(cursor);
    }
    for (const TextureId texture : textures_) painter_->destroy_texture(texture);
  }

  void run(Application& app) {
    request_repaint();
    while (!glfwWindowShouldClose(window_) && !closing_) {
      if (!frame_due()) {
        if (const std::optional<double> deadline = next_deadline()) {
          glfwWaitEventsTimeout(std::max(*deadline - now(), 0.001));
        } else {
          glfwWaitEvents();
        }
      } else {
        glfwPollEvents();
      }
      // The painter to switch to is ready: the next frame draws all of
      // the window with it.
      if (painter_->wants_full_draw()) {
        must_draw();
        request_repaint();
      }
      if (frame_due()) run_frame(app);
    }
    save_now(app);
  }

  Size window_size() const override { return {static_cast<float>(window_width_), static_cast<float>(window_height_)}; }
  float pixels_per_point() const override {
    return window_width_ > 0 ? static_cast<float>(framebuffer_width_) / static_cast<float>(window_width_) : 1.0f;
  }
  void set_title(const std::string& title) override { glfwSetWindowTitle(window_, title.c_str()); }
  std::string renderer_name() const override { return painter_->name(); }
  bool renders_in_software() const override { return painter_->software(); }
  void set_inner_size(Size size) override {
    glfwSetWindowSize(window_, static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height)));
    read_sizes();
  }
  void focus_window() override {
    glfwRestoreWindow(window_);
    glfwFocusWindow(window_);
  }
  void set_full_screen(bool on) override {
    const bool full = glfwGetWindowMonitor(window_) != nullptr;
    if (on == full) return;
    if (!on) {
      glfwSetWindowMonitor(window_, nullptr, windowed_[0], windowed_[1], windowed_[2], windowed_[3], GLFW_DONT_CARE);
      read_sizes();
      return;
    }
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode) return;
    glfwGetWindowPos(window_, &windowed_[0], &windowed_[1]);
    glfwGetWindowSize(window_, &windowed_[2], &windowed_[3]);
    glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    read_sizes();
  }
  void close() override { closing_ = true; }
  TextureId create_texture(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) override {
    return made(painter_->create_texture(width, height, rgba));
  }
  TextureId adopt_texture(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t>&& rgba) override {
    return made(painter_->adopt_texture(width, height, std::move(rgba)));
  }
  void destroy_texture(TextureId texture) override {
    std::erase(textures_, texture);
    painter_->destroy_texture(texture);
    texture_changed(texture);
  }
  // GLFW 3.3 offers the system clipboard for text only, and it owns the
  // window system's event loop, so nothing here could answer another
  // program's request for the image.
  base::Status<std::string> copy_image(std::uint32_t, std::uint32_t, std::span<const std::uint8_t>) override {
    return base::err(std::string("the system clipboard cannot hold images here"));
  }

 protected:
  void render(ImDrawData* data, const std::optional<PixelBox>& only) override {
    painter_->draw(data, framebuffer_width_, framebuffer_height_, only);
  }

  WindowImage read_window(const std::optional<PixelBox>& part) override {
    return painter_->read(within_window(part, framebuffer_width_, framebuffer_height_));
  }

  void present() override { painter_->present(); }
  bool keeps_shown_picture() const override { return painter_->keeps_pixels(); }

  void show_pointer(int shape) override {
    // GLFW's standard shapes; the canvas asks for the four-way arrow where
    // it wants a crosshair (the toolkit has none, GLFW no four-way arrow).
    // The rest, and a shape the system lacks, show the arrow.
    int standard = 0;
    switch (shape) {
      case ImGuiMouseCursor_TextInput: standard = GLFW_IBEAM_CURSOR; break;
      case ImGuiMouseCursor_Hand: standard = GLFW_HAND_CURSOR; break;
      case ImGuiMouseCursor_ResizeEW: standard = GLFW_HRESIZE_CURSOR; break;
      case ImGuiMouseCursor_ResizeNS: standard = GLFW_VRESIZE_CURSOR; break;
      case ImGuiMouseCursor_ResizeAll: standard = GLFW_CROSSHAIR_CURSOR; break;
      default: break;
    }
    GLFWcursor* cursor = nullptr;
    if (standard != 0) {
      GLFWcursor*& made = cursors_[static_cast<std::size_t>(standard - GLFW_ARROW_CURSOR)];
      if (!made) made = glfwCreateStandardCursor(standard);
      cursor = made;
    }
    glfwSetCursor(window_, cursor);
  }

  void upload_fonts(ImFontAtlas& atlas) override {
    painter_->upload_fonts(atlas);
    must_draw();
  }

 private:
  static GlfwShell* self(GLFWwindow* w) { return static_cast<GlfwShell*>(glfwGetWindowUserPointer(w)); }

  // Kept, to be let go of with the window, and drawn anew.
  TextureId made(TextureId texture) {
    if (texture) {
      textures_.push_back(texture);
      texture_changed(texture);
    }
    return texture;
  }

  void read_sizes() {
    glfwGetWindowSize(window_, &window_width_, &window_height_);
    glfwGetFramebufferSize(window_, &framebuffer_width_, &framebuffer_height_);
  }

  GLFWwindow* window_;
  std::unique_ptr<detail::Painter> painter_;
  std::vector<TextureId> textures_;
  int window_width_ = 0;
  int window_height_ = 0;
  int framebuffer_width_ = 0;
  int framebuffer_height_ = 0;
  bool closing_ = false;
  // The standard shapes made so far, by their offset from GLFW_ARROW_CURSOR.
  std::array<GLFWcursor*, GLFW_VRESIZE_CURSOR - GLFW_ARROW_CURSOR + 1> cursors_{};
  // x, y, width and height before full screen.
  std::array<int, 4> windowed_{};
};

// The context GLFW made with the window, current on the thread that made it.
class GlfwSurface final : public detail::GlSurface {
 public:
  explicit GlfwSurface(GLFWwindow* window) : window_(window) {}
  bool make_current() override {
    glfwMakeContextCurrent(window_);
    return glfwGetCurrentContext() == window_;
  }
  void release() override { glfwMakeContextCurrent(nullptr); }
  void swap() override { glfwSwapBuffers(window_); }

 private:
  GLFWwindow* window_;
};

GLFWwindow* make_window(const WindowOptions& options, Renderer renderer) {
  glfwDefaultWindowHints();
  if (renderer == Renderer::Cpu || renderer == Renderer::Vulkan) {
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
  } else if (renderer == Renderer::Modern) {
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  } else {
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  }
  if (!options.app_id.empty()) {
    glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_id.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.app_id.c_str());
  }
  GLFWwindow* window =
      glfwCreateWindow(static_cast<int>(options.inner_size.width), static_cast<int>(options.inner_size.height),
                       options.title.c_str(), nullptr, nullptr);
  if (!window) return nullptr;
  glfwSetWindowSizeLimits(window, static_cast<int>(options.min_inner_size.width),
                          static_cast<int>(options.min_inner_size.height), GLFW_DONT_CARE, GLFW_DONT_CARE);
  if (renderer == Renderer::Modern || renderer == Renderer::Compatible) {
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
  }
  return window;
}

std::string glfw_error() {
  const char* description = nullptr;
  glfwGetError(&description);
  return description ? description : "unknown error";
}

// The window and what draws it.
struct Opened {
  GLFWwindow* window = nullptr;
  std::unique_ptr<detail::Painter> painter;
  // Set when a renderer named for the run could not take over from the
  // first frames drawn on the CPU: the run ends with it.
  std::shared_ptr<std::optional<RunError>> ended = std::make_shared<std::optional<RunError>>();
};

// An OpenGL painter for the window, made on the calling thread and let go
// of there, its shaders compiled.
base::Result<std::unique_ptr<detail::Painter>, std::string> make_gl(const std::string& display, unsigned long drawable,
                                                                    Renderer renderer) {
  auto surface = detail::make_glx_surface(display, drawable, renderer);
  if (!surface.ok()) return base::err(std::move(surface).error());
  auto gl = std::make_unique<detail::GlRenderer>();
  if (!gl->start(renderer, std::move(surface).value()))
    return base::err(std::string("the OpenGL shaders did not compile"));
  gl->warm_up();
  gl->release_here();
  return std::unique_ptr<detail::Painter>(std::move(gl));
}

// OpenGL made on a thread of its own for a window without a context, drawn
// on the CPU until then: making the context and compiling the shaders
// (under a software driver, at the first frames that use them) would hold
// up the first frames by more than they take to draw. None where the CPU
// cannot draw the window: OpenGL then starts before the first frame.
std::optional<Opened> open_handing_over(const WindowOptions& options, Renderer renderer) {
  GLFWwindow* window = make_window(options, Renderer::Cpu);
  if (!window) return std::nullopt;
  auto first = std::make_unique<detail::XPainter>();
  if (!first->start(glfwGetX11Display(), glfwGetX11Window(window))) {
    glfwDestroyWindow(window);
    return std::nullopt;
  }
  base::start_trace::phase("renderer ready");
  detail::watch_glx_errors();
  const bool named = options.renderer_named;
  // Not named, OpenGL 3.0 is tried where 3.3 core does not start, as
  // before the first frame.
  auto make = [display = detail::display_name(glfwGetX11Display()), drawable = glfwGetX11Window(window), renderer,
               named]() -> base::Result<std::unique_ptr<detail::Painter>, std::string> {
    auto made = make_gl(display, drawable, renderer);
    if (made.ok() || renderer != Renderer::Modern || named) return made;
    VL_LOG(Error, "vellarin",
           "the OpenGL 3.3 core renderer didn't start ("
               << made.error()
               << "); starting with OpenGL 3.0 instead. Setting VELLARIN_RENDERER to gl skips the first attempt.");
    return make_gl(display, drawable, Renderer::Compatible);
  };
  Opened opened{window, nullptr};
  // Named, the renderer that does not start ends the run, as one that
  // fails before the first frame does; otherwise told as a renderer that
  // does not start is told, under the program's own target.
  auto failed = [renderer, named, window, ended = opened.ended](const std::string& why) {
    if (named) {
      *ended = RunError{renderer == Renderer::Modern ? RunError::Kind::ModernFailed : RunError::Kind::Window, why};
      glfwSetWindowShouldClose(window, GLFW_TRUE);
      return;
    }
    // OpenGL 3.0 was the last tried.
    VL_LOG(Error, "vellarin",
           "the OpenGL 3.0 renderer didn't start (" << why << "); the window goes on drawing on the CPU");
  };
  opened.painter = std::make_unique<detail::HandOverPainter>(
      std::move(first), std::move(make), [] { glfwPostEmptyEvent(); }, std::move(failed),
      !detail::display_renders_directly(glfwGetX11Display()));
  return opened;
}

base::Result<Opened, RunError> open_window(const WindowOptions& options, Renderer renderer,
                                           const detail::VulkanChoice& vulkan) {
  const RunError::Kind failed = renderer == Renderer::Modern   ? RunError::Kind::ModernFailed
                                : renderer == Renderer::Vulkan ? RunError::Kind::VulkanFailed
                                                               : RunError::Kind::Window;
  if (renderer == Renderer::Modern || renderer == Renderer::Compatible) {
    if (auto handing_over = open_handing_over(options, renderer)) return std::move(*handing_over);
  }
  GLFWwindow* window = make_window(options, renderer);
  if (!window) return base::err(RunError{failed, "the window could not be made: " + glfw_error()});
  if (renderer == Renderer::Vulkan) {
    auto painter = std::make_unique<detail::VulkanPainter>();
    auto started = painter->start(window, vulkan);
    if (started.ok()) {
      base::start_trace::phase("renderer ready");
      return Opened{window, std::move(painter)};
    }
    painter.reset();
    glfwDestroyWindow(window);
    return base::err(RunError{failed, std::move(started).error()});
  }
  if (renderer == Renderer::Cpu) {
    auto painter = std::make_unique<detail::XPainter>();
    if (painter->start(glfwGetX11Display(), glfwGetX11Window(window))) {
      base::start_trace::phase("renderer ready");
      return Opened{window, std::move(painter)};
    }
    glfwDestroyWindow(window);
    return base::err(RunError{failed, "the window's pixels are not 24-bit colour, or no image of them could be made"});
  }
  auto painter = std::make_unique<detail::GlRenderer>();
  if (painter->start(renderer, std::make_unique<GlfwSurface>(window))) {
    base::start_trace::phase("renderer ready");
    return Opened{window, std::move(painter)};
  }
  painter.reset();
  glfwDestroyWindow(window);
  return base::err(RunError{failed, "the OpenGL shaders did not compile"});
}

}  // namespace

base::Status<RunError> run_window(const WindowOptions& options, const CreateApp& create) {
  if (!glfwInit()) return base::err(RunError{RunError::Kind::NoWindowSystem, "no window system: " + glfw_error()});
  struct Terminate {
    ~Terminate() { glfwTerminate(); }
  } terminate;

  // Where no graphics device is to be seen, the program draws the window
  // itself: Vulkan and GL would both draw in software.
  Renderer renderer = options.renderer;
  detail::VulkanChoice vulkan;
  if (renderer == Renderer::Automatic || renderer == Renderer::Vulkan) vulkan.displays = detail::list_display_gpus();
  if (renderer == Renderer::Automatic) {
    const bool drivers_named = std::getenv("VK_ICD_FILENAMES") || std::getenv("VK_DRIVER_FILES");
    const bool gl_on_device = detail::display_renders_directly(glfwGetX11Display());
    const bool device_seen = gl_on_device || !vulkan.displays.empty() || drivers_named;
    // Where OpenGL draws on a graphics device, a software Vulkan device
    // gives way to it.
    vulkan.software_allowed = !gl_on_device;
    renderer = device_seen ? Renderer::Vulkan : Renderer::Cpu;
    VL_LOG(Info, kLogTarget,
           (device_seen ? "a graphics device is seen: drawing with Vulkan"
                        : "no graphics device is seen: drawing on the CPU"));
  }
  auto opened = open_window(options, renderer, vulkan);
  if (!opened.ok() && renderer == Renderer::Cpu && options.renderer == Renderer::Automatic) {
    VL_LOG(Info, kLogTarget, "the window can't be drawn on the CPU (" << opened.error().message << "); using OpenGL");
    opened = open_window(options, Renderer::Modern, vulkan);
  }
  if (!opened.ok()) return base::err(std::move(opened).error());
  GLFWwindow* window = opened->window;
  struct Destroy {
    GLFWwindow* window;
    ~Destroy() { glfwDestroyWindow(window); }
  } destroy{window};

  std::unique_ptr<Application> app;
  {
    GlfwShell shell(window, std::move(opened->painter), options.fonts ? options.fonts() : nullptr);
    shell.set_storage(options.storage);
    auto made = create(shell);
    if (!made.ok()) return base::err(RunError{RunError::Kind::AppCreation, std::move(made).error()});
    app = std::move(made).value();
    // The display gone, the application keeps what it must and the
    // settings are stored, as at the window's end.
    detail::on_display_loss([&shell, &app] {
      app->ending(shell);
      shell.save_now(*app);
    });
    glfwShowWindow(window);
    // Without a window manager nothing gives a new window the keyboard.
    glfwFocusWindow(window);
    VL_LOG(Debug, kLogTarget, "window shown");
    shell.run(*app);
    detail::forget_display_loss();
    app.reset();
  }
  if (*opened->ended) return base::err(std::move(**opened->ended));
  return base::ok_status<RunError>();
}

}  // namespace vl::shell
