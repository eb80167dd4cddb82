// The one message toast at the bottom of the window: the latest text shown
// replaces the one before, and each goes a few seconds after it first
// showed.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "shell/context.hpp"

namespace vl::desktop {

class Widgets;

// shown_at is 0 until the notice is first drawn.
struct Notice {
  std::string text;
  double shown_at = 0;
};

class Notices {
 public:
  // The text as it is (already translated, or a message from below).
  void show(std::string text) { current_ = Notice{std::move(text), 0}; }
  // The English text translated, with the values filled in.
  void notify(std::string_view english, std::initializer_list<std::pair<std::string_view, std::string_view>> values);
  const std::optional<Notice>& current() const { return current_; }
  // Draws the toast while it lasts and wakes the idle window when it is due
  // to go.
  void draw(shell::Context& context, Widgets& widgets);

 private:
  std::optional<Notice> current_;
};

}  // namespace vl::desktop
