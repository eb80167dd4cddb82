// Smaller copies in the real window. The PDF Optimizer's Images tab and the
// Space Audit of a long book as drawn; the Optimizer's run with fixed
// choices against vellarin-cli doc_optimize with the same options on three
// files (the same objects as qpdf lists them, apart from /ID, and the same
// first page as mutool draws it); downsampling colour images, after which
// pdfimages finds none of those above the threshold left above the target;
// and Reduce file size on the book, whose copy passes qpdf with the
// original's page count and text and has the objects of vellarin-cli
// doc_reduce. (bench/reduce_to_copy.py times it.)
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// The notice once it starts so, waiting as long as a long book takes.
std::string wait_long_for_notice(Client& client, const std::string& start) {
  std::string notice;
  for (int attempt = 0; attempt < 3000; ++attempt) {
    const Json value = client.call("ui.state")["result"]["notice"];
    notice = value.is_string() ? value.get<std::string>() : "";
    if (notice.starts_with(start)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return notice;
}

std::string text_of(const fs::path& file) {
  return testkit::run_tool({"pdftotext", file.string(), "-"}, {.seconds = 120}).out;
}

std::string pages_of(const fs::path& file) { return testkit::run_tool({"qpdf", "--show-npages", file.string()}).out; }

// qpdf finds no fault (warnings of the original carried over allowed),
// and the pages and text are the original's.
void expect_faithful_copy(const fs::path& copy, const fs::path& original) {
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", copy.string()}, {.seconds = 120});
  EXPECT_TRUE(check.exited_with(0) || check.exited_with(3)) << check.describe() << check.out;
  EXPECT_EQ(pages_of(copy), pages_of(original));
  EXPECT_EQ(text_of(copy), text_of(original)) << copy;
}

// The first number field of that label (the colour group's, drawn first).
Json number_field(Client& client, const std::string& label) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    const Json answer = client.call("ui.inspect", {{"role", "NumberInput"}, {"query", label}});
    for (const Json& w : answer["result"]["widgets"]) {
      if (w["label"] == label) return w;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return nullptr;
}

void type_number(Client& client, const std::string& label, const std::string& text) {
  const Json field = number_field(client, label);
  ASSERT_TRUE(field.is_object()) << label;
  ASSERT_TRUE(client.call("ui.focus", {{"id", field["id"]}}).contains("result"));
  client.call("ui.key", {{"key", "A"}, {"modifiers", {"ctrl"}}});
  client.call("ui.key", {{"key", "Backspace"}});
  ASSERT_TRUE(client.call("ui.type", {{"text", text}}).contains("result"));
  ASSERT_TRUE(client.call("ui.key", {{"key", "Enter"}}).contains("result"));
}

// One image as pdfimages -list draws it, in drawing order.
struct ListedImage {
  std::string type, colour;
  double x_ppi = 0, y_ppi = 0;
};

std::vector<ListedImage> images_of(const fs::path& file) {
  const testkit::ProcessResult listed = testkit::run_tool({"pdfimages", "-list", file.string()}, {.seconds = 120});
  EXPECT_TRUE(listed.exited_with(0)) << file << listed.err;
  std::vector<ListedImage> images;
  std::istringstream lines(listed.out);
  std::string line;
  for (int skipped = 0; skipped < 2 && std::getline(lines, line); ++skipped) {
  }
  while (std::getline(lines, line)) {
    std::istringstream row(line);
    std::vector<std::string> cells;
    for (std::string cell; row >> cell;) cells.push_back(cell);
    if (cells.size() < 14) continue;
    images.push_back({cells[2], cells[5], std::stod(cells[12]), std::stod(cells[13])});
  }
  return images;
}

TEST(OptimizeWindow, TheOptimizersImagesTabAndTheSpaceAuditOfABook) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("pdfjs__freeculture.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({corpus_file("pdfjs__freeculture.pdf").string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.command", {{"id", "optimize.advanced"}}).contains("result"));
  expect_dialog_golden(client, "PDF Optimizer", "OK", "optimizer_images");
  click_widget(client, "Button", "Audit space usage\u2026");
  wait_for_state(client, [](const Json& s) { return s["dialog"] == "AuditSpace"; });
  expect_dialog_golden(client, "Space Audit", "OK", "space_audit_freeculture");
  click_widget(client, "Button", "OK");
  const Json back = wait_for_state(client, [](const Json& s) { return s["dialog"] == "Optimize"; });
  EXPECT_EQ(back["dialog"], "Optimize");
  ASSERT_TRUE(client.call("ui.key", {{"key", "Escape"}}).contains("result"));
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

TEST(OptimizeWindow, TheOptimizersCopyIsTheCommandLinesWithTheSameOptions) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  for (const std::string name : {"pdfjs__tracemonkey.pdf", "pdfjs__calrgb.pdf", "pdfjs__S2.pdf"}) {
    SCOPED_TRACE(name);
    if (!fs::exists(corpus_file(name))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
    AnsweringDialog dialog(name, "in.pdf");
    const fs::path cli_copy = dialog.folder / "cli.pdf", window_copy = dialog.folder / "window.pdf";
    // JPEG High for colour images, ZIP for greyscale, bookmarks dropped.
    const Json options = {{"doc", 1},
                          {"path", "cli.pdf"},
                          {"color", {{"compression", "jpeg"}, {"quality", 80}}},
                          {"gray", {{"compression", "zip"}}},
                          {"discard", {"bookmarks"}}};
    const fs::path script = dialog.folder / "steps.json";
    std::ofstream(script) << Json::array({{{"tool", "doc_open"}, {"args", {{"path", "in.pdf"}}}},
                                          {{"tool", "doc_optimize"}, {"args", options}}})
                                 .dump();
    const testkit::ProcessResult cli = testkit::run_tool(
        {VL_VELLARIN_CLI, "run", "--script", script.string(), "--root", dialog.folder.path().string()},
        {.seconds = 300});
    ASSERT_TRUE(cli.exited_with(0)) << cli.describe() << cli.err;

    Window window({dialog.document.string()}, {.programs = dialog.programs});
    ASSERT_TRUE(window.client);
    Client& client = *window.client;
    ASSERT_TRUE(client.call("ui.command", {{"id", "optimize.advanced"}}).contains("result"));
    click_widget(client, "ComboBox", "Color Images: Quality");
    click_widget(client, "Option", "High");
    click_widget(client, "ComboBox", "Grayscale Images: Compression");
    click_widget(client, "Option", "ZIP");
    click_widget(client, "Tab", "Discard Objects");
    click_widget(client, "CheckBox", "Discard bookmarks");
    std::ofstream(dialog.answer) << window_copy.string() << "\n";
    click_widget(client, "Button", "OK");
    const std::string notice = wait_long_for_notice(client, "Saved ");
    EXPECT_TRUE(notice.starts_with("Saved " + window_copy.string() + ": ")) << notice;
    client.call("ui.quit", Json::object());
    EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
    ASSERT_TRUE(fs::exists(window_copy));

    EXPECT_EQ(objects_of(window_copy), objects_of(cli_copy));
    expect_same_render(window_copy, cli_copy, dialog.folder.path());
    expect_faithful_copy(window_copy, dialog.document);
  }
}

TEST(OptimizeWindow, DownsamplingColourImagesLeavesNoneAboveTheTarget) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!testkit::tool_available("pdfimages")) GTEST_SKIP() << "no pdfimages";
  for (const std::string name : {"opf__veraPDFHiRes.pdf"}) {
    SCOPED_TRACE(name);
    if (!fs::exists(corpus_file(name))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
    AnsweringDialog dialog(name, "in.pdf");
    const fs::path copy = dialog.folder / "in (optimized).pdf";
    Window window({dialog.document.string()}, {.programs = dialog.programs});
    ASSERT_TRUE(window.client);
    Client& client = *window.client;
    ASSERT_TRUE(client.call("ui.command", {{"id", "optimize.advanced"}}).contains("result"));
    // Colour: to 150 ppi above 225, JPEG Medium; greyscale images kept as
    // they are, so that only the colour group is measured.
    type_number(client, "Target resolution", "150");
    type_number(client, "Threshold resolution", "225");
    click_widget(client, "ComboBox", "Color Images: Compression");
    click_widget(client, "Option", "ZIP");
    click_widget(client, "ComboBox", "Color Images: Compression");
    click_widget(client, "Option", "JPEG");
    click_widget(client, "ComboBox", "Color Images: Quality");
    click_widget(client, "Option", "Medium");
    click_widget(client, "ComboBox", "Grayscale Images: Compression");
    click_widget(client, "Option", "Retain existing");
    std::ofstream(dialog.answer) << copy.string() << "\n";
    click_widget(client, "Button", "OK");
    const std::string notice = wait_long_for_notice(client, "Saved ");
    EXPECT_TRUE(notice.starts_with("Saved " + copy.string() + ": ")) << notice;
    EXPECT_NE(notice.find(" image"), std::string::npos) << notice;
    client.call("ui.quit", Json::object());
    EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
    ASSERT_TRUE(fs::exists(copy));

    const std::vector<ListedImage> before = images_of(dialog.document), after = images_of(copy);
    ASSERT_EQ(after.size(), before.size());
    int above = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (before[i].type != "image" || before[i].colour == "gray") continue;
      // The optimiser measures an image by its lower resolution.
      if (std::min(before[i].x_ppi, before[i].y_ppi) <= 225) continue;
      ++above;
      // pdfimages rounds to whole pixels per inch and the pixel counts are
      // whole: a little above 150 is still 150.
      EXPECT_LE(after[i].x_ppi, 152) << "image " << i;
      EXPECT_LE(after[i].y_ppi, 152) << "image " << i;
    }
    EXPECT_GT(above, 0) << "no colour image above 225 ppi to measure";
    expect_faithful_copy(copy, dialog.document);
  }
}

TEST(OptimizeWindow, ReduceFileSizeOfABookSavesTheCommandLinesSmallerCopy) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("pdfjs__freeculture.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  AnsweringDialog dialog("pdfjs__freeculture.pdf", "freeculture.pdf");
  const fs::path copy = dialog.folder / "freeculture (reduced).pdf";
  Window window({dialog.document.string()}, {.programs = dialog.programs});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  std::ofstream(dialog.answer) << copy.string() << "\n";
  ASSERT_TRUE(client.call("ui.command", {{"id", "optimize.reduce"}}).contains("result"));
  const std::string progress = wait_long_for_notice(client, "Optimizing\u2026");
  EXPECT_TRUE(progress.starts_with("Optimizing\u2026")) << progress;
  const std::string notice = wait_long_for_notice(client, "Saved ");
  EXPECT_TRUE(notice.starts_with("Saved " + copy.string() + ": ")) << notice;
  EXPECT_NE(notice.find("% smaller)"), std::string::npos) << notice;
  const std::vector<std::string> asked = recorded_arguments(dialog.argv);
  EXPECT_NE(std::find(asked.begin(), asked.end(), "--filename=" + copy.string()), asked.end());
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_LT(fs::file_size(copy), fs::file_size(dialog.document));
  expect_faithful_copy(copy, dialog.document);

  // The same job from the command line makes the same objects.
  const fs::path script = dialog.folder / "steps.json";
  std::ofstream(script) << Json::array({{{"tool", "doc_open"}, {"args", {{"path", "freeculture.pdf"}}}},
                                        {{"tool", "doc_reduce"}, {"args", {{"doc", 1}, {"path", "cli.pdf"}}}}})
                               .dump();
  const testkit::ProcessResult cli = testkit::run_tool(
      {VL_VELLARIN_CLI, "run", "--script", script.string(), "--root", dialog.folder.path().string()}, {.seconds = 300});
  ASSERT_TRUE(cli.exited_with(0)) << cli.describe() << cli.err;
  EXPECT_EQ(objects_of(copy), objects_of(dialog.folder / "cli.pdf"));
}

}  // namespace
}  // namespace vl::gui_test
