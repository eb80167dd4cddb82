#include "shell/shell.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <set>
#include <utility>

#include "base/log.hpp"
#include "base/overloaded.hpp"
#include "base/start_trace.hpp"
#include "draw_digest.hpp"

namespace vl::shell {

class Shell::Wake : public Waker {
 public:
  explicit Wake(std::function<void()> poke) : poke_(std::move(poke)) {}

  void wake() override {
    flag_.store(true, std::memory_order_release);
    std::lock_guard lock(mutex_);
    if (poke_) poke_();
  }
  bool take() { return flag_.exchange(false, std::memory_order_acq_rel); }
  bool pending() const { return flag_.load(std::memory_order_acquire); }
  void silence() {
    std::lock_guard lock(mutex_);
    poke_ = nullptr;
  }

 private:
  std::atomic<bool> flag_{false};
  std::mutex mutex_;
  std::function<void()> poke_;
};

namespace {

constexpr const char* kLogTarget = "vellarin_shell";
// At most this often a new picture that no input asked for is shown.
constexpr double kPresentInterval = 1.0 / 60;
// Frames after one with input that may still change the picture by
// themselves: a dialog sized in its first frame, its scroll bars after.
constexpr int kSettleFrames = 3;

// Which button or key an event changes, for telling when a second change
// must wait for the next frame.
std::optional<int> changed_input(const Event& event) {
  if (const auto* button = std::get_if<PointerButtonEvent>(&event)) return -1 - static_cast<int>(button->button);
  if (const auto* key = std::get_if<KeyEvent>(&event)) {
    if (!key->repeat) return static_cast<int>(key->key);
  }
  return std::nullopt;
}

void drop_font_bytes(ImFontAtlas& atlas) {
  // The faces the atlas owns (copies of files, the built-in face it
  // unpacked): the glyphs are baked now, and the bytes are read again only
  // after the atlas is cleared and filled anew, which adds them again.
  for (ImFontConfig& config : atlas.ConfigData) {
    if (!config.FontDataOwnedByAtlas || config.FontData == nullptr) continue;
    IM_FREE(config.FontData);
    config.FontData = nullptr;
    config.FontDataSize = 0;
  }
}

// The textures a frame's draw commands show.
std::vector<TextureId> textures_of(const ImDrawData& data) {
  std::vector<TextureId> textures;
  for (int list = 0; list < data.CmdListsCount; ++list) {
    for (const ImDrawCmd& command : data.CmdLists[list]->CmdBuffer) {
      textures.push_back(static_cast<TextureId>(reinterpret_cast<std::uintptr_t>(command.TextureId)));
    }
  }
  std::sort(textures.begin(), textures.end());
  textures.erase(std::unique(textures.begin(), textures.end()), textures.end());
  return textures;
}

}  // namespace

std::vector<Event> take_frame_events(std::deque<Event>& waiting) {
  std::vector<Event> taken;
  std::set<int> changed;
  while (!waiting.empty()) {
    if (const std::optional<int> input = changed_input(waiting.front())) {
      if (!changed.insert(*input).second) break;
    }
    taken.push_back(std::move(waiting.front()));
    waiting.pop_front();
  }
  return taken;
}

Shell::Shell(std::function<double()> clock, std::function<void()> poke, ImFontAtlas* fonts)
    : clock_(std::move(clock)), wake_(std::make_shared<Wake>(std::move(poke))), own_fonts_(fonts) {
  imgui_ = ImGui::CreateContext(fonts);
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // Every painter draws a command from its VtxOffset, so a list past 65,536
  // vertices (a page of thousands of comments) is split, not refused by the
  // 16-bit indices the toolkit is built with.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  const std::pair<ImGuiKey_, Key> keymap[] = {
      {ImGuiKey_Tab, Key::Tab},
      {ImGuiKey_LeftArrow, Key::ArrowLeft},
      {ImGuiKey_RightArrow, Key::ArrowRight},
      {ImGuiKey_UpArrow, Key::ArrowUp},
      {ImGuiKey_DownArrow, Key::ArrowDown},
      {ImGuiKey_PageUp, Key::PageUp},
      {ImGuiKey_PageDown, Key::PageDown},
      {ImGuiKey_Home, Key::Home},
      {ImGuiKey_End, Key::End},
      {ImGuiKey_Insert, Key::Insert},
      {ImGuiKey_Delete, Key::Delete},
      {ImGuiKey_Backspace, Key::Backspace},
      {ImGuiKey_Space, Key::Space},
      {ImGuiKey_Enter, Key::Enter},
      {ImGuiKey_Escape, Key::Escape},
      {ImGuiKey_A, Key::A},
      {ImGuiKey_C, Key::C},
      {ImGuiKey_V, Key::V},
      {ImGuiKey_X, Key::X},
      {ImGuiKey_Y, Key::Y},
      {ImGuiKey_Z, Key::Z},
  };
  for (const auto& [imgui_key, key] : keymap) io.KeyMap[imgui_key] = static_cast<int>(key);
}

Shell::~Shell() {
  silence();
  ImGui::DestroyContext(imgui_);
  if (own_fonts_) IM_DELETE(own_fonts_);
}

PixelBox within_window(const std::optional<PixelBox>& part, int width, int height) {
  if (!part) return PixelBox{0, 0, std::max(width, 0), std::max(height, 0)};
  const int x0 = std::clamp(part->x0, 0, std::max(width, 0));
  const int y0 = std::clamp(part->y0, 0, std::max(height, 0));
  return PixelBox{x0, y0, std::clamp(part->x1, x0, std::max(width, 0)), std::clamp(part->y1, y0, std::max(height, 0))};
}

std::shared_ptr<Waker> Shell::waker() { return wake_; }

void Shell::silence() { wake_->silence(); }

void Shell::request_repaint_after(double seconds) {
  const double at = now() + std::max(seconds, 0.0);
  if (!deadline_ || at < *deadline_) deadline_ = at;
}

void Shell::request_screenshot(std::uint64_t tag, std::optional<Area> only) {
  if (screenshot_tags_.empty()) {
    screenshot_area_ = only;
  } else if (screenshot_area_ && only) {
    screenshot_area_ = Area{std::min(screenshot_area_->x0, only->x0), std::min(screenshot_area_->y0, only->y0),
                            std::max(screenshot_area_->x1, only->x1), std::max(screenshot_area_->y1, only->y1)};
  } else {
    screenshot_area_.reset();
  }
  screenshot_tags_.push_back(tag);
}

bool Shell::frame_due() const {
  if (!waiting_.empty() || wake_->pending()) return true;
  return deadline_ && *deadline_ <= now();
}

std::optional<double> Shell::next_deadline() const { return deadline_; }

void Shell::save_now(Application& app) {
  if (!storage_) return;
  app.save(*storage_);
  storage_->flush();
}

void Shell::texture_changed(TextureId texture) {
  if (std::binary_search(drawn_textures_.begin(), drawn_textures_.end(), texture)) must_draw();
}

void Shell::push_event(Event event) { waiting_.push_back(std::move(event)); }

bool Shell::apply_events(const std::vector<Event>& events) {
  ImGuiIO& io = ImGui::GetIO();
  bool focus_lost_now = false;
  Modifiers injected;
  auto add = [&injected](const Modifiers& m) {
    injected.alt |= m.alt;
    injected.ctrl |= m.ctrl || m.command;
    injected.shift |= m.shift;
    injected.mac_cmd |= m.mac_cmd;
  };
  for (const Event& event : events) {
    std::visit(
        base::Overloaded{
            [&](const PointerMoved& e) { io.MousePos = ImVec2(e.x, e.y); },
            [&](const PointerButtonEvent& e) {
              io.MousePos = ImVec2(e.x, e.y);
              const int index = e.button == PointerButton::Primary ? 0 : e.button == PointerButton::Secondary ? 1 : 2;
              io.MouseDown[index] = e.pressed;
              add(e.modifiers);
            },
            [&](const KeyEvent& e) {
              const int code = static_cast<int>(e.key);
              if (code >= 0 && code < IM_ARRAYSIZE(io.KeysDown)) io.KeysDown[code] = e.pressed;
              add(e.modifiers);
            },
            [&](const TextEvent& e) { io.AddInputCharactersUTF8(e.text.c_str()); },
            [&](const ScrollEvent& e) {
              io.MouseWheelH += e.dx;
              io.MouseWheel += e.dy;
            },
            [](const WidgetAction&) {},
            [](const CloseRequested&) {},
            [](const FilesDropped&) {},
            [&](const FocusChanged& e) {
              focus_lost_now = focus_lost_now || !e.focused;
              // The toolkit lets go of the keys held when the focus went.
              io.AddFocusEvent(e.focused);
            },
        },
        event);
  }
  auto down = [&io](std::initializer_list<Key> keys) {
    return std::any_of(keys.begin(), keys.end(), [&io](Key k) { return io.KeysDown[static_cast<int>(k)]; });
  };
  io.KeyCtrl = injected.ctrl || down({Key::LeftControl, Key::RightControl});
  io.KeyShift = injected.shift || down({Key::LeftShift, Key::RightShift});
  io.KeyAlt = injected.alt || down({Key::LeftAlt, Key::RightAlt});
  io.KeySuper = injected.mac_cmd || down({Key::LeftSuper, Key::RightSuper});
  return focus_lost_now;
}

void Shell::build_fonts() {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  // The upload drops the atlas's pixels: an atlas built with its pixels
  // still there was filled again since.
  const bool pixels_waiting = atlas.TexPixelsAlpha8 != nullptr || atlas.TexPixelsRGBA32 != nullptr;
  if (atlas.IsBuilt() && !pixels_waiting && uploaded_fonts_ == &atlas) return;
  if (!atlas.IsBuilt() && !atlas.Build()) {
    VL_LOG(Warn, kLogTarget, "the interface fonts could not be built; drawing with the built-in font");
    atlas.Clear();
    atlas.AddFontDefault();
    atlas.Build();
  }
  upload_fonts(atlas);
  uploaded_fonts_ = &atlas;
  // The texture holds them now.
  atlas.ClearTexData();
  drop_font_bytes(atlas);
  base::start_trace::phase("fonts baked");
}

void Shell::run_frame(Application& app) {
  ImGui::SetCurrentContext(imgui_);
  wake_->take();
  const double time = now();
  if (deadline_ && *deadline_ <= time) deadline_.reset();

  input_ = FrameInput{};
  input_.time = time;
  input_.events = take_frame_events(waiting_);
  app.raw_input(*this, input_.events);
  build_fonts();
  const bool had_events = !input_.events.empty();

  ImGuiIO& io = ImGui::GetIO();
  const Size size = window_size();
  const float scale = pixels_per_point();
  io.DisplaySize = ImVec2(size.width, size.height);
  io.DisplayFramebufferScale = ImVec2(scale, scale);
  io.DeltaTime = last_frame_time_ < 0 ? 1.0f / 60 : static_cast<float>(std::max(time - last_frame_time_, 1e-4));
  last_frame_time_ = time;
  input_.focus_lost = apply_events(input_.events);

  ImGui::NewFrame();
  app.frame(*this);
  // A modal window's backdrop is dimmed in full at once: the toolkit fades
  // it in over about 170 ms, which a window that draws only when something
  // changes would leave half done, and a screenshot find at any shade.
  if (ImGui::GetTopMostPopupModal()) ImGui::GetCurrentContext()->DimBgRatio = 1.0f;
  ImGui::Render();
  // The pointer takes the shape this frame asked for: a text field's, a
  // splitter's, a link's.
  if (const int pointer = ImGui::GetMouseCursor(); pointer != pointer_) {
    pointer_ = pointer;
    show_pointer(pointer);
  }
  // Answering the control channel or a wake-up that changed nothing draws
  // no new picture: with a software renderer drawing one costs every core.
  const std::uint64_t digest = detail::draw_digest(*ImGui::GetDrawData());
  // An out-of-date picture is never shown, nor read back for a screenshot.
  const bool stale = std::exchange(redraw_at_once_, false);
  bool draw = !stale && (must_draw_ || digest != last_digest_);
  // A new picture that only work in the background brought waits for the
  // next 60th of a second, as on a display that shows no more: a software
  // renderer draws on every core, and the frames in between, which draw
  // nothing, take in more of that work (thumbnails arriving one by one).
  const bool at_once = std::exchange(show_at_once_, false);
  if (draw && !must_draw_ && !at_once && !had_events && screenshot_tags_.empty() && last_present_ &&
      time - *last_present_ < kPresentInterval) {
    draw = false;
    request_repaint_after(*last_present_ + kPresentInterval - time);
  }
  // What the screenshots read, when none asked for the whole window.
  std::optional<PixelBox> part;
  if (screenshot_area_) {
    part = PixelBox{static_cast<int>(std::floor(screenshot_area_->x0 * scale)),
                    static_cast<int>(std::floor(screenshot_area_->y0 * scale)),
                    static_cast<int>(std::ceil(screenshot_area_->x1 * scale)),
                    static_cast<int>(std::ceil(screenshot_area_->y1 * scale))};
  }
  if (draw) {
    render(ImGui::GetDrawData(), std::nullopt);
  } else if (!stale && !screenshot_tags_.empty() && !keeps_shown_picture()) {
    // The screen shows this picture already: only what the screenshots
    // read is drawn again (unless its pixels are still there), and nothing
    // is shown.
    render(ImGui::GetDrawData(), part);
  }
  if (!stale && !screenshot_tags_.empty()) {
    WindowImage image = read_window(part);
    for (std::size_t i = 0; i < screenshot_tags_.size(); ++i) {
      WindowImage shot = i + 1 < screenshot_tags_.size() ? image : std::move(image);
      shot.tag = screenshot_tags_[i];
      input_.screenshots.push_back(std::move(shot));
    }
    screenshot_tags_.clear();
    screenshot_area_.reset();
  }
  if (draw) {
    present();
    last_present_ = time;
    base::start_trace::presented();
    ++presented_;
    must_draw_ = false;
    last_digest_ = digest;
    drawn_textures_ = textures_of(*ImGui::GetDrawData());
  }
  ++frames_;
  VL_LOG(Trace, "vellarin_shell", "frame " << frames_ << (had_events ? " with input" : ""));
  app.after_frame(*this);
  if (storage_) {
    if (!next_save_) next_save_ = time + kSaveIntervalSeconds;
    if (*next_save_ <= time) {
      save_now(app);
      next_save_ = time + kSaveIntervalSeconds;
    }
    // An idle window wakes for its next save.
    request_repaint_after(*next_save_ - time);
  }
  // More frames let the toolkit act on what the events changed, for as
  // long as that changes the picture.
  const bool changed = std::exchange(built_digest_, digest) != digest;
  if (had_events || stale) {
    settle_frames_ = kSettleFrames;
    wake_->wake();
  } else if (changed && settle_frames_ > 0) {
    --settle_frames_;
    wake_->wake();
  }
}

}  // namespace vl::shell
