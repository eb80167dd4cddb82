/*
 * Acts on another process's window from outside, as an X client with a connection of its own. The
 * three entry points each open a connection, then walk the window tree from the root for a window
 * that carries both the wanted process id and the XDND mark, so a window without that mark is not
 * found for resizing or reading pixels either. The drop plays the source side of XDND: it claims
 * the selection, announces itself, waits for the target's answer, then serves the file list until
 * the target reports it has finished.
 */
#include "x_window.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace vl::gui_test {
namespace {

// The XDND version announced to the target; it travels in the top byte of the second word of
// XdndEnter.
constexpr long kVersion = 5;

// Owns one X connection for the length of a call, so every early return closes it. An empty name
// becomes null, which makes Xlib read $DISPLAY. Copying is barred because two copies would close
// the same display twice.
struct Connection {
  explicit Connection(const std::string& name = "") : display(XOpenDisplay(name.empty() ? nullptr : name.c_str())) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Display* display;
  ~Connection() {
    if (display) XCloseDisplay(display);
  }
};

// The process that made the window, as it told the window manager.
std::optional<long> pid_of(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<long> pid;
  // Xlib hands back format-32 items as an array of long, even where long has 64 bits, hence the
  // cast below. A missing property leaves count at 0 and the result empty.
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) == Success &&
      data && count == 1 && format == 32) {
    pid = *reinterpret_cast<long*>(data);
  }
  if (data) XFree(data);
  return pid;
}

// The window that takes drops (it says it is XDND-aware) made by `pid`,
// searched from the root down.
std::optional<Window> find_window(Display* display, Window under, pid_t pid) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* aware = nullptr;
  XGetWindowProperty(display, under, XInternAtom(display, "XdndAware", False), 0, 1, False, AnyPropertyType, &type,
                     &format, &count, &after, &aware);
  const bool takes_drops = aware && count > 0;
  if (aware) XFree(aware);
  // An empty pid never equals a number, so windows that do not state their process are passed
  // over. The parent is tested before its children, and the first match ends the search.
  if (takes_drops && pid_of(display, under) == pid) return under;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned children_count = 0;
  if (!XQueryTree(display, under, &root, &parent, &children, &children_count)) return std::nullopt;
  std::optional<Window> found;
  for (unsigned i = 0; i < children_count && !found; ++i) found = find_window(display, children[i], pid);
  if (children) XFree(children);
  return found;
}

void send_message(Display* display, Window to, Atom type, std::array<long, 5> data) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = to;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = data[static_cast<std::size_t>(i)];
  // With no event mask the server delivers the event to the client that created the window,
  // whatever events that client selected.
  XSendEvent(display, to, False, NoEventMask, &event);
  XFlush(display);
}

// Handles events until `done` says so for one of them; false on timeout.
bool wait_for(Display* display, const std::function<bool(XEvent&)>& done) {
  // Each call has its own ten seconds. Events that `done` turns down are taken off the queue and
  // not kept for a later wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (done(event)) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

std::string xdnd_drop(pid_t pid, int x, int y, const std::vector<std::string>& paths) {
  Connection open;
  Display* display = open.display;
  if (!display) return "no X display";
  const Window root = DefaultRootWindow(display);
  const std::optional<Window> target = find_window(display, root, pid);
  if (!target) return "no window of process " + std::to_string(pid) + " takes drops";
  // Never mapped; it only gives the target a source to answer. On the early returns below, closing
  // the connection destroys it.
  const Window source = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  const auto atom = [&](const char* name) { return XInternAtom(display, name, False); };
  const Atom selection = atom("XdndSelection"), uri_list = atom("text/uri-list");
  // Ownership comes before the first message, so that the target can ask for the data as soon as
  // it hears of the drag.
  XSetSelectionOwner(display, selection, source, CurrentTime);
  int root_x = 0, root_y = 0;
  Window child = 0;
  // XdndPosition carries root coordinates, while the caller gives them relative to the window.
  XTranslateCoordinates(display, *target, root, x, y, &root_x, &root_y, &child);

  send_message(display, *target, atom("XdndEnter"),
               {static_cast<long>(source), kVersion << 24, static_cast<long>(uri_list), 0, 0});
  // The point is packed into one word, x in the upper half: (300, 200) becomes 300 * 65536 + 200 =
  // 19661000.
  send_message(display, *target, atom("XdndPosition"),
               {static_cast<long>(source), 0, (static_cast<long>(root_x) << 16) | root_y, CurrentTime,
                static_cast<long>(atom("XdndActionCopy"))});
  const Atom status = atom("XdndStatus"), finished = atom("XdndFinished");
  bool accepted = false;
  if (!wait_for(display, [&](XEvent& event) {
        if (event.type != ClientMessage || event.xclient.message_type != status) return false;
        // Bit 0 of the second word says whether the target would take a drop at this point.
        accepted = event.xclient.data.l[1] & 1;
        return true;
      })) {
    return "the window never answered the drag";
  }
  if (!accepted) return "the window refused the drop";
  send_message(display, *target, atom("XdndDrop"), {static_cast<long>(source), 0, CurrentTime, 0, 0});
  std::string uris;
  for (const std::string& path : paths) uris += "file://" + path + "\r\n";
  const bool done = wait_for(display, [&](XEvent& event) {
    if (event.type == SelectionRequest) {
      const XSelectionRequestEvent& request = event.xselectionrequest;
      // The data must be in the requestor's property before SelectionNotify goes out, since that
      // event tells the requestor to read it.
      XChangeProperty(display, request.requestor, request.property, request.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(uris.data()), static_cast<int>(uris.size()));
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = request.requestor;
      reply.xselection.selection = request.selection;
      reply.xselection.target = request.target;
      reply.xselection.property = request.property;
      reply.xselection.time = request.time;
      XSendEvent(display, request.requestor, False, NoEventMask, &reply);
      XFlush(display);
      // Serving the data does not end the wait; only XdndFinished does, so repeated requests are
      // answered too.
      return false;
    }
    return event.type == ClientMessage && event.xclient.message_type == finished;
  });
  XDestroyWindow(display, source);
  return done ? "" : "the window never finished the drop";
}

std::string x_resize(pid_t pid, int width, int height) {
  Connection open;
  Display* display = open.display;
  if (!display) return "no X display";
  const std::optional<Window> target = find_window(display, DefaultRootWindow(display), pid);
  if (!target) return "no window of process " + std::to_string(pid);
  XResizeWindow(display, *target, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // Waits until the server has processed the request, before the connection closes. It does not
  // wait for the program to redraw at the new size.
  XSync(display, False);
  return "";
}

std::optional<ShownPixels> x_window_pixels(pid_t pid, const std::string& display_name) {
  Connection open(display_name);
  Display* display = open.display;
  if (!display) return std::nullopt;
  const std::optional<Window> target = find_window(display, DefaultRootWindow(display), pid);
  XWindowAttributes attributes{};
  if (!target || !XGetWindowAttributes(display, *target, &attributes)) return std::nullopt;
  // The X server grants this only for a window that is mapped and lies within the screen.
  XImage* image = XGetImage(display, *target, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  ShownPixels shown{attributes.width, attributes.height, {}};
  // The cast comes first so that the product is computed in size_t rather than int.
  shown.rgba.reserve(static_cast<std::size_t>(shown.width) * shown.height * 4);
  // A channel's bits, whatever the depth, scaled to eight.
  const auto channel = [](unsigned long pixel, unsigned long mask) {
    // Without this, an empty mask would keep the shift loop below from ever ending.
    if (mask == 0) return std::uint8_t{0};
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    // The channel's largest value. For mask 0xF800, shift is 11 and top is 31, so a channel value
    // of 16 becomes 16 * 255 / 31 = 131, and 31 becomes 255.
    const unsigned long top = mask >> shift;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / top);
  };
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      shown.rgba.push_back(channel(pixel, image->red_mask));
      shown.rgba.push_back(channel(pixel, image->green_mask));
      shown.rgba.push_back(channel(pixel, image->blue_mask));
      shown.rgba.push_back(255);
    }
  }
  // Frees the pixel data along with the image structure.
  XDestroyImage(image);
  return shown;
}

}  // namespace vl::gui_test
