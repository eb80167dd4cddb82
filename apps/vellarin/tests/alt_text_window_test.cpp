// Set Alternate Text in the real window, on a tagged file with a figure on
// each of its two pages: the dialog as drawn with the first figure's
// picture; a text typed for that figure and saved lands as /Alt on that
// /Figure element alone, as qpdf reads the saved file, and pdfinfo still
// prints the whole structure tree.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// Each /Figure structure element of the file by the page (from 1) its /Pg
// names, with its /Alt as qpdf shows it ("" without one).
std::multimap<int, std::string> figures_by_page(const fs::path& file) {
  const testkit::ProcessResult json = testkit::run_tool({"qpdf", "--json", file.string()}, {.seconds = 60});
  EXPECT_TRUE(json.exited_with(0) || json.exited_with(3)) << json.err;
  const Json parsed = Json::parse(json.out, nullptr, false);
  if (!parsed.is_object() || !parsed.contains("pages") || !parsed.contains("qpdf")) {
    ADD_FAILURE() << "qpdf --json: " << json.describe();
    return {};
  }
  std::map<std::string, int> page_numbers;
  int number = 0;
  for (const Json& page : parsed["pages"]) page_numbers[page["object"].get<std::string>()] = ++number;
  std::multimap<int, std::string> figures;
  // Streams carry no "value"; reading a missing key of a const object is
  // undefined, so every lookup goes through contains() or value().
  for (const auto& [key, object] : parsed["qpdf"][1].items()) {
    if (!object.contains("value") || !object["value"].is_object()) continue;
    const Json& value = object["value"];
    if (value.value("/S", "") != "/Figure") continue;
    const std::string page_object = value.value("/Pg", "");
    const int page = page_object.empty() ? 0 : page_numbers[page_object];
    figures.emplace(page, value.value("/Alt", ""));
  }
  return figures;
}

TEST(AltTextWindow, TextSetForOneFigureIsSavedOnThatFigureOnly) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__two_pages.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdfinfo")) GTEST_SKIP() << "no qpdf or pdfinfo";
  testkit::ScratchDir folder;
  const fs::path document = folder / "figures.pdf";
  fs::copy_file(source, document);
  ASSERT_EQ(figures_by_page(document), (std::multimap<int, std::string>{{1, ""}, {2, ""}}));

  Window window({document.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ok(client, "ui.command", {{"id", "a11y.alt_text"}});
  wait_for_state(client, [](const Json& s) { return s["dialog"] == "AltText"; });
  ASSERT_TRUE(shown_widget(client, "Label", "Figure 1 of 2 on page 1", false).is_object());
  ASSERT_TRUE(shown_widget(client, "Image", "Figure 1 of 2 on page 1", false).is_object()) << "the figure's picture";

  // The dialog from its heading to its last button, once it has settled,
  // with the pointer off it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Json title = shown_widget(client, "Label", "Set Alternate Text", false);
  const Json save = shown_widget(client, "Button", "Save & Close", false);
  ASSERT_TRUE(title.is_object() && save.is_object());
  ok(client, "ui.move", {{"x", 2}, {"y", 2}});
  const Json region = {std::lround(title["rect"][0].get<float>() - 6), std::lround(title["rect"][1].get<float>() - 6),
                       std::lround(save["rect"][2].get<float>() + 6), std::lround(save["rect"][3].get<float>() + 6)};
  const std::optional<Picture> picture = screenshot(client, region);
  ASSERT_TRUE(picture);
  EXPECT_EQ(golden_mismatch(*picture, "alt_text_figure"), "");

  const Json field = shown_widget(client, "TextInput", "Alternate text", false);
  ASSERT_TRUE(field.is_object());
  ok(client, "ui.focus", {{"id", field["id"]}});
  ok(client, "ui.type", {{"text", "A chart of the results"}});
  ok(client, "ui.click", {{"label", "Next figure"}, {"role", "Button"}});
  ASSERT_TRUE(shown_widget(client, "Label", "Figure 2 of 2 on page 2", false).is_object());
  ok(client, "ui.click", {{"label", "Save & Close"}, {"role", "Button"}});
  const Json closed = wait_for_state(client, [](const Json& s) { return s["dialog"].is_null(); });
  ASSERT_TRUE(closed["dialog"].is_null());
  ok(client, "ui.command", {{"id", "file.save"}});
  wait_for_state(client,
                 [](const Json& s) { return s["documents"].size() == 1 && s["documents"][0]["dirty"] == false; });

  EXPECT_EQ(figures_by_page(document), (std::multimap<int, std::string>{{1, "u:A chart of the results"}, {2, ""}}));
  const testkit::ProcessResult tree =
      testkit::run_tool({"pdfinfo", "-struct-text", document.string()}, {.seconds = 60});
  EXPECT_TRUE(tree.exited_with(0)) << tree.describe() << tree.err;
  EXPECT_NE(tree.out.find("Document"), std::string::npos) << tree.out;
  std::size_t figures = 0;
  for (std::size_t at = tree.out.find("Figure"); at != std::string::npos; at = tree.out.find("Figure", at + 1)) {
    ++figures;
  }
  EXPECT_EQ(figures, 2u) << tree.out;
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
