// Units in headless frames: the program's services around a real engine,
// drawn in a test window (shell::TestShell, which owns the toolkit's
// context), with only the units a test adds, and no application around
// them.
#pragma once

#include <imgui.h>

#include <optional>
#include <string>
#include <utility>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/inbox.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/panel_host.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/registry.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/settings_table.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/panels.hpp"
#include "desktop/settings.hpp"
#include "desktop/widgets.hpp"
#include "engine/engine.hpp"
#include "shell/test_shell.hpp"
#include "support/pointer_drag.hpp"

namespace vl::desktop::test {

class UnitHarness : public shell::Application {
 public:
  UnitHarness() { edits_.tell_views(requests_, ctx_); }
  UnitHarness(const UnitHarness&) = delete;
  UnitHarness& operator=(const UnitHarness&) = delete;

  template <class T, class... Args>
  T* add(Args&&... args) {
    return registry_.add<T>(std::forward<Args>(args)...);
  }
  Registry& registry() { return registry_; }
  Ctx& ctx() { return ctx_; }
  engine::Engine& engine() { return engine_; }
  CommandTable& commands() { return commands_; }
  SettingTable& setting_table() { return setting_table_; }

  // A new tab, active; none when the engine refuses the bytes.
  std::optional<engine::DocumentId> open(std::string name, engine::FileBytes bytes) {
    auto opened = engine_.open(std::move(name), std::nullopt, std::move(bytes), std::nullopt);
    if (!opened.ok()) return std::nullopt;
    DocView view;
    view.id = opened.value();
    tabs_.add(std::move(view));
    return opened.value();
  }
  // The tab goes, and the units forget its document.
  void close_tab(std::size_t index) {
    const engine::DocumentId id = tabs_.views().at(index).id;
    tabs_.remove(index);
    registry_.document_closed(id);
    engine_.close(id);
  }
  DocView* active_view() { return tabs_.active_view(); }
  std::optional<engine::DocumentId> active() const {
    const DocView* view = tabs_.active_view();
    return view ? std::optional(view->id) : std::nullopt;
  }

  template <class R>
  bool ask(R request) {
    return requests_.ask(ctx_, std::move(request));
  }
  base::Status<std::string> run(std::string_view command) { return commands_.run(ctx_, command); }

  // One frame drawn.
  void frame() {
    shell_.request_repaint();
    shell_.pump(*this);
  }
  // Frames until none is due.
  void settle() {
    shell_.request_repaint();
    shell_.pump_until_idle(*this, 20);
  }
  void send(const shell::Batch& events) {
    shell_.send(events);
    settle();
  }
  // The events in one frame, and no frame after it (a worker's result
  // started there waits for the next).
  void send_in_one_frame(const shell::Batch& events) {
    shell_.send(events);
    shell_.pump(*this);
  }
  // The primary button pressed, moved in four steps and let go, a frame each.
  void drag(std::array<float, 2> from, std::array<float, 2> to) {
    drag_pointer([this](const shell::Batch& events) { send(events); }, from, to);
  }
  // Moves the clock on.
  void advance(double seconds) { shell_.advance(seconds); }
  // The key pressed in one frame and let go in the next.
  void press(shell::Key key) {
    shell_.send({shell::KeyEvent{key, true, false, {}}});
    frame();
    shell_.send({shell::KeyEvent{key, false, false, {}}});
    frame();
  }

  // From the next frame on, the centre view that serves is drawn over the
  // window before the dialogs, as the program's workspace draws it.
  void show_centre() { centre_ = true; }
  // The centre view the last frame drew; null before any.
  const PanelUnit* centre_drawn() const { return centre_drawn_; }

  std::optional<DialogKind> dialog() const {
    const std::optional<Dialog>& open = dialogs_.current();
    return open ? std::optional(open->kind) : std::nullopt;
  }
  const std::optional<Notice>& notice() const { return notices_.current(); }
  const a11y::Tree& tree() const { return widgets_.tree(); }

  void frame(shell::Context& context) override {
    ctx_.set_window(&context);
    ctx_.set_textures(context.waker(), retired_);
    i18n::set_current(i18n::catalog_for_setting(settings_.language));
    inbox_.drain(ctx_);
    jobs_.frame(ctx_);
    commands_.run_queued(ctx_, true);
    const shell::Size size = context.window_size();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(size.width, size.height));
    ImGui::Begin("##workspace", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    widgets_.begin_frame(context.input(), size);
    panels_.draw_bars(ctx_, {0, 0, size.width, size.height});
    if (centre_) {
      PanelUnit* centre = panels_.centre(ctx_);
      if (centre) centre->draw(ctx_, {0, 0, size.width, size.height});
      centre_drawn_ = centre;
    }
    requests_.ask(ctx_, ShowMainMenu{});
    panels_.draw_overlays(ctx_, {0, 0, size.width, size.height});
    dialogs_.draw(ctx_);
    pickers_.draw(ctx_);
    dialogs_.draw_prompts(ctx_, PromptPlace::AfterFileChoices);
    const DocView* shown = tabs_.active_view();
    notices_.draw(context, widgets_, theme::palette(false),
                  shown ? std::optional<std::uint64_t>(shown->id) : std::nullopt);
    ImGui::End();
    registry_.upkeep(ctx_);
    ctx_.set_window(nullptr);
    for (const shell::TextureId texture : std::exchange(retired_, {})) context.destroy_texture(texture);
  }

 private:
  // First, so the toolkit's context outlives what draws with it.
  shell::TestShell shell_{{1440, 920}, 1};
  engine::Engine engine_;
  Tabs tabs_{engine_};
  Notices notices_;
  Edits edits_{engine_, notices_};
  CommandTable commands_;
  Requests requests_;
  DialogHost dialogs_;
  Inbox inbox_;
  Pickers pickers_{notices_, inbox_, nullptr};
  Jobs jobs_{inbox_};
  ToolHost tools_;
  PanelHost panels_;
  Settings settings_ = initial_settings();
  Widgets widgets_;
  Ctx ctx_{{engine_, tabs_, edits_, notices_, commands_, requests_, dialogs_, pickers_, jobs_, tools_, panels_,
            settings_, widgets_}};
  SettingTable setting_table_;
  Registry registry_{commands_, requests_, setting_table_, dialogs_, panels_, tools_};
  std::vector<shell::TextureId> retired_;
  bool centre_ = false;
  const PanelUnit* centre_drawn_ = nullptr;
};

}  // namespace vl::desktop::test
