// shell::Context: what a frame may ask of the window shell. All of it runs
// on the UI thread except Waker::wake, which any thread may call to have a
// frame drawn soon (an idle window draws no frames on its own).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "shell/event.hpp"
#include "shell/storage.hpp"

namespace vl::shell {

// The window's pixels as one frame drew them: physical pixels, RGBA with
// alpha 255, rows from the top. tag: the one the screenshot was asked with.
struct WindowImage {
  std::uint64_t tag = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
  // The window pixel of the first one: a screenshot of a part of the window
  // reads that part only.
  std::uint32_t left = 0;
  std::uint32_t top = 0;
};

// What reached this frame.
struct FrameInput {
  double time = 0;  // seconds of the shell's clock
  std::vector<Event> events;
  // The window lost the keyboard focus with this frame's events.
  bool focus_lost = false;
  // The screenshots this frame read back: there once it is drawn, for
  // Application::after_frame.
  std::vector<WindowImage> screenshots;
};

// Thread-safety: wake may be called from any thread at any time, also
// after the window closed (it then does nothing).
class Waker {
 public:
  virtual ~Waker() = default;
  virtual void wake() = 0;
};

using TextureId = std::uint64_t;

struct Size {
  float width = 0;
  float height = 0;
};

// A part of the window in logical points, from its top left corner.
struct Area {
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;
};

class Context {
 public:
  virtual ~Context() = default;

  // Seconds of a monotonic clock.
  virtual double now() const = 0;
  virtual std::shared_ptr<Waker> waker() = 0;
  void request_repaint() { waker()->wake(); }
  // A frame no later than that many seconds from now.
  virtual void request_repaint_after(double seconds) = 0;
  // The frame being drawn is read back after drawing and delivered, with
  // the tag, in its input by after_frame. only: the part the caller
  // reads (none: all of it); outside it the image's pixels may be left
  // from an earlier frame.
  virtual void request_screenshot(std::uint64_t tag, std::optional<Area> only) = 0;
  // What this frame drew earlier is out of date (a result applied after the
  // panels that show it were drawn): its picture is not shown, and the next
  // frame, which draws it right, runs at once.
  virtual void redraw_at_once() = 0;
  // Should this frame's picture change, it is shown at once rather than at
  // the display's next 60th of a second: what the user waits for came (a
  // page that showed nothing yet).
  virtual void show_at_once() = 0;
  virtual const FrameInput& input() const = 0;
  // Frames completed so far.
  virtual std::uint64_t frame_count() const = 0;

  // The content area in logical points, and physical pixels per point.
  virtual Size window_size() const = 0;
  virtual float pixels_per_point() const = 0;
  virtual void set_title(const std::string& title) = 0;
  // What draws the window: "OpenGL 3.3 (Mesa 22.3.6; llvmpipe (LLVM 15.0.6, 256 bits))".
  virtual std::string renderer_name() const = 0;
  // Whether the processor draws the window's pixels, no graphics device.
  virtual bool renders_in_software() const { return false; }
  virtual void set_inner_size(Size size) = 0;
  // Brings the window to the front and gives it the keyboard.
  virtual void focus_window() = 0;
  // On: the window fills its monitor, without frame. Off: it gets its
  // place and size from before back.
  virtual void set_full_screen(bool on) = 0;
  // The window closes after this frame.
  virtual void close() = 0;

  // Premultiplied RGBA, rows from the top; 0 when it cannot be made.
  virtual TextureId create_texture(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) = 0;
  // The same for pixels the caller is done with: where textures are kept in
  // memory, these are kept as they are rather than copied.
  virtual TextureId adopt_texture(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t>&& rgba) {
    return create_texture(width, height, rgba);
  }
  virtual void destroy_texture(TextureId texture) = 0;

  // Puts an image (RGBA with alpha 255, rows from the top) on the system
  // clipboard; the reason when the system cannot take it.
  virtual base::Status<std::string> copy_image(std::uint32_t width, std::uint32_t height,
                                               std::span<const std::uint8_t> rgba) = 0;
};

// What the shell runs: called on the UI thread, once per frame.
class Application {
 public:
  virtual ~Application() = default;
  // Before the frame with its raw events; may append events (injected
  // input), which then count as this frame's.
  virtual void raw_input(Context&, std::vector<Event>&) {}
  // Between the toolkit's new frame and its render: draw the widgets.
  virtual void frame(Context& context) = 0;
  // After the frame was drawn and counted.
  virtual void after_frame(Context&) {}
  // What the application remembers, into the shell's storage.
  virtual void save(Storage&) {}
  // The run ends now without the user closing the window (the session
  // ends, the display is gone): keep at once what must outlive it. On the
  // UI thread, between or inside frames; the window system may be gone,
  // so nothing may be drawn or asked of it.
  virtual void ending(Context&) {}
};

}  // namespace vl::shell
