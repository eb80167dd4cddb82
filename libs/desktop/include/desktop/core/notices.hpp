// The one message toast at the bottom of the window: the latest text shown
// replaces the one before, and each goes a few seconds after it first
// showed.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "desktop/palette.hpp"
#include "shell/context.hpp"

namespace vl::engine {
class EngineError;
}

namespace vl::desktop {

class Widgets;

// Where the toast stands: its top-left corner (window points), and whether
// it is drawn behind the open dialog.
struct ToastPlace {
  float left = 0;
  float top = 0;
  bool behind = false;
  bool operator==(const ToastPlace&) const = default;
};
// The toast (toast: width, height) is centred across the window (window:
// width, height) with its top at `top`, unless that covers part of a
// dialog open over the window (dialog: x0, y0, x1, y1): then it stands
// `gap` below the dialog when there is room for it there (and `gap` under
// it), else `gap` above it, else at its own height `gap` right of the
// dialog or else left of it; where none has room it goes behind the
// dialog, whose buttons it must not hide.
ToastPlace place_toast(std::array<float, 2> window, std::array<float, 2> toast, float top,
                       const std::optional<std::array<float, 4>>& dialog, float gap);

// shown_at is 0 until the notice is first drawn; document: the document
// whose view it was first drawn over, none over the Home or combine view.
struct Notice {
  std::string text;
  double shown_at = 0;
  std::optional<std::uint64_t> document;
};

class Notices {
 public:
  // The text as it is (already translated, or a message from below).
  void show(std::string text) { current_ = Notice{std::move(text), 0, std::nullopt}; }
  // The English text translated, with the values filled in.
  void notify(std::string_view english, std::initializer_list<std::pair<std::string_view, std::string_view>> values);
  // The error's own text ("nothing to undo").
  void notify_error(const engine::EngineError& error);
  // The translated English text with the error's text as its detail {e}
  // ("Couldn't split: {e}").
  void notify_error(std::string_view english, const engine::EngineError& error);
  // The notice goes at once while it still reads that text.
  void withdraw(std::string_view text) {
    if (current_ && current_->text == text) current_.reset();
  }
  const std::optional<Notice>& current() const { return current_; }
  // Draws the toast while it lasts and wakes the idle window when it is due
  // to go; it sits above the progress card while one shows, keeps clear of
  // an open dialog (place_toast), and a text the card already shows
  // (card_message) is not drawn twice. A notice first drawn over a
  // document's view is about that document: it is drawn only while that
  // view shows (showing: the document whose view shows now), not over
  // another tab or the combine view, and its seconds run all the same.
  // Drawn in the colours of the other look than palette's.
  void draw(shell::Context& context, Widgets& widgets, const theme::Palette& palette,
            std::optional<std::uint64_t> showing, std::string_view card_message = {});

 private:
  std::optional<Notice> current_;
};

}  // namespace vl::desktop
