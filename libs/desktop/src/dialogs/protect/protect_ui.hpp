// The pieces the Protect Using Password dialog is drawn from: the framed
// password rows, the Viewing and Editing choice tiles, the advanced options
// grid and the Apply row.
#pragma once

#include <string>
#include <string_view>

#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"
#include "engine/protection.hpp"

namespace vl::desktop::protect_ui {

// The translated label over a framed, masked one-line field 290 wide
// whose id is the given one; whether the text changed.
bool password_row(Widgets& widgets, const theme::Palette& palette, std::string_view label, std::string& password,
                  std::string_view id);
// One of the two "Requires a password for" choices, 220 by 26 at the
// cursor, known to automation as a radio button; whether it was clicked.
bool choice_tile(Widgets& widgets, const theme::Palette& palette, bool selected, std::string_view label);
// The rows of the advanced options, inside a two-column table: the
// compatibility and the encryption scope, then with Editing the printing,
// changes, copying and screen-reader permissions.
void advanced_grid(Widgets& widgets, engine::ProtectionSettings& settings, bool viewing);

struct ApplyRow {
  bool apply = false;
  bool cancel = false;
};
// Cancel and, at the right edge, the primary Apply, enabled only when
// allowed.
ApplyRow apply_row(Widgets& widgets, const theme::Palette& palette, float right, bool apply_enabled);

}  // namespace vl::desktop::protect_ui
