// Measuring in the application on a page drawn with a 2-inch square: the
// commands pick the tools, clicks on the canvas make one measurement
// annotation (read back with its scale by the engine, one undo step), and
// an area closed on the square's corners reads four square inches.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app_window_fixture.hpp"
#include "desktop/models/measure_state.hpp"
#include "desktop/models/quick_tool_names.hpp"
#include "measure/csv.hpp"
#include "measure/records.hpp"
#include "panels/tools_hub/tools_hub.hpp"
#include "support/open_save.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "tools/measure/measure_tool.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

using measure::Point;

class MeasureFlow : public test::AppWindowFixture {
 protected:
  void SetUp() override {
    const base::ByteVec bytes = testkit::content_pdf({"100 100 m 244 100 l 244 244 l 100 244 l h S"});
    ASSERT_TRUE(test::open_pdf_bytes(app_, "square.pdf", std::nullopt,
                                     std::make_shared<const base::ReadOnlyBytes>(bytes), std::nullopt)
                    .ok());
    settle();
    ASSERT_TRUE(app_.active_view());
    // The whole page in the window.
    ASSERT_TRUE(app_.run_command("view.fit_one_page").ok());
    settle();
    ASSERT_FALSE(view().placements.empty());
  }
  DocView& view() { return *app_.active_view(); }
  const engine::Document& document() { return *app_.engine().document(view().id); }
  // Where the last frame shows a page-space point of the first page.
  std::array<float, 2> on_screen(Point p) {
    const canvas::PagePlacement& placement = view().placements.front().second;
    const auto [u, v] = document().view().pages[0].page_to_pixel(p.x, p.y);
    return placement.unit_to_screen(static_cast<float>(u / placement.size.width),
                                    static_cast<float>(v / placement.size.height));
  }
  void click_at(Point p) {
    const auto [x, y] = on_screen(p);
    send({shell::PointerMoved{x, y}});
    send({shell::PointerButtonEvent{x, y, shell::PointerButton::Primary, true, {}}});
    send({shell::PointerButtonEvent{x, y, shell::PointerButton::Primary, false, {}}});
    // Far from the last click, so the next one is no double click.
    send({shell::PointerMoved{x + 40, y + 40}});
  }
  std::vector<measure::Measurement> measurements() {
    auto listed = document().measurements();
    EXPECT_TRUE(listed.ok());
    return listed.ok() ? listed.value().measurements : std::vector<measure::Measurement>{};
  }
  testkit::ScratchDir scratch_;
};

TEST_F(MeasureFlow, ADistanceBecomesOneLineMeasurementUndoneInOneStep) {
  ASSERT_TRUE(app_.run_command("measure.distance").ok());
  EXPECT_EQ(app_.ctx().tools().current(), (QuickTool{QuickToolTag::Measure, 0}));
  EXPECT_EQ(quick_tool_id(app_.ctx().tools().current()), "measure-distance");
  EXPECT_EQ(app_.unit<ToolsHub>().page(), "measure");
  const std::size_t before = document().view().annotations.size();

  // Just off two corners of the square: snapped onto them.
  click_at({101.5, 99});
  EXPECT_EQ(measure_of(view()).vertices.size(), 1u);
  click_at({242.5, 101});
  settle();

  ASSERT_EQ(document().view().annotations.size(), before + 1);
  EXPECT_EQ(document().view().annotations.back().subtype, "Line");
  EXPECT_EQ(document().undo_label(), "Measure distance");
  const std::vector<measure::Measurement> listed = measurements();
  ASSERT_EQ(listed.size(), 1u);
  const measure::Measurement& made = listed[0];
  EXPECT_EQ(made.points, (std::vector<Point>{{100, 100}, {244, 100}}));
  EXPECT_EQ(made.author, app_.settings().author);
  // The scale stored in its measure dictionary, and the library's reading.
  auto scale = document().page_scale(0, {100, 100});
  ASSERT_TRUE(scale.ok());
  EXPECT_EQ(made.scale, scale.value());
  const auto reading = measure::compute_reading(measure::Kind::Distance, made.points, made.scale);
  ASSERT_TRUE(reading.ok());
  EXPECT_EQ(made.reading.label, reading.value().label);
  EXPECT_EQ(made.reading.label, "2.00 in");
  EXPECT_TRUE(measure_of(view()).vertices.empty());
  EXPECT_EQ(app_.ctx().tools().current().tag, QuickToolTag::Measure);  // the tool stays

  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_EQ(document().view().annotations.size(), before);
  EXPECT_TRUE(measurements().empty());
}

TEST_F(MeasureFlow, AnAreaClosedOnTheSquaresCornersReadsFourSquareInches) {
  ASSERT_TRUE(app_.run_command("measure.area").ok());
  for (const Point corner : {Point{100, 100}, Point{244, 100}, Point{244, 244}, Point{100, 244}}) click_at(corner);
  EXPECT_EQ(measure_of(view()).vertices.size(), 4u);
  click_at({101, 101});  // back on the first vertex: closes the area
  settle();
  EXPECT_EQ(document().undo_label(), "Measure area");
  ASSERT_FALSE(document().view().annotations.empty());
  EXPECT_EQ(document().view().annotations.back().subtype, "Polygon");
  const std::vector<measure::Measurement> listed = measurements();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].points.size(), 4u);
  EXPECT_EQ(listed[0].reading.kind, measure::Kind::Area);
  EXPECT_NEAR(listed[0].reading.value, 4, 1e-9);
  EXPECT_NEAR(listed[0].reading.length, 6, 1e-9);  // the open path along three sides
}

TEST_F(MeasureFlow, CommandsPickToolsAndOnlyToolKeysChangeTheTool) {
  ASSERT_TRUE(app_.run_command("measure.perimeter").ok());
  click_at({300, 300});
  EXPECT_EQ(measure_of(view()).vertices.size(), 1u);
  // The information command opens the panel and keeps the measurement.
  ASSERT_TRUE(app_.run_command("measure.info").ok());
  EXPECT_EQ(app_.ctx().tools().current(), (QuickTool{QuickToolTag::Measure, 1}));
  EXPECT_EQ(measure_of(view()).vertices.size(), 1u);
  // A tool's key starts afresh, even the same tool.
  ASSERT_TRUE(app_.run_command("measure.perimeter").ok());
  EXPECT_TRUE(measure_of(view()).vertices.empty());
  EXPECT_TRUE(MeasureTool::run(app_.ctx(), "measure.calibrate"));
  EXPECT_EQ(quick_tool_id(app_.ctx().tools().current()), "measure-calibrate");
  EXPECT_FALSE(MeasureTool::run(app_.ctx(), "view.zoom_in"));
  // Escape on the canvas cancels a measurement in progress.
  ASSERT_TRUE(app_.run_command("measure.area").ok());
  click_at({300, 300});
  click_at({400, 300});
  send({shell::KeyEvent{shell::Key::Escape, true, false, {}}});
  send({shell::KeyEvent{shell::Key::Escape, false, false, {}}});
  EXPECT_TRUE(measure_of(view()).vertices.empty());
}

TEST_F(MeasureFlow, KeysGoToTheFocusedFieldNotToTheMeasurement) {
  ASSERT_TRUE(app_.run_command("measure.perimeter").ok());
  click_at({300, 300});
  click_at({400, 300});
  std::optional<a11y::NodeId> field;
  for (const auto& [id, node] : app_.tree().nodes) {
    if (node.role == "TextInput" && node.label == "Label") field = id;
  }
  ASSERT_TRUE(field);
  send({shell::WidgetAction{shell::WidgetActionKind::Focus, *field}});
  send({shell::TextEvent{"pipe run 2"}});
  const auto tap = [&](shell::Key key) {
    send({shell::KeyEvent{key, true, false, {}}});
    send({shell::KeyEvent{key, false, false, {}}});
  };
  tap(shell::Key::Backspace);
  EXPECT_EQ(measure_of(view()).label, "pipe run ");  // the field took the Backspace
  tap(shell::Key::Escape);                           // and the Escape, ending its editing
  EXPECT_EQ(measure_of(view()).vertices.size(), 2u);
  // A label longer than the field allows is cut to 128 characters.
  send({shell::WidgetAction{shell::WidgetActionKind::Focus, *field}});
  send({shell::TextEvent{std::string(200, 'x')}});
  EXPECT_EQ(measure_of(view()).label.size(), 128u);
}

TEST_F(MeasureFlow, ACalibratedScaleAppliedFromThePanelReadsTheSquareInFeet) {
  // Two clicks on the square's bottom edge give the page length.
  EXPECT_TRUE(MeasureTool::run(app_.ctx(), "measure.calibrate"));
  click_at({100, 100});
  click_at({244, 100});
  EXPECT_NEAR(measure_of(view()).page_length, 144, 1e-9);
  EXPECT_TRUE(document().view().annotations.empty());
  EXPECT_FALSE(document().undo_label());
  // The panel shows in the tool panel's place; its scale is applied there.
  settle();
  measure_of(view()).real_distance = 4;
  measure_of(view()).unit = "ft";
  const std::optional<a11y::NodeId> apply = button(app_, "Apply scale");
  ASSERT_TRUE(apply);
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *apply}});
  settle();
  EXPECT_EQ(document().undo_label(), "Set measurement scale");
  // "Entire page" is on: the viewport covers the page whatever the rectangle holds.
  measure_of(view()).viewport_rect = {10, 10, 5, 5};
  auto scale = document().page_scale(0, {600, 780});
  ASSERT_TRUE(scale.ok());
  EXPECT_EQ(scale.value().unit, "ft");
  ASSERT_TRUE(app_.run_command("measure.distance").ok());
  click_at({100, 100});
  click_at({244, 244});
  settle();
  const std::vector<measure::Measurement> listed = measurements();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_NEAR(listed[0].reading.value, 4 * std::sqrt(2.0), 1e-9);
  EXPECT_EQ(listed[0].reading.label, "5.66 ft");
  // The panel lists it.
  settle();
  EXPECT_TRUE(button(app_, "Page 1: 5.66 ft "));
}

TEST_F(MeasureFlow, TheExportWritesTheLibrarysCsvWhereTheUserChooses) {
  ASSERT_TRUE(app_.run_command("measure.distance").ok());
  measure_of(view()).label = "=cmd|' /C calc'!A0";  // a formula stays text in the file
  click_at({100, 100});
  click_at({244, 100});
  settle();
  ASSERT_EQ(measurements().size(), 1u);
  ASSERT_TRUE(app_.run_command("measure.export").ok());
  ASSERT_EQ(test::save_request(app_), view().id);
  EXPECT_EQ(std::filesystem::path(test::save_request_path(app_)).filename(), "measurements.csv");
  const std::filesystem::path file = scratch_.path() / "out.csv";
  test::answer_choice<SaveChoice>(app_, file);
  std::ifstream in(file, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, measure::export_csv(measurements()));
  EXPECT_NE(written.find("'=cmd"), std::string::npos);
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text, "Saved measurements.");
  // A folder that isn't there: the write's own error, no file.
  ASSERT_TRUE(app_.run_command("measure.export").ok());
  test::answer_choice<SaveChoice>(app_, scratch_.path() / "missing" / "m.csv");
  ASSERT_TRUE(app_.notice());
  EXPECT_NE(app_.notice()->text, "Saved measurements.");
  EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "missing"));
}

}  // namespace
}  // namespace vl::desktop
