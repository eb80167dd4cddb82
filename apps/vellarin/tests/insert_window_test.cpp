// Inserting files into the organise grid in the real window: a file chosen
// in the (stand-in) file dialog from an insert button between thumbnails,
// and a file dropped on a page over X, each land where they were aimed; qpdf and
// pdftotext read the saved order back.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <thread>

#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "x_window.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// Which page each page is: every page of qpdf__boxes.pdf prints the
// rotation it was made with ("?" for the inserted pages, which print none).
std::vector<std::string> identities(const fs::path& file, std::uint64_t pages) {
  return page_marks(file, static_cast<int>(pages), std::regex(R"(Rotate: \d+)"));
}

std::uint64_t pages_of(Client& client) { return client.call("ui.state")["result"]["documents"][0]["pages"]; }

TEST(InsertWindow, ChosenAndDroppedFilesGoWhereTheyWereAimed) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("qpdf__boxes.pdf");
  const fs::path inserted = corpus_file("pdfjs__two_pages.pdf");
  if (!fs::exists(source) || !fs::exists(inserted)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path document = folder / "boxes.pdf";
  fs::copy_file(source, document);
  const fs::path programs = folder / "programs";
  fs::create_directory(programs);
  const fs::path argv = folder / "argv";
  write_recording_program(programs / "zenity", argv, "printf '%s\\n' '" + inserted.string() + "'\n");
  Window window({document.string()}, {.programs = programs});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  ASSERT_TRUE(client->call("ui.command", {{"id", "page.organize"}})["result"].is_object());
  wait_for(*client, [](const Json& a) { return a["organize"] == true && a["pages_on_screen"].size() == 8; });

  // The insert button before page 2 asks for files and puts them there.
  const Json clicked = client->call("ui.click", {{"label", "Insert a file before page 2"}});
  ASSERT_TRUE(clicked["result"].is_object()) << clicked.dump();
  Json active = wait_for(*client, [](const Json& a) { return a["selected_pages"] == Json::array({2, 3}); });
  EXPECT_EQ(active["selected_pages"], Json::array({2, 3})) << "the inserted pages are picked";
  EXPECT_EQ(pages_of(*client), 10u);
  EXPECT_EQ(
      recorded_arguments(argv),
      (std::vector<std::string>{"--file-selection", "--title=Insert pages from a file", "--multiple", "--separator=\n",
                                "--file-filter=PDF, images and text | *.pdf *.png *.jpg *.jpeg *.tif *.tiff "
                                "*.gif *.bmp *.jp2 *.j2k *.jpx *.txt *.text",
                                "--file-filter=PDF | *.pdf"}));

  // Dropped on the left part of page 5: before it.
  active = wait_for(*client, [](const Json& a) { return a["pages_on_screen"].size() >= 5; });
  const Json& cells = active["pages_on_screen"];
  ASSERT_EQ(cells[4]["page"], 5);
  const float x0 = cells[4]["rect"][0], x1 = cells[4]["rect"][2], y0 = cells[4]["rect"][1], y1 = cells[4]["rect"][3];
  EXPECT_EQ(xdnd_drop(window.app->pid(), static_cast<int>(x0 + (x1 - x0) * 0.2f), static_cast<int>((y0 + y1) / 2),
                      {inserted.string()}),
            "");
  active = wait_for(*client, [](const Json& a) { return a["selected_pages"] == Json::array({5, 6}); });
  EXPECT_EQ(active["selected_pages"], Json::array({5, 6}));
  EXPECT_EQ(client->call("ui.state")["result"]["documents"].size(), 1u) << "no tab opens";

  ASSERT_TRUE(client->call("ui.command", {{"id", "file.save"}})["result"].is_object());
  EXPECT_EQ(wait_for_notice(*client, "Saved"), "Saved boxes.pdf");
  client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);

  ASSERT_EQ(page_count(document), 12u);
  EXPECT_EQ(identities(document, 12),
            (std::vector<std::string>{"Rotate: 0", "?", "?", "Rotate: 90", "?", "?", "Rotate: 180", "Rotate: 270",
                                      "Rotate: 0", "Rotate: 90", "Rotate: 180", "Rotate: 270"}));
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", document.string()}, {.seconds = 60});
  EXPECT_TRUE(check.ok()) << check.describe();
}

}  // namespace
}  // namespace vl::gui_test
