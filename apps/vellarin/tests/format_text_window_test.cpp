// The Tools panel's one "Format text" section in the real window, for
// added text and for a paragraph of page text: while either is being
// edited the panel shows a single Bold button, and pressing it makes the
// saved page draw with the standard bold font, as pdffonts lists it.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// Where a point of the Letter page (PDF user space, y up) shows.
Json on_page(const Json& page, double x, double y) {
  const float left = page[0], top = page[1], right = page[2];
  const float scale = (right - left) / 612;
  return {{"x", left + static_cast<float>(x) * scale}, {"y", top + static_cast<float>(792 - y) * scale}};
}

// How many buttons labelled "Bold" are on screen, once there is at least one.
std::size_t bold_buttons(Client& client) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    std::size_t count = 0;
    const Json found = client.call("ui.inspect", {{"role", "Button"}, {"query", "Bold"}})["result"]["widgets"];
    for (const Json& w : found) count += w["label"] == "Bold" ? 1 : 0;
    if (count > 0) return count;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return 0;
}

void save(Client& client) {
  ASSERT_TRUE(wait_for_state(
      client, [](const Json& s) { return s["documents"][0]["dirty"] == true; })["documents"][0]["dirty"]);
  ok(client, "ui.command", {{"id", "file.save"}});
  wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == false; });
}

// The names of the fonts pdffonts lists for the first page.
std::set<std::string> first_page_fonts(const fs::path& file) {
  const testkit::ProcessResult listed =
      testkit::run_tool({"pdffonts", "-f", "1", "-l", "1", file.string()}, {.seconds = 60});
  EXPECT_TRUE(listed.ok()) << listed.describe();
  std::istringstream rows(listed.out);
  std::string row;
  std::getline(rows, row);  // past the two heading lines
  std::getline(rows, row);
  std::set<std::string> names;
  while (std::getline(rows, row)) {
    std::istringstream cells(row);
    std::string name;
    if (cells >> name) names.insert(name);
  }
  return names;
}

void quit(Window& window) {
  window.client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

// The words pdftotext reads on the first page, one space apart.
std::string first_page_text(const fs::path& file) {
  std::string text;
  for (const Word& w : words_of(file, 1)) text += (text.empty() ? "" : " ") + w.text;
  return text;
}

TEST(FormatTextWindow, BoldInTheToolsPanelBoldensWhatIsBeingEdited) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!testkit::tool_available("pdffonts")) GTEST_SKIP() << "no pdffonts";
  const struct {
    const char* what;
    std::vector<std::string> page_text;
    const char* command;
    std::array<double, 2> click;
    // Typed into the box the click opens, then finished; none for a
    // paragraph of the page, which the click opens.
    const char* typed;
    const char* reads;
  } cases[] = {
      {"added text", {""}, "edit.text", {100, 700}, "Heavy words", "Heavy words"},
      // The 24-point line is drawn at (72, 700).
      {"page text", {"Plain words here"}, "edit.edit_text", {110, 708}, nullptr, "Plain words here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::ScratchDir folder;
    const fs::path file = folder / "page.pdf";
    ASSERT_TRUE(testkit::write_file(file, testkit::text_pdf(c.page_text)));
    Window window({file.string()});
    ASSERT_TRUE(window.client);
    Client& client = *window.client;
    const Json page = fit_one_page(client);
    ASSERT_TRUE(page.is_array());
    ok(client, "ui.command", {{"id", c.command}});
    ok(client, "ui.click", on_page(page, c.click[0], c.click[1]));
    if (c.typed) {
      ASSERT_TRUE(client.call("ui.type", {{"text", c.typed}}).contains("result"));
      ok(client, "ui.click", {{"label", "Done adding text"}});
      save(client);
    }
    // The new item stays selected, the paragraph open: one section.
    EXPECT_EQ(bold_buttons(client), 1u);
    ok(client, "ui.click", {{"label", "Bold"}});
    save(client);
    const std::set<std::string> fonts = first_page_fonts(file);
    EXPECT_TRUE(fonts.contains("Helvetica-Bold")) << testing::PrintToString(fonts);
    // Restyled in place, not drawn a second time.
    EXPECT_EQ(first_page_text(file), c.reads);
    quit(window);
  }
}

}  // namespace
}  // namespace vl::gui_test
