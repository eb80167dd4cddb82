// Custom stamps in the real window: one made from page 1 of a PDF chosen in
// the (stand-in) file dialog is listed in the stamp picker, placed with a
// click and saved as a /Stamp annotation that mutool draws like the page
// it came from; after a restart in the same home it is still listed.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

Json widget(Client& client, const std::string& role, const std::string& label) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const Json widgets = client.call("ui.inspect", {{"role", role}})["result"]["widgets"];
    for (const Json& w : widgets) {
      if (w.value("label", "") == label) return w;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return nullptr;
}

// The page drawn by mutool at that resolution.
std::optional<Picture> drawn(const fs::path& pdf, int page, double dpi, const fs::path& png) {
  const testkit::ProcessResult run = testkit::run_tool(
      {"mutool", "draw", "-q", "-r", std::to_string(dpi), "-o", png.string(), pdf.string(), std::to_string(page)});
  if (!run.ok()) return std::nullopt;
  return read_png(png);
}

// The mean grey of each cell of a cells × cells grid over the area
// [x0, y0, x1, y1) of the picture, 0..255.
std::vector<double> cell_greys(const Picture& picture, double x0, double y0, double x1, double y1, int cells) {
  std::vector<double> sums(cells * cells, 0), counts(cells * cells, 0);
  for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y) {
    for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) {
      if (x < 0 || y < 0 || x >= static_cast<int>(picture.width) || y >= static_cast<int>(picture.height)) continue;
      const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
      const int cx = std::min(cells - 1, static_cast<int>((x - x0) * cells / (x1 - x0)));
      const int cy = std::min(cells - 1, static_cast<int>((y - y0) * cells / (y1 - y0)));
      sums[cy * cells + cx] += (p[0] + p[1] + p[2]) / 3.0;
      counts[cy * cells + cx] += 1;
    }
  }
  for (std::size_t i = 0; i < sums.size(); ++i) sums[i] = counts[i] > 0 ? sums[i] / counts[i] : 255;
  return sums;
}

TEST(StampsWindow, ACustomStampFromAPdfPageIsListedPlacedSavedAndKept) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__two_pages.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  for (const char* tool : {"qpdf", "mutool"}) {
    if (!testkit::tool_available(tool)) GTEST_SKIP() << "no " << tool;
  }
  testkit::ScratchDir folder;
  const fs::path document = folder / "blank.pdf";
  ASSERT_TRUE(testkit::write_file(document, testkit::sized_page_pdf(612, 792, "")));
  const fs::path programs = folder / "programs";
  fs::create_directory(programs);
  const fs::path argv = folder / "argv";
  write_recording_program(programs / "zenity", argv, "printf '%s\\n' '" + source.string() + "'\n");

  Window window({document.string()}, {.programs = programs, .size = {{1440, 1000}}});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const Json shown = client.call("ui.command", {{"id", "comment.stamp"}});
  ASSERT_TRUE(shown["result"].is_object()) << shown.dump();
  wait_for_state(client, [](const Json& s) { return s["left_panel"] == "Tool(\"stamp\")"; });
  ASSERT_TRUE(widget(client, "ListItem", "INITIAL HERE").is_object());

  const Json create = client.call("ui.click", {{"label", "Create custom stamp…"}});
  ASSERT_TRUE(create.contains("result")) << create.dump();
  Json state = wait_for_state(client, [](const Json& s) { return s["dialog"] == "CreateStamp"; });
  ASSERT_EQ(state["dialog"], "CreateStamp") << state.dump();
  const std::vector<std::string> asked = recorded_arguments(argv);
  ASSERT_GE(asked.size(), 3u);
  EXPECT_EQ(asked[1], "--title=Select a file for the stamp");
  EXPECT_EQ(asked.back(),
            "--file-filter=PDF or image | *.pdf *.png *.jpg *.jpeg *.tif *.tiff *.gif *.bmp *.jp2 *.j2k *.jpx");
  // The name proposed is the file's without its extension.
  ASSERT_TRUE(client.call("ui.focus", {{"label", "Name:"}}).contains("result"));
  client.call("ui.key", {{"key", "A"}, {"modifiers", {"ctrl"}}});
  client.call("ui.key", {{"key", "Backspace"}});
  ASSERT_TRUE(client.call("ui.type", {{"text", "Reviewed"}}).contains("result"));
  // The dialog kept for a look.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  if (const std::optional<Picture> dialog = screenshot(client)) {
    fs::create_directories(VL_GOLDEN_OUT);
    write_png(fs::path(VL_GOLDEN_OUT) / "create_stamp_dialog.png", *dialog);
  }
  ASSERT_TRUE(client.call("ui.click", {{"label", "OK"}}).contains("result"));
  state = wait_for_state(client, [](const Json& s) { return s["quick_tool"] == "custom-stamp-0"; });
  ASSERT_EQ(state["quick_tool"], "custom-stamp-0") << state.dump();
  EXPECT_TRUE(state["dialog"].is_null());

  // The picker's custom section: the category, the stamp, the button.
  ASSERT_TRUE(client.call("ui.move", {{"x", 900}, {"y", 20}})["result"].is_object());
  const Json row = widget(client, "ListItem", "Reviewed");
  const Json button = widget(client, "Button", "Create custom stamp…");
  const Json last = widget(client, "ListItem", "VOID");
  ASSERT_TRUE(row.is_object() && button.is_object() && last.is_object());
  EXPECT_EQ(row["selected"], true);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Json area = {float(last["rect"][0]) - 8, float(last["rect"][1]) - 4, float(last["rect"][2]) + 8,
                     float(button["rect"][3]) + 10};
  const std::optional<Picture> shot = screenshot(client, area);
  ASSERT_TRUE(shot);
  EXPECT_EQ(golden_mismatch(*shot, "stamp_picker_custom"), "");
  // The built-in previews kept for a look.
  if (const std::optional<Picture> whole = screenshot(client, {area[0], 0, area[2], area[3]})) {
    fs::create_directories(VL_GOLDEN_OUT);
    write_png(fs::path(VL_GOLDEN_OUT) / "stamp_picker.png", *whole);
  }

  // A click in the page's middle places it there.
  const Json page = fit_one_page(client);
  ASSERT_TRUE(page.is_array());
  const float cx = (float(page[0]) + float(page[2])) / 2, cy = (float(page[1]) + float(page[3])) / 2;
  ASSERT_TRUE(client.call("ui.click", {{"x", cx}, {"y", cy}}).contains("result"));
  state = wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == true; });
  ASSERT_EQ(state["documents"][0]["dirty"], true);
  EXPECT_EQ(state["quick_tool"], "select");
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save"}})["result"].is_object());
  EXPECT_EQ(wait_for_notice(client, "Saved"), "Saved blank.pdf");
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);

  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", document.string()});
  EXPECT_TRUE(check.ok()) << check.describe();
  const testkit::ProcessResult objects =
      testkit::run_tool({"qpdf", "--json=1", "--json-key=objects", document.string()});
  ASSERT_TRUE(objects.ok()) << objects.describe();
  const Json all = Json::parse(objects.out)["objects"];
  Json stamp;
  for (const auto& [key, value] : all.items()) {
    if (value.is_object() && value.value("/Subtype", "") == "/Stamp") stamp = value;
  }
  ASSERT_TRUE(stamp.is_object()) << "no /Stamp annotation";
  EXPECT_EQ(stamp["/Name"], "/VLCustomReviewed");
  const double x0 = stamp["/Rect"][0], y0 = stamp["/Rect"][1], x1 = stamp["/Rect"][2], y1 = stamp["/Rect"][3];
  // The page's shape at most 200 points high, centred on the click.
  EXPECT_NEAR(y1 - y0, 200, 0.5);
  EXPECT_NEAR((x1 - x0) / (y1 - y0), 612.0 / 792, 0.01);
  EXPECT_NEAR((x0 + x1) / 2, 306, 3);
  EXPECT_NEAR((y0 + y1) / 2, 396, 3);

  // The stamp's area as mutool draws the saved page, against page 1 of
  // the source drawn at the stamp's size: cell by cell within a few greys.
  const double dpi = 144;
  const std::optional<Picture> saved = drawn(document, 1, dpi, folder / "saved.png");
  const std::optional<Picture> original = drawn(source, 1, dpi * (x1 - x0) / 612, folder / "original.png");
  ASSERT_TRUE(saved && original);
  const double k = dpi / 72;
  const std::vector<double> placed = cell_greys(*saved, x0 * k, (792 - y1) * k, x1 * k, (792 - y0) * k, 12);
  const std::vector<double> expected = cell_greys(*original, 0, 0, original->width, original->height, 12);
  double worst = 0, ink = 0;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    worst = std::max(worst, std::abs(placed[i] - expected[i]));
    ink = std::max(ink, 255 - expected[i]);
  }
  EXPECT_GT(ink, 20) << "page 1 draws something to compare";
  EXPECT_LT(worst, 12) << "the stamp draws like the page";

  // Started again in the same home, the stamp is still offered.
  fs::remove(window.home.control_file());
  AppProcess again(window.home, {"--control", window.home.control_file().string(), document.string()});
  std::optional<Client> second = connect(window.home);
  ASSERT_TRUE(second);
  wait_for_page(*second);
  ASSERT_TRUE(second->call("ui.command", {{"id", "comment.stamp"}})["result"].is_object());
  EXPECT_TRUE(widget(*second, "ListItem", "Reviewed").is_object());
  second->call("ui.quit", Json::object());
  EXPECT_EQ(again.wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
