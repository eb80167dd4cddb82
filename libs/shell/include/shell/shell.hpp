// shell::Shell: the frame loop every window shell shares. Events wait in
// one list; a frame takes them in order, except that a second change of
// the same pointer button or key waits for the next frame, so a press and
// its release that arrived together are seen as a click. A frame is due
// when events wait, when a wake-up was asked for from any thread, or when a
// deadline asked for on the UI thread has passed; otherwise the window
// sleeps until one of those. After a frame with events more frames follow
// while the picture still changes (a few at most), so the toolkit settles:
// a window sizes itself in its first frame and its scroll bars follow its
// content a frame later. Then nothing is drawn until asked.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shell/context.hpp"

struct ImDrawData;
struct ImFontAtlas;
struct ImGuiContext;

namespace vl::shell {

// The events of one frame taken from the front of the list.
std::vector<Event> take_frame_events(std::deque<Event>& waiting);

// Physical pixels of the window: columns x0 to x1 and rows y0 to y1 (ends
// excluded), rows from the top.
struct PixelBox {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
};

// part within a window of width × height pixels (empty when it lies
// outside), or the whole window when there is none.
PixelBox within_window(const std::optional<PixelBox>& part, int width, int height);

class Shell : public Context {
 public:
  ~Shell() override;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  double now() const override { return clock_(); }
  std::shared_ptr<Waker> waker() override;
  void request_repaint_after(double seconds) override;
  void request_screenshot(std::uint64_t tag, std::optional<Area> only) override;
  void redraw_at_once() override { redraw_at_once_ = true; }
  void show_at_once() override { show_at_once_ = true; }
  const FrameInput& input() const override { return input_; }
  std::uint64_t frame_count() const override { return frames_; }
  // Frames drawn and shown; a frame that would show the same picture as
  // the last one is not drawn again.
  std::uint64_t presented_count() const { return presented_; }

  // Whether a frame should be drawn now, and otherwise when one is due
  // (none: only an event or a wake-up starts one).
  bool frame_due() const;
  // Where the application saves, every kSaveIntervalSeconds from the first
  // frame and at save_now.
  void set_storage(std::shared_ptr<Storage> storage) { storage_ = std::move(storage); }
  // Has the application save and flushes the storage (at the window's end).
  void save_now(Application& app);
  std::optional<double> next_deadline() const;

 protected:
  class Wake;
  // clock: seconds; poke: called by wake() after the flag is set, from any
  // thread, to interrupt the wait for events (may be empty); fonts: an
  // atlas made before the toolkit context, which the shell then owns and
  // starts the context with (none: the context makes its own).
  Shell(std::function<double()> clock, std::function<void()> poke, ImFontAtlas* fonts = nullptr);

  // Appends an event of the window system (UI thread).
  void push_event(Event event);
  // Runs one frame: input, the application, drawing, screenshots.
  void run_frame(Application& app);
  // No more pokes; called before the window system goes away.
  void silence();
  // The next frame is drawn and shown even when it looks like the last
  // one: the window was uncovered or resized, or the fonts changed.
  void must_draw() { must_draw_ = true; }
  // A texture was made or destroyed under this id. The picture changes
  // only when the last frame drawn showed the id (a new texture can take
  // the id of one just destroyed); a page image made ahead for later
  // draws nothing new.
  void texture_changed(TextureId texture);

  // Makes the built atlas the font texture (its pixels are dropped after).
  virtual void upload_fonts(ImFontAtlas& atlas) = 0;
  // only: the part of the window to draw, in physical pixels from the top
  // left (none: all of it).
  virtual void render(ImDrawData* data, const std::optional<PixelBox>& only) = 0;
  // The pixels just drawn, before they are shown: those of part (within
  // the window), or all of them.
  virtual WindowImage read_window(const std::optional<PixelBox>& part) = 0;
  virtual void present() = 0;
  // Whether the pixels drawn last stay as they are until the next draw, so
  // that a screenshot of the picture shown reads them without drawing it
  // again (an OpenGL back buffer is undefined once shown).
  virtual bool keeps_shown_picture() const { return false; }
  // Gives the pointer the toolkit's shape (an ImGuiMouseCursor), when it
  // changes from one frame to the next.
  virtual void show_pointer(int shape) = 0;

 private:
  // Whether the window lost the focus with them.
  bool apply_events(const std::vector<Event>& events);
  // Builds and uploads the fonts when the application changed them (or
  // on the first frame); the toolkit's built-in font when they fail.
  void build_fonts();

  std::function<double()> clock_;
  std::shared_ptr<Wake> wake_;
  ImGuiContext* imgui_ = nullptr;
  ImFontAtlas* own_fonts_ = nullptr;
  // The atlas whose texture was last uploaded: one built elsewhere is
  // uploaded once without building it again.
  const ImFontAtlas* uploaded_fonts_ = nullptr;
  std::deque<Event> waiting_;
  std::optional<double> deadline_;
  std::vector<std::uint64_t> screenshot_tags_;
  // What this frame's screenshots read, in points (none: the whole window).
  std::optional<Area> screenshot_area_;
  FrameInput input_;
  double last_frame_time_ = -1;
  std::uint64_t frames_ = 0;
  std::uint64_t presented_ = 0;
  std::optional<double> last_present_;  // the clock's time
  bool redraw_at_once_ = false;
  bool show_at_once_ = false;
  bool must_draw_ = true;
  // The shape the pointer was last given; a new window shows the arrow.
  int pointer_ = 0;
  std::uint64_t last_digest_ = 0;
  // The last frame's picture, drawn or not, and how many more frames may
  // follow while the picture still changes without input.
  std::uint64_t built_digest_ = 0;
  int settle_frames_ = 0;
  // The textures the last frame drawn showed.
  std::vector<TextureId> drawn_textures_;
  std::shared_ptr<Storage> storage_;
  std::optional<double> next_save_;
};

}  // namespace vl::shell
