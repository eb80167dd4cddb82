/*
 * Tests HandOverPainter, which draws with one painter while a worker makes the next, then switches
 * to it. Recording stands in for both painters and logs what reaches it, Frame builds draw data
 * naming the texture ids under test, and Maker holds the worker back until a test releases it. In
 * each test the painter is built first and the worker released after. The switch itself happens
 * inside a full draw, so tests draw again after release before looking at the next painter.
 */
#include "hand_over_painter.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <atomic>
#include <future>
#include <map>
#include <vector>

namespace vl::shell::detail {
namespace {

// Keeps its textures in memory, as the CPU's painter does, and records
// what it was asked to draw.
class Recording final : public Painter {
 public:
  explicit Recording(std::string name) : name_(std::move(name)) {}
  // Keeps the texture ids of the latest draw only, since shown is cleared first, while draws
  // counts them all. Null data is accepted and leaves shown empty.
  void draw(ImDrawData* data, int, int, const std::optional<PixelBox>& only) override {
    ++draws;
    drew_part = only.has_value();
    shown.clear();
    for (int n = 0; data && n < data->CmdListsCount; ++n) {
      for (const ImDrawCmd& cmd : data->CmdLists[n]->CmdBuffer) {
        shown.push_back(static_cast<TextureId>(reinterpret_cast<std::uintptr_t>(cmd.TextureId)));
      }
    }
  }
  WindowImage read(const PixelBox&) override { return {}; }
  void present() override {}
  void upload_fonts(ImFontAtlas& atlas) override {
    // The temporary vector lives until the end of the full expression, so its pointer is good for
    // the whole upload. The two bytes fill a 2 by 1 texture of one channel.
    atlas.SetTexID(reinterpret_cast<ImTextureID>(
        static_cast<std::uintptr_t>(upload_font_texels(2, 1, 1, std::vector<std::uint8_t>{7, 9}.data()))));
  }
  TextureId upload_font_texels(int width, int height, int channels, const std::uint8_t* texels) override {
    const TextureId id =
        keep(width, height, channels, {texels, texels + static_cast<std::size_t>(width) * height * channels});
    font = id;
    return id;
  }
  TextureId create_texture(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) override {
    return keep(static_cast<int>(width), static_cast<int>(height), 4, {rgba.begin(), rgba.end()});
  }
  void destroy_texture(TextureId texture) override { held.erase(texture); }
  // The pointer aims into the map's own node, so it stays good while other textures come and go,
  // until this id is erased.
  const CpuPainter::Texture* texels(TextureId texture) const override {
    const auto found = held.find(texture);
    return found == held.end() ? nullptr : &found->second;
  }
  // Notes that it was asked even when it refuses, and refuses when the test has set resumable to
  // false.
  bool resume_here() override {
    resumed = true;
    return resumable;
  }
  std::string name() const override { return name_; }
  bool software() const override { return true; }

  std::map<TextureId, CpuPainter::Texture> held;
  std::vector<TextureId> shown;
  TextureId font = 0;
  int draws = 0;
  bool drew_part = false;
  bool resumed = false;
  bool resumable = true;

 private:
  // The "next" painter counts from 500 and any other from 100, so the first texture of each is 500
  // and 100. An id handed to the wrong painter, or not translated, is then missing from held
  // instead of matching by chance.
  TextureId keep(int width, int height, int channels, std::vector<std::uint8_t> texels) {
    // Ids of their own, far from the other painter's.
    const TextureId id = next_++ + (name_ == "next" ? 500 : 100);
    held[id] = CpuPainter::Texture{width, height, channels, std::move(texels)};
    return id;
  }
  std::string name_;
  TextureId next_ = 0;
};

// One command per texture.
struct Frame {
  explicit Frame(std::initializer_list<TextureId> textures) : list(nullptr) {
    for (const TextureId texture : textures) {
      ImDrawCmd cmd;
      cmd.TextureId = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
      list.CmdBuffer.push_back(cmd);
    }
    lists[0] = &list;
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = 1;
  }
  // Reads the ids back out of the commands, to show whether a draw left the caller's data as it
  // was.
  std::vector<TextureId> ids() const {
    std::vector<TextureId> out;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      out.push_back(static_cast<TextureId>(reinterpret_cast<std::uintptr_t>(cmd.TextureId)));
    }
    return out;
  }
  ImDrawList list;
  ImDrawList* lists[1] = {};
  ImDrawData data;
};

// The next painter, made on the worker once the test lets it.
struct Maker {
  std::promise<void> go;
  // Must follow go, since members are initialized in order and this takes its future from it.
  std::shared_future<void> started{go.get_future().share()};
  std::promise<void> answered;
  // Not owned: the unique_ptr returned from make() owns the painter. Null until the worker has
  // made it, and still null when fails is set.
  Recording* made = nullptr;
  bool fails = false;
  bool resumable = true;

  HandOverPainter::Make make() {
    return [this]() -> base::Result<std::unique_ptr<Painter>, std::string> {
      started.wait();
      if (fails) return base::err(std::string("no context"));
      auto next = std::make_unique<Recording>("next");
      next->resumable = resumable;
      made = next.get();
      return std::unique_ptr<Painter>(std::move(next));
    };
  }
  std::function<void()> ready() {
    return [this] { answered.set_value(); };
  }
  // Releases the worker and blocks until the ready callback has run, which also comes when making
  // fails. Needs ready() to have been given to the painter, otherwise the wait never ends.
  void finish() {
    go.set_value();
    answered.get_future().wait();
  }
};

TEST(HandOverPainter, TexturesKeepTheirIdsAndPixelsWhenTheNextPainterTakesOver) {
  Maker maker;
  auto first_owned = std::make_unique<Recording>("first");
  Recording& first = *first_owned;
  HandOverPainter painter(std::move(first_owned), maker.make(), maker.ready(), nullptr, true);
  ImFontAtlas atlas;
  painter.upload_fonts(atlas);
  const auto font = static_cast<TextureId>(reinterpret_cast<std::uintptr_t>(atlas.TexID));
  const std::vector<std::uint8_t> image = {1, 2, 3, 4, 5, 6, 7, 8};
  const TextureId picture = painter.create_texture(2, 1, image);
  // Destroyed before the switch, so the next painter must not receive it: it ends up with two
  // textures, not three.
  const TextureId dropped = painter.create_texture(1, 1, std::vector<std::uint8_t>{9, 9, 9, 9});
  painter.destroy_texture(dropped);

  Frame frame{font, picture};
  painter.draw(&frame.data, 10, 10, std::nullopt);
  EXPECT_EQ(first.draws, 1);
  EXPECT_EQ(painter.name(), "first");
  EXPECT_FALSE(painter.wants_full_draw());

  maker.finish();
  // The next painter is ready but not yet in use; the flag asks the caller for a draw of the whole
  // window.
  ASSERT_TRUE(painter.wants_full_draw());
  // A draw of a part keeps the first painter: the next holds no picture.
  painter.draw(&frame.data, 10, 10, PixelBox{0, 0, 2, 2});
  EXPECT_EQ(first.draws, 2);
  EXPECT_EQ(painter.name(), "first");

  painter.draw(&frame.data, 10, 10, std::nullopt);
  Recording& next = *maker.made;
  EXPECT_TRUE(next.resumed);
  EXPECT_EQ(painter.name(), "next");
  EXPECT_FALSE(painter.wants_full_draw());
  EXPECT_EQ(next.draws, 1);
  EXPECT_FALSE(next.drew_part);
  // The frame still names the ids given out; the painter saw its own.
  EXPECT_EQ(frame.ids(), (std::vector<TextureId>{font, picture}));
  ASSERT_EQ(next.shown.size(), 2u);
  // The font id comes from upload_font_texels, so the atlas was carried over as one-channel font
  // texels and not as an RGBA image.
  EXPECT_EQ(next.shown[0], next.font);
  ASSERT_EQ(next.held.size(), 2u);
  EXPECT_EQ(next.held.at(next.shown[0]).channels, 1);
  EXPECT_EQ(next.held.at(next.shown[0]).texels, (std::vector<std::uint8_t>{7, 9}));
  EXPECT_EQ(next.held.at(next.shown[1]).texels, image);

  // Made after the switch: an id of its own, drawn by the next painter.
  const TextureId later = painter.create_texture(1, 1, std::vector<std::uint8_t>{4, 3, 2, 1});
  EXPECT_NE(later, font);
  EXPECT_NE(later, picture);
  Frame again{later, picture};
  painter.draw(&again.data, 10, 10, std::nullopt);
  EXPECT_EQ(next.held.at(next.shown[0]).texels, (std::vector<std::uint8_t>{4, 3, 2, 1}));
  painter.destroy_texture(picture);
  // Font, picture and the later texture made three; destroying picture by its given-out id leaves
  // two.
  EXPECT_EQ(next.held.size(), 2u);
}

TEST(HandOverPainter, TheFirstPainterDrawsOnWhenTheNextCannotBeMadeOrCannotDrawHere) {
  // Two ways to fail: make returns an error, or the next painter is made and then refuses in
  // resume_here.
  for (const bool fails : {true, false}) {
    Maker maker;
    maker.fails = fails;
    maker.resumable = false;
    auto first_owned = std::make_unique<Recording>("first");
    Recording& first = *first_owned;
    std::vector<std::string> told;
    HandOverPainter painter(
        std::move(first_owned), maker.make(), maker.ready(), [&told](const std::string& why) { told.push_back(why); },
        false);
    const TextureId picture = painter.create_texture(1, 1, std::vector<std::uint8_t>{1, 2, 3, 4});
    maker.finish();
    Frame frame{picture};
    // After an error there is nothing to switch to, so no full draw is wanted. A painter that will
    // refuse is still waiting here, as the refusal only shows when the full draw tries to switch.
    EXPECT_EQ(painter.wants_full_draw(), !fails) << fails;
    painter.draw(&frame.data, 10, 10, std::nullopt);
    EXPECT_FALSE(painter.wants_full_draw()) << fails;
    painter.draw(&frame.data, 10, 10, std::nullopt);
    // Told once, on this thread.
    EXPECT_EQ(told.size(), 1u) << fails;
    EXPECT_EQ(first.draws, 2) << fails;
    // The first painter is given its own id, 100, whatever id the caller holds.
    EXPECT_EQ(first.shown, (std::vector<TextureId>{first.held.begin()->first})) << fails;
    EXPECT_EQ(painter.name(), "first") << fails;
    EXPECT_TRUE(painter.failure().has_value()) << fails;
    // What the drawing is said to be is the first painter's once it stays.
    EXPECT_TRUE(painter.software()) << fails;
  }
}

// The drawing thread asks, frame after frame, while the worker makes the
// next painter: the switch comes once it is there.
TEST(HandOverPainter, TheDrawingThreadAsksWhileTheWorkerMakesTheNextPainter) {
  Maker maker;
  // No ready callback is given, so finish() would block; the worker is released directly and the
  // loop below finds out by asking.
  HandOverPainter painter(std::make_unique<Recording>("first"), maker.make(), nullptr, nullptr, true);
  maker.go.set_value();
  // An empty list of textures: one draw list without commands, enough for a full draw.
  Frame frame{};
  while (painter.name() == "first") {
    // Called for the access itself, while the worker may be storing its result; the answer is not
    // needed, as each draw here is a full one.
    painter.wants_full_draw();
    painter.draw(&frame.data, 10, 10, std::nullopt);
  }
  EXPECT_FALSE(painter.wants_full_draw());
  EXPECT_FALSE(painter.failure().has_value());
}

TEST(HandOverPainter, ClosingBeforeTheNextPainterIsReadyWaitsForIt) {
  Maker maker;
  std::atomic<bool> ready{false};
  {
    auto make = maker.make();
    HandOverPainter painter(
        std::make_unique<Recording>("first"), make, [&ready] { ready = true; }, nullptr, false);
    // Until the switch, whether the drawing is in software is the next
    // painter's.
    EXPECT_FALSE(painter.software());
    // Must come before the closing brace: the painter's destructor waits for the worker, and the
    // worker waits for go. The flag lies outside the block so it can be read once the painter is
    // gone.
    maker.go.set_value();
  }
  EXPECT_TRUE(ready);
}

}  // namespace
}  // namespace vl::shell::detail
