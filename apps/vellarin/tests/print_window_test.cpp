// The Print dialog end to end in the real window: Save as PDF of a book
// two-up writes a print-ready file that qpdf accepts with half the sheets,
// and Print hands it to the spooler (a fake lp on PATH) as an argument vector.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "gui_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

using testkit::read_text;

void write_program(const fs::path& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  fs::permissions(path, fs::perms::owner_all);
}

std::uint64_t page_count(const fs::path& file) {
  return std::stoull(testkit::run_tool({"qpdf", "--show-npages", file.string()}, {.seconds = 60}).out);
}

// Waits (about 30 s at most) for the notice that starts so.
std::string wait_for_notice(Client& client, const std::string& start) {
  std::string notice;
  for (int attempt = 0; attempt < 300; ++attempt) {
    const Json value = client.call("ui.state")["result"]["notice"];
    notice = value.is_string() ? value.get<std::string>() : "";
    if (notice.rfind(start, 0) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return notice;
}

TEST(PrintWindow, SaveAsPdfTwoUpAndPrintThroughTheSpooler) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__tracemonkey.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path document = folder / "tracemonkey.pdf";
  fs::copy_file(source, document);
  const fs::path programs = folder / "bin";
  fs::create_directory(programs);
  write_program(programs / "lpstat", "case \"$1\" in\n-e) cat " + (folder / "printers").string() +
                                         " ;;\n-d) echo 'system default destination: Office' ;;\nesac\n");
  write_program(programs / "lp", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + (folder / "lp.argv").string() +
                                     "\nfor f in \"$@\"; do last=$f; done\ncp \"$last\" " +
                                     (folder / "spooled.pdf").string() + "\n");

  std::ofstream(folder / "printers") << "";
  Home home;
  home.add_environment("PATH=" + programs.string() + ":/usr/bin:/bin");
  AppProcess app(home, {"--control", home.control_file().string(), document.string()});
  std::optional<Client> client = connect(home);
  ASSERT_TRUE(client);
  wait_for_page(*client);

  // No printers yet: Save as PDF, two pages a sheet.
  ASSERT_TRUE(client->call("ui.command", {{"id", "print.dialog"}})["result"].is_object());
  EXPECT_EQ(client->call("ui.state")["result"]["dialog"], "Print");
  const Json chose = client->call("ui.click", {{"label", "Multiple"}});
  ASSERT_TRUE(chose["result"].is_object()) << chose.dump();
  ASSERT_TRUE(client->call("ui.click", {{"label", "Save as PDF"}})["result"].is_object());
  const fs::path saved = folder / "tracemonkey (print).pdf";
  EXPECT_EQ(wait_for_notice(*client, "Saved"), "Saved the print-ready PDF to " + saved.string());
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", saved.string()}, {.seconds = 60});
  EXPECT_TRUE(check.ok()) << check.describe();
  EXPECT_EQ(page_count(saved), (page_count(document) + 1) / 2);

  // A printer appears: the next opening lists and chooses it; the spooler
  // gets the job.
  std::ofstream(folder / "printers") << "Office\n";
  ASSERT_TRUE(client->call("ui.command", {{"id", "print.dialog"}})["result"].is_object());
  Json printed;
  for (int attempt = 0; attempt < 100; ++attempt) {
    printed = client->call("ui.click", {{"label", "Print"}});
    if (printed["result"].is_object()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // until the printers are listed
  }
  ASSERT_TRUE(printed["result"].is_object()) << printed.dump();
  EXPECT_EQ(wait_for_notice(*client, "Sent to"),
            "Sent to Office: spooled " + std::to_string((page_count(document) + 1) / 2) + " sheet(s)");
  const std::string argv = read_text(folder / "lp.argv");
  EXPECT_EQ(argv.rfind("-d\nOffice\n-n\n1\n-o\ncollate=true\n-o\nsides=one-sided\n-t\ntracemonkey.pdf\n", 0), 0u)
      << argv;
  EXPECT_EQ(page_count(folder / "spooled.pdf"), page_count(saved)) << "the same sheets as the saved file";

  client->call("ui.quit", Json::object());
  EXPECT_EQ(app.wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
