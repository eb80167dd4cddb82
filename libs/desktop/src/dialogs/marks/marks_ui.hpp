// The pieces the page marks dialog is drawn from: the settings section of
// each kind, the file rows, the page range row, the preview with its notes.
// Each edits the dialog's state in place.
#pragma once

#include <array>
#include <cstdint>

#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"
#include "dialogs/marks/marks_preview.hpp"
#include "dialogs/marks/marks_state.hpp"

namespace vl::desktop::marks_ui {

// A swatch of the colour that opens the named colours under it; whether
// another was picked.
bool colour_button(Widgets& widgets, const theme::Palette& palette, std::string_view name,
                   std::array<double, 3>& colour, bool enabled = true);

// The settings of the kind, top to bottom; whether "Browse…" was pressed.
bool settings_section(Widgets& widgets, const theme::Palette& palette, MarksState& state, MarkKind kind);

// "All pages" or "Pages from" … "to", and the subset; from and to are held
// to 1..max(page count, 1).
void page_range_row(Widgets& widgets, MarkPageRange& range, std::uint64_t page_count);

// The preview square's side in window points: its own size at the
// interface scale, or the room left in the row where that is less.
float preview_side();

// The preview square of the current page (its size in points), side
// window points wide, and the notes beside it or, without room there,
// under it: the page's picture with the mark drawn on it once one has
// come, till then a blank page with the mark painted. Its record's value
// says which: "blank", "page", or "stale" while the picture of newer
// settings is drawn.
void preview_row(Widgets& widgets, const theme::Palette& palette, const MarksState& state, MarkKind kind,
                 std::array<double, 2> page_size, std::uint64_t current_page, std::uint64_t page_count, float side,
                 MarksPreview::Shown picture);

}  // namespace vl::desktop::marks_ui
