// Measurement of arbitrary bytes loaded as a document: every measurement
// annotation it holds read back and exported as CSV, the scale of its
// viewports and the snapping geometry of its first pages, then, on a copy,
// a viewport and one measurement of each kind added and read back. A
// measurement the library adds must read back with its own points.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "fuzz/checks.hpp"
#include "measure/annotation.hpp"
#include "measure/csv.hpp"
#include "measure/snap.hpp"
#include "measure/viewport.hpp"

namespace {

using namespace vl;

constexpr std::uint64_t kPages = 3;

using vl::fuzz::check;

void add_measurements(cos::Document& document, std::uint64_t page, const measure::Scale& scale) {
  const std::vector<measure::Point> shape{{10, 10}, {200, 30}, {120, 180}};
  for (const measure::Kind kind : {measure::Kind::Distance, measure::Kind::Perimeter, measure::Kind::Area}) {
    measure::MeasureRequest request;
    request.style = measure::measurement_style();
    request.points =
        kind == measure::Kind::Distance ? std::vector<measure::Point>(shape.begin(), shape.begin() + 2) : shape;
    request.scale = scale;
    request.label = "fuzz";
    request.page = page;
    request.kind = kind;
    const auto index = measure::build_measurement_annot(document, request, {});
    if (!index.ok()) continue;
    const auto found = measure::find_annotation(document, page, *index);
    check(found.ok());
    const auto read = measure::read_measurement(document, found->dictionary, kind, page, *index);
    check(read.ok() && read->points == request.points);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(data, data + size));
  if (!loaded.ok()) return 0;
  const cos::Document& doc = loaded.value();
  const measure::MeasurementList list = measure::list_measurements(doc);
  (void)measure::export_csv(list.measurements);
  cos::Document copy = doc.clone();
  for (std::uint64_t page = 0; page < kPages; ++page) {
    if (!measure::page_at(doc, page).ok()) break;
    const auto scale = measure::scale_at(doc, page, {100, 100});
    const auto display = measure::page_to_display(doc, page, {50, 60});
    if (display.ok()) (void)measure::display_to_page(doc, page, *display);
    if (const auto geometry = measure::snap::collect_page_geometry(doc, page); geometry.ok()) {
      (void)measure::snap::find_snap(*geometry, {100, 100}, 20, {});
      (void)measure::snap::find_snap(*geometry, {0, 0}, 10000, {false, false, true, true});
    }
    const auto scale_in_feet = measure::Scale::per_point(1.0 / 12, "ft", 3);
    check(scale_in_feet.ok());
    (void)measure::add_viewport(copy, page, {0, 0, 300, 300}, "Plan", *scale_in_feet);
    add_measurements(copy, page, scale.ok() ? *scale : *scale_in_feet);
  }
  (void)measure::export_csv(measure::list_measurements(copy).measurements);
  return 0;
}
