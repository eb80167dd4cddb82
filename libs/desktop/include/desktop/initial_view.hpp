// How a newly opened document first shows, from the view its own catalog
// asks for: side-panel tab, page layout, zoom and opening page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "desktop/core/view_types.hpp"
#include "desktop/enumerations.hpp"
#include "desktop/settings.hpp"
#include "organize/view.hpp"

namespace vl::desktop {

inline constexpr float kMinZoom = 0.08f;
inline constexpr float kMaxZoom = 64;

struct OpeningView {
  std::optional<RightPanel> panel;
  std::optional<canvas::PageLayout> layout;
  bool cover = false;  // two-up with the first page alone
  std::optional<float> zoom;
  std::optional<FitMode> fit;
  std::optional<std::uint64_t> page;  // from 0, only past the first page
};

// A percentage zoom that is not a number or not above 0 is ignored; any
// other is kept within kMinZoom..kMaxZoom. An opening page at or past the
// end is ignored.
OpeningView opening_view(const organize::view::InitialView& record, std::uint64_t page_count);

// A new tab's view: the default layout and zoom of the settings.
canvas::ViewState default_view_state(const Settings& settings);
// The file's own layout, cover page, fit and zoom over a new view (its page
// is turned to by the caller, who knows the page count).
void apply_opening_view(canvas::ViewState& view, const OpeningView& opening);

}  // namespace vl::desktop
