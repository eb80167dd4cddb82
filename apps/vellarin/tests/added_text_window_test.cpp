// Added text in the real window: with "edit.text" a click on a blank page
// opens a text box there; the typed text, finished, moved by a drag and
// saved, is where pdftotext reads it and as vellarin-cli's page_add_text
// draws it; selected and deleted with the Delete key, it is gone from the
// saved file again. On a page with its own content, one undo of added
// text or of a placed image gives back the page as mutool drew it before.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// The text field whose top-left corner lies within 4 of the point (the
// box opened there), once drawn.
Json field_at(Client& client, std::array<float, 2> point) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const Json found = client.call("ui.inspect", {{"role", "TextInput"}, {"limit", 5000}});
    for (const Json& w : found["result"]["widgets"]) {
      if (std::fabs(w["rect"][0].get<float>() - point[0]) <= 4 &&
          std::fabs(w["rect"][1].get<float>() - point[1]) <= 4) {
        return w;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return nullptr;
}

// The page on screen and where a point of it (PDF, y up) shows.
struct Page {
  float left = 0, top = 0, scale = 1;
  std::array<float, 2> at(double x, double y) const {
    return {left + static_cast<float>(x) * scale, top + (792 - static_cast<float>(y)) * scale};
  }
  Json click(double x, double y) const {
    const auto [sx, sy] = at(x, y);
    return {{"x", sx}, {"y", sy}};
  }
};

// The images pdfimages lists on the file's first page.
std::size_t images_on_first_page(const fs::path& file) {
  const testkit::ProcessResult run =
      testkit::run_tool({"pdfimages", "-list", "-f", "1", "-l", "1", file.string()}, {.seconds = 60});
  EXPECT_TRUE(run.ok()) << run.describe() << run.err;
  const auto lines = static_cast<std::size_t>(std::count(run.out.begin(), run.out.end(), '\n'));
  return lines > 2 ? lines - 2 : 0;  // past the two heading lines
}

void save(Client& client) {
  ASSERT_TRUE(wait_for_state(
      client, [](const Json& s) { return s["documents"][0]["dirty"] == true; })["documents"][0]["dirty"]);
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save"}})["result"].is_object());
  wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == false; });
}

const Word* find_word(const std::vector<Word>& words, const std::string& text) {
  const auto found = std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == text; });
  return found == words.end() ? nullptr : &*found;
}

TEST(AddedTextWindow, TypedTextIsPlacedMovedSavedAndDeleted) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  testkit::ScratchDir folder;
  const fs::path file = folder / "blank.pdf", by_cli = folder / "cli.pdf";
  ASSERT_TRUE(testkit::write_file(file, *testkit::pdf(testkit::document(""))));
  fs::copy_file(file, by_cli);
  Window window({file.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const Json shown = fit_one_page(client);
  ASSERT_TRUE(shown.is_array());
  const Page page{shown[0], shown[1], (shown[2].get<float>() - shown[0].get<float>()) / 612};

  ASSERT_TRUE(client.call("ui.command", {{"id", "edit.text"}})["result"].is_object());
  EXPECT_EQ(client.call("ui.state")["result"]["quick_tool"], "add-text");
  ASSERT_TRUE(client.call("ui.click", page.click(100, 700))["result"].is_object());
  const Json box = field_at(client, page.at(100, 700));
  ASSERT_TRUE(box.is_object());
  ASSERT_TRUE(client.call("ui.type", {{"text", "Hello window"}}).contains("result"));
  // The open box over the page, with its finish button.
  const Json region = {std::lround(box["rect"][0].get<float>() - 10), std::lround(box["rect"][1].get<float>() - 10),
                       std::lround(box["rect"][2].get<float>() + 50), std::lround(box["rect"][3].get<float>() + 10)};
  const std::optional<Picture> picture = screenshot(client, region);
  ASSERT_TRUE(picture);
  EXPECT_EQ(golden_mismatch(*picture, "added_text_box"), "");
  ASSERT_TRUE(client.call("ui.click", {{"label", "Done adding text"}})["result"].is_object());
  save(client);
  std::vector<Word> words = words_of(file, 1);
  const Word* placed = find_word(words, "Hello");
  ASSERT_TRUE(placed) << "pdftotext finds no Hello";
  EXPECT_NEAR(placed->x0, 100, 3);
  EXPECT_TRUE(find_word(words, "window"));

  // Dragged 100 points right and 50 down.
  const auto from = page.at(110, 694);
  const auto to = page.at(210, 644);
  ASSERT_TRUE(
      client.call("ui.drag", {{"from", Json::array({from[0], from[1]})}, {"to", Json::array({to[0], to[1]})}})["result"]
          .is_object());
  save(client);
  words = words_of(file, 1);
  placed = find_word(words, "Hello");
  ASSERT_TRUE(placed);
  EXPECT_NEAR(placed->x0, 200, 3);
  // The same text placed by the command line at the place it moved to
  // reads the same.
  const fs::path script = folder / "steps.json";
  std::ofstream(script) << Json::array({
                                           {{"tool", "doc_open"}, {"args", {{"path", by_cli.string()}}}},
                                           {{"tool", "page_add_text"},
                                            {"args",
                                             {{"doc", 1},
                                              {"page", 1},
                                              {"text", "Hello window"},
                                              {"size", 12},
                                              {"at", Json::array({placed->x0, placed->y0 - 1})}}}},
                                           {{"tool", "doc_save"}, {"args", {{"doc", 1}}}},
                                       })
                               .dump();
  const testkit::ProcessResult run = testkit::run_tool({VL_VELLARIN_CLI, "run", "--script", script.string()});
  ASSERT_TRUE(run.ok()) << run.describe() << run.err;
  const std::vector<Word> cli_words = words_of(by_cli, 1);
  const Word* cli_placed = find_word(cli_words, "Hello");
  ASSERT_TRUE(cli_placed);
  EXPECT_NEAR(cli_placed->x0, placed->x0, 1);
  EXPECT_NEAR(cli_placed->x1, placed->x1, 1);

  // Selected with a click and deleted with the Delete key.
  ASSERT_TRUE(client.call("ui.click", page.click(210, 644))["result"].is_object());
  ASSERT_TRUE(client.call("ui.key", {{"key", "Delete"}}).contains("result"));
  save(client);
  EXPECT_FALSE(find_word(words_of(file, 1), "Hello"));
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", file.string()}, {.seconds = 60});
  EXPECT_TRUE(check.ok()) << check.out << check.err;
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

TEST(AddedTextWindow, OneUndoOfAddedTextOrAPlacedImageRestoresThePage) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("pdfjs__two_pages.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  for (const char* tool : {"qpdf", "mutool", "pdfimages"}) {
    if (!testkit::tool_available(tool)) GTEST_SKIP() << "no " << tool;
  }
  AnsweringDialog dialog("pdfjs__two_pages.pdf", "two.pdf");
  const fs::path original = dialog.folder / "original.pdf", picture = dialog.folder / "grey.png";
  fs::copy_file(dialog.document, original);
  // Opaque, so that it adds one image and no soft mask.
  Picture grey{40, 30, std::vector<std::uint8_t>(40 * 30 * 4, 128)};
  for (std::size_t alpha = 3; alpha < grey.rgba.size(); alpha += 4) grey.rgba[alpha] = 255;
  ASSERT_TRUE(write_png(picture, grey));
  std::ofstream(dialog.answer) << picture.string() << "\n";
  const std::size_t images_before = images_on_first_page(original);
  Window window({dialog.document.string()}, {.programs = dialog.programs});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const Json shown = fit_one_page(client);
  ASSERT_TRUE(shown.is_array());
  const Page page{shown[0], shown[1], (shown[2].get<float>() - shown[0].get<float>()) / 612};

  ASSERT_TRUE(client.call("ui.command", {{"id", "edit.text"}})["result"].is_object());
  ASSERT_TRUE(client.call("ui.click", page.click(300, 60))["result"].is_object());
  ASSERT_TRUE(field_at(client, page.at(300, 60)).is_object());
  ASSERT_TRUE(client.call("ui.type", {{"text", "Undone soon"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.click", {{"label", "Done adding text"}})["result"].is_object());
  save(client);
  ASSERT_TRUE(find_word(words_of(dialog.document, 1), "Undone"));
  ASSERT_TRUE(client.call("ui.command", {{"id", "edit.undo"}})["result"].is_object());
  save(client);
  EXPECT_FALSE(find_word(words_of(dialog.document, 1), "Undone"));
  expect_same_render(dialog.document, original, dialog.folder.path());

  // The picture the (stand-in) file dialog answers is placed on the page.
  ASSERT_TRUE(client.call("ui.command", {{"id", "edit.image"}})["result"].is_object());
  save(client);
  const std::vector<std::string> asked = recorded_arguments(dialog.argv);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), "--file-filter=Images | *.png *.jpg *.jpeg *.tif *.tiff *.gif *.bmp *.jp2 *.j2k *.jpx");
  EXPECT_EQ(images_on_first_page(dialog.document), images_before + 1);
  ASSERT_TRUE(client.call("ui.command", {{"id", "edit.undo"}})["result"].is_object());
  save(client);
  EXPECT_EQ(images_on_first_page(dialog.document), images_before);
  expect_same_render(dialog.document, original, dialog.folder.path());
  // The original already draws qpdf's warnings (status 3); the saved file
  // may keep them but gains no error.
  const testkit::ProcessResult before = testkit::run_tool({"qpdf", "--check", original.string()}, {.seconds = 60});
  const testkit::ProcessResult check =
      testkit::run_tool({"qpdf", "--check", dialog.document.string()}, {.seconds = 60});
  EXPECT_EQ(check.end, testkit::ProcessResult::End::Exited);
  EXPECT_EQ(check.exit_code, before.exit_code) << check.out << check.err;
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
