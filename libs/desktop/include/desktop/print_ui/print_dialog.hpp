// The Print dialog: the settings column over the print settings record,
// the sheet preview and the button bar, drawn one frame at a time.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "desktop/print_ui/preview_images.hpp"
#include "desktop/print_ui/print_settings.hpp"
#include "desktop/widgets.hpp"
#include "print/layout.hpp"

namespace vl::desktop::print_ui {

struct DialogAnswer {
  bool print = false;
  bool cancel = false;
};

// The job options of this frame and the sheets laid out from them (none
// when the layout is refused).
struct SheetPlan {
  base::Result<print::Settings, std::string> job = base::err(std::string());
  std::vector<print::Sheet> sheets;
};
SheetPlan plan_sheets(const PrintSettings& settings, std::span<const print::Size> sizes,
                      std::span<const std::string> labels);

// Inside the toolkit's open modal popup; the preview shows the images
// ready in images.
DialogAnswer show_dialog(Widgets& widgets, PrintSettings& settings, const SheetPlan& plan,
                         std::span<const print::Size> sizes, const PreviewImages& images);

// "Sheet {s} of {n}", or "No sheets".
std::string sheet_label(std::size_t index, std::size_t count);
// The first sheet's size in inches: "8.50 × 11.00 in".
std::string sheet_size_label(const print::Sheet& sheet);

}  // namespace vl::desktop::print_ui
