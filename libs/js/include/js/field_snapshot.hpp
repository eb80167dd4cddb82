// One terminal form field as a script run sees it: a copy the engine hands
// in, changed by the script's Field objects, handed back when changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vl::js {

// Field kinds, as the engine numbers them.
enum : std::uint8_t {
  kTextField = 0,
  kCheckBox = 1,
  kRadioButton = 2,
  kComboBox = 3,
  kListBox = 4,
  kPushButton = 5,
  kSignatureField = 6,
};

struct FieldSnapshot {
  std::optional<std::size_t> char_limit;
  std::string name;  // fully qualified
  std::vector<std::string> values;
  std::vector<std::string> default_values;
  std::vector<std::pair<std::string, std::string>> items;  // (export, display)
  std::optional<std::vector<std::string>> text_color;      // colour array as texts
  std::optional<std::vector<std::string>> fill_color;
  std::int32_t display = 0;  // 0 visible, 1 hidden, 2 not printed, 3 not viewed
  bool readonly = false;
  bool required = false;
  std::uint8_t kind = kTextField;

  // A record with every other member at its default.
  static FieldSnapshot create(std::string name, std::uint8_t kind, std::vector<std::string> values);
  bool operator==(const FieldSnapshot&) const = default;
};

// "text", "checkbox", "radiobutton", "combobox", "listbox", "button",
// "signature"; "text" for an unknown kind.
const char* field_type_name(std::uint8_t kind);

}  // namespace vl::js
