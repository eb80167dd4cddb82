// Text recognition in the real window. A page of a paper scanned at
// 200 dpi (pdftoppm) and made a PDF of one image by vellarin-cli: the
// Recognize Text dialog as drawn; its run shows its progress, and the
// saved file has the words as invisible text (pdffonts lists the font,
// pdftotext reads them), agrees with tesseract on the same image for at
// least 95 % of its words, passes qpdf and holds the objects that
// vellarin-cli ocr_recognize and a save give, apart from the /ID.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// The words of a text, counted, each as its letters and digits
// lower-cased (so "PLDI’09," is "pldi09" and a lone "©" no word). A
// word broken at the end of a line with a hyphen is joined to the first
// word of the next, as pdftotext joins it.
std::map<std::string, int> word_counts(const std::string& text) {
  std::vector<std::string> words;
  bool broken = false;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    for (std::string word; in >> word;) {
      if (broken) {
        words.back().pop_back();
        words.back() += word;
      } else {
        words.push_back(word);
      }
      broken = false;
    }
    broken = !words.empty() && words.back().size() > 1 && words.back().back() == '-';
  }
  std::map<std::string, int> counts;
  for (const std::string& word : words) {
    std::string plain;
    for (const char c : word) {
      if (std::isalnum(static_cast<unsigned char>(c))) plain += static_cast<char>(std::tolower(c));
    }
    if (!plain.empty()) ++counts[plain];
  }
  return counts;
}

// The font rows pdffonts lists (after its two heading lines).
std::vector<std::string> font_rows(const fs::path& file) {
  const testkit::ProcessResult listed = testkit::run_tool({"pdffonts", file.string()});
  EXPECT_TRUE(listed.exited_with(0)) << listed.err;
  std::vector<std::string> rows;
  std::istringstream lines(listed.out);
  std::string line;
  for (int skipped = 0; skipped < 2 && std::getline(lines, line); ++skipped) {
  }
  while (std::getline(lines, line)) {
    if (!line.empty()) rows.push_back(line);
  }
  return rows;
}

// The notice until it reads `end`; whether one on the way started with
// `progress`.
struct NoticesSeen {
  std::string last;
  bool progress = false;
};
NoticesSeen watch_notices(Client& client, const std::string& progress, const std::string& end) {
  NoticesSeen seen;
  for (int attempt = 0; attempt < 2400 && !seen.last.starts_with(end); ++attempt) {
    const Json value = client.call("ui.state")["result"]["notice"];
    seen.last = value.is_string() ? value.get<std::string>() : "";
    seen.progress = seen.progress || seen.last.starts_with(progress);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return seen;
}

// Page `page` of the paper drawn at 200 dpi into `image` in the folder, and
// made by vellarin-cli a PDF of that one image, `pdf`.
void make_scan(const fs::path& paper, const fs::path& folder, int page, const std::string& image,
               const std::string& pdf) {
  const std::string stem = fs::path(image).stem().string();
  ASSERT_TRUE(testkit::run_tool({"pdftoppm", "-r", "200", "-png", "-f", std::to_string(page), "-l",
                                 std::to_string(page), "-singlefile", paper.string(), (folder / stem).string()},
                                {.seconds = 120})
                  .exited_with(0));
  const testkit::ProcessResult made =
      run_script(folder, Json::array({{{"tool", "doc_create"}, {"args", {{"from", "images"}, {"paths", {image}}}}},
                                      {{"tool", "doc_save"}, {"args", {{"doc", 1}, {"path", pdf}}}}}));
  ASSERT_TRUE(made.exited_with(0)) << made.describe() << made.err;
}

TEST(OcrWindow, AScannedPageIsReadAsTheCommandLineReadsItAndAsTesseractDoes) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("pdfjs__tracemonkey.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  for (const char* tool : {"pdftoppm", "tesseract", "pdftotext", "pdffonts", "qpdf"}) {
    if (!testkit::tool_available(tool)) GTEST_SKIP() << "no " << tool;
  }
  AnsweringDialog dialog("pdfjs__tracemonkey.pdf", "paper.pdf");
  const fs::path folder = dialog.folder.path();
  make_scan(dialog.document, folder, 1, "page.png", "scan.pdf");
  const fs::path scan = folder / "scan.pdf";
  EXPECT_TRUE(font_rows(scan).empty());
  const testkit::ProcessResult cli =
      run_script(folder, Json::array({{{"tool", "doc_open"}, {"args", {{"path", "scan.pdf"}}}},
                                      {{"tool", "ocr_recognize"}, {"args", {{"doc", 1}}}},
                                      {{"tool", "doc_save"}, {"args", {{"doc", 1}, {"path", "cli.pdf"}}}}}));
  ASSERT_TRUE(cli.exited_with(0)) << cli.describe() << cli.err;

  Window window({scan.string()}, {.programs = dialog.programs});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.command", {{"id", "ocr.recognize"}}).contains("result"));
  expect_dialog_golden(client, "Recognize Text", "Recognize text", "recognize_text_dialog");
  click_widget(client, "Button", "Recognize text");
  const NoticesSeen seen = watch_notices(client, "Recognizing text\u2026 page 1 of 1", "Recognized ");
  EXPECT_TRUE(seen.progress);
  EXPECT_TRUE(seen.last.starts_with("Recognized ") && seen.last.ends_with(" words on 1 page")) << seen.last;
  const fs::path saved = folder / "window.pdf";
  std::ofstream(dialog.answer) << saved.string() << "\n";
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save_as"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Saved"), "Saved window.pdf");
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);

  for (const fs::path& file : {saved, folder / "cli.pdf"}) {
    const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", file.string()}, {.seconds = 60});
    EXPECT_TRUE(check.exited_with(0)) << file << check.out;
  }
  EXPECT_EQ(objects_of(saved), objects_of(folder / "cli.pdf"));
  EXPECT_FALSE(font_rows(saved).empty());

  // Word by word against tesseract on the same image: the words it reads
  // that the saved file has too, each as often as both have it.
  const std::map<std::string, int> ours =
      word_counts(testkit::run_tool({"pdftotext", saved.string(), "-"}, {.seconds = 60}).out);
  const std::map<std::string, int> theirs =
      word_counts(testkit::run_tool({"tesseract", (folder / "page.png").string(), "-"}, {.seconds = 120}).out);
  int total = 0, shared = 0;
  std::ostringstream differences;
  for (const auto& [word, n] : theirs) {
    total += n;
    const auto found = ours.find(word);
    const int have = found == ours.end() ? 0 : found->second;
    shared += std::min(n, have);
    if (have != n) differences << " " << word << " (" << n << " vs " << have << ")";
  }
  for (const auto& [word, n] : ours) {
    if (!theirs.contains(word)) differences << " +" << word << " (" << n << ")";
  }
  ASSERT_GT(total, 300);
  EXPECT_GE(shared, 0.95 * total) << shared << " of " << total << " of tesseract's words; differing (tesseract vs"
                                  << " saved):" << differences.str();
  std::cout << "words shared with tesseract: " << shared << " of " << total << "\ndiffering:" << differences.str()
            << "\n";
}

// Recognize text in multiple files: two scans chosen in the file picker
// and a folder in the next; the copies written there are the ones
// vellarin-cli ocr_recognize_files writes, apart from the /ID.
TEST(OcrWindow, ChosenFilesGetTheCopiesTheCommandLineWrites) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("pdfjs__tracemonkey.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  for (const char* tool : {"pdftoppm", "qpdf"}) {
    if (!testkit::tool_available(tool)) GTEST_SKIP() << "no " << tool;
  }
  AnsweringDialog dialog("pdfjs__tracemonkey.pdf", "paper.pdf");
  const fs::path folder = dialog.folder.path();
  make_scan(dialog.document, folder, 1, "one.png", "one.pdf");
  make_scan(dialog.document, folder, 2, "two.png", "two.pdf");
  fs::create_directories(folder / "window");
  fs::create_directories(folder / "cli");
  const testkit::ProcessResult cli =
      run_script(folder, Json::array({{{"tool", "ocr_recognize_files"},
                                       {"args", {{"paths", {"one.pdf", "two.pdf"}}, {"folder", "cli"}}}}}));
  ASSERT_TRUE(cli.exited_with(0)) << cli.describe() << cli.err;
  // The folder picker is asked for a directory; the file picker gets both.
  write_program(dialog.programs / "zenity", "case \"$*\" in\n  *--directory*) echo '" + (folder / "window").string() +
                                                "' ;;\n  *) printf '%s\\n%s\\n' '" + (folder / "one.pdf").string() +
                                                "' '" + (folder / "two.pdf").string() + "' ;;\nesac\n");

  Window window({}, {.programs = dialog.programs, .wait_for_page = false});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.command", {{"id", "ocr.recognize_batch"}}).contains("result"));
  const NoticesSeen seen = watch_notices(client, "Recognizing text\u2026 file ", "Recognized ");
  EXPECT_TRUE(seen.last.starts_with("Recognized ") && seen.last.ends_with(" words in 2 files")) << seen.last;
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);

  for (const char* name : {"one.pdf", "two.pdf"}) {
    SCOPED_TRACE(name);
    const fs::path ours = folder / "window" / name;
    ASSERT_TRUE(fs::exists(ours));
    EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", ours.string()}, {.seconds = 60}).exited_with(0));
    EXPECT_EQ(objects_of(ours), objects_of(folder / "cli" / name));
  }
}

}  // namespace
}  // namespace vl::gui_test
