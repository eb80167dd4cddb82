// What the export workflow answers.
#pragma once

#include <string_view>

#include "desktop/enumerations.hpp"
#include "desktop/models/export_choices.hpp"

namespace vl::desktop {

// The active document's pages, their text or the images they draw,
// written into a folder the user then chooses, on the export worker.
struct StartExport {
  static constexpr std::string_view kName = "StartExport";
  ExportKind kind = ExportKind::Image;
  export_ui::ExportOptions options;
};

}  // namespace vl::desktop
