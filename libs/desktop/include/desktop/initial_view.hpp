// How a newly opened document first shows, from the view its own catalog
// asks for: side-panel tab, page layout, zoom and opening page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "desktop/enumerations.hpp"
#include "desktop/settings.hpp"
#include "organize/view.hpp"

namespace vl::desktop {

inline constexpr float kMinZoom = 0.08f;
inline constexpr float kMaxZoom = 64;

struct OpeningView {
  std::optional<RightPanel> panel;
  std::optional<std::string> layout;  // a page-layout key
  bool cover = false;                 // two-up with the first page alone
  std::optional<float> zoom;
  std::optional<FitMode> fit;
  std::optional<std::uint64_t> page;  // from 0, only past the first page
};

// A percentage zoom that is not a number or not above 0 is ignored; any
// other is kept within kMinZoom..kMaxZoom. An opening page at or past the
// end is ignored.
OpeningView opening_view(const organize::view::InitialView& record, std::uint64_t page_count);

}  // namespace vl::desktop
