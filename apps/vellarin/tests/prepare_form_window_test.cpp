// Prepare Form in the real window: a text field placed by a click and
// resized by its handle, three fields caught by a marquee and lined up by
// the field menu's Align › Left, the saved file read back with qpdf; and the
// picture of four selected widgets with the primary's handles.
#include <gtest/gtest.h>

#include <map>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;
using Box = std::array<double, 4>;

// The /Rect of each field's first widget, by full name, as qpdf reads it.
std::map<std::string, Box> field_rects(const fs::path& file) {
  const testkit::ProcessResult json =
      testkit::run_tool({"qpdf", "--json", "--json-key=acroform", "--json-key=qpdf", file.string()}, {.seconds = 60});
  std::map<std::string, Box> rects;
  if (!json.ok()) {
    ADD_FAILURE() << "qpdf --json: " << json.describe() << " " << json.err;
    return rects;
  }
  const Json read = Json::parse(json.out);
  const Json& objects = read["qpdf"][1];
  for (const Json& field : read["acroform"]["fields"]) {
    const std::string name = field["fullname"].get<std::string>();
    const Json& rect = objects["obj:" + field["annotation"]["object"].get<std::string>()]["value"]["/Rect"];
    if (!rects.contains(name) && rect.size() == 4) {
      rects[name] = {rect[0].get<double>(), rect[1].get<double>(), rect[2].get<double>(), rect[3].get<double>()};
    }
  }
  return rects;
}

void click_at(Client& client, const Json& point) { ok(client, "ui.click", {{"x", point[0]}, {"y", point[1]}}); }

TEST(PrepareFormWindow, AddResizeAlignAndSave) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  testkit::ScratchDir folder;
  const fs::path document = folder / "blank.pdf";
  ASSERT_TRUE(testkit::write_file(document, *testkit::pdf(testkit::document(""))));

  Window window({document.string()}, {.size = {{1440, 920}}});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  ok(*client, "ui.command", {{"id", "form.prepare"}});
  ok(*client, "ui.command", {{"id", "form.add.text"}});
  EXPECT_EQ(wait_for_notice(*client, "Click on the page"),
            "Click on the page to add a text field, or drag to set its size");
  // The form tools' panel has opened beside the page: where it is now.
  const Json blank = fit_one_page(*client);
  ASSERT_TRUE(blank.is_array());
  // Text1 at [72 698 216 720]: the click is its top-left corner.
  click_at(*client, PageSpot(blank).at(72, 720));
  wait_for_state(*client, [](const Json& s) { return s["documents"][0]["dirty"] == true; });
  // A form gets the notice bar above its pages, which moves them.
  const Json page = fit_one_page(*client);
  ASSERT_TRUE(page.is_array());
  const PageSpot spot(page);
  // Its bottom-right handle, dragged 36 right and 11 down.
  ok(*client, "ui.drag", {{"from", spot.at(216, 698)}, {"to", spot.at(252, 687)}});
  for (const auto& [x, y] : {std::pair{110.0, 620.0}, std::pair{150.0, 520.0}}) {
    ok(*client, "ui.command", {{"id", "form.add.text"}});
    click_at(*client, spot.at(x, y));
  }
  // A marquee over all three from the empty corner: Text1, first in the
  // form, is the primary; the field menu of another one lines them up.
  ok(*client, "ui.drag", {{"from", spot.at(40, 760)}, {"to", spot.at(400, 450)}});
  ok(*client, "ui.click", {{"x", spot.at(200, 510)[0]}, {"y", spot.at(200, 510)[1]}, {"button", "secondary"}});
  ok(*client, "ui.click", {{"label", "Align"}, {"role", "Menu"}});
  ok(*client, "ui.click", {{"label", "Left"}});

  ok(*client, "ui.command", {{"id", "file.save"}});
  wait_for_state(*client,
                 [](const Json& s) { return s["documents"].size() == 1 && s["documents"][0]["dirty"] == false; });
  client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);

  const std::map<std::string, Box> rects = field_rects(document);
  ASSERT_EQ(rects.size(), 3u);
  const Box text1 = rects.at("Text1");
  EXPECT_NEAR(text1[0], 72, 0.5);
  EXPECT_NEAR(text1[2] - text1[0], 180, 1);  // 144 and the handle's 36
  EXPECT_NEAR(text1[3] - text1[1], 33, 1);   // 22 and 11
  EXPECT_NEAR(text1[3], 720, 0.5);           // the top edge stayed
  for (const char* name : {"Text2", "Text3"}) {
    const Box r = rects.at(name);
    EXPECT_DOUBLE_EQ(r[0], text1[0]) << name;
    EXPECT_NEAR(r[2] - r[0], 144, 0.01) << name;  // widths kept
  }
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", document.string()}, {.seconds = 60});
  EXPECT_TRUE(check.ok()) << check.describe();
}

// Prepare Form stays with the form it was turned on for: after a field
// was added there, the next form opened fills on a click, and what was
// typed is saved as its value (qpdf reads it).
TEST(PrepareFormWindow, TheNextFormOpenedFillsWhileTheFirstIsPrepared) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("qpdf__field-types.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path prepared = folder / "prepared.pdf", filled = folder / "filled.pdf";
  fs::copy_file(source, prepared);
  fs::copy_file(source, filled);
  Window window({prepared.string()}, {.size = {{1440, 920}}});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  ok(*client, "ui.command", {{"id", "form.add.text"}});
  wait_for_notice(*client, "Click on the page");
  // The page's empty upper right.
  click_at(*client, PageSpot(fit_one_page(*client)).at(400, 740));
  wait_for_state(*client, [](const Json& s) { return s["documents"][0]["dirty"] == true; });

  ok(*client, "ui.open", {{"path", filled.string()}});
  wait_for_state(*client, [](const Json& s) { return s["documents"].size() == 2; });
  const PageSpot spot(fit_one_page(*client));
  // "text" at [123.5 689.9 260.8 704.7]: the click opens its editor.
  click_at(*client, spot.at(192, 697));
  ASSERT_TRUE(shown_widget(*client, "TextInput", "text").is_object()) << "the second form fills";
  ok(*client, "ui.type", {{"text", "Filled"}});
  ok(*client, "ui.key", {{"key", "Tab"}});
  // Tab commits the value: the second form is changed, the first still is.
  const Json typed = wait_for_state(
      *client, [](const Json& s) { return s["documents"].size() == 2 && s["documents"][1]["dirty"] == true; });
  ASSERT_EQ(typed["documents"][1]["dirty"], true) << typed.dump();
  ok(*client, "ui.command", {{"id", "file.save"}});
  wait_for_state(*client,
                 [](const Json& s) { return s["documents"].size() == 2 && s["documents"][1]["dirty"] == false; });
  const testkit::ProcessResult json =
      testkit::run_tool({"qpdf", "--json", "--json-key=acroform", filled.string()}, {.seconds = 60});
  ASSERT_TRUE(json.ok()) << json.describe();
  const Json read = Json::parse(json.out);
  std::string value;
  for (const Json& field : read["acroform"]["fields"]) {
    if (field.value("fullname", "") == "text") value = field.value("value", "");
  }
  EXPECT_EQ(value, "u:Filled");
}

TEST(PrepareFormWindow, FourSelectedWidgetsShowTheirOutlinesAndThePrimarysHandles) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("qpdf__field-types.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({source.string()}, {.size = {{1440, 920}}});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  // The page as wide as the canvas, so the outlines and tags are large.
  ok(*client, "ui.command", {{"id", "view.fit_width_scrolling"}});
  const Json pages = wait_for_page(*client)["active"]["pages_on_screen"];
  ASSERT_FALSE(pages.empty());
  const PageSpot spot(pages[0]["rect"]);
  ok(*client, "ui.command", {{"id", "form.prepare"}});
  // Touches the text field and the three buttons of r1 below it.
  ok(*client, "ui.drag", {{"from", spot.at(140, 715)}, {"to", spot.at(170, 600)}});
  // The pointer away from the fields, so no hover changes the picture.
  ok(*client, "ui.move", {{"x", spot.at(400, 300)[0]}, {"y", spot.at(400, 300)[1]}});
  wait_for_page(*client);
  const Json from = spot.at(100, 725), to = spot.at(280, 590);
  const std::optional<Picture> picture =
      screenshot(*client, Json::array({std::lround(from[0].get<float>()), std::lround(from[1].get<float>()),
                                       std::lround(to[0].get<float>()), std::lround(to[1].get<float>())}));
  ASSERT_TRUE(picture);
  EXPECT_EQ(golden_mismatch(*picture, "prepare_form_four_selected"), "");
  client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
