// The link tool in the real window on a page built here with one borderless
// link: nothing outlines it until the tool is picked, then its outline is
// painted in the tool's shaded blue around the link's area, and a drag on
// the page opens the link dialog, where a typed web address and OK add a
// second link with its own outline, which the saved file holds as qpdf
// reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::gui_test {
namespace {

// Pixels tinted with the unselected outline's blue, rgba(12,69,138,153)
// over paper white, at any strength: the toolkit smooths the one-point
// line over the pixels it straddles.
std::size_t outline_pixels(const Picture& picture) {
  std::size_t count = 0;
  for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
    const int r = picture.rgba[i], g = picture.rgba[i + 1], b = picture.rgba[i + 2];
    if (b - r >= 50 && b > g) ++count;
  }
  return count;
}

TEST(LinkToolWindow, PickingTheToolOutlinesTheLinksADragAddsOneADoubleClickChangesOne) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Home home;
  const std::filesystem::path file = home.path() / "link.pdf";
  {
    const base::SharedBytes bytes = testkit::pdf(
        testkit::document("", 1, "/Annots [10 0 R]") +
        testkit::obj(10,
                     "<< /Type /Annot /Subtype /Link /Rect [100 500 300 600] /Border [0 0 0] /Dest [3 0 R /Fit] >>"));
    ASSERT_TRUE(testkit::write_file(file, bytes->span()));
  }
  AppProcess app(home, {"--control", home.control_file().string(), file.string()});
  std::optional<Client> client = connect(home);
  ASSERT_TRUE(client);
  // The whole page in view.
  const Json page = fit_one_page(*client);
  ASSERT_TRUE(page.is_array());
  const float left = page[0], top = page[1];
  const float scale = (page[2].get<float>() - left) / 612;
  const std::optional<Picture> before = screenshot(*client, page);
  ASSERT_TRUE(before);
  EXPECT_LT(outline_pixels(*before), 20u);

  ASSERT_TRUE(client->call("ui.command", {{"id", "edit.link"}})["result"].is_object());
  Json state = wait_for_state(*client, [](const Json& s) { return s["quick_tool"] == "link"; });
  EXPECT_EQ(state["quick_tool"], "link");
  // The outline runs around the 200 x 100 point area, one pixel wide.
  const std::size_t perimeter = static_cast<std::size_t>(2 * (200 + 100) * scale);
  std::optional<Picture> outlined;
  for (int attempt = 0; attempt < 50; ++attempt) {
    outlined = screenshot(*client, page);
    if (outlined && outline_pixels(*outlined) >= perimeter * 3 / 4) break;
  }
  ASSERT_TRUE(outlined);
  const std::size_t one = outline_pixels(*outlined);
  EXPECT_GE(one, perimeter * 3 / 4);
  EXPECT_LE(one, perimeter * 3);

  // A drag lower on the page, from user (100, 200) to (300, 300), made a
  // web link in the dialog: a second link, outlined too. OK waits for more
  // than the address's "https://".
  const Json from = Json::array({left + 100 * scale, top + (792 - 300) * scale});
  const Json to = Json::array({left + 300 * scale, top + (792 - 200) * scale});
  ASSERT_TRUE(client->call("ui.drag", {{"from", from}, {"to", to}})["result"].is_object());
  state = wait_for_state(*client, [](const Json& s) { return s["dialog"] == "LinkProps"; });
  ASSERT_EQ(state["dialog"], "LinkProps");
  EXPECT_TRUE(client->call("ui.click", {{"label", "OK"}}).contains("error"));
  // The address field, emptied and typed into.
  const auto type_address = [&](const std::string& text) {
    const Json fields = client->call("ui.inspect", {{"role", "TextInput"}, {"query", "https://"}})["result"]["widgets"];
    ASSERT_EQ(fields.size(), 1u) << fields.dump();
    ASSERT_TRUE(client->call("ui.focus", {{"id", fields[0]["id"]}}).contains("result"));
    client->call("ui.key", {{"key", "A"}, {"modifiers", {"ctrl"}}});
    client->call("ui.key", {{"key", "Backspace"}});
    ASSERT_TRUE(client->call("ui.type", {{"text", text}}).contains("result"));
  };
  type_address(" https://example.org/docs ");
  ASSERT_TRUE(client->call("ui.click", {{"label", "OK"}})["result"].is_object());
  std::optional<Picture> two;
  for (int attempt = 0; attempt < 50; ++attempt) {
    two = screenshot(*client, page);
    if (two && outline_pixels(*two) >= one + perimeter * 3 / 4) break;
  }
  ASSERT_TRUE(two);
  EXPECT_GE(outline_pixels(*two), one + perimeter * 3 / 4);

  // A double click on the first link shows it as it is, a link to a page
  // view of page 1; OK turns it into a web link.
  const float mx = left + 200 * scale, my = top + (792 - 550) * scale;
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(client->call("ui.click", {{"x", mx}, {"y", my}})["result"].is_object());
  state = wait_for_state(*client, [](const Json& s) { return s["dialog"] == "LinkProps"; });
  ASSERT_EQ(state["dialog"], "LinkProps");
  const Json shown = client->call("ui.inspect", {{"query", "Link Properties"}})["result"];
  EXPECT_EQ(shown["count"], 1) << shown.dump();
  const Json radios = client->call("ui.inspect", {{"role", "RadioButton"}})["result"]["widgets"];
  ASSERT_EQ(radios.size(), 2u) << radios.dump();
  for (const Json& radio : radios) {
    EXPECT_EQ(radio["value"], radio["label"] == "Go to a page view" ? "true" : "false") << radio.dump();
  }
  ASSERT_TRUE(client->call("ui.click", {{"label", "Open a web page"}})["result"].is_object());
  type_address("https://example.org/first");
  ASSERT_TRUE(client->call("ui.click", {{"label", "OK"}})["result"].is_object());
  wait_for_state(*client, [](const Json& s) { return s["dialog"].is_null(); });

  ASSERT_TRUE(client->call("ui.command", {{"id", "file.save"}})["result"].is_object());
  EXPECT_EQ(wait_for_notice(*client, "Saved"), "Saved link.pdf");
  client->call("ui.quit");
  EXPECT_EQ(app.wait_exit(std::chrono::seconds(30)), 0);

  // The links as qpdf reads the file. The new one: the dragged rectangle,
  // the address without the spaces typed around it, no border (an
  // invisible rectangle) and the inverting highlight. The first one: its
  // own rectangle, now going to its address instead of the page.
  const testkit::ProcessResult read = testkit::run_tool({"qpdf", "--json", "--json-key=qpdf", file.string()});
  ASSERT_TRUE(read.ok()) << read.describe();
  const Json objects = Json::parse(read.out)["qpdf"][1];
  std::vector<Json> links;
  for (const auto& [key, object] : objects.items()) {
    const Json* value = object.contains("value") ? &object["value"] : nullptr;
    if (value && value->is_object() && value->value("/Subtype", "") == "/Link") links.push_back(*value);
  }
  ASSERT_EQ(links.size(), 2u);
  std::sort(links.begin(), links.end(),
            [](const Json& a, const Json& b) { return a["/Rect"][1].get<double>() > b["/Rect"][1].get<double>(); });
  const Json& first = links[0];
  EXPECT_EQ(first["/Rect"], Json::array({100, 500, 300, 600}));
  EXPECT_FALSE(first.contains("/Dest")) << first.dump();
  ASSERT_TRUE(first.contains("/A")) << first.dump();
  EXPECT_EQ(first["/A"]["/URI"], "u:https://example.org/first");
  const Json& link = links[1];
  ASSERT_TRUE(link.contains("/A")) << link.dump();
  EXPECT_EQ(link["/A"]["/S"], "/URI");
  EXPECT_EQ(link["/A"]["/URI"], "u:https://example.org/docs");
  ASSERT_EQ(link["/Rect"].size(), 4u);
  const double want[] = {100, 200, 300, 300};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(link["/Rect"][i].get<double>(), want[i], 1.5) << i;
  EXPECT_EQ(link["/H"], "/I");
  ASSERT_TRUE(link.contains("/BS"));
  EXPECT_EQ(link["/BS"]["/W"].get<double>(), 0);
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", file.string()}, {.seconds = 60});
  EXPECT_TRUE(check.ok()) << check.describe();
}

}  // namespace
}  // namespace vl::gui_test
