// The Actions tab's composer: the labels of its action kinds, and adding
// the composed action to the working copy's list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/dialogs/field_props/field_props.hpp"

namespace vl::desktop::prepare {

inline constexpr std::uint8_t kActionKindCount = 8;
// "Run a JavaScript", "Open a web link", ... "Submit a form".
std::string_view action_kind_label(std::uint8_t kind);

// Converts the pending action and puts it in the list in place of the
// trigger's old one, the list in trigger order, and clears the text; or
// gives the message and changes nothing.
std::optional<std::string> add_pending_action(FieldPropsState& state);

}  // namespace vl::desktop::prepare
