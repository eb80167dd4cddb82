// Which page images the Print dialog's sheet preview wants: the pages of
// the shown sheet and its two neighbours at the scale they are drawn,
// within a fixed count and memory budget.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "print/layout.hpp"

namespace vl::desktop::print_ui {

inline constexpr std::size_t kPreviewPageLimit = 48;
inline constexpr std::uint64_t kPreviewBudget = 128ull << 20;  // bytes of page-image pixels
inline constexpr float kPreviewSheetWidth = 296;               // the sheet's room in the preview, points
inline constexpr float kPreviewSheetHeight = 356;

struct PreviewRequest {
  std::uint64_t page = 0;
  float scale = 1;  // output pixels per page point
  bool operator==(const PreviewRequest&) const = default;
};

// sheets: this frame's layout; sizes: each page's displayed size.
std::vector<PreviewRequest> preview_requests(std::span<const print::Sheet> sheets, std::size_t sheet_index,
                                             std::span<const print::Size> sizes, float pixels_per_point,
                                             float max_texture_side);

// How much the preview shrinks a sheet to fit its room.
double preview_factor(const print::Sheet& sheet);

}  // namespace vl::desktop::print_ui
