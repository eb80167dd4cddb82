// A window that draws with one painter until another, made on a thread of
// its own, is ready, then with that one: the CPU draws the first frames
// while an OpenGL context and its shaders are made. The textures made so
// far go over to the new painter under the ids they were given, so nothing
// that holds one notices; where the new painter cannot be made, the first
// draws on for good.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "base/result.hpp"
#include "painter.hpp"

namespace vl::shell::detail {

class HandOverPainter final : public Painter {
 public:
  // Makes the painter to switch to, on the worker thread; it lets go of
  // what it draws with there before it is given (resume_here takes it on
  // the drawing thread).
  using Make = std::function<base::Result<std::unique_ptr<Painter>, std::string>()>;

  // first: a painter that keeps its textures' texels (Painter::texels).
  // ready: called on the worker once make has answered, either way;
  // failed: on the drawing thread, with why make failed, once.
  // next_software: whether the painter to come draws in software, which
  // software() answers until the switch (what is told of the drawing at
  // the start holds for the window's life, not its first frames).
  HandOverPainter(std::unique_ptr<Painter> first, Make make, std::function<void()> ready,
                  std::function<void(const std::string&)> failed, bool next_software);
  // Waits for the worker.
  ~HandOverPainter() override;
  HandOverPainter(const HandOverPainter&) = delete;
  HandOverPainter& operator=(const HandOverPainter&) = delete;

  // The next painter is ready: the next draw of the whole window switches.
  bool switch_waiting() const;
  // Tells of a failure, once, where it returns false.
  bool wants_full_draw() override;
  // Why the next painter could not be made, once the worker has answered.
  std::optional<std::string> failure() const;

  // A draw of the whole window switches when the next painter is ready.
  void draw(ImDrawData* data, int width, int height, const std::optional<PixelBox>& only) override;
  WindowImage read(const PixelBox& box) override { return current().read(box); }
  void present() override { current().present(); }
  bool keeps_pixels() const override { return current().keeps_pixels(); }
  void upload_fonts(ImFontAtlas& atlas) override;
  TextureId create_texture(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) override;
  TextureId adopt_texture(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t>&& rgba) override;
  void destroy_texture(TextureId texture) override;
  std::string name() const override { return current().name(); }
  bool software() const override;

 private:
  Painter& current() const { return next_ ? *next_ : *first_; }
  TextureId known(TextureId inner);
  // Makes the next painter the one that draws; false (and the first draws
  // on) when it cannot draw here.
  bool switch_over();

  std::unique_ptr<Painter> first_;
  std::unique_ptr<Painter> next_;
  // The ids given out, and what each is to the painter that draws.
  std::unordered_map<TextureId, TextureId> inner_;
  TextureId next_id_ = 1;
  TextureId font_ = 0;
  bool next_software_;
  std::function<void(const std::string&)> failed_;
  bool failure_told_ = false;

  mutable std::mutex mutex_;
  // What the worker made (or why not), until taken.
  std::unique_ptr<Painter> made_;
  std::optional<std::string> failure_;
  std::thread worker_;
};

}  // namespace vl::shell::detail
