// Xlib's macros (Status, None, Bool) clash with names of ours: its headers
// come after them.
#include "gl_surface.hpp"

#include <GL/glx.h>
#include <GL/glxext.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>

namespace vl::shell::detail {
namespace {

// The connection whose errors are being asked for, and the last error it
// had. The handler stays for the process (restoring it would race with
// other threads setting theirs); other connections' errors go to the one
// there before, or, where there was none (GLFW leaves none once the window
// is made), are let pass instead of ending the program.
std::atomic<Display*> watched{nullptr};
std::atomic<int> watched_error{0};
XErrorHandler earlier = nullptr;

int on_error(Display* display, XErrorEvent* event) {
  if (display == watched.load()) {
    watched_error.store(event->error_code);
    return 0;
  }
  return earlier ? earlier(display, event) : 0;
}

void watch_errors(Display* display) {
  watched_error.store(0);
  watched.store(display);
}

class GlxSurface final : public GlSurface {
 public:
  GlxSurface(Display* display, GLXWindow drawable, GLXContext context)
      : display_(display), drawable_(drawable), context_(context) {}
  GlxSurface(const GlxSurface&) = delete;
  GlxSurface& operator=(const GlxSurface&) = delete;
  ~GlxSurface() override {
    glXMakeContextCurrent(display_, None, None, nullptr);
    if (context_) glXDestroyContext(display_, context_);
    if (drawable_) glXDestroyWindow(display_, drawable_);
    XCloseDisplay(display_);
  }

  bool make_current() override { return glXMakeContextCurrent(display_, drawable_, drawable_, context_) == True; }
  void release() override { glXMakeContextCurrent(display_, None, None, nullptr); }
  void swap() override { glXSwapBuffers(display_, drawable_); }

  // As GLFW does for a swap interval of 0: a frame is shown when drawn.
  void show_at_once() {
    const char* extensions = glXQueryExtensionsString(display_, DefaultScreen(display_));
    const auto has = [extensions](const char* name) { return extensions && std::strstr(extensions, name) != nullptr; };
    if (has("GLX_EXT_swap_control")) {
      if (auto set = reinterpret_cast<PFNGLXSWAPINTERVALEXTPROC>(
              glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")))) {
        set(display_, drawable_, 0);
        return;
      }
    }
    if (has("GLX_MESA_swap_control")) {
      if (auto set = reinterpret_cast<PFNGLXSWAPINTERVALMESAPROC>(
              glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")))) {
        set(0);
      }
    }
  }

 private:
  Display* display_;
  GLXWindow drawable_;
  GLXContext context_;
};

// The double-buffered configuration whose visual is the window's.
std::optional<GLXFBConfig> config_for(Display* display, ::Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || !attributes.visual) return std::nullopt;
  const VisualID visual = XVisualIDFromVisual(attributes.visual);
  const int wanted[] = {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DOUBLEBUFFER, True, None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, XScreenNumberOfScreen(attributes.screen), wanted, &count);
  std::optional<GLXFBConfig> found;
  for (int i = 0; i < count && !found; ++i) {
    int id = 0;
    if (glXGetFBConfigAttrib(display, configs[i], GLX_VISUAL_ID, &id) == Success &&
        static_cast<VisualID>(id) == visual) {
      found = configs[i];
    }
  }
  if (configs) XFree(configs);
  return found;
}

}  // namespace

std::string display_name(Display* display) {
  const char* name = DisplayString(display);
  return name ? name : "";
}

void watch_glx_errors() {
  static std::once_flag installed;
  std::call_once(installed, [] { earlier = XSetErrorHandler(on_error); });
}

base::Result<std::unique_ptr<GlSurface>, std::string> make_glx_surface(const std::string& name, unsigned long window,
                                                                       Renderer renderer) {
  Display* display = XOpenDisplay(name.c_str());
  if (!display) return base::err(std::string("no second connection to the display could be made"));
  watch_errors(display);
  const auto fail = [display](std::string why) {
    watched.store(nullptr);
    XCloseDisplay(display);
    return base::err(std::move(why));
  };
  const std::optional<GLXFBConfig> config = config_for(display, window);
  if (!config) return fail("no OpenGL configuration has the window's pixel format");
  const auto create = reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(
      glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
  if (!create) return fail("the display's OpenGL cannot make a context of a given version");
  const bool core = renderer == Renderer::Modern;
  const int attributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB,
                            3,
                            GLX_CONTEXT_MINOR_VERSION_ARB,
                            core ? 3 : 0,
                            GLX_CONTEXT_PROFILE_MASK_ARB,
                            core ? GLX_CONTEXT_CORE_PROFILE_BIT_ARB : GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB,
                            GLX_CONTEXT_FLAGS_ARB,
                            core ? GLX_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB : 0,
                            None};
  GLXContext context = create(display, *config, nullptr, True, attributes);
  XSync(display, False);
  if (!context || watched_error.load() != 0) {
    if (context) glXDestroyContext(display, context);
    return fail(core ? "no OpenGL 3.3 core context could be made" : "no OpenGL 3.0 context could be made");
  }
  const GLXWindow drawable = glXCreateWindow(display, *config, window, nullptr);
  XSync(display, False);
  watched.store(nullptr);
  auto surface = std::make_unique<GlxSurface>(display, drawable, context);
  if (!drawable || watched_error.load() != 0) return base::err(std::string("the window cannot be drawn with OpenGL"));
  if (!surface->make_current()) return base::err(std::string("the OpenGL context cannot draw the window"));
  surface->show_at_once();
  return std::unique_ptr<GlSurface>(std::move(surface));
}

}  // namespace vl::shell::detail
