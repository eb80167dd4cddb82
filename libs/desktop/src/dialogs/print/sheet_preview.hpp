// The Print dialog's right-hand column: the current sheet as the print
// library lays it out, drawn from the page images that are ready, with the
// buttons that step through the sheets and the sheet's size.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "desktop/models/preview_images.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"
#include "print/layout.hpp"

namespace vl::desktop::print_ui {

inline constexpr float kPreviewWidth = 320;
inline constexpr float kPreviewHeight = 380;

// The job options of this frame and the sheets laid out from them (none
// when the layout is refused).
struct SheetPlan {
  base::Result<print::Settings, std::string> job = base::err(std::string());
  std::vector<print::Sheet> sheets;
};

// The drawn sheet is known to automation as the picture "Sheet preview"
// with the sheet's rectangle on screen. shrink (0..1]: the drawing area's
// share of its full kPreviewWidth x kPreviewHeight, where the dialog has
// less room than that.
void sheet_preview(Widgets& widgets, const theme::Palette& palette, const SheetPlan& plan, bool grayscale,
                   std::uint32_t& sheet_index, std::span<const print::Size> sizes, const PreviewImages& images,
                   float shrink);
void sheet_navigation(Widgets& widgets, std::size_t sheet_count, std::uint32_t& sheet_index);

// "Sheet {s} of {n}", or "No sheets".
std::string sheet_label(std::size_t index, std::size_t count);
// The first sheet's size in inches: "8.50 × 11.00 in".
std::string sheet_size_label(const print::Sheet& sheet);

}  // namespace vl::desktop::print_ui
