// The tab strip layout: how wide each tab of a bar is and which tabs go to
// the overflow menu when the bar is too narrow. Pure functions.
#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace vl::ui {

struct TabStripLayout {
  std::vector<std::pair<std::size_t, float>> tabs;  // visible tabs in index order, with widths
  std::vector<std::size_t> hidden;                  // in index order
  float overflow_width = 0;                         // 0 when nothing is hidden
};

// Every width is sanitised first: non-finite becomes 0, the rest is
// clamped to 0..1000000. The active tab is always visible.
TabStripLayout tab_strip_layout(std::span<const float> desired, std::size_t active, float available, float min_tab,
                                float overflow_button);

// Widths of the visible tabs under one common cap found by bisection; a tab
// never grows past its desired width nor shrinks below min_tab unless it
// wanted less, and the widths never add up to more than available.
std::vector<std::pair<std::size_t, float>> fit_tab_widths(std::span<const float> desired,
                                                          std::span<const std::size_t> visible, float available,
                                                          float min_tab);

}  // namespace vl::ui
