// How the window looks as the preferences say: the language, the toolkit's
// colours and scale, the window's title and full screen. Each is handed to
// the toolkit or the window only when it changed, since rebuilding the
// colours or the fonts each frame would cost the frame.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/context.hpp"

namespace vl::platform::desktop_theme {
class Watcher;
}
namespace vl::desktop {

struct Settings;

class WindowLook {
 public:
  WindowLook();
  ~WindowLook();

  // Asks the desktop for its light or dark look from now on; wake runs
  // when it changes.
  void watch_desktop(std::function<void()> wake);
  // Light or Dark as the preference decides; System follows the desktop
  // once it answered and keeps what shows (light at first) until then.
  bool dark(const Settings& settings) const;
  // Before the toolkit's frame begins: the fonts for the screen's density
  // and the scale preference.
  void follow_scale(const Settings& settings, float pixels_per_point);
  // The language, the colours and the page shadow.
  void follow(const Settings& settings);
  // Whether the scale or the colours shown are not the ones asked for.
  bool behind(const Settings& settings) const;
  void show_title(shell::Context& window, const std::string& title);
  void show_full_screen(shell::Context& window, bool on);

 private:
  std::unique_ptr<platform::desktop_theme::Watcher> watch_;
  std::optional<bool> desktop_dark_;  // the desktop's look, once known
  std::optional<bool> dark_shown_;    // the colours applied, once applied
  std::optional<float> scale_shown_;
  std::string title_;
  bool full_screen_ = false;  // as last asked of the window
};

// "{title} — Vellarin", or "Vellarin" without a title.
std::string window_title(const std::string& document_title);

}  // namespace vl::desktop
