// forms::Field: one terminal field of the document's interactive form, with
// its widgets, as the field reader lists it. A record owns its texts and
// keeps only object ids of the document, so it stays valid (but stale)
// after the document changes.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cos/object_id.hpp"
#include "forms/af/descriptions.hpp"

namespace vl::forms {

// In this order; kind_name gives the diagnostic form.
enum class FieldKind { Text = 0, CheckBox = 1, Radio = 2, PushButton = 3, Combo = 4, List = 5, Signature = 6 };
const char* kind_name(FieldKind kind);

// Field flag bits the form code tests.
inline constexpr std::uint32_t kFlagReadOnly = 1;
inline constexpr std::uint32_t kFlagRequired = 2;
inline constexpr std::uint32_t kFlagMultiline = 0x1000;
inline constexpr std::uint32_t kFlagNoToggleToOff = 0x4000;
inline constexpr std::uint32_t kFlagRadio = 0x8000;
inline constexpr std::uint32_t kFlagPushButton = 0x10000;
inline constexpr std::uint32_t kFlagCombo = 0x20000;
inline constexpr std::uint32_t kFlagEdit = 0x40000;
inline constexpr std::uint32_t kFlagMultiSelect = 0x200000;
inline constexpr std::uint32_t kFlagComb = 0x1000000;

inline constexpr std::uint64_t kNoTabPosition = std::numeric_limits<std::uint64_t>::max();

struct Widget {
  cos::ObjectId id;
  // Zero-based index of the first page whose /Annots lists the widget.
  std::optional<std::uint64_t> page;
  // x0 y0 x1 y1, normalised; all zero when /Rect is unusable.
  std::array<double, 4> rect{};
  // Check boxes and radio buttons: the first state of /AP /N other than Off.
  std::optional<std::string> on_state;
  std::optional<std::string> appearance_state;
  std::uint64_t tab_order = kNoTabPosition;
  std::int64_t rotation = 0;  // 0, 90, 180 or 270
  bool locked = false;
  bool hidden = false;
  // The annotation flags (/F), 0 when absent.
  std::uint32_t annotation_flags = 0;
  // The background colour's components (/MK /BG); empty when it has none.
  std::vector<double> background;
  // A viewer draws this widget's value itself: it has no normal appearance
  // (/AP /N), or the form asks for new ones (/NeedAppearances true).
  bool appearance_missing = false;

  bool operator==(const Widget&) const = default;
};

struct FieldOption {
  std::string export_value;
  std::string display;
  bool operator==(const FieldOption&) const = default;
};

// The trigger scripts of a field: the AF descriptions recognised in them,
// and the raw text of every non-blank script that was not recognised.
struct FieldScripts {
  af::Format format;
  std::optional<af::Range> validate;
  af::Calculation calculation;
  // Trigger names in the order "format", "keystroke", "validate",
  // "calculate".
  std::vector<std::string> unsupported;
  std::optional<std::string> format_script;
  std::optional<std::string> keystroke_script;
  std::optional<std::string> validate_script;
  std::optional<std::string> calculate_script;

  bool operator==(const FieldScripts&) const = default;
};

namespace button_actions {

struct ResetForm {
  std::vector<std::string> fields;
  bool exclude = false;
  bool operator==(const ResetForm&) const = default;
};
struct Named {
  std::string name;
  bool operator==(const Named&) const = default;
};
struct Uri {
  std::string uri;
  bool operator==(const Uri&) const = default;
};
struct GoToPage {
  std::uint64_t page = 0;
  bool operator==(const GoToPage&) const = default;
};
struct Hide {
  std::vector<std::string> fields;
  bool hide = true;
  bool operator==(const Hide&) const = default;
};
struct OcgState {
  std::uint8_t operation = 0;  // 0 ON, 1 OFF, 2 Toggle
  cos::ObjectId group;
  bool operator==(const OcgState&) const = default;
};
struct SetOcgState {
  std::vector<OcgState> states;
  bool preserve_rb = true;
  bool operator==(const SetOcgState&) const = default;
};
struct Alert {
  std::string text;
  bool operator==(const Alert&) const = default;
};
struct SubmitForm {
  std::string target;
  bool operator==(const SubmitForm&) const = default;
};
struct ImportIcon {
  bool operator==(const ImportIcon&) const = default;
};
struct JavaScript {
  std::string script;
  bool operator==(const JavaScript&) const = default;
};

}  // namespace button_actions

// What a push button does when clicked.
using ButtonAction =
    std::variant<button_actions::ResetForm, button_actions::Named, button_actions::Uri, button_actions::GoToPage,
                 button_actions::Hide, button_actions::SetOcgState, button_actions::Alert, button_actions::SubmitForm,
                 button_actions::ImportIcon, button_actions::JavaScript>;

struct Field {
  cos::ObjectId id;
  std::string name;  // full name, partial names joined by "."
  FieldKind kind = FieldKind::Text;
  std::uint32_t flags = 0;
  std::vector<std::string> value;
  std::vector<std::string> default_value;
  std::vector<FieldOption> options;
  std::string default_appearance;
  std::int64_t quadding = 0;
  std::optional<std::uint64_t> max_length;
  std::optional<std::string> tooltip;
  std::vector<Widget> widgets;
  FieldScripts scripts;
  std::optional<ButtonAction> button_action;

  bool has_flag(std::uint32_t mask) const { return (flags & mask) != 0; }
  bool is_read_only() const { return has_flag(kFlagReadOnly); }
  bool has_flagged_widget() const;
  // Check boxes and radio buttons with exactly one option per widget.
  std::optional<std::vector<FieldOption>> widget_options() const;
  std::optional<std::string> widget_export_value(std::size_t index) const;
  std::optional<std::string> widget_on_state(const std::string& text) const;

  bool operator==(const Field&) const = default;
};

// A full read: the fields, and how many of them only the pages' widget
// annotations led to.
struct FieldTree {
  std::vector<Field> fields;
  std::uint64_t orphan_count = 0;
};

// A page's /Tabs, in this order.
enum class TabOrder { Row = 0, Column = 1, Structure = 2, Unspecified = 3 };

}  // namespace vl::forms
