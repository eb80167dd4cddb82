/*
 * Converts positions between the tools' displayed, y-down frame and a page's PDF space. Everything
 * goes through the page geometry's two mappings, pixel_to_page and page_to_pixel, so rotation is
 * handled there and not here. Rectangles are mapped by two opposite corners and then ordered
 * again, because the y flip or a rotation can swap which corner is lower. Values going back to the
 * tools are also rounded to hundredths.
 */
#include "conventions.hpp"

#include <cmath>

namespace vl::automation::conventions {
namespace {

namespace inspect = render::inspect;

// The side of the box an icon comment is drawn in.
constexpr double kIconSide = 20;

// fmin and fmax return the other operand when one is NaN, so a single NaN corner is dropped from
// the rectangle; two stay NaN.
double low(double a, double b) { return std::fmin(static_cast<float>(a), static_cast<float>(b)); }
double high(double a, double b) { return std::fmax(static_cast<float>(a), static_cast<float>(b)); }

}  // namespace

Point to_pdf_point(const inspect::PageGeometry& page, Point tool) {
  const auto [x, y] = page.pixel_to_page(tool[0], tool[1]);
  return {x, y};
}

Rect to_pdf_rect(const inspect::PageGeometry& page, const Rect& tool) {
  const auto [ax, ay] = to_pdf_point(page, {tool[0], tool[1]});
  const auto [bx, by] = to_pdf_point(page, {tool[2], tool[3]});
  return {low(ax, bx), low(ay, by), high(ax, bx), high(ay, by)};
}

std::array<double, 8> to_pdf_quad(const inspect::PageGeometry& page, const Rect& tool) {
  const auto [ulx, uly] = to_pdf_point(page, {tool[0], tool[1]});
  const auto [urx, ury] = to_pdf_point(page, {tool[2], tool[1]});
  const auto [llx, lly] = to_pdf_point(page, {tool[0], tool[3]});
  const auto [lrx, lry] = to_pdf_point(page, {tool[2], tool[3]});
  return {ulx, uly, urx, ury, llx, lly, lrx, lry};
}

Rect from_pdf_rect(const inspect::PageGeometry& page, const Rect& pdf) {
  const auto [ax, ay] = page.page_to_pixel(static_cast<float>(pdf[0]), static_cast<float>(pdf[1]));
  const auto [bx, by] = page.page_to_pixel(static_cast<float>(pdf[2]), static_cast<float>(pdf[3]));
  return {hundredths(std::fmin(ax, bx)), hundredths(std::fmin(ay, by)), hundredths(std::fmax(ax, bx)),
          hundredths(std::fmax(ay, by))};
}

double hundredths(double v) { return std::round(v * 100) / 100; }

nlohmann::json listed_rect(const inspect::PageGeometry& page, const Rect& pdf) {
  // JSON has no form for NaN or infinity, hence the explicit null.
  const auto number_or_null = [](double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr); };
  const Rect shown = from_pdf_rect(page, pdf);
  return nlohmann::json::array(
      {number_or_null(shown[0]), number_or_null(shown[1]), number_or_null(shown[2]), number_or_null(shown[3])});
}

Point icon_anchor_to_pdf(const inspect::PageGeometry& page, Point tool) {
  const Rect box = to_pdf_rect(page, {tool[0], tool[1], tool[0] + kIconSide, tool[1] + kIconSide});
  // Left edge and highest y of the mapped box. On an unrotated page 792 high with its origin at
  // zero, the point (100, 50) gives a box from (100, 722) to (120, 742) and the anchor (100, 742).
  return {box[0], box[3]};
}

}  // namespace vl::automation::conventions
