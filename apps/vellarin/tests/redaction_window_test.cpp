// Redaction in the real window: Search & Redact matches no word across a
// kerned word gap and names a page it can't read whole; on corpus files,
// every "JavaScript" of a paper found, marked, applied and saved is gone
// from the file's text and from its decompressed bytes, and from the
// crash-recovery folder as soon as it is applied; an area dragged over a picture of an encrypted file,
// applied and saved, leaves the picture's pixels under it in the overlay
// colour and its original bytes nowhere in the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// The label that starts so, once the window shows it.
std::string wait_for_label(Client& client, const std::string& start) {
  for (int attempt = 0; attempt < 600; ++attempt) {
    const Json found = client.call("ui.inspect", {{"query", start}})["result"]["widgets"];
    for (const Json& w : found) {
      const std::string label = w.value("label", "");
      if (label.find(start) != std::string::npos) return label;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

// Search & Redact opened, the phrase typed into "Text to find" and "Mark
// all" pressed; false when a step could not be taken.
bool search_and_mark(Client& client, const std::string& phrase) {
  if (!client.call("ui.command", {{"id", "redact.search"}})["result"].is_object()) return false;
  if (wait_for_state(client, [](const Json& s) { return s["dialog"] == "RedactSearch"; })["dialog"] != "RedactSearch")
    return false;
  Json field;
  for (int attempt = 0; attempt < 50 && !field.is_object(); ++attempt) {
    const Json found = client.call("ui.inspect", {{"role", "TextInput"}})["result"]["widgets"];
    for (const Json& w : found) {
      if (w["label"] == "Text to find") field = w;
    }
    if (!field.is_object()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!field.is_object() || !client.call("ui.focus", {{"id", field["id"]}}).contains("result")) return false;
  return client.call("ui.type", {{"text", phrase}}).contains("result") &&
         client.call("ui.click", {{"label", "Mark all"}}).contains("result");
}

// pdftotext's text of the file, lower-cased.
std::string lower_text(const fs::path& file) {
  std::string text = testkit::run_tool({"pdftotext", file.string(), "-"}, {.seconds = 60}).out;
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The file decompressed by qpdf, objects one by one.
std::string decompressed(const fs::path& file, const testkit::ScratchDir& folder) {
  const fs::path qdf = folder / (file.stem().string() + "-qdf.pdf");
  testkit::run_tool({"qpdf", "--qdf", "--object-streams=disable", file.string(), qdf.string()}, {.seconds = 60});
  return testkit::read_text(qdf);
}

// pdfimages -list's rows: page, number, type, width, height and the rest as
// one text each, without the two heading lines.
std::vector<std::string> image_rows(const fs::path& file) {
  const testkit::ProcessResult listed = testkit::run_tool({"pdfimages", "-list", file.string()}, {.seconds = 60});
  EXPECT_TRUE(listed.ok()) << listed.describe() << listed.err;
  std::vector<std::string> rows;
  std::size_t at = 0;
  for (int line = 0; at < listed.out.size(); ++line) {
    const std::size_t end = std::min(listed.out.find('\n', at), listed.out.size());
    if (line >= 2 && end > at) rows.push_back(listed.out.substr(at, end - at));
    at = end + 1;
  }
  return rows;
}

// A column of a pdfimages -list row: 0 the page, 3 the width, 14 the size.
std::string column(const std::string& row, std::size_t index) {
  std::istringstream in(row);
  std::string word;
  for (std::size_t i = 0; i <= index && (in >> word); ++i) {
  }
  return word;
}

TEST(RedactionWindow, FoundWordsAppliedAndSavedAreGoneFromTheFile) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("pdfjs__tracemonkey.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  AnsweringDialog dialog("pdfjs__tracemonkey.pdf", "tracemonkey.pdf");
  Window window({dialog.document.string()}, {.programs = dialog.programs});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  wait_for_page(client);
  // Recovery copies at the shortest interval; setting it starts the timer.
  ASSERT_TRUE(client.call("ui.set", {{"key", "autosave"}, {"value", "on"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.set", {{"key", "autosave-minutes"}, {"value", "1"}}).contains("result"));
  const auto autosave_from = std::chrono::steady_clock::now();

  ASSERT_TRUE(search_and_mark(client, "JavaScript"));
  const std::string marked = wait_for_label(client, "match(es) marked for redaction.");
  ASSERT_FALSE(marked.empty());
  EXPECT_GT(std::stoul(marked), 10u) << marked;
  ASSERT_TRUE(client.call("ui.click", {{"label", "Cancel"}}).contains("result"));

  // The marked document's recovery copy still holds the words.
  std::vector<fs::path> copies = recovery_copies(window.home);
  while (copies.empty() && std::chrono::steady_clock::now() < autosave_from + std::chrono::seconds(60 + 30)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    copies = recovery_copies(window.home);
  }
  ASSERT_EQ(copies.size(), 1u) << "no recovery copy within the interval and 30 s";
  const fs::path unredacted = copies.front();
  ASSERT_NE(lower_text(unredacted).find("javascript"), std::string::npos);

  ASSERT_TRUE(client.call("ui.command", {{"id", "redact.apply"}})["result"].is_object());
  ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["dialog"] == "RedactApply"; })["dialog"],
            "RedactApply");
  ASSERT_TRUE(client.call("ui.click", {{"label", "Apply"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Applied"), "Applied " + std::to_string(std::stoul(marked)) +
                                                    " redaction marks. Save to remove the content from the file.");
  // Once applied, the copy that held the words is replaced by one of the
  // redacted state, written at once rather than at the next interval (its
  // name is the same when both fall in one second).
  std::string recovered;
  for (int attempt = 0; attempt < 300; ++attempt) {
    copies = recovery_copies(window.home);
    recovered = copies.size() == 1 ? lower_text(copies.front()) : std::string();
    if (!recovered.empty() && recovered.find("javascript") == std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(copies.size(), 1u);
  ASSERT_FALSE(recovered.empty());
  EXPECT_EQ(recovered.find("javascript"), std::string::npos);
  EXPECT_EQ(decompressed(copies.front(), dialog.folder).find("JavaScript"), std::string::npos);

  const fs::path copy = dialog.folder / "redacted.pdf";
  std::ofstream(dialog.answer) << copy.string() << "\n";
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save_as"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Saved"),
            "Saved redacted.pdf; the file was written anew, with no earlier revisions");

  const std::string text = lower_text(copy);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find("javascript"), std::string::npos);
  const std::string plain = decompressed(copy, dialog.folder);
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(plain.find("JavaScript"), std::string::npos);
  EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", copy.string()}, {.seconds = 60}).exited_with(0));
}

// Search & Redact in the window finds what the redaction tools find: no
// match joins a heading's word to the next across a word gap drawn as a
// kern, and a page whose content can't be read to its end is named under
// the count.
TEST(RedactionWindow, SearchMatchesNoWordAcrossAGapAndNamesAPageItCantReadWhole) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  // The redaction tools' small files, in the checkout's libs beside the
  // catalogs' library.
  const fs::path data = fs::path(VL_CATALOG_DIR).parent_path().parent_path() / "automation/tests/data/redaction";
  struct Case {
    const char* file;
    const char* phrase;
    std::string result;
    std::string note;  // empty: none
  };
  const Case cases[] = {
      {"kerned-heading.pdf", "traces", "No matches.", ""},
      {"kerned-heading.pdf", "Trace", "1 match(es) marked for redaction.", ""},
      {"unreadable-content.pdf", "milling", "No matches.",
       "page 1 has content that can't be read to its end; what follows that point is neither shown nor searched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.phrase);
    testkit::ScratchDir folder;
    const fs::path file = folder / c.file;
    fs::copy_file(data / c.file, file);
    Window window({file.string()});
    ASSERT_TRUE(window.client);
    Client& client = *window.client;
    wait_for_page(client);
    ASSERT_TRUE(search_and_mark(client, c.phrase));
    EXPECT_EQ(wait_for_label(client, c.result), c.result);
    if (!c.note.empty()) {
      EXPECT_EQ(wait_for_label(client, c.note), c.note);
    }
  }
}

// qpdf's file of two pages with two JPEG pictures on the first, encrypted
// with an empty user password, so it opens without the prompt. The area is
// dragged from user space (70, 290) to (210, 150), inside the lower-left
// picture, whose image object is the first pdfimages lists.
TEST(RedactionWindow, AnAreaOverAPictureOfAnEncryptedFileBlacksOutItsPixels) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  for (const char* tool : {"qpdf", "pdfimages", "mutool"}) {
    if (!testkit::tool_available(tool)) GTEST_SKIP() << "no " << tool;
  }
  if (!fs::exists(corpus_file("qpdf__encrypted-with-images.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  AnsweringDialog dialog("qpdf__encrypted-with-images.pdf", "pictures.pdf");
  const std::vector<std::string> before = image_rows(dialog.document);
  ASSERT_EQ(before.size(), 3u);
  // The picture's own bytes as stored (decrypted, still JPEG), a stretch
  // from its middle that no other object holds.
  const testkit::ProcessResult raw =
      testkit::run_tool({"qpdf", "--show-object=8", "--raw-stream-data", dialog.document.string()}, {.seconds = 60});
  ASSERT_TRUE(raw.ok()) << raw.describe() << raw.err;
  ASSERT_GT(raw.out.size(), 20000u);
  const std::string picture_bytes = raw.out.substr(raw.out.size() / 2, 512);
  ASSERT_NE(decompressed(dialog.document, dialog.folder).find(picture_bytes), std::string::npos);

  Window window({dialog.document.string()}, {.programs = dialog.programs});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const Json page = fit_one_page(client);
  ASSERT_TRUE(page.is_array());
  const float left = page[0], top = page[1];
  const float scale = (page[2].get<float>() - left) / 612;
  // A fill taken away in Redaction Tool Properties and cancelled is back,
  // so the area below is still filled with the overlay colour.
  ASSERT_TRUE(client.call("ui.command", {{"id", "redact.properties"}})["result"].is_object());
  ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["dialog"] == "RedactProps"; })["dialog"],
            "RedactProps");
  ASSERT_TRUE(client.call("ui.click", {{"label", "No colour"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.click", {{"label", "Cancel"}}).contains("result"));
  ASSERT_TRUE(wait_for_state(client, [](const Json& s) { return s["dialog"].is_null(); })["dialog"].is_null());
  ASSERT_TRUE(client.call("ui.command", {{"id", "redact.mark"}})["result"].is_object());
  ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["quick_tool"] == "redact"; })["quick_tool"], "redact");
  const Json from = Json::array({left + 70 * scale, top + (792 - 290) * scale});
  const Json to = Json::array({left + 210 * scale, top + (792 - 150) * scale});
  ASSERT_TRUE(client.call("ui.drag", {{"from", from}, {"to", to}})["result"].is_object());
  wait_for_state(client, [](const Json& s) { return s["documents"].size() == 1 && s["documents"][0]["dirty"]; });

  ASSERT_TRUE(client.call("ui.command", {{"id", "redact.apply"}})["result"].is_object());
  ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["dialog"] == "RedactApply"; })["dialog"],
            "RedactApply");
  ASSERT_TRUE(client.call("ui.click", {{"label", "Apply"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Applied"), "Applied 1 redaction mark. Save to remove the content from the file.");
  const fs::path copy = dialog.folder / "redacted.pdf";
  std::ofstream(dialog.answer) << copy.string() << "\n";
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save_as"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Saved"),
            "Saved redacted.pdf; the file was written anew, with no earlier revisions");

  // The redacted picture is written anew; the other, shown on both pages,
  // is kept as it was.
  const std::vector<std::string> after = image_rows(copy);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_NE(column(after[0], 14), column(before[0], 14)) << before[0] << "\n" << after[0];
  for (std::size_t row = 1; row < 3; ++row) {
    for (const std::size_t c : {0, 3, 4, 14}) EXPECT_EQ(column(after[row], c), column(before[row], c)) << after[row];
  }
  EXPECT_EQ(decompressed(copy, dialog.folder).find(picture_bytes), std::string::npos);
  EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", copy.string()}, {.seconds = 60}).exited_with(0));

  // Drawn by mutool at one pixel a point: black (the overlay colour) inside
  // the area, a few pixels in from its edges; the picture's red frame,
  // outside the area, still drawn.
  const fs::path drawn = dialog.folder / "page1.png";
  ASSERT_TRUE(
      testkit::run_tool({"mutool", "draw", "-q", "-r", "72", "-o", drawn.string(), copy.string(), "1"}, {.seconds = 60})
          .ok());
  const std::optional<Picture> picture = read_png(drawn);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width, 612u);
  const auto pixel = [&](std::uint32_t x, std::uint32_t y) { return &picture->rgba[(y * picture->width + x) * 4]; };
  std::size_t not_black = 0;
  for (std::uint32_t y = 792 - 286; y <= 792 - 154; ++y) {
    for (std::uint32_t x = 74; x <= 206; ++x) {
      const std::uint8_t* p = pixel(x, y);
      if (p[0] > 16 || p[1] > 16 || p[2] > 16) ++not_black;
    }
  }
  EXPECT_EQ(not_black, 0u);
  std::size_t red = 0;
  for (std::uint32_t y = 470; y < 690; ++y) {
    for (std::uint32_t x = 29; x < 45; ++x) {
      const std::uint8_t* p = pixel(x, y);
      if (p[0] > 180 && p[1] < 80 && p[2] < 80) ++red;
    }
  }
  EXPECT_GT(red, 200u);
}

}  // namespace
}  // namespace vl::gui_test
