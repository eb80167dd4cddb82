#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "base/log.hpp"
#include "shell/test_shell.hpp"

namespace vl::shell {
namespace {

// Records what each frame saw.
class Recorder : public Application {
 public:
  void frame(Context& context) override {
    frames.push_back(context.input().events);
    mouse_down.push_back(ImGui::GetIO().MouseDown[0]);
    clicked.push_back(ImGui::IsMouseClicked(0));
    if (on_frame) on_frame(context);
  }
  void after_frame(Context& context) override {
    for (const WindowImage& image : context.input().screenshots) images.push_back(image);
  }
  std::vector<std::vector<Event>> frames;
  std::vector<bool> mouse_down;
  std::vector<bool> clicked;
  std::vector<WindowImage> images;
  std::function<void(Context&)> on_frame;
};

// Draws a rectangle as wide as `right` in every frame, and asks for the
// screenshots in `shots` (tagged by index) in the next one.
struct Rectangle : Recorder {
  Rectangle() {
    on_frame = [this](Context& context) {
      ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(10, 10), ImVec2(right, 40), IM_COL32(200, 0, 0, 255));
      for (std::size_t i = 0; i < shots.size(); ++i) context.request_screenshot(i, shots[i]);
      shots.clear();
      if (std::exchange(at_once, false)) context.show_at_once();
    };
  }
  float right = 50;
  std::vector<std::optional<Area>> shots;
  bool at_once = false;
};

PointerButtonEvent press(bool down) { return PointerButtonEvent{10, 20, PointerButton::Primary, down, {}}; }

TEST(FrameEvents, SecondChangeOfOneButtonOrKeyWaitsForTheNextFrame) {
  struct Row {
    const char* what;
    std::vector<Event> events;
    std::vector<std::size_t> frame_sizes;
  };
  const KeyEvent key_down{Key::A, true, false, {}};
  const KeyEvent key_up{Key::A, false, false, {}};
  const KeyEvent repeat{Key::A, true, true, {}};
  const Row rows[] = {
      {"press and release", {press(true), press(false)}, {1, 1}},
      {"move, press, move, release", {PointerMoved{1, 1}, press(true), PointerMoved{2, 2}, press(false)}, {3, 1}},
      {"two buttons change together", {press(true), PointerButtonEvent{0, 0, PointerButton::Secondary, true, {}}}, {2}},
      {"key down and up", {key_down, key_up}, {1, 1}},
      {"repeats do not split", {key_down, repeat, repeat}, {3}},
      {"click, click", {press(true), press(false), press(true), press(false)}, {1, 1, 1, 1}},
      {"text and moves stay together", {TextEvent{"a"}, PointerMoved{1, 2}, TextEvent{"b"}}, {3}},
  };
  for (const Row& row : rows) {
    std::deque<Event> waiting(row.events.begin(), row.events.end());
    std::vector<std::size_t> sizes;
    while (!waiting.empty()) sizes.push_back(take_frame_events(waiting).size());
    EXPECT_EQ(sizes, row.frame_sizes) << row.what;
  }
}

TEST(TestShell, PressAndReleaseInOneBatchMakeAClick) {
  TestShell shell;
  Recorder app;
  shell.send({press(true), press(false)});
  EXPECT_TRUE(shell.pump(app));
  EXPECT_TRUE(shell.pump(app));
  EXPECT_EQ(app.mouse_down, (std::vector<bool>{true, false}));
  EXPECT_TRUE(app.clicked[0]);
}

TEST(TestShell, IdleWindowDrawsNoFrames) {
  TestShell shell;
  Recorder app;
  EXPECT_FALSE(shell.pump(app));
  shell.request_repaint();
  EXPECT_EQ(shell.pump_until_idle(app), 1);
  shell.advance(10);
  EXPECT_FALSE(shell.pump(app));
  EXPECT_EQ(shell.frame_count(), 1u);
}

TEST(TestShell, AFrameWithEventsIsFollowedByOneMore) {
  TestShell shell;
  Recorder app;
  shell.send({PointerMoved{3, 4}});
  EXPECT_EQ(shell.pump_until_idle(app), 2);
  EXPECT_TRUE(app.frames[1].empty());
}

// A window's list holds more vertices than 16-bit indices reach (a page
// of thousands of comments): the frame is drawn, its commands each start
// at their own VtxOffset, and no index reaches past 65,535 or the list.
TEST(TestShell, AListPastSixteenBitIndicesIsSplitByVertexOffset) {
  TestShell shell;
  Recorder app;
  app.on_frame = [](Context&) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 400));
    ImGui::Begin("many");
    ImDrawList& list = *ImGui::GetWindowDrawList();
    for (int i = 0; i < 30000; ++i) {
      const float x = static_cast<float>(i % 200), y = static_cast<float>(i / 200);
      list.AddRectFilled(ImVec2(x, y), ImVec2(x + 1, y + 1), IM_COL32(0, 0, 200, 255));
    }
    ImGui::End();
  };
  shell.request_repaint();
  ASSERT_TRUE(shell.pump(app));
  const ImDrawData* data = ImGui::GetDrawData();
  ASSERT_NE(data, nullptr);
  bool split = false;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList& list = *data->CmdLists[n];
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      split = split || cmd.VtxOffset > 0;
      for (unsigned i = 0; i < cmd.ElemCount; ++i) {
        const unsigned index = list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)];
        ASSERT_LT(index, 1u << 16);
        ASSERT_LT(cmd.VtxOffset + index, static_cast<unsigned>(list.VtxBuffer.Size));
      }
    }
  }
  EXPECT_TRUE(split) << "120,000 vertices in one list without a command from a later VtxOffset";
}

// A picture that goes on changing by itself after input (a window sizing
// itself, then its scroll bars) gets frames until it settles, but a
// picture that never settles does not keep the window drawing.
TEST(TestShell, FramesFollowInputWhileThePictureSettles) {
  struct Row {
    int own_changes;  // frames after the input's that change the picture
    int frames;
  };
  for (const Row row : {Row{0, 2}, Row{2, 4}, Row{1000, 5}}) {
    TestShell shell;
    Rectangle app;
    int frame = 0;
    app.on_frame = [&, draw = app.on_frame](Context& context) {
      app.right = 50 + static_cast<float>(std::min(frame++, row.own_changes));
      draw(context);
    };
    shell.send({PointerMoved{3, 4}});
    EXPECT_EQ(shell.pump_until_idle(app), row.frames) << row.own_changes << " changes";
  }
}

// A modal's backdrop is as dark in its first frame as it stays: the
// toolkit's own fade would leave an idle window half dimmed.
TEST(TestShell, AModalsBackdropIsDimmedInFullFromItsFirstFrame) {
  TestShell shell;
  Recorder app;
  app.on_frame = [](Context&) {
    ImGui::OpenPopup("modal");
    if (ImGui::BeginPopupModal("modal")) ImGui::EndPopup();
  };
  shell.request_repaint();
  ASSERT_TRUE(shell.pump(app));
  EXPECT_EQ(ImGui::GetCurrentContext()->DimBgRatio, 1.0f);
}

// The window is told of a new shape only when it changes, and the shape
// goes back to the arrow in the first frame that asks for none.
TEST(TestShell, ThePointerTakesTheShapeEachFrameAsksFor) {
  TestShell shell;
  Recorder app;
  const std::vector<ImGuiMouseCursor> asked = {ImGuiMouseCursor_Arrow, ImGuiMouseCursor_Hand,
                                               ImGuiMouseCursor_Hand,  ImGuiMouseCursor_ResizeEW,
                                               ImGuiMouseCursor_Arrow, ImGuiMouseCursor_Arrow};
  std::size_t frame = 0;
  app.on_frame = [&](Context&) {
    if (asked[frame] != ImGuiMouseCursor_Arrow) ImGui::SetMouseCursor(asked[frame]);
    ++frame;
  };
  for (std::size_t i = 0; i < asked.size(); ++i) {
    shell.request_repaint();
    ASSERT_TRUE(shell.pump(app));
  }
  EXPECT_EQ(shell.pointer_shapes(),
            (std::vector<int>{ImGuiMouseCursor_Hand, ImGuiMouseCursor_ResizeEW, ImGuiMouseCursor_Arrow}));
}

TEST(TestShell, DeadlineStartsAFrameOnlyWhenItPasses) {
  TestShell shell;
  Recorder app;
  shell.request_repaint_after(0.5);
  shell.request_repaint_after(2);  // the earlier deadline stays
  EXPECT_FALSE(shell.pump(app));
  shell.advance(0.49);
  EXPECT_FALSE(shell.pump(app));
  shell.advance(0.02);
  EXPECT_TRUE(shell.pump(app));
  EXPECT_FALSE(shell.next_deadline().has_value());
}

TEST(TestShell, WakeFromAnotherThreadMakesAFrameDue) {
  TestShell shell;
  Recorder app;
  std::shared_ptr<Waker> waker = shell.waker();
  std::thread([waker] { waker->wake(); }).join();
  EXPECT_TRUE(shell.frame_due());
  EXPECT_TRUE(shell.pump(app));
  EXPECT_FALSE(shell.frame_due());
}

TEST(TestShell, ScreenshotIsThereUnderItsTagOnceItsFrameIsDrawn) {
  TestShell shell({100, 50}, 1.5f);
  Recorder app;
  app.on_frame = [](Context& context) {
    if (context.frame_count() == 0) context.request_screenshot(7, std::nullopt);
  };
  shell.request_repaint();
  EXPECT_EQ(shell.pump_until_idle(app), 1) << "no frame more to deliver it";
  ASSERT_EQ(app.images.size(), 1u);
  EXPECT_EQ(app.images[0].tag, 7u);
  EXPECT_EQ(app.images[0].width, 150u);
  EXPECT_EQ(app.images[0].height, 75u);
  EXPECT_EQ(app.images[0].rgba.size(), 150u * 75u * 4u);
}

// The window shell's GL renderer hands a new texture the id of one just
// destroyed; the test shell never does, so the tests say when it happened.
class ReusingShell : public TestShell {
 public:
  void texture_made_under(TextureId texture) { texture_changed(texture); }
};

TEST(TestShell, FrameThatLooksLikeTheLastOneIsNotDrawnAgain) {
  ReusingShell shell;
  Recorder app;
  float right = 50;
  bool shot = false;
  TextureId shown = 0;
  TextureId ahead = 0;
  app.on_frame = [&](Context& context) {
    ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(10, 10), ImVec2(right, 40), IM_COL32(200, 0, 0, 255));
    if (shown) {
      ImGui::GetForegroundDrawList()->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(shown)),
                                               ImVec2(50, 50), ImVec2(90, 90));
    }
    if (std::exchange(shot, false)) context.request_screenshot(3, std::nullopt);
  };
  const auto make = [&shell] { return shell.create_texture(1, 1, std::vector<std::uint8_t>(4, 0)); };
  const struct {
    const char* what;
    std::function<void()> change;
    std::uint64_t presented;  // after the frame
  } steps[] = {
      {"the first frame", [] {}, 1},
      {"the same picture", [] {}, 1},
      {"a wider rectangle", [&] { right = 60; }, 2},
      {"the same again", [] {}, 2},
      {"a screenshot of the same", [&] { shot = true; }, 2},  // read back, nothing new shown
      {"a texture made that nothing shows", [&] { ahead = make(); }, 2},
      {"that texture shown", [&] { shown = ahead; }, 3},
      {"another made and destroyed unseen", [&] { shell.destroy_texture(make()); }, 3},
      {"a new texture under the id shown", [&] { shell.texture_made_under(shown); }, 4},
      {"and nothing more", [] {}, 4},
  };
  for (const auto& step : steps) {
    step.change();
    shell.advance(1);
    shell.request_repaint();
    ASSERT_TRUE(shell.pump(app)) << step.what;
    EXPECT_EQ(shell.presented_count(), step.presented) << step.what;
  }
}

// A new picture that no input brought is shown at most every 60th of a
// second; input, a screenshot or a frame that asks for it shows it at once.
TEST(TestShell, NewPicturesWithoutInputAreShownAtMostSixtyTimesASecond) {
  const struct {
    const char* what;
    bool input;
    bool screenshot;
    bool at_once;
    std::uint64_t presented;  // right after the change, 5 ms after the last picture
  } rows[] = {
      {"a picture from background work waits", false, false, false, 1},
      {"one the pointer brought does not", true, false, false, 2},
      {"nor one a screenshot reads", false, true, false, 2},
      {"nor one its frame shows at once", false, false, true, 2},
  };
  for (const auto& row : rows) {
    TestShell shell;
    Rectangle app;
    shell.request_repaint();
    ASSERT_TRUE(shell.pump(app)) << row.what;
    ASSERT_EQ(shell.presented_count(), 1u) << row.what;
    shell.advance(0.005);
    app.right = 60;
    if (row.screenshot) app.shots = {std::nullopt};
    if (row.input) shell.send({PointerMoved{20, 20}});
    app.at_once = row.at_once;
    shell.request_repaint();
    ASSERT_TRUE(shell.pump(app)) << row.what;
    EXPECT_EQ(shell.presented_count(), row.presented) << row.what;
    // A waiting picture is shown once the 60th has passed, without being
    // asked (input has its one more frame at once).
    if (!row.input) {
      EXPECT_FALSE(shell.pump(app)) << row.what;
    }
    shell.advance(0.012);
    shell.pump_until_idle(app);
    EXPECT_EQ(shell.presented_count(), 2u) << row.what;
  }
}

// A frame that finds its picture out of date shows nothing, and the next
// one runs at once and shows the picture; a screenshot asked for in the
// stale frame is read back from that next one.
TEST(TestShell, AStaleFrameIsNotShownAndTheNextRunsAtOnce) {
  TestShell shell;
  Recorder app;
  float right = 50;
  app.on_frame = [&](Context& context) {
    ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(10, 10), ImVec2(right, 40), IM_COL32(200, 0, 0, 255));
    if (context.frame_count() == 1) {
      context.request_screenshot(5, std::nullopt);
      context.redraw_at_once();
      right = 60;
    }
  };
  shell.request_repaint();
  ASSERT_TRUE(shell.pump(app));
  EXPECT_EQ(shell.presented_count(), 1u);
  shell.request_repaint();
  ASSERT_TRUE(shell.pump(app));
  EXPECT_EQ(shell.presented_count(), 1u) << "the stale frame is not shown";
  EXPECT_TRUE(shell.frame_due()) << "the next frame is due without an event or a deadline";
  EXPECT_TRUE(app.images.empty());
  ASSERT_TRUE(shell.pump(app));
  EXPECT_EQ(shell.presented_count(), 2u);
  ASSERT_EQ(app.images.size(), 1u);
  EXPECT_EQ(app.images[0].tag, 5u);
  // One more frame finds the new picture settled, and shows nothing new.
  EXPECT_EQ(shell.pump_until_idle(app), 1);
  EXPECT_EQ(shell.presented_count(), 2u);
}

// Records the part of the window each frame drew; keeps: whether its
// pixels stay once shown, as the CPU's do.
class PartShell : public TestShell {
 public:
  explicit PartShell(bool keeps = false) : TestShell({400, 300}, 2), keeps_(keeps) {}
  std::vector<std::optional<PixelBox>> drawn;

 protected:
  void render(ImDrawData*, const std::optional<PixelBox>& only) override { drawn.push_back(only); }
  bool keeps_shown_picture() const override { return keeps_; }

 private:
  bool keeps_;
};

TEST(TestShell, AScreenshotOfAPictureShownAlreadyRedrawsOnlyWhatItReadsOrNothing) {
  using Shots = std::vector<std::optional<Area>>;
  const PixelBox whole{0, 0, 800, 600};
  const struct {
    const char* what;
    bool changed;
    Shots shots;
    std::optional<PixelBox> drawn;
    PixelBox read;  // what every screenshot of the frame holds
  } rows[] = {
      {"a part, in pixels, rounded outwards",
       false,
       {Area{10.2f, 20, 30, 40.6f}},
       PixelBox{20, 40, 60, 82},
       PixelBox{20, 40, 60, 82}},
      {"two parts: both",
       false,
       {Area{10, 20, 30, 40}, Area{5, 50, 15, 60}},
       PixelBox{10, 40, 60, 120},
       PixelBox{10, 40, 60, 120}},
      {"a part and the whole", false, {Area{10, 20, 30, 40}, std::nullopt}, std::nullopt, whole},
      {"the whole", false, {std::nullopt}, std::nullopt, whole},
      {"a new picture is drawn whole, its part read",
       true,
       {Area{10, 20, 30, 40}},
       std::nullopt,
       PixelBox{20, 40, 60, 80}},
      {"a part beyond the window, cut at its edge",
       false,
       {Area{380, 290, 450, 400}},
       PixelBox{760, 580, 900, 800},
       PixelBox{760, 580, 800, 600}},
  };
  for (const auto& row : rows) {
    for (const bool keeps : {false, true}) {
      SCOPED_TRACE(keeps ? "pixels kept once shown" : "pixels undefined once shown");
      PartShell shell(keeps);
      Rectangle app;
      shell.request_repaint();
      ASSERT_TRUE(shell.pump(app)) << row.what;
      if (row.changed) app.right = 60;
      app.shots = row.shots;
      shell.request_repaint();
      ASSERT_TRUE(shell.pump(app)) << row.what;
      // Pixels kept as shown are read as they are: nothing is drawn again.
      ASSERT_EQ(shell.drawn.size(), keeps && !row.changed ? 1u : 2u) << row.what;
      EXPECT_FALSE(shell.drawn[0].has_value()) << row.what;
      const std::optional<PixelBox> part = shell.drawn.size() > 1 ? shell.drawn[1] : std::optional<PixelBox>();
      if (shell.drawn.size() > 1) {
        ASSERT_EQ(part.has_value(), row.drawn.has_value()) << row.what;
      }
      if (part) {
        EXPECT_EQ((std::array{part->x0, part->y0, part->x1, part->y1}),
                  (std::array{row.drawn->x0, row.drawn->y0, row.drawn->x1, row.drawn->y1}))
            << row.what;
      }
      EXPECT_EQ(shell.presented_count(), row.changed ? 2u : 1u) << row.what;
      ASSERT_EQ(app.images.size(), row.shots.size()) << row.what;
      for (const WindowImage& image : app.images) {
        EXPECT_EQ((std::array{image.left, image.top, image.left + image.width, image.top + image.height}),
                  (std::array<std::uint32_t, 4>{
                      static_cast<std::uint32_t>(row.read.x0), static_cast<std::uint32_t>(row.read.y0),
                      static_cast<std::uint32_t>(row.read.x1), static_cast<std::uint32_t>(row.read.y1)}))
            << row.what;
        ASSERT_EQ(image.rgba.size(), std::size_t{image.width} * image.height * 4) << row.what;
        // The last pixel is the window's at the part's far corner.
        const std::uint32_t colour = TestShell::pattern(image.left + image.width - 1, image.top + image.height - 1);
        EXPECT_EQ(image.rgba[image.rgba.size() - 4], colour & 0xFF) << row.what;
        EXPECT_EQ(image.rgba[image.rgba.size() - 3], (colour >> 8) & 0xFF) << row.what;
      }
    }
  }
}

TEST(TestShell, InjectedModifiersHoldOnlyForTheirFrame) {
  TestShell shell;
  std::vector<bool> ctrl;
  Recorder app;
  app.on_frame = [&ctrl](Context&) { ctrl.push_back(ImGui::GetIO().KeyCtrl); };
  Modifiers command;
  command.command = true;
  shell.send({KeyEvent{Key::S, true, false, command}});
  shell.pump_until_idle(app);
  EXPECT_EQ(ctrl, (std::vector<bool>{true, false}));
}

// Fonts an application changes between frames: built and uploaded before
// the frame that draws with them, once, and the toolkit's own font when
// they cannot be built, so the window still draws.
class FontChanger : public Recorder {
 public:
  void raw_input(Context&, std::vector<Event>&) override {
    if (!change) return;
    change = false;
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    atlas.Clear();
    ImFontConfig config;
    config.SizePixels = 26;
    atlas.AddFontDefault(&config);
    if (broken) {
      // A TrueType header whose table directory is empty: no glyphs to read.
      static unsigned char header[12] = {0, 1, 0, 0};
      config.FontDataOwnedByAtlas = false;
      config.MergeMode = true;
      atlas.AddFontFromMemoryTTF(header, sizeof header, 26, &config);
    }
  }
  bool change = false;
  bool broken = false;
};

TEST(TestShell, ChangedFontsAreUploadedOnceBeforeTheNextFrame) {
  TestShell shell;
  FontChanger app;
  shell.request_repaint();
  shell.pump_until_idle(app);
  EXPECT_EQ(shell.font_uploads(), 1);  // the toolkit's own font, on the first frame

  app.change = true;
  shell.request_repaint();
  shell.pump_until_idle(app);
  EXPECT_EQ(shell.font_uploads(), 2);
  EXPECT_EQ(ImGui::GetIO().Fonts->Fonts[0]->FontSize, 26);
  for (int frame = 0; frame < 3; ++frame) {
    shell.request_repaint();
    shell.pump_until_idle(app);
  }
  EXPECT_EQ(shell.font_uploads(), 2);

  std::vector<std::string> warnings;
  base::log::set_sink([&](base::log::Level level, std::string_view, std::string_view message) {
    if (level == base::log::Level::Warn) warnings.emplace_back(message);
  });
  app.change = app.broken = true;
  const std::size_t frames = app.frames.size();
  shell.request_repaint();
  shell.pump_until_idle(app);
  base::log::set_sink({});
  EXPECT_GT(app.frames.size(), frames);
  EXPECT_EQ(shell.font_uploads(), 3);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "the interface fonts could not be built; drawing with the built-in font");
  ASSERT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 1);
  EXPECT_EQ(ImGui::GetIO().Fonts->Fonts[0]->FontSize, 13);
}

// The atlas's copies of the faces' files go once the glyphs are baked; the
// glyphs stay, and fonts changed later are baked from their files again.
TEST(TestShell, BakedFontsKeepNoCopyOfTheirFaces) {
  TestShell shell;
  FontChanger app;
  for (int change = 0; change < 2; ++change) {
    app.change = true;
    shell.request_repaint();
    shell.pump_until_idle(app);
    EXPECT_EQ(shell.font_uploads(), change + 1);
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    ASSERT_FALSE(atlas.ConfigData.empty());
    for (const ImFontConfig& config : atlas.ConfigData) EXPECT_EQ(config.FontData, nullptr) << "change " << change;
    ASSERT_EQ(atlas.Fonts.Size, 1);
    EXPECT_EQ(atlas.Fonts[0]->FontSize, 26);
    const ImFontGlyph* glyph = atlas.Fonts[0]->FindGlyphNoFallback('A');
    ASSERT_NE(glyph, nullptr) << "change " << change;
    EXPECT_GT(glyph->AdvanceX, 0);
  }
}

}  // namespace
}  // namespace vl::shell
