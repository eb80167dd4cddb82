// The zoom and snapshot tools in the real window: a marquee dragged over
// the page zooms so that it fills the canvas, and a snapshot on this
// system's window shell says that the clipboard takes no images.
#include <gtest/gtest.h>

#include <fstream>

#include "gui_support.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::gui_test {
namespace {

TEST(ZoomSnapWindow, TheMarqueeZoomsToTheDraggedAreaAndASnapshotSaysTheClipboardTakesNoImages) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Home home;
  const std::filesystem::path file = home.path() / "box.pdf";
  {
    const base::ByteVec bytes = testkit::content_pdf({"0 0 1 rg 306 396 61.2 79.2 re f"});
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  AppProcess app(home, {"--control", home.control_file().string(), file.string()});
  std::optional<Client> client = connect(home);
  ASSERT_TRUE(client);
  Json active = wait_for_page(*client)["active"];
  ASSERT_FALSE(active["pages_on_screen"].empty()) << active.dump();
  const Json page = active["pages_on_screen"][0]["rect"];
  const Json port = active["viewport"];
  const long before = active["zoom_percent"];

  ASSERT_TRUE(client->call("ui.command", {{"id", "view.marquee_zoom"}})["result"].is_object());
  EXPECT_EQ(client->call("ui.state")["result"]["quick_tool"], "marquee-zoom");
  const float cx = (page[0].get<float>() + page[2].get<float>()) / 2;
  const float cy = (page[1].get<float>() + page[3].get<float>()) / 2;
  ASSERT_TRUE(
      client->call("ui.drag", {{"from", {cx - 100, cy - 50}}, {"to", {cx + 100, cy + 50}}})["result"].is_object());
  const float factor = std::min((port[2].get<float>() - port[0].get<float>()) / 200,
                                (port[3].get<float>() - port[1].get<float>()) / 100);
  // The percentage shown before was rounded: the factor times half a per cent.
  const float expected = static_cast<float>(before) * factor;
  const float slack = factor / 2 + 1;
  active = wait_for(*client, [&](const Json& a) {
    return std::abs(static_cast<float>(a["zoom_percent"].get<long>()) - expected) <= slack;
  });
  EXPECT_NEAR(static_cast<float>(active["zoom_percent"].get<long>()), expected, slack) << active.dump();

  ASSERT_TRUE(client->call("ui.command", {{"id", "edit.snapshot"}})["result"].is_object());
  const float x = (port[0].get<float>() + port[2].get<float>()) / 2;
  const float y = (port[1].get<float>() + port[3].get<float>()) / 2;
  ASSERT_TRUE(client->call("ui.drag", {{"from", {x - 60, y - 40}}, {"to", {x + 60, y + 40}}})["result"].is_object());
  EXPECT_EQ(wait_for_notice(*client, "Couldn't take the snapshot"),
            "Couldn't take the snapshot: the system clipboard cannot hold images here");
}

}  // namespace
}  // namespace vl::gui_test
