// The system's file dialog in the real window: a fake zenity first on PATH
// records what it was asked and answers with a folder or a file name, and
// the program writes there.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

TEST(FileDialogWindow, SplitPartsAndSaveAsGoWhereTheDialogAnswers) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("qpdf__boxes.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path document = folder / "boxes.pdf";
  fs::copy_file(source, document);
  const fs::path programs = folder / "programs";
  fs::create_directory(programs);
  const fs::path answer = folder / "answer";
  const fs::path argv = folder / "argv";
  write_recording_program(programs / "zenity", argv, "cat '" + answer.string() + "'\n");
  Window window({document.string()}, {.programs = programs});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);

  const fs::path out = folder / "out";
  fs::create_directory(out);
  std::ofstream(answer) << out.string() << "\n";
  ASSERT_TRUE(client->call("ui.command", {{"id", "page.split"}}).contains("result"));
  ASSERT_TRUE(client->call("ui.click", {{"label", "Split"}}).contains("result"));
  const std::uint64_t pages = page_count(document);
  EXPECT_EQ(wait_for_notice(*client, "Wrote"), "Wrote " + std::to_string(pages) + " files to " + out.string());
  EXPECT_EQ(recorded_arguments(argv),
            (std::vector<std::string>{"--file-selection", "--title=Choose a folder for the split files", "--directory",
                                      "--filename=" + folder.path().string()}));
  std::size_t written = 0;
  for (const auto& entry : fs::directory_iterator(out)) written += page_count(entry.path()) == 1;
  EXPECT_EQ(written, pages);

  const fs::path copy = folder / "copy.pdf";
  std::ofstream(answer) << copy.string() << "\n";
  ASSERT_TRUE(client->call("ui.command", {{"id", "file.save_as"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(*client, "Saved"), "Saved copy.pdf");
  EXPECT_EQ(recorded_arguments(argv).at(4), "--filename=" + document.string());
  EXPECT_EQ(page_count(copy), pages);
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", copy.string()}, {.seconds = 60});
  EXPECT_TRUE(check.exited_with(0)) << check.describe() << check.out;
}

}  // namespace
}  // namespace vl::gui_test
