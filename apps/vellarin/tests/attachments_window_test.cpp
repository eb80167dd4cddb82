// Saving an attachment from the Inspector's Attachments tab through the
// system's save dialog: a fake zenity first on PATH records what it is
// asked and answers a path. The attachment's name climbs out of its folder
// and breaks the line; the dialog is offered it as one safe file name in
// the document's folder, and the file written holds the attached bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AttachmentsWindow, SaveProposesOneSafeNameBesideTheDocumentAndWritesTheBytes) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("qpdf__boxes.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  testkit::ScratchDir folder;
  const std::string payload("attached\0bytes\n\xff", 16);
  std::ofstream(folder / "payload.bin", std::ios::binary) << payload;
  const fs::path document = folder / "attached.pdf";
  const auto made = testkit::run_tool({"qpdf", source.string(), document.string(), "--add-attachment",
                                       (folder / "payload.bin").string(), "--filename=../../evil\nname", "--"});
  ASSERT_TRUE(fs::exists(document)) << made.err;

  const fs::path saved = folder / "saved.bin";
  const fs::path argv = folder / "argv";
  fs::create_directory(folder / "programs");
  write_recording_program(folder / "programs" / "zenity", argv, "echo '" + saved.string() + "'\n");
  Window window({document.string()}, WindowStart{.programs = folder / "programs"});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.set", {{"key", "panel"}, {"value", "attachments"}}).contains("result"));
  // The tab is drawn once the listed name is there to read.
  for (int wait = 0; wait < 100; ++wait) {
    if (client.call("ui.inspect", {{"role", "label"}}).dump().find("evil_name") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (const std::optional<Picture> shot = screenshot(client)) {
    fs::create_directories(VL_GOLDEN_OUT);
    write_png(fs::path(VL_GOLDEN_OUT) / "attachments_panel.png", *shot);
  }

  ASSERT_TRUE(client.call("ui.click", {{"label", "Save attachment\u2026"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Saved"), "Saved " + saved.string());
  const std::vector<std::string> asked = recorded_arguments(argv);
  EXPECT_NE(std::find(asked.begin(), asked.end(), "--filename=" + (folder / "evil_name").string()), asked.end())
      << testing::PrintToString(asked);
  EXPECT_EQ(read_all(saved), payload);
}

}  // namespace
}  // namespace vl::gui_test
