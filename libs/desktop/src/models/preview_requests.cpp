/*
 * Chooses which document pages to render for a print preview and at what scale. The current sheet
 * is examined first, then the next and the previous one, so the limits on page count and total
 * cost are spent on the sheet in view before its neighbours. A page placed several times is
 * requested once, at a larger scale if a later placement needs it and the budget allows.
 */
#include "desktop/models/preview_requests.hpp"

#include <algorithm>
#include <cmath>

#include "desktop/ui_scale.hpp"

namespace vl::desktop::print_ui {
namespace {

constexpr double kSmallestScale = 0.05;
constexpr double kLargestScale = 64;
constexpr double kLargestTexture = 4096;

struct Wanted {
  std::uint64_t page;
  double scale;
  std::uint64_t cost;
};

}  // namespace

// The smaller ratio makes the whole sheet fit both ways. It divides by the sheet's sides, which
// preview_requests has checked to be at least 1.
double preview_factor(const print::Sheet& sheet) {
  return std::min(ui_scale::px(kPreviewSheetWidth) / sheet.width, ui_scale::px(kPreviewSheetHeight) / sheet.height);
}

std::vector<PreviewRequest> preview_requests(std::span<const print::Sheet> sheets, std::size_t sheet_index,
                                             std::span<const print::Size> sizes, float pixels_per_point,
                                             float max_texture_side) {
  if (sheets.empty()) return {};
  const double density = std::isfinite(pixels_per_point) ? std::max(1.0, double{pixels_per_point}) : 1.0;
  const double texture = std::isfinite(max_texture_side) && max_texture_side >= 1
                             ? std::min(double{max_texture_side}, kLargestTexture)
                             : kLargestTexture;
  const std::size_t current = std::min(sheet_index, sheets.size() - 1);
  std::vector<std::size_t> examined = {current};
  if (current + 1 < sheets.size()) examined.push_back(current + 1);
  if (current > 0) examined.push_back(current - 1);

  std::vector<Wanted> wanted;
  std::uint64_t total = 0;
  for (const std::size_t index : examined) {
    const print::Sheet& sheet = sheets[index];
    if (!std::isfinite(sheet.width) || !std::isfinite(sheet.height) || sheet.width < 1 || sheet.height < 1) continue;
    const double factor = preview_factor(sheet);
    for (const print::Placement& placement : sheet.placements) {
      // hypot of a and b is the matrix's scale along x whatever its rotation. A placement at 0.5
      // with factor 0.6 and density 2 needs 0.6.
      double scale = std::hypot(placement.matrix.a, placement.matrix.b) * factor * density;
      if (!std::isfinite(scale) || scale < kSmallestScale) continue;
      if (placement.page >= sizes.size()) continue;
      const print::Size& size = sizes[placement.page];
      const double longer = std::max(size.width, size.height);
      if (!std::isfinite(longer) || longer < 1) continue;
      // The last limit keeps the longer side within the texture: a side of 10000 against 4096
      // allows at most 0.4096.
      scale = std::min({scale, kLargestScale, texture / longer});
      // Sides are rounded up to whole pixels: 600 by 800 at 0.5 costs 300 * 400 * 4 = 480000.
      const std::uint64_t cost = static_cast<std::uint64_t>(std::ceil(size.width * scale)) *
                                 static_cast<std::uint64_t>(std::ceil(size.height * scale)) * 4;
      const auto known =
          std::find_if(wanted.begin(), wanted.end(), [&](const Wanted& w) { return w.page == placement.page; });
      if (known == wanted.end()) {
        if (wanted.size() >= kPreviewPageLimit) continue;
        // The first page is accepted even over budget, so that one costly page still gets a
        // preview.
        if (wanted.empty() || total + cost <= kPreviewBudget) {
          wanted.push_back({placement.page, scale, cost});
          total += cost;
        }
      } else if (scale > known->scale && total - known->cost + cost <= kPreviewBudget) {
        total = total - known->cost + cost;
        known->scale = scale;
        known->cost = cost;
      }
    }
  }
  std::vector<PreviewRequest> requests;
  for (const Wanted& w : wanted) requests.push_back({w.page, static_cast<float>(w.scale)});
  return requests;
}

}  // namespace vl::desktop::print_ui
