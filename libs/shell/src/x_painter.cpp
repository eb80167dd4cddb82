#include "x_painter.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>

namespace vl::shell::detail {

struct XPainter::State {
  Display* display = nullptr;
  ::Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  // Whether the server may share memory with us, and whether this image
  // does.
  bool may_share = false;
  bool shared = false;
  XShmSegmentInfo segment{};
  // A shared image was sent and the server may still be reading it.
  bool being_read = false;

  // Waits until the server has read the shared image, before it is drawn
  // into again or let go of: what was sent is not waited for as it is
  // shown, as a buffer swap is not.
  void await_reading() {
    if (!being_read) return;
    XSync(display, False);
    being_read = false;
  }

  void release() {
    await_reading();
    if (!image) return;
    if (shared) {
      XShmDetach(display, &segment);
      XSync(display, False);
      shmdt(segment.shmaddr);
    } else {
      std::free(image->data);
    }
    image->data = nullptr;
    XDestroyImage(image);
    image = nullptr;
    shared = false;
  }

  // The window's pixels at this size, kept from the last frame when the
  // size is the same; none when no image could be made.
  std::optional<PixelTarget> pixels(int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    if (!image || image->width != width || image->height != height) {
      release();
      if (may_share) {
        image = shared_image(width, height);
        shared = image != nullptr;
        // A server that refused once refuses again: send the pixels instead.
        may_share = shared;
      }
      if (!image) image = plain_image(width, height);
      if (!image) return std::nullopt;
    }
    if (image->bits_per_pixel != 32 || image->bytes_per_line % 4 != 0) return std::nullopt;
    return PixelTarget{reinterpret_cast<std::uint32_t*>(image->data), width, height,
                       static_cast<std::size_t>(image->bytes_per_line / 4)};
  }

  XImage* shared_image(int width, int height) {
    XImage* made = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment,
                                   static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!made) return nullptr;
    segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(made->bytes_per_line) * height, IPC_CREAT | 0600);
    if (segment.shmid < 0) {
      XDestroyImage(made);
      return nullptr;
    }
    segment.shmaddr = made->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    const bool mapped = segment.shmaddr != reinterpret_cast<char*>(-1);
    const bool attached = mapped && attach();
    // Marked for removal at once: it goes when both sides let go, even if
    // the program is killed.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
      if (mapped) shmdt(segment.shmaddr);
      made->data = nullptr;
      XDestroyImage(made);
      return nullptr;
    }
    return made;
  }

  // The server attaches the segment; false when it refuses (another
  // machine, or another namespace).
  bool attach() {
    static bool refused = false;
    refused = false;
    XSync(display, False);
    XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) {
      refused = true;
      return 0;
    });
    XShmAttach(display, &segment);
    XSync(display, False);
    XSetErrorHandler(before);
    return !refused;
  }

  XImage* plain_image(int width, int height) {
    XImage* made = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!made) return nullptr;
    made->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(made->bytes_per_line), height));
    if (!made->data) {
      XDestroyImage(made);
      return nullptr;
    }
    return made;
  }
};

bool display_renders_directly(Display* display) {
  int opcode = 0;
  int event = 0;
  int error = 0;
  // NVIDIA's own driver renders directly through its GLX, without DRI.
  return XQueryExtension(display, "DRI3", &opcode, &event, &error) ||
         XQueryExtension(display, "DRI2", &opcode, &event, &error) ||
         XQueryExtension(display, "NV-GLX", &opcode, &event, &error);
}

XPainter::XPainter() : state_(std::make_unique<State>()) {}

XPainter::~XPainter() {
  state_->release();
  if (state_->gc) XFreeGC(state_->display, state_->gc);
}

bool XPainter::start(Display* display, unsigned long window) {
  State& s = *state_;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || !attributes.visual) return false;
  const Visual* visual = attributes.visual;
  // Depth 24 only: a 32-bit window would read the unused byte as alpha.
  if (attributes.depth != 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
      visual->blue_mask != 0xFF || ImageByteOrder(display) != LSBFirst) {
    return false;
  }
  s.display = display;
  s.window = window;
  s.visual = attributes.visual;
  s.depth = attributes.depth;
  s.gc = XCreateGC(display, window, 0, nullptr);
  // Shared memory only reaches a server on this machine.
  const char* name = DisplayString(display);
  const bool local = name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
  s.may_share = local && XShmQueryExtension(display);
  // The first image now, so that whether the server shares it is known
  // (and logged) before the first frame. Cleared in bands, which starts
  // the threads that draw and touches its memory while the window waits
  // for its fonts: the first frame's drawing took four times the next's.
  if (!s.gc) return false;
  target_ = s.pixels(attributes.width, attributes.height);
  if (target_) painter_.draw(nullptr, *target_, std::nullopt);
  return target_.has_value();
}

void XPainter::draw(ImDrawData* data, int width, int height, const std::optional<PixelBox>& only) {
  state_->await_reading();
  target_ = state_->pixels(width, height);
  if (target_) painter_.draw(data, *target_, only);
}

WindowImage XPainter::read(const PixelBox& box) { return target_ ? read_pixels(*target_, box) : WindowImage{}; }

void XPainter::present() {
  State& s = *state_;
  if (!target_ || !s.image) return;
  const auto width = static_cast<unsigned>(target_->width);
  const auto height = static_cast<unsigned>(target_->height);
  if (s.shared) {
    XShmPutImage(s.display, s.window, s.gc, s.image, 0, 0, 0, 0, width, height, False);
    s.being_read = true;
  } else {
    // The pixels go with the request.
    XPutImage(s.display, s.window, s.gc, s.image, 0, 0, 0, 0, width, height);
  }
  XFlush(s.display);
}

std::string XPainter::name() const {
  return std::string("CPU (") + (state_->shared ? "X shared memory" : "X images") + ")";
}

}  // namespace vl::shell::detail
