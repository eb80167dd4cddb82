// The Inspector's Layers tab in the running program: a document whose red
// stamp is drawn in its own optional-content layer. Clicking the layer's
// row hides the stamp on the page and reads as hidden; the tab itself is
// compared with its golden in the light and the dark look.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// Pixels of a strong red, as the stamp draws them.
std::uint64_t red_pixels(const Picture& picture) {
  std::uint64_t red = 0;
  for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
    if (picture.rgba[i] > 150 && picture.rgba[i + 1] < 110 && picture.rgba[i + 2] < 110) ++red;
  }
  return red;
}

TEST(LayersWindow, HidingALayerTakesItOffThePage) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__issue13931.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({source.string()}, {.size = {{1440, 920}}});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const Json page = fit_one_page(client);
  ASSERT_TRUE(page.is_array());
  ASSERT_TRUE(client.call("ui.set", {{"key", "panel"}, {"value", "layers"}}).contains("result"));
  Json row;
  for (int wait = 0; wait < 100 && row.is_null(); ++wait) {
    row = listed_widget(client, "CheckBox", "Stamp");
    if (row.is_null()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(row.is_null());
  EXPECT_EQ(row["toggled"], "true");
  const std::optional<Picture> before = screenshot(client, page);
  ASSERT_TRUE(before);
  ASSERT_GT(red_pixels(*before), 200u) << "the stamp shows";

  ASSERT_TRUE(client.call("ui.click", {{"label", "Stamp"}, {"role", "CheckBox"}}).contains("result"));
  Json hidden;
  for (int wait = 0; wait < 100; ++wait) {
    hidden = listed_widget(client, "CheckBox", "Stamp");
    if (hidden.value("toggled", "") == "false") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(hidden["toggled"], "false");
  wait_for_page(client);
  std::optional<Picture> after;
  for (int wait = 0; wait < 100; ++wait) {
    after = screenshot(client, page);
    if (after && red_pixels(*after) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(after);
  EXPECT_EQ(red_pixels(*after), 0u) << "the stamp is gone";

  // The tab's golden, hidden layer and all, in both looks.
  const Json tab = listed_widget(client, "Tab", "Inspector");
  ASSERT_FALSE(tab.is_null());
  const Json region = {tab["rect"][0], tab["rect"][1], 1440, tab["rect"][1].get<float>() + 160};
  expect_goldens_in_both_looks(client, region, "layers_panel", true);
}

}  // namespace
}  // namespace vl::gui_test
