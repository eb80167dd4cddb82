// The find bar end to end on a real paper: Ctrl+F and typing find a word,
// the current match is painted in its colour at the box pdftotext gives
// that word, Enter steps on, and a word the paper lacks says so.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/base64.hpp"
#include "gui_support.hpp"

namespace vl::gui_test {
namespace {

// Asks ui.state until the find bar has searched every page (at most about
// 60 s); the last "find" member.
Json wait_for_search(Client& client) {
  Json find;
  for (int attempt = 0; attempt < 600; ++attempt) {
    find = client.call("ui.state")["result"]["active"]["find"];
    if (find.is_object() && find["pages_to_search"] > 0 && find["pages_searched"] == find["pages_to_search"]) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return find;
}

// The colour of paper white under the current match's fill,
// rgba(255,140,0,110).
constexpr int kBlend[3] = {255, 140 * 110 / 255 + 255 * 145 / 255, 255 * 145 / 255};

bool near(const std::uint8_t* pixel, const int (&rgb)[3], int tolerance) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(pixel[c] - rgb[c]) > tolerance) return false;
  }
  return true;
}

TEST(FindWindow, TheCurrentMatchIsHighlightedAtItsWordAndEnterStepsOn) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::filesystem::path file = corpus_file("pdfjs__tracemonkey.pdf");
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({file.string()});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  EXPECT_FALSE(client->call("ui.state")["result"]["active"]["find_open"].get<bool>());

  // The title's fourth word; its first match is the title's.
  const std::vector<Word> words = words_of(file, 1);
  ASSERT_GE(words.size(), 4u);
  const Word& word = words[3];
  ASSERT_EQ(word.text, "Specialization");
  ASSERT_TRUE(client->call("ui.key", {{"key", "F"}, {"modifiers", {"ctrl"}}})["result"].is_object());
  ASSERT_TRUE(client->call("ui.type", {{"text", word.text}})["result"].is_object());
  const Json find = wait_for_search(*client);
  ASSERT_TRUE(find.is_object());
  EXPECT_EQ(find["query"], word.text);
  ASSERT_GE(find["matches"].get<int>(), 2);
  ASSERT_TRUE(find["current"].is_object());
  EXPECT_EQ(find["current"]["index"], 1);
  EXPECT_EQ(find["current"]["page"], 1);
  EXPECT_EQ(find["count_text"], "1 of " + std::to_string(find["matches"].get<int>()));

  // The jump scrolled the view: the page where it is drawn now.
  const Json state = wait_for_page(*client);
  Json page_rect;
  for (const Json& page : state["active"]["pages_on_screen"]) {
    if (page["page"] == 1) page_rect = page["rect"];
  }
  ASSERT_TRUE(page_rect.is_array());
  const float left = page_rect[0], top = page_rect[1];
  const float scale = (page_rect[2].get<float>() - left) / 612;  // a US Letter page
  const Json rects = state["active"]["find"]["current"]["rects"];
  ASSERT_EQ(rects.size(), 1u);
  const float x0 = rects[0][0], y0 = rects[0][1], x1 = rects[0][2], y1 = rects[0][3];
  EXPECT_NEAR(x0, left + word.x0 * scale, 2 * scale);
  EXPECT_NEAR(x1, left + word.x1 * scale, 2 * scale);
  const float middle = top + (word.y0 + word.y1) / 2 * scale;
  EXPECT_LT(y0, middle);
  EXPECT_GT(y1, middle);

  // Inside the rectangle the paper shows through the highlight's colour
  // and no pixel is left plain white.
  const Json shot = client->call("ui.screenshot", {{"region", Json::array({x0 + 1, y0 + 1, x1 - 1, y1 - 1})}});
  const auto png = base::base64_decode(shot["result"]["png_base64"].get<std::string>());
  ASSERT_TRUE(png);
  const std::optional<Picture> picture = decode_png(*png);
  ASSERT_TRUE(picture);
  const std::size_t pixels = std::size_t{picture->width} * picture->height;
  ASSERT_GT(pixels, 20u);
  std::size_t blended = 0, white = 0;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* p = &picture->rgba[i * 4];
    blended += near(p, kBlend, 6);
    white += p[0] == 255 && p[1] == 255 && p[2] == 255;
  }
  EXPECT_GT(blended, pixels * 3 / 10) << blended << " of " << pixels;
  EXPECT_EQ(white, 0u);

  // Enter in the box steps to the second match; Escape there closes the bar.
  ASSERT_TRUE(client->call("ui.key", {{"key", "Enter"}})["result"].is_object());
  EXPECT_EQ(client->call("ui.state")["result"]["active"]["find"]["current"]["index"], 2);
  ASSERT_TRUE(client->call("ui.key", {{"key", "Escape"}})["result"].is_object());
  const Json closed = client->call("ui.state")["result"]["active"];
  EXPECT_FALSE(closed["find_open"].get<bool>());
  EXPECT_TRUE(closed["find"].is_null());

  // A word the paper lacks: every page searched, nothing found.
  ASSERT_TRUE(client->call("ui.set", {{"key", "find"}, {"value", "qwxzv"}})["result"].is_object());
  const Json missing = wait_for_search(*client);
  ASSERT_TRUE(missing.is_object());
  EXPECT_EQ(missing["matches"], 0);
  EXPECT_EQ(missing["count_text"], "No matches");
  EXPECT_TRUE(missing["current"].is_null());
  client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
