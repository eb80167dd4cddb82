// Whether the desktop prefers a light or a dark look, and again whenever
// that changes: a watcher thread ("vellarin-desktop-theme") asks every few
// seconds and sends only changed answers; the user interface drains them
// once per frame without waiting. On Linux the desktop is asked through
// the settings portal (`gdbus call` of org.freedesktop.portal.Settings.Read
// for org.freedesktop.appearance color-scheme) when there is a session bus,
// which desktops other than GNOME answer too, then through
// `gsettings get org.gnome.desktop.interface color-scheme`; where neither
// answers, the preference stays unknown.
//
// Thread-safety: one Watcher is read by one thread; the watcher thread
// shares only the locked channel with it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

namespace vl::platform::desktop_theme {

enum class Preference { Unknown, Light, Dark };

// gsettings' answer: 'prefer-dark' is dark, 'prefer-light' and 'default'
// light, anything else unknown.
Preference from_color_scheme(std::string_view answer);
// The portal's answer as gdbus prints it, "(<<uint32 1>>,)": 1 is dark, 2
// light, anything else (0: no preference) unknown.
Preference from_portal_answer(std::string_view answer);
// Whether a session bus is there to ask: its address given (the
// DBUS_SESSION_BUS_ADDRESS value), or a socket named bus in the runtime
// folder ($XDG_RUNTIME_DIR). Either may be null.
bool session_bus_known(const char* address, const char* runtime_folder);
// Asks the desktop now (runs gdbus when session_bus_known of the process's
// environment, then gsettings, each for at most two seconds).
Preference ask_desktop();

class Watcher {
 public:
  using Query = std::function<Preference()>;
  struct Channel;

  // Starts the thread; none when it cannot start. sent runs on the thread
  // after each answer it sends (a repaint request, so an idle window
  // looks). The thread ends at its next wake-up once the watcher is gone.
  static std::unique_ptr<Watcher> watch(std::function<void()> sent, Query query = ask_desktop,
                                        std::chrono::milliseconds interval = std::chrono::seconds(4));
  ~Watcher();
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

  // The last answer sent since the previous call, or Unknown when none was.
  Preference latest();

 private:
  explicit Watcher(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) {}
  std::shared_ptr<Channel> channel_;
};

}  // namespace vl::platform::desktop_theme
