// The Number pages dialog in the real window on a corpus paper: pages 3 to
// 6 numbered A-ii on in lower-case roman numerals, saved, carry the same
// page-label tree as vellarin-cli's page_number writes for those choices;
// one undo takes the labels away again.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// The page-label ranges qpdf reads from the file.
Json page_labels(const fs::path& file) {
  const testkit::ProcessResult run = testkit::run_tool({"qpdf", "--json", "--json-key=pagelabels", file.string()});
  EXPECT_TRUE(run.exited_with(0)) << run.describe() << run.err;
  return Json::parse(run.out, nullptr, false).value("pagelabels", Json());
}

// Focuses the field, empties it and types the text, ending with Enter.
void type_into(Client& client, const std::string& role, const std::string& label, const std::string& text) {
  const Json widget = shown_widget(client, role, label);
  ASSERT_TRUE(widget.is_object()) << label;
  ASSERT_TRUE(client.call("ui.focus", {{"id", widget["id"]}}).contains("result"));
  client.call("ui.key", {{"key", "A"}, {"modifiers", {"ctrl"}}});
  client.call("ui.key", {{"key", "Backspace"}});
  ASSERT_TRUE(client.call("ui.type", {{"text", text}}).contains("result"));
  ASSERT_TRUE(client.call("ui.key", {{"key", "Enter"}}).contains("result"));
}

// The dialog's whole width (520 points from its title) down to its
// buttons, with the pointer off it, against the golden of that name; the
// buttons alone end well before the preview line does.
void expect_golden(Client& client, const std::string& name) {
  // Placed a frame or two after it first shows: measured once settled.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Json title = shown_widget(client, "Label", "Number pages");
  const Json ok = shown_widget(client, "Button", "OK");
  ASSERT_TRUE(title.is_object() && ok.is_object()) << name;
  ASSERT_TRUE(client.call("ui.move", {{"x", 2}, {"y", 2}})["result"].is_object());
  const float left = title["rect"][0].get<float>();
  const Json region = {std::lround(left - 6), std::lround(title["rect"][1].get<float>() - 6), std::lround(left + 526),
                       std::lround(ok["rect"][3].get<float>() + 6)};
  const std::optional<Picture> picture = screenshot(client, region);
  ASSERT_TRUE(picture) << name;
  EXPECT_EQ(golden_mismatch(*picture, name), "");
}

void save(Client& client) {
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save"}})["result"].is_object());
  const Json saved = wait_for_state(
      client, [](const Json& s) { return s["documents"].size() == 1 && s["documents"][0]["dirty"] == false; });
  ASSERT_EQ(saved["documents"][0]["dirty"], false);
}

TEST(NumberPagesWindow, LabelsMatchTheCommandLinesAndOneUndoTakesThemAway) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__tracemonkey.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  testkit::ScratchDir folder;
  fs::copy_file(source, folder / "paper.pdf");
  const testkit::ProcessResult cli = run_script(
      folder.path(),
      Json::array(
          {{{"tool", "doc_open"}, {"args", {{"path", "paper.pdf"}}}},
           {{"tool", "page_number"},
            {"args", {{"doc", 1}, {"from", 3}, {"to", 6}, {"style", "lower-roman"}, {"prefix", "A-"}, {"start", 2}}}},
           {{"tool", "doc_save"}, {"args", {{"doc", 1}, {"path", "cli.pdf"}}}}}));
  ASSERT_TRUE(cli.exited_with(0)) << cli.describe() << cli.err;
  const Json expected = page_labels(folder / "cli.pdf");
  ASSERT_EQ(expected.size(), 3u) << expected.dump();

  Home home;
  const fs::path file = home.path() / "paper.pdf";
  fs::copy_file(source, file);
  AppProcess app(home, {"--control", home.control_file().string(), file.string()});
  std::optional<Client> connected = connect(home);
  ASSERT_TRUE(connected);
  Client& client = *connected;
  wait_for_page(client);
  ASSERT_TRUE(client.call("ui.set", {{"key", "page"}, {"value", "3"}})["result"].is_object());
  ASSERT_TRUE(client.call("ui.command", {{"id", "page.number"}})["result"].is_object());
  ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["dialog"] == "NumberPages"; })["dialog"],
            "NumberPages");
  // Opened over the page shown.
  EXPECT_EQ(shown_widget(client, "NumberInput", "From").value("value", ""), "3");
  EXPECT_EQ(shown_widget(client, "NumberInput", "To").value("value", ""), "3");

  type_into(client, "NumberInput", "To", "6");
  click_widget(client, "ComboBox", "Style");
  // By id: a label match ignores case, which "I, II, III" would answer too.
  const Json roman = shown_widget(client, "Option", "i, ii, iii");
  ASSERT_TRUE(roman.is_object());
  ASSERT_TRUE(client.call("ui.click", {{"id", roman["id"]}})["result"].is_object());
  type_into(client, "TextInput", "Prefix", "A-");
  type_into(client, "NumberInput", "Start", "2");
  const std::string preview = "Labels: A-ii, A-iii \u2026 A-v. Later pages keep their labels.";
  ASSERT_TRUE(shown_widget(client, "Label", preview).is_object()) << preview;
  expect_golden(client, "number_pages_dialog");

  click_widget(client, "Button", "OK");
  wait_for_state(client,
                 [](const Json& s) { return s["documents"].size() == 1 && s["documents"][0]["dirty"] == true; });
  save(client);
  EXPECT_EQ(page_labels(file), expected);

  ASSERT_TRUE(client.call("ui.command", {{"id", "edit.undo"}})["result"].is_object());
  wait_for_state(client,
                 [](const Json& s) { return s["documents"].size() == 1 && s["documents"][0]["dirty"] == true; });
  save(client);
  EXPECT_EQ(page_labels(file), Json::array());
  client.call("ui.quit");
}

}  // namespace
}  // namespace vl::gui_test
