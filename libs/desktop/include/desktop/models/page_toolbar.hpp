// The controls of the organise view's bar without the window: which are
// enabled for the pages acted on, and the one request each leaves (an
// engine edit or a page-file action). The select-pages entries and the
// thumbnail scale steps live here too.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "desktop/models/organise_state.hpp"
#include "engine/edit.hpp"
#include "render/inspect/page_geometry.hpp"

namespace vl::desktop::organise {

// The pages toolbar, in the order its controls are drawn.
enum class PagesControl : std::uint8_t {
  RotateCounterclockwise,
  RotateClockwise,
  Delete,
  InsertBlank,
  InsertFile,
  Extract,
  Split,
  MoveEarlier,
  MoveLater,
  Duplicate,  // by its command only: the bar has no button for it
};

struct PagesControlInfo {
  PagesControl control;
  std::string_view icon;
  std::string_view tooltip;
};
std::span<const PagesControlInfo> pages_controls();
// The control a registry command stands for ("page.rotate" ...).
std::optional<PagesControl> pages_control_for_command(std::string_view id);

// acted: ascending, never empty; page_count: the document's.
bool pages_control_enabled(PagesControl control, std::span<const std::uint64_t> acted, std::uint64_t page_count);

using PagesRequest = std::variant<engine::Edit, PageAction>;
// What the control asks for; pages: the document's page table.
PagesRequest pages_control_request(PagesControl control, std::span<const std::uint64_t> acted,
                                   std::span<const render::inspect::PageGeometry> pages);
// Leaves a page action in the state's slot for the frame step; an edit
// comes back, for the caller to apply.
std::optional<engine::Edit> leave_request(OrganiseState& state, PagesRequest request);

// The select-pages popup: subset (0 all, 1 even, 2 odd) and orientation
// (0 any, 1 landscape, 2 portrait) of each entry; "None" has neither.
struct SelectEntry {
  std::string_view label;
  std::optional<std::pair<std::uint8_t, std::uint8_t>> filter;
};
std::span<const SelectEntry> select_entries();

// "Page {p} of {n}", "1 page selected" or "{n} pages selected".
std::string organise_status_text(std::size_t selected, std::uint64_t current_page, std::uint64_t page_count);

// The organise bar's items as wide as they are drawn, each with the room
// before it.
struct OrganiseBarWidths {
  float status_box = 0;             // the status text's box
  float status_text = 0;            // the status text itself
  float status_least = 0;           // narrower than this, the text is left out
  std::span<const float> controls;  // the pages toolbar's, in order
  float zoom = 0;                   // the three zoom controls
  float more = 0;                   // the button of the menu of the rest
  float save = 0;                   // Save pages
  float close = 0;                  // Close, with its label, at the right end
  float close_icon = 0;             // Close as its icon alone
};
// What the bar's one row shows in room that wide: everything when it all
// fits; else, as far as needed and in this order, the status text's box
// narrows to the text, the zoom controls move into the More menu, then
// the pages controls from the last one, then the status text is cut short
// and left out, then Close shows its icon alone, and at last Save pages
// moves into the menu too. Close and the More button always stay.
struct OrganiseBarFit {
  float status = 0;          // the status text's width; 0: left out
  std::size_t controls = 0;  // the pages controls on the row, the rest in the menu
  bool zoom = true;          // the zoom controls on the row, else in the menu
  bool more = false;         // the More button and its menu
  bool save = true;          // Save pages on the row, else in the menu
  bool close_label = true;   // Close shows its label, else its icon alone
  bool operator==(const OrganiseBarFit&) const = default;
};
OrganiseBarFit fit_organise_bar(const OrganiseBarWidths& widths, float room);

// The scale the zoom buttons ask for, none while disabled (they test the
// current scale, so a step may pass the range; applying it clamps).
std::optional<float> grid_zoom_in(float scale);
std::optional<float> grid_zoom_out(float scale);

}  // namespace vl::desktop::organise
