// shell events: what reaches a frame, whether it came from the window
// system's callbacks or was injected by the program itself (automation).
// Positions are logical points of the window's content area.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "shell/key.hpp"

namespace vl::shell {

struct Modifiers {
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
  bool mac_cmd = false;
  bool command = false;

  bool operator==(const Modifiers&) const = default;
};

enum class PointerButton : std::uint8_t { Primary, Secondary, Middle };

struct PointerMoved {
  float x = 0;
  float y = 0;
  bool operator==(const PointerMoved&) const = default;
};

struct PointerButtonEvent {
  float x = 0;
  float y = 0;
  PointerButton button = PointerButton::Primary;
  bool pressed = false;
  Modifiers modifiers;
  bool operator==(const PointerButtonEvent&) const = default;
};

struct KeyEvent {
  Key key = Key::A;
  bool pressed = false;
  bool repeat = false;
  Modifiers modifiers;
  bool operator==(const KeyEvent&) const = default;
};

struct TextEvent {
  std::string text;
  bool operator==(const TextEvent&) const = default;
};

struct ScrollEvent {
  float dx = 0;
  float dy = 0;
  bool operator==(const ScrollEvent&) const = default;
};

// An accessibility action aimed at one widget by its id; the widgets that
// record themselves in the accessibility tree act on it.
enum class WidgetActionKind : std::uint8_t { Click, Focus };

struct WidgetAction {
  WidgetActionKind action = WidgetActionKind::Click;
  std::uint64_t target = 0;
  bool operator==(const WidgetAction&) const = default;
};

// The window's close button was pressed; the window stays open until the
// application closes it.
struct CloseRequested {
  bool operator==(const CloseRequested&) const = default;
};

// The window gained or lost the keyboard focus (another window came to
// the front, say).
struct FocusChanged {
  bool focused = true;
  bool operator==(const FocusChanged&) const = default;
};

// Files dropped on the window, by their paths.
struct FilesDropped {
  std::vector<std::string> paths;
  bool operator==(const FilesDropped&) const = default;
};

using Event = std::variant<PointerMoved, PointerButtonEvent, KeyEvent, TextEvent, ScrollEvent, WidgetAction,
                           CloseRequested, FilesDropped, FocusChanged>;
// The events that must arrive in one frame.
using Batch = std::vector<Event>;

}  // namespace vl::shell
