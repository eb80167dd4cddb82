// What the export workflow answers.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/core/page_range.hpp"
#include "desktop/enumerations.hpp"
#include "imaging/image_format.hpp"

namespace vl::desktop {

namespace export_ui {

// The quality a JPEG starts at.
inline constexpr std::uint8_t kDefaultQuality = 85;

// The options kept for the whole run of an export.
struct ExportOptions {
  double resolution = 150;  // pixels per inch of page images
  PageRange pages;
  std::uint32_t min_size = 0;  // embedded images with a shorter side below this are left out; 0: no limit
  imaging::ImageFormat format = imaging::ImageFormat::Png;
  std::uint8_t quality = kDefaultQuality;  // counts only while the format is JPEG
};

}  // namespace export_ui

// The active document's pages, their text or the images they draw,
// written into a folder the user then chooses, on the export worker.
struct StartExport {
  static constexpr std::string_view kName = "StartExport";
  ExportKind kind = ExportKind::Image;
  export_ui::ExportOptions options;
};

}  // namespace vl::desktop
