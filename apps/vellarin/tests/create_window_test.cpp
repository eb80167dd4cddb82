// New documents in the real window, with stand-ins on PATH: two pictures
// through the Create PDF from images dialog become a two-page tab whose
// saved file holds both at their pixel sizes on pages of pixels ÷ DPI × 72
// points; a text file, a two-page PDF and a picture chosen for Create PDF
// from multiple files become one four-page document in that order, whose
// saved file pdftotext, pdfimages and qpdf read so; the clipboard's picture (from a stand-in xclip) becomes a page of
// its own, and one too large for the clipboard is refused without harm;
// the Print dialog's printer options list what the stand-in lpoptions says
// and the chosen one reaches lp as -o KEY=VALUE.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// A picture of the corpus page at exactly width × height pixels, drawn by
// pdftoppm.
fs::path picture(const fs::path& folder, const std::string& name, int width, int height) {
  const fs::path stem = folder / name;
  const testkit::ProcessResult drawn = testkit::run_tool(
      {"pdftoppm", "-png", "-f", "1", "-l", "1", "-singlefile", "-scale-to-x", std::to_string(width), "-scale-to-y",
       std::to_string(height), corpus_file("pdfjs__tracemonkey.pdf").string(), stem.string()},
      {.seconds = 60});
  EXPECT_TRUE(drawn.ok()) << drawn.describe();
  return stem.string() + ".png";
}

// What pdfimages -list says of each image: width and height in pixels.
std::vector<std::pair<int, int>> image_sizes(const fs::path& file) {
  const testkit::ProcessResult listed = testkit::run_tool({"pdfimages", "-list", file.string()}, {.seconds = 60});
  std::vector<std::pair<int, int>> sizes;
  std::istringstream lines(listed.out);
  std::string line;
  std::getline(lines, line);  // the heading
  std::getline(lines, line);  // its rule
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string page, num, type;
    int width = 0, height = 0;
    if (words >> page >> num >> type >> width >> height) sizes.emplace_back(width, height);
  }
  return sizes;
}

// Each page's size in points as pdfinfo gives it.
std::vector<std::pair<double, double>> page_sizes(const fs::path& file) {
  const testkit::ProcessResult info =
      testkit::run_tool({"pdfinfo", "-f", "1", "-l", "99", file.string()}, {.seconds = 60});
  std::vector<std::pair<double, double>> sizes;
  const std::regex size(R"(Page +\d+ size: +([\d.]+) x ([\d.]+) pts)");
  std::istringstream lines(info.out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch found;
    if (std::regex_search(line, found, size)) sizes.emplace_back(std::stod(found[1]), std::stod(found[2]));
  }
  return sizes;
}

// The enabled widget of that role and label once it shows (about 10 s).
bool wait_for_widget(Client& client, const std::string& role, const std::string& label) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const Json found = client.call("ui.inspect", {{"query", label}})["result"]["widgets"];
    for (const Json& w : found) {
      if (w["label"] == label && w["role"] == role && w["enabled"] == true) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

void click(Client& client, const std::string& role, const std::string& label) {
  ASSERT_TRUE(wait_for_widget(client, role, label)) << label;
  const Json clicked = client.call("ui.click", {{"label", label}, {"role", role}});
  ASSERT_TRUE(clicked.contains("result")) << label << ": " << clicked.dump();
}

// The widget's rectangle [x0, y0, x1, y1]; null when none shows.
Json rect_of(Client& client, const std::string& role, const std::string& label) {
  const Json found = client.call("ui.inspect", {{"query", label}});
  for (const Json& w : found["result"]["widgets"]) {
    if (w["label"] == label && w["role"] == role) return w["rect"];
  }
  return nullptr;
}

// The window from the top left of one widget to the bottom right of
// another, with a margin, against its golden; the pointer off it first.
void expect_golden(Client& client, const Json& from, const Json& to, const std::string& name) {
  ASSERT_TRUE(from.is_array() && to.is_array()) << name;
  ASSERT_TRUE(client.call("ui.move", {{"x", 2}, {"y", 2}})["result"].is_object());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // placed a frame or two after it shows
  const Json region = {std::lround(from[0].get<float>() - 6), std::lround(from[1].get<float>() - 6),
                       std::lround(to[2].get<float>() + 6), std::lround(to[3].get<float>() + 6)};
  const std::optional<Picture> picture = screenshot(client, region);
  ASSERT_TRUE(picture) << name;
  EXPECT_EQ(golden_mismatch(*picture, name), "");
}

// The active tab's entry of ui.state once one is active with that name.
Json active_document(Client& client, const std::string& name) {
  const Json state = wait_for_state(client, [&](const Json& s) {
    for (const Json& d : s["documents"]) {
      if (d["active"] == true && d["name"] == name) return true;
    }
    return false;
  });
  for (const Json& d : state["documents"]) {
    if (d["active"] == true) return d;
  }
  return nullptr;
}

// Saves the active tab through the stand-in save dialog, which answers
// `out`; waits until it is saved.
void save_as(Client& client, const fs::path& answer, const fs::path& out) {
  std::ofstream(answer) << out.string() << "\n";
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save_as"}}).contains("result"));
  const Json state = wait_for_state(client, [](const Json& s) {
    for (const Json& d : s["documents"]) {
      if (d["active"] == true) return d["dirty"] == false;
    }
    return false;
  });
  ASSERT_TRUE(fs::exists(out)) << state.dump();
}

// Quits, leaving unsaved tabs unsaved; the program ends on its own.
void quit(Window& window) {
  Client& client = *window.client;
  const Json quitting = client.call("ui.quit", Json::object());
  if (quitting["result"]["needs_confirmation"] == true) {
    // The prompt shows on the next frame.
    for (int attempt = 0; attempt < 50; ++attempt) {
      if (client.call("ui.click", {{"label", "Don't save"}}).contains("result")) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

struct Stand_ins {
  testkit::ScratchDir folder;
  fs::path programs = folder / "programs";
  fs::path answer = folder / "answer";
  Stand_ins() {
    fs::create_directory(programs);
    write_recording_program(programs / "zenity", folder / "zenity.argv", "cat '" + answer.string() + "'\n");
  }
};

TEST(CreateWindow, TwoPicturesBecomeATwoPageTabSavedAtTheirPixelSizes) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("pdfjs__tracemonkey.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Stand_ins s;
  const fs::path wide = picture(s.folder.path(), "wide", 600, 300), tall = picture(s.folder.path(), "tall", 200, 450);
  Window window({}, {.programs = s.programs, .wait_for_page = false});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  std::ofstream(s.answer) << wide.string() << "\n" << tall.string() << "\n";
  ASSERT_TRUE(client.call("ui.command", {{"id", "create.images"}}).contains("result"));
  ASSERT_EQ(wait_for_state(client, [](const Json& st) { return st["dialog"] == "CreateImages"; })["dialog"],
            "CreateImages");
  ASSERT_TRUE(wait_for_widget(client, "Label", "Selected image files: 2"));
  click(client, "RadioButton", "Use custom DPI");
  ASSERT_TRUE(wait_for_widget(client, "NumberInput", "Custom DPI"));
  Json field;
  const Json found = client.call("ui.inspect", {{"query", "Custom DPI"}});
  for (const Json& w : found["result"]["widgets"]) {
    if (w["label"] == "Custom DPI" && w["role"] == "NumberInput") field = w;
  }
  ASSERT_TRUE(field.is_object());
  EXPECT_EQ(field["value"], "300 DPI");
  ASSERT_TRUE(client.call("ui.focus", {{"id", field["id"]}}).contains("result"));
  client.call("ui.key", {{"key", "A"}, {"modifiers", {"ctrl"}}});
  client.call("ui.key", {{"key", "Backspace"}});
  ASSERT_TRUE(client.call("ui.type", {{"text", "150"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.key", {{"key", "Enter"}}).contains("result"));
  click(client, "Button", "Create");
  const Json created = active_document(client, "Images.pdf");
  ASSERT_TRUE(created.is_object());
  EXPECT_EQ(created["pages"], 2);
  EXPECT_EQ(created["dirty"], true);
  EXPECT_TRUE(created["path"].is_null());

  const fs::path out = s.folder / "images.pdf";
  save_as(client, s.answer, out);
  quit(window);
  EXPECT_EQ(image_sizes(out), (std::vector<std::pair<int, int>>{{600, 300}, {200, 450}}));
  const auto pages = page_sizes(out);
  ASSERT_EQ(pages.size(), 2u);
  // Pixels ÷ 150 DPI × 72 points.
  EXPECT_NEAR(pages[0].first, 600 / 150.0 * 72, 0.01);
  EXPECT_NEAR(pages[0].second, 300 / 150.0 * 72, 0.01);
  EXPECT_NEAR(pages[1].first, 200 / 150.0 * 72, 0.01);
  EXPECT_NEAR(pages[1].second, 450 / 150.0 * 72, 0.01);
  EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", out.string()}, {.seconds = 60}).ok());
}

// What pdftotext reads on one page of the file, white space trimmed.
std::string page_text(const fs::path& file, int page) {
  const testkit::ProcessResult read = testkit::run_tool(
      {"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), file.string(), "-"}, {.seconds = 60});
  EXPECT_TRUE(read.ok()) << read.describe();
  const std::size_t first = read.out.find_first_not_of(" \n\f");
  const std::size_t last = read.out.find_last_not_of(" \n\f");
  return first == std::string::npos ? std::string() : read.out.substr(first, last - first + 1);
}

TEST(CreateWindow, SeveralFilesOfThreeKindsBecomeOneDocumentInTheOrderChosen) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("pdfium__named_dests.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Stand_ins s;
  const fs::path notes = s.folder / "notes.txt";
  std::ofstream(notes) << "Minutes of the meeting\n";
  const fs::path pdf = s.folder / "pages.pdf";
  fs::copy_file(corpus_file("pdfium__named_dests.pdf"), pdf);
  const fs::path photo = picture(s.folder.path(), "photo", 300, 200);
  Window window({}, {.programs = s.programs, .wait_for_page = false});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  std::ofstream(s.answer) << notes.string() << "\n" << pdf.string() << "\n" << photo.string() << "\n";
  ASSERT_TRUE(client.call("ui.command", {{"id", "create.multiple"}}).contains("result"));
  const Json created = active_document(client, "Combined.pdf");
  ASSERT_TRUE(created.is_object());
  EXPECT_EQ(created["pages"], 4);
  EXPECT_EQ(client.call("ui.state")["result"]["notice"], "Created a PDF from 3 files");

  const fs::path out = s.folder / "combined.pdf";
  save_as(client, s.answer, out);
  quit(window);
  EXPECT_EQ(page_count(out), 4u);
  EXPECT_EQ(page_text(out, 1), "Minutes of the meeting");
  EXPECT_EQ(page_text(out, 2), "Page1");
  EXPECT_EQ(page_text(out, 3), "Page2");
  EXPECT_EQ(page_text(out, 4), "");
  EXPECT_EQ(image_sizes(out), (std::vector<std::pair<int, int>>{{300, 200}}));
  EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", out.string()}, {.seconds = 60}).ok());
}

// The start option hands the pictures named to the same dialog; one
// picture names the new document after itself.
TEST(CreateWindow, TheStartOptionOpensTheDialogForThePicturesNamed) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("pdfjs__tracemonkey.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Stand_ins s;
  const fs::path receipt = picture(s.folder.path(), "receipt", 144, 72);
  Window window({"--create-images", receipt.string()}, {.programs = s.programs, .wait_for_page = false});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(wait_for_widget(client, "Label", "Selected image files: 1"));
  expect_golden(client, rect_of(client, "Label", "Create PDF from images"), rect_of(client, "Button", "Create"),
                "create_images_dialog");
  click(client, "RadioButton", "Use 72 DPI (one point per pixel)");
  click(client, "Button", "Create");
  const Json created = active_document(client, (s.folder / "receipt.pdf").string());
  ASSERT_TRUE(created.is_object());
  EXPECT_EQ(created["pages"], 1);
  quit(window);
}

TEST(CreateWindow, TheClipboardsPictureBecomesAPageAndAnOversizedOneIsRefused) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("pdfjs__tracemonkey.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Stand_ins s;
  const fs::path dot = picture(s.folder.path(), "dot", 1, 1);
  const fs::path served = s.folder / "clipboard.bin";
  fs::copy_file(dot, served);
  // It lists a picture among its formats, then serves it; the last run is
  // the one recorded.
  write_recording_program(
      s.programs / "xclip", s.folder / "xclip.argv",
      "if [ \"$4\" = TARGETS ]; then printf 'TARGETS\\nimage/png\\n'; exit 0; fi\ncat '" + served.string() + "'\n");
  Window window({}, {.programs = s.programs, .wait_for_page = false});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;

  ASSERT_TRUE(client.call("ui.command", {{"id", "create.clipboard"}}).contains("result"));
  const Json created = active_document(client, "Clipboard.pdf");
  ASSERT_TRUE(created.is_object());
  EXPECT_EQ(created["pages"], 1);
  EXPECT_EQ(recorded_arguments(s.folder / "xclip.argv"),
            (std::vector<std::string>{"-selection", "clipboard", "-t", "image/png", "-o"}));

  // 20 MiB on the clipboard: refused, the window goes on.
  {
    std::ofstream big(served, std::ios::binary | std::ios::trunc);
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 20; ++i) big << block;
  }
  ASSERT_TRUE(client.call("ui.command", {{"id", "create.clipboard"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Couldn't create a PDF"),
            "Couldn't create a PDF: the clipboard image is larger than 16 MiB or could not be read");
  EXPECT_EQ(client.call("ui.state")["result"]["documents"].size(), 1u);

  const fs::path out = s.folder / "clipboard.pdf";
  save_as(client, s.answer, out);
  quit(window);
  EXPECT_EQ(image_sizes(out), (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(page_count(out), 1u);
}

TEST(CreateWindow, PrinterOptionsListWhatLpoptionsPrintsAndTheChoiceReachesLp) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__two_pages.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Stand_ins s;
  const fs::path document = s.folder / "two.pdf";
  fs::copy_file(source, document);
  write_program(s.programs / "lpstat",
                "case \"$1\" in\n-e) echo Office ;;\n-d) echo 'system default destination: Office' ;;\nesac\n");
  write_recording_program(s.programs / "lpoptions", s.folder / "lpoptions.argv",
                          "printf 'PageSize/Media Size: *Letter A4\\nMediaType/Media Type: *Plain Glossy\\n'\n");
  write_recording_program(s.programs / "lp", s.folder / "lp.argv", "echo 'request id is Office-1 (1 file(s))'\n");
  Window window({document.string()}, {.programs = s.programs});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.command", {{"id", "print.dialog"}}).contains("result"));
  click(client, "Button", "Printer options\u2026");
  ASSERT_TRUE(wait_for_widget(client, "ComboBox", "Media Size"));
  ASSERT_TRUE(wait_for_widget(client, "ComboBox", "Media Type"));
  EXPECT_EQ(recorded_arguments(s.folder / "lpoptions.argv"), (std::vector<std::string>{"-p", "Office", "-l"}));
  expect_golden(client, rect_of(client, "Label", "Print"), rect_of(client, "Button", "Print"),
                "print_dialog_printer_options");
  click(client, "ComboBox", "Media Size");
  click(client, "Option", "A4");
  click(client, "ComboBox", "Media Type");
  click(client, "Option", "Glossy");
  click(client, "Button", "Print");
  EXPECT_EQ(wait_for_notice(client, "Sent to"), "Sent to Office: spooled 2 sheet(s)");
  const std::vector<std::string> argv = recorded_arguments(s.folder / "lp.argv");
  const std::vector<std::string> options(argv.begin() + 4, argv.end() - 3);
  EXPECT_EQ(options, (std::vector<std::string>{"-o", "collate=true", "-o", "sides=one-sided", "-o", "MediaType=Glossy",
                                               "-o", "PageSize=A4"}));
  quit(window);
}

}  // namespace
}  // namespace vl::gui_test
