// A picture signature placed with Fill & Sign and dragged in the real
// window: while the button is held the old place shows the page without
// it and the new place the signature; let go, the saved file has the
// stamp at its new rectangle, and one undo puts it back.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <thread>

#include "base/base64.hpp"
#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// Dark blue: every channel at most 100, unlike the paper, the selection
// outline and its handles.
bool is_ink(const std::uint8_t* p) { return p[0] <= 100 && p[1] <= 100 && p[2] <= 100; }

std::size_t ink_in(const Picture& picture) {
  std::size_t count = 0;
  for (std::size_t at = 0; at + 3 < picture.rgba.size(); at += 4) count += is_ink(&picture.rgba[at]);
  return count;
}

// The /Rect of every stamp annotation in a qpdf JSON value, held in an
// object of its own or directly in a page's /Annots.
void stamp_rects(const Json& value, std::vector<std::array<double, 4>>& found) {
  if (value.is_object() && value.value("/Subtype", "") == "/Stamp" && value.contains("/Rect")) {
    const Json& r = value["/Rect"];
    found.push_back({r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()});
    return;
  }
  if (value.is_structured()) {
    for (const Json& inner : value) stamp_rects(inner, found);
  }
}

// The /Rect of the one stamp annotation qpdf finds in the file.
std::optional<std::array<double, 4>> stamp_rect(const fs::path& file) {
  const testkit::ProcessResult json =
      testkit::run_tool({"qpdf", "--json", "--json-object=all", file.string()}, {.seconds = 60});
  if (json.out.empty()) {
    ADD_FAILURE() << "qpdf --json: " << json.describe() << " " << json.err;
    return std::nullopt;
  }
  std::vector<std::array<double, 4>> found;
  stamp_rects(Json::parse(json.out)["qpdf"][1], found);
  EXPECT_EQ(found.size(), 1u);
  if (found.empty()) return std::nullopt;
  return found.front();
}

void expect_rect(const fs::path& file, const std::array<double, 4>& expected) {
  const std::optional<std::array<double, 4>> rect = stamp_rect(file);
  ASSERT_TRUE(rect);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR((*rect)[i], expected[i], 1.5) << "corner value " << i;
}

void save(Client& client) {
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save"}})["result"].is_object());
  const Json state = wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == false; });
  ASSERT_EQ(state["documents"][0]["dirty"], false);
}

// The rectangle (x0, y0)..(x1, y1) of the page on the screen, for ui.screenshot.
Json region(const PageSpot& spot, double x0, double y0, double x1, double y1) {
  const Json a = spot.at(x0, y1), b = spot.at(x1, y0);
  return Json::array({a[0], a[1], b[0], b[1]});
}

TEST(SignatureDragWindow, TheDraggedSignatureShowsAtItsNewPlaceOverThePageWithoutIt) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  Home home;
  const fs::path file = home.path() / "blank.pdf";
  ASSERT_TRUE(testkit::write_file(file, *testkit::pdf(testkit::document(""))));
  // A saved picture signature of 120 × 40 dark pixels: placed, 96 × 32 points.
  Picture ink{120, 40, {}};
  for (std::size_t i = 0; i < std::size_t{120} * 40; ++i) ink.rgba.insert(ink.rgba.end(), {20, 30, 90, 255});
  const fs::path png = home.path() / "signature.png";
  ASSERT_TRUE(write_png(png, ink));
  std::ifstream png_in(png, std::ios::binary);
  const std::vector<std::uint8_t> png_bytes((std::istreambuf_iterator<char>(png_in)), std::istreambuf_iterator<char>());
  const fs::path settings = home.settings_file();
  fs::create_directories(settings.parent_path());
  {
    const Json saved{{"signature_image", {{"Image", base::base64_encode(png_bytes)}}}};
    std::ofstream(settings) << Json{{"vellarin", saved.dump()}}.dump();
  }

  AppProcess app(home, {"--control", home.control_file().string(), file.string()});
  std::optional<Client> client = connect(home);
  ASSERT_TRUE(client);
  const PageSpot spot(wait_for_page(*client)["active"]["pages_on_screen"][0]["rect"]);

  // Placed with its left edge at (100, 600): the box (100, 584)..(196, 616).
  ok(*client, "ui.command", {{"id", "sign.fill.signature"}});
  ok(*client, "ui.drag", {{"from", spot.at(100, 600)}, {"to", spot.at(100, 600)}});
  ASSERT_EQ(wait_for_state(*client,
                           [](const Json& s) { return s["documents"][0]["dirty"] == true; })["documents"][0]["dirty"],
            true);
  // The select tool, and a click selects the signature.
  ok(*client, "ui.key", {{"key", "V"}});
  ASSERT_EQ(wait_for_state(*client, [](const Json& s) { return s["quick_tool"] == "select"; })["quick_tool"], "select");
  ok(*client, "ui.drag", {{"from", spot.at(148, 600)}, {"to", spot.at(148, 600)}});
  wait_for_page(*client);

  // Dragged by (200, -200) and held there; the page's own image showed
  // it at the old place.
  const Json old_place = region(spot, 104, 588, 192, 612), new_place = region(spot, 304, 388, 392, 412);
  const std::optional<Picture> placed = screenshot(*client, old_place);
  ASSERT_TRUE(placed);
  EXPECT_GT(ink_in(*placed), placed->rgba.size() / 4 * 9 / 10);
  ok(*client, "ui.drag", {{"from", spot.at(148, 600)}, {"to", spot.at(348, 400)}, {"hold", true}});
  std::optional<Picture> old_shot, new_shot;
  for (int attempt = 0; attempt < 100; ++attempt) {
    old_shot = screenshot(*client, old_place);
    new_shot = screenshot(*client, new_place);
    ASSERT_TRUE(old_shot && new_shot);
    if (ink_in(*old_shot) == 0 && ink_in(*new_shot) > 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(ink_in(*old_shot), 0u);
  // The signature fills the inner box at its new place.
  EXPECT_GT(ink_in(*new_shot), new_shot->rgba.size() / 4 * 9 / 10);
  const std::optional<Picture> held = screenshot(*client, region(spot, 60, 360, 420, 640));
  ASSERT_TRUE(held);
  EXPECT_GT(ink_in(*held), 0u);

  // Let go there: one move, saved at the new place.
  ok(*client, "ui.drag", {{"from", spot.at(348, 400)}, {"to", spot.at(348, 400)}});
  wait_for_page(*client);
  const std::optional<Picture> after = screenshot(*client, new_place);
  ASSERT_TRUE(after);
  EXPECT_GT(ink_in(*after), after->rgba.size() / 4 * 9 / 10);
  EXPECT_EQ(ink_in(*screenshot(*client, old_place)), 0u);
  save(*client);
  expect_rect(file, {300, 384, 396, 416});

  ok(*client, "ui.command", {{"id", "edit.undo"}});
  save(*client);
  expect_rect(file, {100, 584, 196, 616});

  EXPECT_EQ(client->call("ui.quit", Json::object())["result"]["needs_confirmation"], false);
  EXPECT_EQ(app.wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
