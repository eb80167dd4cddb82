// The system's file dialog in the real window: a fake zenity first on PATH
// records what it was asked and answers with a folder or a file name, and
// the program writes there.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <thread>

#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// Both halves share one program and one fake dialog. The answer file is rewritten before each
// command, so the split gets a folder and the save that follows gets a file path.
TEST(FileDialogWindow, SplitPartsAndSaveAsGoWhereTheDialogAnswers) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("qpdf__boxes.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  AnsweringDialog dialog("qpdf__boxes.pdf", "boxes.pdf");
  Window window({dialog.document.string()}, {.programs = dialog.programs});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);

  const fs::path out = dialog.folder / "out";
  fs::create_directory(out);
  // The unnamed stream is closed at the end of this statement, so the whole answer is on disk
  // before the command that leads to the dialog is sent.
  std::ofstream(dialog.answer) << out.string() << "\n";
  ASSERT_TRUE(client->call("ui.command", {{"id", "page.split"}}).contains("result"));
  ASSERT_TRUE(client->call("ui.click", {{"label", "Split"}}).contains("result"));
  const std::uint64_t pages = page_count(dialog.document);
  EXPECT_EQ(wait_for_notice(*client, "Wrote"), "Wrote " + std::to_string(pages) + " files to " + out.string());
  // The whole list is compared, so an added, missing or reordered argument fails. The dialog has
  // to start in the document's own folder, not in the one it will answer with.
  EXPECT_EQ(recorded_arguments(dialog.argv),
            (std::vector<std::string>{"--file-selection", "--title=Choose a folder for the split files", "--directory",
                                      "--filename=" + dialog.folder.path().string()}));
  std::size_t written = 0;
  // The comparison adds 1 for a file of exactly one page and 0 for any other, so a part with two
  // pages would leave the sum short of the page count.
  for (const auto& entry : fs::directory_iterator(out)) written += page_count(entry.path()) == 1;
  EXPECT_EQ(written, pages);

  const fs::path copy = dialog.folder / "copy.pdf";
  std::ofstream(dialog.answer) << copy.string() << "\n";
  ASSERT_TRUE(client->call("ui.command", {{"id", "file.save_as"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(*client, "Saved"), "Saved copy.pdf");
  // Here the suggestion is the document's full path, not just its folder. The split's call had
  // four arguments, indexes 0 to 3, so index 4 can only be met by the record of the save dialog.
  EXPECT_EQ(recorded_arguments(dialog.argv).at(4), "--filename=" + dialog.document.string());
  EXPECT_EQ(page_count(copy), pages);
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", copy.string()}, {.seconds = 60});
  EXPECT_TRUE(check.exited_with(0)) << check.describe() << check.out;
}

// Each file of the folder with its sha256sum.
std::map<std::string, std::string> digests_in(const fs::path& folder) {
  // Keys are bare file names, so two snapshots of one folder can be compared entry by entry,
  // whatever order the directory is read in.
  std::map<std::string, std::string> digests;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const testkit::ProcessResult sum = testkit::run_tool({"sha256sum", entry.path().string()}, {.seconds = 60});
    // sha256sum prints the digest, then a space and the path; the cut at the first space keeps the
    // path out of the value.
    digests[entry.path().filename().string()] = sum.out.substr(0, sum.out.find(' '));
  }
  return digests;
}

TEST(FileDialogWindow, ASecondSplitIntoTheSameFolderKeepsTheFirstOnesParts) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  // Top-level bookmarks on pages 1 to 4, titles with line breaks among them.
  const fs::path source = corpus_file("pdfjs__file_pdfjs_test.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  if (!testkit::tool_available("sha256sum")) GTEST_SKIP() << "sha256sum is not installed";
  // Declared before the window, so it is destroyed after it and the folder outlives the window
  // object that works in it.
  testkit::ScratchDir folder;
  const fs::path document = folder / "tests.pdf";
  fs::copy_file(source, document);
  const fs::path programs = folder / "programs";
  fs::create_directory(programs);
  const fs::path out = folder / "out";
  fs::create_directory(out);
  const fs::path argv = folder / "argv";
  // The answer is fixed in the script, so both splits are sent to the same folder. The single
  // quotes keep the path one shell word.
  write_recording_program(programs / "zenity", argv, "echo '" + out.string() + "'\n");
  Window window({document.string()}, {.programs = programs});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);

  // A failed ASSERT in here returns from the lambda only; the test itself goes on to the checks
  // after the call.
  const auto split_by_bookmarks = [&] {
    ASSERT_TRUE(client->call("ui.command", {{"id", "page.split"}}).contains("result"));
    // The label carries the bookmark count and has to match. The 17 bookmarks give only four
    // files, since they start on just four pages.
    ASSERT_TRUE(client->call("ui.click", {{"label", "Top-level bookmarks (17)"}}).contains("result"));
    ASSERT_TRUE(client->call("ui.click", {{"label", "Split"}}).contains("result"));
  };
  split_by_bookmarks();
  EXPECT_EQ(wait_for_notice(*client, "Wrote"), "Wrote 4 files to " + out.string());
  const std::map<std::string, std::string> first = digests_in(out);
  const std::vector<std::string> parts = {"tests - Mozilla automated testing.pdf", "tests - JS shell tests (J).pdf",
                                          "tests - Mozmill_.pdf", "tests - Speedtests_.pdf"};
  // Paired by index with the names above; the last part runs on to a second page.
  const std::vector<std::uint64_t> part_pages = {1, 1, 1, 2};
  ASSERT_EQ(first.size(), parts.size());
  for (std::size_t part = 0; part < parts.size(); ++part) {
    EXPECT_TRUE(first.contains(parts[part])) << parts[part] << " among " << testing::PrintToString(first);
    EXPECT_EQ(page_count(out / parts[part]), part_pages[part]) << parts[part];
  }

  // The same split into the same folder: new "(2)" files beside the first ones.
  split_by_bookmarks();
  // The first run's notice has the same text, so it can't tell when the second run is done. The
  // folder is watched instead until it holds 8 files, twice the 4 parts.
  wait_for_state(*client, [&](const Json&) { return digests_in(out).size() == 2 * parts.size(); });
  EXPECT_EQ(wait_for_notice(*client, "Wrote"), "Wrote 4 files to " + out.string());
  const std::map<std::string, std::string> second = digests_in(out);
  ASSERT_EQ(second.size(), 2 * parts.size());
  for (std::size_t part = 0; part < parts.size(); ++part) {
    const std::string& name = parts[part];
    EXPECT_EQ(second.at(name), first.at(name)) << name;  // the first run's bytes, untouched
    // Dropping the 4 characters of ".pdf" turns "tests - Mozmill_.pdf" into "tests - Mozmill_
    // (2).pdf".
    const std::string numbered = name.substr(0, name.size() - 4) + " (2).pdf";
    ASSERT_TRUE(second.contains(numbered)) << numbered;
    EXPECT_EQ(page_count(out / numbered), part_pages[part]) << numbered;
  }
}

TEST(FileDialogWindow, OpenOffersPdfsThenPicturesAndTextAndOpensEachChosenFile) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("qpdf__boxes.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path text = folder / "notes.txt";
  std::ofstream(text) << "Opened from the dialog\n";
  const fs::path programs = folder / "programs";
  fs::create_directory(programs);
  const fs::path answer = folder / "answer";
  const fs::path argv = folder / "argv";
  // One path per line; the documents are expected to open in this same order.
  std::ofstream(answer) << source.string() << "\n" << text.string() << "\n";
  write_recording_program(programs / "zenity", argv, "cat '" + answer.string() + "'\n");
  // The program starts with no document, so there is no page to wait for.
  Window window({}, {.programs = programs, .wait_for_page = false});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);

  // The toolbar's button, once the first frame has drawn it.
  Json pressed;
  // Tries up to 100 times, 100 ms apart, about ten seconds in all. The loop ends at the first
  // accepted click, so the button isn't pressed again once the dialog has been asked for.
  for (int attempt = 0; attempt < 100 && !pressed.contains("result"); ++attempt) {
    pressed = client->call("ui.click", {{"label", "Open"}});
    if (!pressed.contains("result")) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(pressed.contains("result")) << pressed.dump();
  const Json state = wait_for_state(*client, [](const Json& s) { return s["documents"].size() == 2; });
  ASSERT_EQ(state["documents"].size(), 2u) << state.dump();
  EXPECT_EQ(state["documents"][0]["name"], "qpdf__boxes.pdf");
  EXPECT_EQ(state["documents"][0]["pages"], page_count(source));
  // The text file shows up under a .pdf name because it is converted on opening, and as the last
  // one chosen it is the active document.
  EXPECT_EQ(state["documents"][1]["name"], "notes.pdf");
  EXPECT_EQ(state["documents"][1]["active"], true);
  const std::vector<std::string> asked = recorded_arguments(argv);
  ASSERT_GE(asked.size(), 2u);
  // The size check above makes end() - 2 valid. Only the two filters, in this order, are pinned to
  // the end of the list; "--multiple" may stand anywhere.
  EXPECT_EQ(std::vector<std::string>(asked.end() - 2, asked.end()),
            (std::vector<std::string>{"--file-filter=PDF | *.pdf",
                                      "--file-filter=Images and text (converted to PDF) | *.png *.jpg *.jpeg *.tif "
                                      "*.tiff *.gif *.bmp *.jp2 *.j2k *.jpx *.txt *.text"}));
  EXPECT_NE(std::find(asked.begin(), asked.end(), "--multiple"), asked.end());
}

}  // namespace
}  // namespace vl::gui_test
