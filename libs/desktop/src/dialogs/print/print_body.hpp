// The Print dialog: the settings column over the print settings record,
// the sheet preview and the button bar, drawn one frame at a time.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "desktop/models/preview_images.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"
#include "print/layout.hpp"
#include "print_settings.hpp"
#include "sheet_preview.hpp"

namespace vl::desktop::print_ui {

struct DialogAnswer {
  bool print = false;
  bool cancel = false;
  bool list_driver_options = false;  // "Printer options…" for a printer not yet asked
};

SheetPlan plan_sheets(const PrintSettings& settings, std::span<const print::Size> sizes,
                      std::span<const std::string> labels);

// Inside the toolkit's open modal popup; the preview shows the images
// ready in images.
DialogAnswer show_dialog(Widgets& widgets, PrintSettings& settings, const SheetPlan& plan,
                         const theme::Palette& palette, std::span<const print::Size> sizes,
                         const PreviewImages& images);

}  // namespace vl::desktop::print_ui
