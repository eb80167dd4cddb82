// The field properties dialog's body: the title, the tabs of the field's
// kind, the note on a locked field, the selected tab's content, the
// Locked box, the last refusal, and OK and Cancel. Each tab edits the
// working copy in place; `enabled` is false while the locked note shows.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/dialogs/field_props/field_props.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::prepare {

Widgets::ClosingButtons field_properties_dialog(Widgets& widgets, FieldPropsState& state,
                                                const theme::Palette& palette);

// A check box bound to one bit of the flag word; true when toggled.
bool flag_checkbox(Widgets& widgets, std::uint32_t& word, std::uint32_t mask, bool inverted, std::string_view label,
                   bool enabled = true);

// True when Enter ended the editing of the name, which closes the dialog
// as OK does.
bool general_tab(Widgets& widgets, FieldPropsState& state, const theme::Palette& palette, bool enabled);
void appearance_tab(Widgets& widgets, FieldPropsState& state, const theme::Palette& palette, bool enabled);
void position_tab(Widgets& widgets, FieldPropsState& state, const theme::Palette& palette, bool enabled);
void options_tab(Widgets& widgets, FieldPropsState& state, const theme::Palette& palette, bool enabled);
void format_tab(Widgets& widgets, FieldPropsState& state, const theme::Palette& palette, bool enabled);
void validate_tab(Widgets& widgets, FieldPropsState& state, const theme::Palette& palette, bool enabled);
void calculate_tab(Widgets& widgets, FieldPropsState& state, const theme::Palette& palette, bool enabled);
void actions_tab(Widgets& widgets, FieldPropsState& state, const theme::Palette& palette, bool enabled);

}  // namespace vl::desktop::prepare
