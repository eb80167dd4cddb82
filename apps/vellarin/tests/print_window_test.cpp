// The Print dialog end to end in the real window: Save as PDF of a book
// two-up writes a print-ready file that qpdf accepts with half the sheets,
// and Print hands it to the spooler (a fake lp on PATH) as an argument
// vector; each saved sheet looks as the preview showed it, and the dialog
// as its golden.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

// A stand-in save dialog whose user accepts the name it proposes.
void accept_proposed_name(const std::filesystem::path& programs) {
  write_program(programs / "zenity",
                "for a in \"$@\"; do case \"$a\" in --filename=*) printf '%s\\n' \"${a#--filename=}\" ;; esac; done\n");
}

namespace fs = std::filesystem;

using testkit::read_text;

// The share of a sheet's blocks that may differ between the preview and
// the printed sheet (a neighbouring sheet of the book differs in 0.8 to
// 5 % of them).
constexpr double kSheetTolerance = 0.015;

// The on-screen rectangle of the picture with that label, rounded to
// whole points; null when none is drawn.
Json picture_rect(Client& client, const std::string& label) {
  const Json found = client.call("ui.inspect", {{"query", label}, {"role", "image"}})["result"]["widgets"];
  for (const Json& widget : found) {
    if (widget["label"] != label) continue;
    Json rect = Json::array();
    for (const Json& v : widget["rect"]) rect.push_back(std::lround(v.get<double>()));
    return rect;
  }
  return nullptr;
}

// Opens the dialog on the active document and waits until its preview has
// every page image it asked for; the last active view.
Json wait_for_preview(Client& client) {
  return wait_for(client, [](const Json& a) { return a["preview_requests"] == 0; });
}

// The picture in blocks of 4 x 4 pixels, each the mean of its pixels: text
// a few pixels high is grey either way, where the two rasterisers smooth
// its edges differently, and what is placed where still shows.
Picture block_means(const Picture& picture) {
  constexpr std::uint32_t kBlock = 4;
  Picture blocks{picture.width / kBlock, picture.height / kBlock, {}};
  blocks.rgba.assign(std::size_t{blocks.width} * blocks.height * 4, 255);
  for (std::uint32_t y = 0; y < blocks.height; ++y) {
    for (std::uint32_t x = 0; x < blocks.width; ++x) {
      for (std::size_t c = 0; c < 3; ++c) {
        unsigned sum = 0;
        for (std::uint32_t dy = 0; dy < kBlock; ++dy) {
          for (std::uint32_t dx = 0; dx < kBlock; ++dx) {
            sum += picture.rgba[((std::size_t{y} * kBlock + dy) * picture.width + x * kBlock + dx) * 4 + c];
          }
        }
        blocks.rgba[(std::size_t{y} * blocks.width + x) * 4 + c] = static_cast<std::uint8_t>(sum / (kBlock * kBlock));
      }
    }
  }
  return blocks;
}

// How many blocks of the shown sheet differ from those of pdftoppm's
// picture of the saved sheet, at the same size, by more than 48 in a colour.
struct SheetDifference {
  std::uint64_t off = 0;
  std::uint64_t pixels = 1;
  double share() const { return static_cast<double>(off) / static_cast<double>(pixels); }
};
SheetDifference sheet_difference(const Picture& shown, const fs::path& saved, int sheet, const fs::path& folder) {
  const fs::path prefix = folder / ("sheet-" + std::to_string(sheet));
  testkit::run_tool(
      {"pdftoppm", "-f", std::to_string(sheet), "-l", std::to_string(sheet), "-singlefile", "-png", "-scale-to-x",
       std::to_string(shown.width), "-scale-to-y", std::to_string(shown.height), saved.string(), prefix.string()},
      {.seconds = 60});
  const std::optional<Picture> printed = read_png(prefix.string() + ".png");
  if (!printed) return {1, 1};
  const Picture a = block_means(shown), b = block_means(*printed);
  return {pixels_off(a, b, 48), std::uint64_t{a.width} * a.height};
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
  accept_proposed_name(programs);
  Window window({document.string()}, {.programs = programs});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);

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
  // The sheets' Letter paper is asked for, so an A4 queue does not scale them.
  EXPECT_EQ(argv.rfind("-d\nOffice\n-n\n1\n-o\ncollate=true\n-o\nsides=one-sided\n-o\nmedia=Letter\n-o\nPageSize="
                       "Letter\n-t\ntracemonkey.pdf\n",
                       0),
            0u)
      << argv;
  EXPECT_EQ(page_count(folder / "spooled.pdf"), page_count(saved)) << "the same sheets as the saved file";

  client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

TEST(PrintWindow, DialogOfTwoPagesLooksAsItsGolden) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__two_pages.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path programs = folder / "bin";
  fs::create_directory(programs);
  write_program(programs / "lpstat", "exit 0\n");  // no printers: the dialog is the same on every machine
  accept_proposed_name(programs);
  Window window({source.string()}, {.programs = programs, .size = {{1440, 920}}});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  ASSERT_TRUE(client->call("ui.command", {{"id", "print.dialog"}})["result"].is_object());
  ASSERT_TRUE(client->call("ui.move", {{"x", 2}, {"y", 2}})["result"].is_object());
  const Json active = wait_for_preview(*client);
  ASSERT_EQ(active["preview_requests"], 0) << active.dump();
  for (int attempt = 0; attempt < 100 && !client->call("ui.state")["result"]["notice"].is_null(); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const Json dialog = picture_rect(*client, "Print dialog");
  ASSERT_TRUE(dialog.is_array());
  const std::optional<Picture> picture = screenshot(*client, dialog);
  ASSERT_TRUE(picture);
  EXPECT_EQ(golden_mismatch(*picture, "print_dialog_two_pages"), "");
  client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

// Pages two to a sheet and as a booklet: every sheet of the saved file, as
// pdftoppm draws it, is the sheet the preview showed, nearer it than its
// neighbour is.
TEST(PrintWindow, EachSavedSheetLooksAsThePreviewShowedIt) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__tracemonkey.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path document = folder / "tracemonkey.pdf";
  fs::copy_file(source, document);
  const fs::path programs = folder / "bin";
  fs::create_directory(programs);
  write_program(programs / "lpstat", "exit 0\n");
  accept_proposed_name(programs);
  Window window({document.string()}, {.programs = programs, .size = {{1440, 920}}});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  const fs::path saved = folder / "tracemonkey (print).pdf";

  for (const char* tab : {"Multiple", "Booklet"}) {
    SCOPED_TRACE(tab);
    fs::remove(saved);
    ASSERT_TRUE(client->call("ui.command", {{"id", "print.dialog"}})["result"].is_object());
    ASSERT_TRUE(client->call("ui.click", {{"label", tab}})["result"].is_object());
    ASSERT_TRUE(client->call("ui.move", {{"x", 2}, {"y", 2}})["result"].is_object());
    // Each sheet as shown, stepping forward until the last.
    std::vector<Picture> shown;
    for (int sheet = 0; sheet < 64; ++sheet) {
      ASSERT_EQ(wait_for_preview(*client)["preview_requests"], 0);
      const Json rect = picture_rect(*client, "Sheet preview");
      ASSERT_TRUE(rect.is_array());
      // Inside the sheet's outline.
      const Json inner = {rect[0].get<int>() + 1, rect[1].get<int>() + 1, rect[2].get<int>() - 1,
                          rect[3].get<int>() - 1};
      std::optional<Picture> picture = screenshot(*client, inner);
      ASSERT_TRUE(picture);
      shown.push_back(std::move(*picture));
      if (!client->call("ui.click", {{"label", "Next sheet"}})["result"].is_object()) break;
    }
    ASSERT_TRUE(client->call("ui.click", {{"label", "Save as PDF"}})["result"].is_object());
    ASSERT_EQ(wait_for_notice(*client, "Saved"), "Saved the print-ready PDF to " + saved.string());
    ASSERT_EQ(page_count(saved), shown.size());
    ASSERT_GE(shown.size(), 2u);
    for (std::size_t sheet = 0; sheet < shown.size(); ++sheet) {
      const SheetDifference same = sheet_difference(shown[sheet], saved, static_cast<int>(sheet + 1), folder.path());
      EXPECT_LE(same.share(), kSheetTolerance) << "sheet " << sheet + 1 << ": " << same.off << " pixels off";
      if (same.share() > kSheetTolerance) {
        // Kept beside the golden diffs with pdftoppm's picture of the sheet.
        const fs::path kept = fs::path(VL_GOLDEN_OUT) / (std::string(tab) + "-sheet-" + std::to_string(sheet + 1));
        fs::create_directories(kept.parent_path());
        write_png(kept.string() + "-shown.png", shown[sheet]);
        fs::copy_file(folder / ("sheet-" + std::to_string(sheet + 1) + ".png"), kept.string() + "-printed.png",
                      fs::copy_options::overwrite_existing);
      }
      const std::size_t other = sheet + 1 < shown.size() ? sheet + 1 : sheet - 1;
      const SheetDifference neighbour =
          sheet_difference(shown[sheet], saved, static_cast<int>(other + 1), folder.path());
      EXPECT_GT(neighbour.off, same.off) << "sheet " << sheet + 1 << " is nearer sheet " << other + 1;
    }
  }
  client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
