#include "shell/key.hpp"

#include <array>
#include <utility>

namespace vl::shell {
namespace {

struct KeyRow {
  Key key;
  std::string_view name;
};

// One row per key; the first row of a key gives its name, later rows are
// accepted spellings.
constexpr KeyRow kKeys[] = {
    {Key::Space, "Space"},
    {Key::Apostrophe, "Quote"},
    {Key::Comma, "Comma"},
    {Key::Minus, "Minus"},
    {Key::Period, "Period"},
    {Key::Slash, "Slash"},
    {Key::Num0, "0"},
    {Key::Num1, "1"},
    {Key::Num2, "2"},
    {Key::Num3, "3"},
    {Key::Num4, "4"},
    {Key::Num5, "5"},
    {Key::Num6, "6"},
    {Key::Num7, "7"},
    {Key::Num8, "8"},
    {Key::Num9, "9"},
    {Key::Num0, "Num0"},
    {Key::Num1, "Num1"},
    {Key::Num2, "Num2"},
    {Key::Num3, "Num3"},
    {Key::Num4, "Num4"},
    {Key::Num5, "Num5"},
    {Key::Num6, "Num6"},
    {Key::Num7, "Num7"},
    {Key::Num8, "Num8"},
    {Key::Num9, "Num9"},
    {Key::Semicolon, "Semicolon"},
    {Key::Equals, "Equals"},
    {Key::A, "A"},
    {Key::B, "B"},
    {Key::C, "C"},
    {Key::D, "D"},
    {Key::E, "E"},
    {Key::F, "F"},
    {Key::G, "G"},
    {Key::H, "H"},
    {Key::I, "I"},
    {Key::J, "J"},
    {Key::K, "K"},
    {Key::L, "L"},
    {Key::M, "M"},
    {Key::N, "N"},
    {Key::O, "O"},
    {Key::P, "P"},
    {Key::Q, "Q"},
    {Key::R, "R"},
    {Key::S, "S"},
    {Key::T, "T"},
    {Key::U, "U"},
    {Key::V, "V"},
    {Key::W, "W"},
    {Key::X, "X"},
    {Key::Y, "Y"},
    {Key::Z, "Z"},
    {Key::OpenBracket, "OpenBracket"},
    {Key::Backslash, "Backslash"},
    {Key::CloseBracket, "CloseBracket"},
    {Key::Backtick, "Backtick"},
    {Key::Escape, "Escape"},
    {Key::Enter, "Enter"},
    {Key::Tab, "Tab"},
    {Key::Backspace, "Backspace"},
    {Key::Insert, "Insert"},
    {Key::Delete, "Delete"},
    {Key::ArrowRight, "ArrowRight"},
    {Key::ArrowLeft, "ArrowLeft"},
    {Key::ArrowDown, "ArrowDown"},
    {Key::ArrowUp, "ArrowUp"},
    {Key::PageUp, "PageUp"},
    {Key::PageDown, "PageDown"},
    {Key::Home, "Home"},
    {Key::End, "End"},
    {Key::F1, "F1"},
    {Key::F2, "F2"},
    {Key::F3, "F3"},
    {Key::F4, "F4"},
    {Key::F5, "F5"},
    {Key::F6, "F6"},
    {Key::F7, "F7"},
    {Key::F8, "F8"},
    {Key::F9, "F9"},
    {Key::F10, "F10"},
    {Key::F11, "F11"},
    {Key::F12, "F12"},
    {Key::F13, "F13"},
    {Key::F14, "F14"},
    {Key::F15, "F15"},
    {Key::F16, "F16"},
    {Key::F17, "F17"},
    {Key::F18, "F18"},
    {Key::F19, "F19"},
    {Key::F20, "F20"},
    {Key::LeftShift, "Shift"},
    {Key::LeftControl, "Control"},
    {Key::LeftAlt, "Alt"},
    {Key::LeftSuper, "Super"},
    {Key::RightShift, "RightShift"},
    {Key::RightControl, "RightControl"},
    {Key::RightAlt, "RightAlt"},
    {Key::RightSuper, "RightSuper"},
    // Punctuation also by the character it types, as shortcuts write it.
    {Key::Apostrophe, "'"},
    {Key::Comma, ","},
    {Key::Minus, "-"},
    {Key::Period, "."},
    {Key::Slash, "/"},
    {Key::Semicolon, ";"},
    {Key::Equals, "="},
    {Key::OpenBracket, "["},
    {Key::Backslash, "\\"},
    {Key::CloseBracket, "]"},
    {Key::Backtick, "`"},
};

}  // namespace

std::optional<Key> key_from_name(std::string_view name) {
  for (const KeyRow& row : kKeys) {
    if (row.name == name) return row.key;
  }
  return std::nullopt;
}

std::string_view key_name(Key key) {
  for (const KeyRow& row : kKeys) {
    if (row.key == key) return row.name;
  }
  return {};
}

std::optional<Key> key_from_code(int code) {
  for (const KeyRow& row : kKeys) {
    if (static_cast<int>(row.key) == code) return row.key;
  }
  return std::nullopt;
}

}  // namespace vl::shell
