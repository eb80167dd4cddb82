// forms::FieldProps: a change of a field's properties; every member is
// optional and only given members change.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/actions/field_actions.hpp"
#include "forms/af/descriptions.hpp"
#include "forms/author/look.hpp"
#include "forms/styles.hpp"

namespace vl::forms {

struct WidgetRect {
  std::uint64_t widget = 0;
  std::array<double, 4> rect{};
  bool operator==(const WidgetRect&) const = default;
};

struct WidgetRotation {
  std::uint64_t widget = 0;
  std::int64_t degrees = 0;
  bool operator==(const WidgetRotation&) const = default;
};

struct FieldProps {
  std::optional<std::string> name;  // new partial name
  std::optional<WidgetRect> rect;
  std::optional<WidgetRotation> rotation;
  std::optional<std::string> tooltip;  // empty removes /TU
  std::optional<bool> read_only;
  std::optional<bool> required;
  std::optional<bool> multiline;
  // A count, or none to remove the limit.
  std::optional<std::optional<std::uint64_t>> max_length;
  std::optional<std::vector<std::string>> options;
  std::optional<double> font_size;  // 0 is automatic
  std::optional<std::int64_t> align;
  // A text, or none to remove /DV.
  std::optional<std::optional<std::string>> default_value;
  std::vector<std::pair<std::uint32_t, bool>> flags;  // masks set or cleared, in order
  std::optional<CheckStyle> check_style;
  std::optional<bool> locked;
  std::optional<author::FieldLook> look;
  std::optional<author::AppearancePatch> appearance;
  // Written as AF scripts. A None format or calculation removes it; a
  // validate of none removes the range check.
  std::optional<af::Format> format;
  std::optional<std::optional<af::Range>> validate;
  std::optional<af::Calculation> calculation;
  // The field's complete new list of widget actions.
  std::optional<std::vector<actions::TriggerAction>> actions;

  bool operator==(const FieldProps&) const = default;
};

}  // namespace vl::forms
