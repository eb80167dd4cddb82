// Smaller copies in the real window. The PDF Optimizer's Images tab and the
// Space Audit of a long book as drawn; the Optimizer's run with fixed
// choices against vellarin-cli doc_optimize with the same options on three
// files (the same objects as qpdf lists them, apart from /ID, and the same
// first page as mutool draws it); and Reduce file size on the book, whose
// copy passes qpdf with the original's page count and text, timed against
// vellarin-cli doc_reduce and ghostscript (the ratios are logged, not held
// to).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The enabled widget of that role and label once it shows; null when it
// never does.
Json widget(Client& client, const std::string& role, const std::string& label) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    const Json answer = client.call("ui.inspect", {{"query", label}});
    for (const Json& w : answer["result"]["widgets"]) {
      if (w["label"] == label && w["role"] == role && w["enabled"] == true) return w;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return nullptr;
}

void click(Client& client, const std::string& role, const std::string& label) {
  ASSERT_TRUE(widget(client, role, label).is_object()) << label;
  const Json clicked = client.call("ui.click", {{"label", label}, {"role", role}});
  ASSERT_TRUE(clicked.contains("result")) << label << ": " << clicked.dump();
}

// The dialog from its heading to its last button.
void expect_golden(Client& client, const std::string& heading, const std::string& last_button,
                   const std::string& name) {
  const Json title = widget(client, "Label", heading);
  const Json button = widget(client, "Button", last_button);
  ASSERT_TRUE(title.is_object() && button.is_object()) << name;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const Json region = {std::lround(title["rect"][0].get<float>() - 6), std::lround(title["rect"][1].get<float>() - 6),
                       std::lround(button["rect"][2].get<float>() + 6),
                       std::lround(button["rect"][3].get<float>() + 6)};
  const std::optional<Picture> picture = screenshot(client, region);
  ASSERT_TRUE(picture) << name;
  EXPECT_EQ(golden_mismatch(*picture, name), "");
}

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

// Every object qpdf lists, /ID left out of the trailer.
Json objects_of(const fs::path& file) {
  const testkit::ProcessResult json =
      testkit::run_tool({"qpdf", "--json", "--json-key=objects", file.string()}, {.seconds = 120});
  EXPECT_TRUE(json.exited_with(0)) << file << json.err;
  Json objects = Json::parse(json.out, nullptr, false)["objects"];
  if (objects.contains("trailer")) objects["trailer"].erase("/ID");
  return objects;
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

TEST(OptimizeWindow, TheOptimizersImagesTabAndTheSpaceAuditOfABook) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("pdfjs__freeculture.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({corpus_file("pdfjs__freeculture.pdf").string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.command", {{"id", "optimize.advanced"}}).contains("result"));
  expect_golden(client, "PDF Optimizer", "OK", "optimizer_images");
  click(client, "Button", "Audit space usage\u2026");
  wait_for_state(client, [](const Json& s) { return s["dialog"] == "AuditSpace"; });
  expect_golden(client, "Space Audit", "OK", "space_audit_freeculture");
  click(client, "Button", "OK");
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
    click(client, "ComboBox", "Color Images: Quality");
    click(client, "Option", "High");
    click(client, "ComboBox", "Grayscale Images: Compression");
    click(client, "Option", "ZIP");
    click(client, "Tab", "Discard Objects");
    click(client, "CheckBox", "Discard bookmarks");
    std::ofstream(dialog.answer) << window_copy.string() << "\n";
    click(client, "Button", "OK");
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

TEST(OptimizeWindow, ReduceFileSizeOfABookAgainstTheCommandLineAndGhostscript) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("pdfjs__freeculture.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  AnsweringDialog dialog("pdfjs__freeculture.pdf", "freeculture.pdf");
  const fs::path copy = dialog.folder / "freeculture (reduced).pdf";
  Window window({dialog.document.string()}, {.programs = dialog.programs});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  std::ofstream(dialog.answer) << copy.string() << "\n";
  const Clock::time_point started = Clock::now();
  ASSERT_TRUE(client.call("ui.command", {{"id", "optimize.reduce"}}).contains("result"));
  const std::string notice = wait_long_for_notice(client, "Saved ");
  const double window_seconds = std::chrono::duration<double>(Clock::now() - started).count();
  EXPECT_TRUE(notice.starts_with("Saved " + copy.string() + ": ")) << notice;
  EXPECT_NE(notice.find("% smaller)"), std::string::npos) << notice;
  const std::vector<std::string> asked = recorded_arguments(dialog.argv);
  EXPECT_NE(std::find(asked.begin(), asked.end(), "--filename=" + copy.string()), asked.end());
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_LT(fs::file_size(copy), fs::file_size(dialog.document));
  expect_faithful_copy(copy, dialog.document);

  // The same job from the command line, as one process.
  const fs::path script = dialog.folder / "steps.json";
  std::ofstream(script) << Json::array({{{"tool", "doc_open"}, {"args", {{"path", "freeculture.pdf"}}}},
                                        {{"tool", "doc_reduce"}, {"args", {{"doc", 1}, {"path", "cli.pdf"}}}}})
                               .dump();
  Clock::time_point at = Clock::now();
  const testkit::ProcessResult cli = testkit::run_tool(
      {VL_VELLARIN_CLI, "run", "--script", script.string(), "--root", dialog.folder.path().string()}, {.seconds = 300});
  const double cli_seconds = std::chrono::duration<double>(Clock::now() - at).count();
  ASSERT_TRUE(cli.exited_with(0)) << cli.describe() << cli.err;
  EXPECT_EQ(fs::file_size(copy), fs::file_size(dialog.folder / "cli.pdf"));
  std::cout << "[ reduce  ] window " << window_seconds << " s, vellarin-cli " << cli_seconds << " s, ratio window/cli "
            << window_seconds / cli_seconds << "\n";
  if (!testkit::tool_available("gs")) return;
  const fs::path gs_copy = dialog.folder / "gs.pdf";
  at = Clock::now();
  const testkit::ProcessResult gs =
      testkit::run_tool({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-dPDFSETTINGS=/ebook", "-o",
                         gs_copy.string(), dialog.document.string()},
                        {.seconds = 600});
  const double gs_seconds = std::chrono::duration<double>(Clock::now() - at).count();
  if (!gs.exited_with(0)) return;
  std::cout << "[ reduce  ] ghostscript /ebook " << gs_seconds << " s, ratio window/gs " << window_seconds / gs_seconds
            << "; sizes window " << fs::file_size(copy) << " gs " << fs::file_size(gs_copy) << " ratio "
            << double(fs::file_size(copy)) / double(fs::file_size(gs_copy)) << "\n";
}

}  // namespace
}  // namespace vl::gui_test
