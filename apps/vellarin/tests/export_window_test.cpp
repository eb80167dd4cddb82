// Export in the real window against vellarin-cli: pages 1 to 3 of a paper
// as PNG at 150 dpi are three files of the size pdftoppm draws at 150 dpi
// and the very pixels doc_export_images writes; a second export into the
// same folder takes " (2)" names and leaves the first files as they were;
// the text export is byte for byte doc_export_text's. The Export to Image
// dialog as drawn. (bench/export_to_files.py times a whole book.)
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <set>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// Names the corpus file, the copy beside the dialog's answer file and the path the CLI scripts
// open; the exported names asserted below are built on its stem, so another paper means changing
// them too.
constexpr const char* kPaper = "pdfjs__tracemonkey.pdf";

// Select all and Backspace clear the number already in the field, so "3" is not added to old
// digits; Enter ends the entry. A failed ASSERT here leaves only this helper, and the calling test
// goes on.
void type_number(Client& client, const std::string& label, const std::string& text) {
  const Json field = shown_widget(client, "NumberInput", label);
  ASSERT_TRUE(field.is_object()) << label;
  ok(client, "ui.focus", {{"id", field["id"]}});
  ok(client, "ui.key", {{"key", "A"}, {"modifiers", {"ctrl"}}});
  ok(client, "ui.key", {{"key", "Backspace"}});
  ok(client, "ui.type", {{"text", text}});
  ok(client, "ui.key", {{"key", "Enter"}});
}

// A set, because directory_iterator gives entries in no fixed order; comparing whole sets also
// catches a file too many, not just one missing.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Compared through EXPECT_TRUE rather than EXPECT_EQ below, so that a mismatch does not print
// whole files.
std::string bytes_of(const fs::path& path) { return testkit::read_text(path); }

// The window with the paper open, its file dialog a stand-in that answers
// what the test writes into dialog.answer.
struct ExportWindow : ::testing::Test {
  void SetUp() override {
    if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    if (!fs::exists(corpus_file(kPaper))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
    // The dialog has to exist before the window: the window opens the dialog's copy of the paper
    // and is started with its programs.
    dialog.emplace(kPaper, kPaper);
    window.emplace(std::vector<std::string>{dialog->document.string()}, WindowStart{.programs = dialog->programs});
    ASSERT_TRUE(window->client);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when SetUp skipped or failed, so there may be no window or
    // client to quit.
    if (!window || !window->client) return;
    window->client->call("ui.quit", Json::object());
    EXPECT_EQ(window->app->wait_exit(std::chrono::seconds(30)), 0);
  }
  Client& client() { return *window->client; }
  // Pages 1 to 3 chosen in the open dialog.
  void choose_first_three_pages() {
    // The radio button and the first number field share the label "Pages from"; the role tells
    // them apart here, and type_number looks for a NumberInput.
    ok(client(), "ui.click", {{"label", "Pages from"}, {"role", "RadioButton"}});
    type_number(client(), "Pages from", "1");
    type_number(client(), "to", "3");
  }
  // Export pressed, the folder answered, the notice that follows.
  std::string export_into(const fs::path& folder, const std::string& notice_start) {
    // Written before Export is pressed, so the answer is there when the dialog asks. The stream is
    // a temporary, closed and flushed at the end of this statement.
    std::ofstream(dialog->answer) << folder.string() << "\n";
    ok(client(), "ui.click", {{"label", "Export"}, {"role", "Button"}});
    return wait_for_notice(client(), notice_start);
  }
  fs::path folder(const std::string& name) {
    const fs::path made = dialog->folder / name;
    fs::create_directory(made);
    return made;
  }

  // Declared before the window, so destroyed after it: the folder and programs outlast the
  // application using them.
  std::optional<AnsweringDialog> dialog;
  std::optional<Window> window;
};

TEST_F(ExportWindow, PagesAsPngAreDrawnAsPdftoppmSizesThemAndAsTheCliWritesThem) {
  ok(client(), "ui.command", {{"id", "export.image"}});
  EXPECT_EQ(client().call("ui.state")["result"]["dialog"], "Export(Image)");
  choose_first_three_pages();
  const fs::path out = folder("window");
  EXPECT_EQ(export_into(out, "Exported"), "Exported 3 images to " + out.string());
  const std::set<std::string> first_names = {"pdfjs__tracemonkey_page_1.png", "pdfjs__tracemonkey_page_2.png",
                                             "pdfjs__tracemonkey_page_3.png"};
  ASSERT_EQ(names_in(out), first_names);

  const fs::path cli = folder("cli");
  // The script's relative paths, the paper and "cli", lie in the dialog's folder; the output
  // folder was made just above.
  const testkit::ProcessResult made = run_script(
      dialog->folder.path(),
      Json::array(
          {{{"tool", "doc_open"}, {"args", {{"path", kPaper}}}},
           {{"tool", "doc_export_images"},
            {"args", {{"doc", 1}, {"folder", "cli"}, {"pages", {1, 2, 3}}, {"dpi", 150}, {"format", "png"}}}}}));
  ASSERT_TRUE(made.exited_with(0)) << made.describe() << made.err;
  ASSERT_EQ(names_in(cli), first_names);
  const fs::path drawn = folder("pdftoppm");
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const std::string name = "pdfjs__tracemonkey_page_" + std::to_string(page) + ".png";
    const std::optional<Picture> ours = read_png(out / name), theirs = read_png(cli / name);
    ASSERT_TRUE(ours && theirs);
    // Sizes first, so a difference shows as two numbers; the pixels are then compared as one yes
    // or no.
    EXPECT_EQ(ours->width, theirs->width);
    EXPECT_EQ(ours->height, theirs->height);
    EXPECT_TRUE(ours->rgba == theirs->rgba);
    // With -singlefile pdftoppm adds only ".png" to the stem and no page number: page 2 is written
    // as "2.png".
    const std::string stem = (drawn / std::to_string(page)).string();
    const testkit::ProcessResult poppler =
        testkit::run_tool({"pdftoppm", "-r", "150", "-png", "-singlefile", "-f", std::to_string(page), "-l",
                           std::to_string(page), dialog->document.string(), stem},
                          {.seconds = 120});
    ASSERT_TRUE(poppler.exited_with(0)) << poppler.err;
    const std::optional<Picture> reference = read_png(stem + ".png");
    ASSERT_TRUE(reference);
    // Only the size is held against Poppler, as two renderers smooth edges differently. At 150 dpi
    // a page of 612 by 792 points is 1275 by 1650 pixels.
    EXPECT_EQ(ours->width, reference->width);
    EXPECT_EQ(ours->height, reference->height);
  }

  // The same export again: new names beside the first files, which stay.
  const std::string before = bytes_of(out / "pdfjs__tracemonkey_page_1.png");
  // No pages are chosen this time: the names expected below hold only if the dialog comes back
  // with 1 to 3 still set.
  ok(client(), "ui.command", {{"id", "export.image"}});
  export_into(out, "Exported");  // the notice still reads as after the first
  std::set<std::string> all_names = first_names;
  for (int page = 1; page <= 3; ++page) {
    all_names.insert("pdfjs__tracemonkey_page_" + std::to_string(page) + " (2).png");
  }
  // Waits on the files themselves, up to 300 times 100 ms, or 30 seconds, and stops as soon as the
  // names match.
  for (int attempt = 0; attempt < 300 && names_in(out) != all_names; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(names_in(out), all_names);
  EXPECT_EQ(wait_for_notice(client(), "Exported"), "Exported 3 images to " + out.string());
  EXPECT_TRUE(bytes_of(out / "pdfjs__tracemonkey_page_1.png") == before);
}

TEST_F(ExportWindow, TextIsTheClisTextByteForByte) {
  ok(client(), "ui.command", {{"id", "export.text"}});
  EXPECT_EQ(client().call("ui.state")["result"]["dialog"], "Export(Text)");
  const fs::path out = folder("window");
  const std::uint64_t pages = page_count(dialog->document);
  EXPECT_EQ(export_into(out, "Exported"),
            "Exported the text of " + std::to_string(pages) + " pages to " + out.string());
  const testkit::ProcessResult made = run_script(
      dialog->folder.path(), Json::array({{{"tool", "doc_open"}, {"args", {{"path", kPaper}}}},
                                          {{"tool", "doc_export_text"}, {"args", {{"doc", 1}, {"path", "cli.txt"}}}}}));
  ASSERT_TRUE(made.exited_with(0)) << made.describe() << made.err;
  const std::string ours = bytes_of(out / "pdfjs__tracemonkey.txt");
  // Keeps two empty or nearly empty files from passing as equal.
  EXPECT_GT(ours.size(), 1000u);
  EXPECT_TRUE(ours == bytes_of(dialog->folder / "cli.txt"));
}

TEST_F(ExportWindow, TheExportToImageDialogAsDrawn) {
  ok(client(), "ui.command", {{"id", "export.image"}});
  // This first lookup only waits for the dialog to show; its rectangle is not used, and the title
  // is looked up again after the pause.
  const Json heading = shown_widget(client(), "Label", "Export to Image");
  ASSERT_TRUE(heading.is_object());
  // Placed a frame or two after it first shows: measured once settled.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Moves the pointer to the window's corner, so no hover highlight gets into the picture.
  ok(client(), "ui.move", {{"x", 2}, {"y", 2}});
  const Json title = shown_widget(client(), "Label", "Export to Image");
  const Json cancel = shown_widget(client(), "Button", "Cancel"), confirm = shown_widget(client(), "Button", "Export");
  ASSERT_TRUE(title.is_object() && cancel.is_object() && confirm.is_object());
  const auto edge = [&](int i) { return title["rect"][i].get<float>(); };
  // The region runs from the title's top left to the furthest right and bottom edge of the two
  // buttons, whichever comes last, with 6 pixels around: a title at x 100 and a button ending at
  // 500 give 94 to 506.
  const float right = std::max(cancel["rect"][2].get<float>(), confirm["rect"][2].get<float>());
  const float bottom = std::max(cancel["rect"][3].get<float>(), confirm["rect"][3].get<float>());
  const Json region = {std::lround(edge(0) - 6), std::lround(edge(1) - 6), std::lround(right + 6),
                       std::lround(bottom + 6)};
  const std::optional<Picture> picture = screenshot(client(), region);
  ASSERT_TRUE(picture);
  EXPECT_EQ(golden_mismatch(*picture, "export_image_dialog"), "");
}

}  // namespace
}  // namespace vl::gui_test
