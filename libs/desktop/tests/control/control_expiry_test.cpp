/*
 * Checks how control requests end when the window cannot serve them, and how a screenshot is cut
 * to a region. A request goes in through Channel::submit, which hands back a slot;
 * ControlPump::pump takes it up with the app and the shell, and the test reads the answer from the
 * slot with wait. The shell's clock moves only when a test advances it, so the five-second limits
 * pass without real waiting. The screenshot tests need no window: they call screenshot_png and
 * parse_region directly on images and values built here.
 */
#include <gtest/gtest.h>

#include "desktop/control/pump.hpp"
#include "desktop/control/screenshot.hpp"
#include "desktop/units/units.hpp"
#include "shell/test_shell.hpp"

namespace vl::desktop::control {
namespace {

// A pump whose frames never come: nothing counts them and no screenshot
// is ever delivered, as with a window that is not drawn.
struct StalledWindow {
  // Members are built in the order declared: the channel needs the shell's waker, and the pump
  // needs both channel and state, so the pump must stay last. They are destroyed in reverse, the
  // pump first.
  shell::TestShell shell;
  App app{register_units};
  std::shared_ptr<Channel> channel = std::make_shared<Channel>(shell.waker());
  std::shared_ptr<ControlState> state = std::make_shared<ControlState>();
  ControlPump pump{channel, state};
};

TEST(ControlExpiry, InputNotHandledWithinFiveSecondsFailsAndTheQueueIsCleared) {
  StalledWindow window;
  const auto first = window.channel->submit("ui.click", Json{{"x", 10}, {"y", 20}});
  // The first pump takes the request and puts its events in the queue. One click makes three of
  // them, and they stay there because no frame handles them.
  window.pump.pump(window.app, window.shell);
  EXPECT_EQ(window.state->input.size(), 3u);
  window.shell.advance(4.9);
  window.pump.pump(window.app, window.shell);
  // A wait of zero only looks whether an answer is there. At 4.9 s there is none; the next step
  // brings the time to 5.1 s, just past the limit.
  EXPECT_FALSE(first->wait(std::chrono::milliseconds(0)));
  window.shell.advance(0.2);
  window.pump.pump(window.app, window.shell);
  const auto answer = first->wait(std::chrono::milliseconds(0));
  ASSERT_TRUE(answer && !answer->ok());
  EXPECT_EQ(answer->error(),
            "handling the input did not happen within 5 s: the window is not being drawn (it may be hidden, "
            "minimized or covered); bring it to the front and retry");
  // A later click does not also get the first one's events.
  EXPECT_TRUE(window.state->input.empty());
  // Had the first click's events stayed in the queue, it would now hold six rather than three.
  window.channel->submit("ui.click", Json{{"x", 1}, {"y", 2}});
  window.pump.pump(window.app, window.shell);
  EXPECT_EQ(window.state->input.size(), 3u);
}

TEST(ControlExpiry, ScreenshotThatNeverArrivesFailsAfterFiveSeconds) {
  StalledWindow window;
  const auto reply = window.channel->submit("ui.screenshot", nullptr);
  window.pump.pump(window.app, window.shell);
  window.shell.advance(5.1);
  window.pump.pump(window.app, window.shell);
  const auto answer = reply->wait(std::chrono::milliseconds(0));
  ASSERT_TRUE(answer && !answer->ok());
  // Tests that the text starts this way; the rest, after the colon, is left open.
  EXPECT_EQ(answer->error().rfind("the screenshot did not happen within 5 s: ", 0), 0u);
}

TEST(ControlExpiry, RequestsAfterTheWindowIsGoneAreAnsweredSo) {
  // No variable keeps the shell: the temporary pointer is gone after this statement, and the
  // channel goes on with only the waker.
  auto channel = std::make_shared<Channel>(std::make_shared<shell::TestShell>()->waker());
  const auto waiting = channel->submit("ui.state", nullptr);
  channel->close();
  // The first slot was submitted before close() and never pumped, the second is submitted after
  // it. Both must have their answer at once.
  for (const auto& slot : {waiting, channel->submit("ui.state", nullptr)}) {
    const auto answer = slot->wait(std::chrono::milliseconds(0));
    ASSERT_TRUE(answer && !answer->ok());
    EXPECT_EQ(answer->error(), "the app has closed");
  }
}

TEST(ControlExpiry, RepliesStillWaitingForFramesAreGivenUpWhenTheWindowGoes) {
  auto window = std::make_unique<StalledWindow>();
  const auto waiting = window->channel->submit("ui.key", Json{{"key", "A"}});
  // The pump has to take the request first. One still in the channel's queue would get "the app
  // has closed", as in the test above, while one already taken gets no answer at all.
  window->pump.pump(window->app, window->shell);
  // A reference of its own, since the next line destroys the window along with its pointer to the
  // channel.
  const std::shared_ptr<Channel> channel = window->channel;
  window.reset();
  // No answer, and no 30 s wait for it either: the client gets -32002 now.
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(waiting->wait(std::chrono::seconds(10)));
  // An empty result alone could also mean that the ten seconds ran out. The real clock shows that
  // the wait was ended early.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  const auto later = channel->submit("ui.state", nullptr)->wait(std::chrono::milliseconds(0));
  ASSERT_TRUE(later && !later->ok());
  EXPECT_EQ(later->error(), "the app has closed");
}

// Four bytes per pixel, all 255. The product is worked out as size_t so that it cannot overflow 32
// bits.
shell::WindowImage pattern_image(std::uint32_t width, std::uint32_t height) {
  shell::WindowImage image;
  image.width = width;
  image.height = height;
  image.rgba.assign(std::size_t{width} * height * 4, 255);
  return image;
}

TEST(Screenshot, RegionIsConvertedToPixelsAndClamped) {
  struct Row {
    std::optional<Rect> region;
    // Pixels per point: a region of 10 by 10 points at 1.5 gives 15 by 15 pixels.
    float factor;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> size;  // none: outside the window
  };
  // Edges beyond the window are cut to it: from 150,50 to 400,400 leaves 50 by 50 of the 200 by
  // 100 pixels. The last row lies inside the window but is too narrow to give a pixel, and is
  // refused with the same text as a region outside.
  const Row rows[] = {
      {std::nullopt, 1, std::pair{200u, 100u}},        {Rect{0, 0, 10, 10}, 1.5f, std::pair{15u, 15u}},
      {Rect{-50, -50, 5, 5}, 1, std::pair{5u, 5u}},    {Rect{150, 50, 400, 400}, 1, std::pair{50u, 50u}},
      {Rect{0, 0, 100, 50}, 2, std::pair{200u, 100u}}, {Rect{5000, 5000, 6000, 6000}, 1, std::nullopt},
      {Rect{0.2f, 0, 0.4f, 10}, 1, std::nullopt},
  };
  const shell::WindowImage image = pattern_image(200, 100);
  for (const Row& row : rows) {
    const Answer answer = screenshot_png(image, row.region, row.factor);
    if (!row.size) {
      ASSERT_FALSE(answer.ok());
      EXPECT_EQ(answer.error(), "the region is outside the window");
      continue;
    }
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer.value()["width"], row.size->first);
    EXPECT_EQ(answer.value()["height"], row.size->second);
    EXPECT_EQ(answer.value()["pixels_per_point"], row.factor);
    EXPECT_EQ(answer.value()["png_base64"].get<std::string>().rfind("iVBORw0KGgo", 0), 0u);
  }
}

// A frame whose screenshots all asked for parts reads only the box around
// them: a region inside it gives the PNG the whole window would.
TEST(Screenshot, APartOfTheWindowGivesTheSamePixelsAsTheWhole) {
  shell::WindowImage whole;
  whole.width = 200;
  whole.height = 100;
  for (std::uint32_t y = 0; y < whole.height; ++y) {
    for (std::uint32_t x = 0; x < whole.width; ++x) {
      // The colour is made from the position, and both coordinates fit in a byte. A cut that is
      // off by even one pixel therefore gives a different PNG.
      whole.rgba.insert(whole.rgba.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                           static_cast<std::uint8_t>(x ^ y), 255});
    }
  }
  shell::WindowImage part;
  // left and top say where the part lies in the window, in pixels. It covers columns 50 to 149 and
  // rows 20 to 79.
  part.left = 50;
  part.top = 20;
  part.width = 100;
  part.height = 60;
  for (std::uint32_t y = part.top; y < part.top + part.height; ++y) {
    // The byte where the part's row begins in the whole image. For y = 20 that is (20 * 200 + 50)
    // * 4 = 16200, and 400 bytes are copied from there.
    const auto row = whole.rgba.begin() + static_cast<std::ptrdiff_t>((y * whole.width + part.left) * 4);
    part.rgba.insert(part.rgba.end(), row, row + part.width * 4);
  }
  // The regions are in points of the whole window for both images, and each lies within the part.
  // At factor 2 the third one becomes 50,20 to 150,80 in pixels, which is exactly the part; the
  // last has edges between pixels.
  const struct {
    Rect region;
    float factor;
  } rows[] = {{Rect{50, 20, 150, 80}, 1},
              {Rect{60, 30, 61, 31}, 1},
              {Rect{25, 10, 75, 40}, 2},
              {Rect{100.4f, 50, 149.6f, 79.5f}, 1}};
  for (const auto& row : rows) {
    const Answer from_part = screenshot_png(part, row.region, row.factor);
    const Answer from_whole = screenshot_png(whole, row.region, row.factor);
    ASSERT_TRUE(from_part.ok() && from_whole.ok());
    EXPECT_EQ(from_part.value(), from_whole.value()) << row.region[0] << "," << row.region[1];
  }
}

TEST(Screenshot, RegionParameterTakesFourNumbersInOrder) {
  struct Row {
    Json value;
    std::optional<Rect> rect;
  };
  // Entries that are not numbers are passed over, so 0, "a", 0, 10, 10 still gives four numbers
  // and is accepted, while five numbers are refused. So is a region without width (x0 equal to x1)
  // or with y1 above y0.
  const Row rows[] = {
      {{0, 0, 10, 10}, Rect{0, 0, 10, 10}}, {{0, "a", 0, 10, 10}, Rect{0, 0, 10, 10}}, {{0, 0, 10}, std::nullopt},
      {{10, 10, 10, 20}, std::nullopt},     {{0, 20, 10, 10}, std::nullopt},           {"0,0,10,10", std::nullopt},
      {{0, 0, 10, 10, 12}, std::nullopt},
  };
  for (const Row& row : rows) {
    const auto parsed = parse_region(row.value);
    if (row.rect) {
      ASSERT_TRUE(parsed.ok()) << row.value.dump();
      EXPECT_EQ(parsed.value(), *row.rect);
    } else {
      ASSERT_FALSE(parsed.ok()) << row.value.dump();
      EXPECT_EQ(parsed.error(), "region must be [x0, y0, x1, y1] in points");
    }
  }
}

}  // namespace
}  // namespace vl::desktop::control
