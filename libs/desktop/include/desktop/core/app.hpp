// desktop::App: the desktop program's whole state for the life of the
// window, built on the UI thread and called by the window shell once a
// frame. Background threads never touch it: their results come by the inbox.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/frame_plugin.hpp"
#include "desktop/core/inbox.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/core/late_waker.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/panel_host.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/registry.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/settings_table.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/core/window_look.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/recovery.hpp"
#include "desktop/settings.hpp"
#include "desktop/widgets.hpp"
#include "engine/engine.hpp"
#include "shell/context.hpp"

namespace vl::desktop::i18n {
class Catalog;
}

namespace vl::desktop {

class App : public shell::Application {
 public:
  using FrameHook = std::function<void(App&, shell::Context&)>;
  // Adds the program's units; the core knows none of them by name.
  using RegisterUnits = void (*)(Registry& registry);

  explicit App(RegisterUnits register_units);
  ~App() override;

  engine::Engine& engine() { return engine_; }
  const engine::Engine& engine() const { return engine_; }
  // The services the frame and the units share, for control calls and tests.
  Ctx& ctx() { return ctx_; }
  const Ctx& ctx() const { return ctx_; }
  // The units, for ui.state and the registry's own checks.
  const Registry& registry() const { return registry_; }
  template <class T>
  T& unit() {
    return registry_.unit<T>();
  }
  const std::vector<DocView>& documents() const { return tabs_.views(); }
  std::optional<std::size_t> active() const { return tabs_.active(); }
  DocView* active_view() { return tabs_.active_view(); }
  const std::optional<Notice>& notice() const { return notices_.current(); }
  const a11y::Tree& tree() const { return widgets_.tree(); }
  // The dialog on screen, as ui.state reports it.
  std::optional<Dialog> dialog() const { return dialogs_.on_screen(ctx_); }
  // Asks for the active page's picture before the window exists, so drawing
  // it overlaps the window's start.
  void prefetch(shell::Size window, float pixels_per_point);
  // Whether a registry command has an action here and may run now.
  bool command_enabled(std::string_view id) const;
  // Runs it; "unknown command ..." or "{id} is disabled right now".
  base::Status<std::string> run_command(std::string_view id);
  // A setting changed from outside the window (--name value at start-up,
  // ui.set). A refused one leaves everything as it was; its message says why.
  base::Status<std::string> apply_setting_override(std::string_view name, std::string_view value);
  // Whether it changes a stored setting (start-up applies those first).
  bool override_changes_stored_setting(std::string_view name) const;
  // The units' members of the stored record and every ui.set name.
  const SettingTable& setting_table() const { return setting_table_; }
  Settings& settings() { return settings_; }
  const Settings& settings() const { return settings_; }
  // The stored record read back (before any document opens).
  void load_settings(std::string_view text);
  // The System theme follows the desktop's light or dark look from now on.
  void watch_desktop_theme();
  bool dark_in_effect() const { return look_.dark(settings_); }
  // Runs at the start of every frame, before anything is drawn.
  void add_frame_hook(FrameHook hook) { hooks_.push_back(std::move(hook)); }
  void set_plugin(std::shared_ptr<FramePlugin> plugin) { plugin_ = std::move(plugin); }

  void raw_input(shell::Context& context, std::vector<shell::Event>& events) override;
  void frame(shell::Context& context) override;
  void after_frame(shell::Context& context) override;
  void save(shell::Storage& storage) override;
  // The session remembered and the copies of unsaved documents written.
  void ending(shell::Context& context) override;

 private:
  void register_commands();
  void add_setting_options();  // the program's own ui.set names
  // The steps of a frame.
  void begin_frame(shell::Context& context);
  void take_window_events(shell::Context& context);
  // Dropped files the organise grid did not take.
  void open_dropped(std::vector<std::string> paths);
  void draw_frame(shell::Context& context);
  void end_frame(shell::Context& context);
  void update_title(shell::Context& context);
  void handle_keys();
  void close_document_at(std::size_t index);
  // The new session as the active tab, in the view its file asks for.
  void add_tab(engine::DocumentId id, std::optional<RecoveryMeta> recovery);
  void go_to_page(std::uint64_t page);

  engine::Engine engine_;
  Tabs tabs_{engine_};
  Notices notices_;
  Edits edits_{engine_, notices_};
  CommandTable commands_;
  Requests requests_;
  DialogHost dialogs_;
  PanelHost panels_;
  ToolHost tools_;
  Settings settings_ = initial_settings();
  WindowLook look_;
  Widgets widgets_;
  std::vector<FrameHook> hooks_;
  std::shared_ptr<FramePlugin> plugin_;
  std::vector<shell::TextureId> retired_textures_;
  // The language whose characters the fonts last baked in full.
  const i18n::Catalog* glyphs_noted_for_ = nullptr;
  std::shared_ptr<LateWaker> wake_ = std::make_shared<LateWaker>();
  // After the waker its workers wake, before the units that use them.
  Inbox inbox_{[wake = wake_] { wake->wake(); }};
  // The system's file dialog, one at a time; answers come by the inbox.
  Pickers pickers_{notices_, inbox_, [wake = wake_] { wake->wake(); }};
  Jobs jobs_{inbox_};
  Ctx ctx_{{engine_, tabs_, edits_, notices_, commands_, requests_, dialogs_, pickers_, jobs_, tools_, panels_,
            settings_, widgets_}};
  SettingTable setting_table_;
  Registry registry_{commands_, requests_, setting_table_, dialogs_, panels_, tools_};
};

}  // namespace vl::desktop
