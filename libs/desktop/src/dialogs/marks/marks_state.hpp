// The page marks dialog's working state, kept for the whole run: the
// header and footer, watermark and background settings side by side, the
// shared file source and page range, and the rules that turn them into
// the pages marked, the preview's geometry and the one engine edit OK
// applies.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/core/page_range.hpp"
#include "desktop/enumerations.hpp"
#include "edit/header_footer.hpp"
#include "edit/watermark.hpp"
#include "engine/edit.hpp"
#include "engine/file_bytes.hpp"

namespace vl::desktop::marks_ui {

using MarkPageRange = PageRange;
using desktop::range_pages;

// A chosen PDF or image, read when it was chosen.
struct SourceFile {
  std::string name;
  engine::FileBytes bytes;
  bool operator==(const SourceFile&) const = default;  // the same bytes, not equal ones
};

constexpr std::array<std::string_view, 5> kPageFormats = {"<<1>>", "<<1 of n>>", "<<1/n>>", "<<Page 1>>",
                                                          "<<Page 1 of n>>"};
constexpr std::array<std::string_view, 6> kDateFormats = {"<<m/d/yyyy>>",   "<<mm/dd/yyyy>>", "<<d/m/yyyy>>",
                                                          "<<yyyy-mm-dd>>", "<<m/d/yy>>",     "<<mmmm d, yyyy>>"};
// The largest margin a header or footer takes, in inches.
constexpr double kMaxMarginInches = 10;

struct MarksState {
  edit::HeaderFooterOptions header_footer;
  edit::WatermarkOptions watermark;
  edit::BackgroundOptions background;
  bool source_is_file = false;
  bool fit_to_page = true;
  std::optional<SourceFile> source_file;
  std::uint64_t source_page = 1;  // 1-based
  std::size_t insert_target = 1;  // the centre header
  std::size_t page_format = 0;
  std::size_t date_format = 0;
  MarkPageRange range;
  bool update = false;

  // The chosen macro appended to the text box insert_target names.
  void insert_page_number();
  void insert_date();
  bool operator==(const MarksState&) const = default;
};

// Whether the kind's settings are complete enough for OK.
bool settings_complete(const MarksState& state, MarkKind kind);

// The edit OK applies, under "Add …" or "Update …" by the update flag; a
// watermark sized to the page carries text size 0, and the file source
// is sent only while the source is a file.
engine::Edit build_edit(const MarksState& state, MarkKind kind, std::uint64_t page_count);
// The edit that takes the kind's marks off every page.
engine::Edit remove_edit(MarkKind kind);

// A margin in points as the inches its field shows, and back; an edited
// value is held to 0..10 inches.
double points_to_inches(double points);
double inches_to_points(double inches);

// A colour channel 0..1 as the nearest byte.
std::array<std::uint8_t, 3> colour_swatch_rgb(const std::array<double, 3>& colour);

// The page rectangle of the preview inside its square of `square` points:
// x0, y0, x1, y1 from the square's top left, and the screen points per
// PDF point.
struct PreviewPage {
  std::array<float, 4> rect{};
  float scale = 0;
};
constexpr float kPreviewSquare = 210;
constexpr float kPreviewPage = 190;
PreviewPage preview_page(double width, double height);

// A header or footer text as the preview shows it: the macros' angle
// brackets left out.
std::string preview_text(std::string_view text);
// The text the watermark preview shows: its text trimmed, else the hint.
std::string watermark_preview_text(std::string_view text);
// The size of the watermark preview text in points: fitted to half the
// page rectangle's diagonal, or the chosen size scaled.
float watermark_preview_size(const MarksState& state, std::string_view text, std::array<float, 2> page_size,
                             float scale);

// The text with its leading and trailing white space gone.
std::string_view trimmed(std::string_view text);

}  // namespace vl::desktop::marks_ui
