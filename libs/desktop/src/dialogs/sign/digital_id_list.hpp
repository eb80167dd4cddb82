// The Sign dialog's list of digital IDs: one two-line row for each, the
// chosen one filled; a click chooses a usable ID, a double click also
// goes on to signing with it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "desktop/digital_ids.hpp"
#include "desktop/palette.hpp"

namespace vl::desktop {
class Widgets;
}

namespace vl::desktop::sign_ui {

// The second line of an ID's row: its origin, then the e-mail address
// and the issuer and last day, or why it can't sign.
std::string id_details(const DigitalIdEntry& id);

inline constexpr float kIdRowHeight = 52;

struct IdListChoice {
  std::optional<std::size_t> clicked;
  bool double_clicked = false;
};

// Draws the rows at the full available width; "No digital IDs yet." for
// none.
IdListChoice digital_id_list(Widgets& widgets, std::span<const DigitalIdEntry> ids, std::optional<std::size_t> selected,
                             const theme::Palette& palette);

}  // namespace vl::desktop::sign_ui
