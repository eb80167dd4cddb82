/*
 * Connects the measuring scale of a page with the inputs that show and edit it. One function
 * prints a scale as text, one fills the inputs from the scale in force on a page, and one turns
 * the inputs back into an engine edit. The inputs hold a pair, a length on the page in points and
 * the real distance it stands for, so filling and editing are inverse steps.
 */
#include "desktop/models/scale_inputs.hpp"

#include <algorithm>
#include <cmath>

#include "desktop/widgets.hpp"
#include "measure/limits.hpp"

namespace vl::desktop::measure_ui {

std::string scale_text(const measure::Scale& scale) {
  const double size = std::abs(scale.x);
  // Small scales gain decimals until two significant digits show, up to the maximum precision:
  // 0.035 at precision 2 is below 0.1, so it gets a third decimal and stays 0.035.
  int decimals = std::min<int>(scale.precision, measure::kMaxPrecision);
  while (decimals < measure::kMaxPrecision && size > 0 && size < std::pow(10.0, 1 - decimals)) ++decimals;
  std::string value = number_text(scale.x, decimals, {});
  // Even at the maximum precision a tiny scale can round to zero, which would read as no scale at
  // all.
  if (value == "0" && size > 0) value = measure::shortest_decimal(scale.x);
  return "1 pt = " + value + " " + scale.unit;
}

void fill_scale_inputs(MeasureState& state, const engine::Document& document, std::uint64_t page) {
  constexpr double kInch = 72;
  auto p0 = document.page_point_to_pdf(page, {0, 0});
  auto p1 = document.page_point_to_pdf(page, {kInch, 0});
  // The state is written only after the last check, so a failure leaves the inputs as they were.
  if (!p0.ok() || !p1.ok()) return;
  auto scale = document.page_scale(page, p0.value());
  if (!scale.ok()) return;
  const measure::Point ends[] = {p0.value(), p1.value()};
  auto reading = measure::compute_reading(measure::Kind::Distance, ends, scale.value());
  if (!reading.ok()) return;
  state.page_length = kInch;
  state.real_distance = reading.value().value;
  state.unit = scale.value().unit;
  state.precision = scale.value().precision;
}

base::Result<engine::SetMeasurementScale, std::string> scale_edit(const MeasureState& state,
                                                                  const engine::Document& document,
                                                                  std::uint64_t page) {
  if (page >= document.view().pages.size()) return base::err(std::string("the page no longer exists"));
  auto p0 = document.page_point_to_pdf(page, {0, 0});
  if (!p0.ok()) return base::err(p0.error());
  auto p1 = document.page_point_to_pdf(page, {1, 0});
  if (!p1.ok()) return base::err(p1.error());
  // One page point reads this much, so the page length reads the real distance.
  auto scale = measure::Scale::calibrate(p0.value(), p1.value(), state.real_distance / state.page_length, state.unit,
                                         state.precision);
  if (!scale.ok()) return base::err(scale.error().fmt());
  const render::inspect::PageGeometry& geometry = document.view().pages[page];
  // The rectangle is x, y, width and height in page pixels.
  std::array<double, 4> r = state.viewport_rect;
  if (state.entire_page) r = {0, 0, geometry.width, geometry.height};
  const auto [ax, ay] = geometry.pixel_to_page(r[0], r[1]);
  const auto [bx, by] = geometry.pixel_to_page(r[0] + r[2], r[1] + r[3]);
  engine::SetMeasurementScale edit;
  edit.name = state.viewport_name;
  edit.scale = std::move(scale).value();
  edit.page = page;
  // The mapped corners may swap order, for instance where one y axis points up and the other down,
  // so the bounds are sorted again.
  edit.area = cos::Rect{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
  return edit;
}

}  // namespace vl::desktop::measure_ui
