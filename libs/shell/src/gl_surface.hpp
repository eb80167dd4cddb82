// Where an OpenGL renderer draws and shows its frames: a context and the
// window it draws into, made current on one thread at a time.
#pragma once

#include <memory>
#include <string>

#include "base/result.hpp"
#include "shell/window.hpp"

struct _XDisplay;

namespace vl::shell::detail {

class GlSurface {
 public:
  virtual ~GlSurface() = default;
  // The context draws on the calling thread from now on; false when it
  // cannot.
  virtual bool make_current() = 0;
  // The calling thread lets go of the context, for another to take it.
  virtual void release() = 0;
  // Shows the frame drawn into the back buffer.
  virtual void swap() = 0;
};

// The name the display was opened by, for a second connection to it.
std::string display_name(_XDisplay* display);
// Hears the X errors of the connections make_glx_surface opens, from now on
// (the handler is the process's: set before other threads make contexts).
void watch_glx_errors();

// A context of its own (OpenGL 3.3 core for Modern, 3.0 otherwise) on a
// connection of its own to the display, drawing into a window made without
// one: it can be made on any thread while another draws and handles the
// window. Current on the calling thread when made; why not otherwise.
base::Result<std::unique_ptr<GlSurface>, std::string> make_glx_surface(const std::string& display, unsigned long window,
                                                                       Renderer renderer);

}  // namespace vl::shell::detail
