// vellarin: the desktop program's entry. Logging first, then the
// arguments, the log file, the hand-off to a running window, and the window
// shell with the application state. Where a graphics device is seen the
// window is drawn with Vulkan, restarting with OpenGL when Vulkan does not
// start; where none is, the window is drawn on the CPU. The modern OpenGL
// renderer falls back to the compatible one when it cannot start, and when
// nothing can draw to the window the program says so and ends with status
// 1. What draws is logged at start (Vulkan's adapter, or the GL renderer
// string, names the device).
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "base/log.hpp"
#include "base/start_trace.hpp"
#include "base/thread_name.hpp"
#include "desktop/control/pump.hpp"
#include "desktop/control/server.hpp"
#include "desktop/core/app.hpp"
#include "desktop/core/software_notice.hpp"
#include "desktop/fonts_ahead.hpp"
#include "desktop/i18n.hpp"
#include "desktop/recovery.hpp"
#include "desktop/requests/dialogs.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/recovery.hpp"
#include "desktop/requests/session.hpp"
#include "desktop/requests/windows.hpp"
#include "desktop/start/control_file.hpp"
#include "desktop/start/logging.hpp"
#include "desktop/start/portable.hpp"
#include "desktop/start/settings_file.hpp"
#include "desktop/start/single_instance.hpp"
#include "desktop/start/start_args.hpp"
#include "desktop/start/termination.hpp"
#include "desktop/start/user_folders.hpp"
#include "desktop/units/units.hpp"
#include "platform/heap.hpp"
#include "shell/window.hpp"

namespace {

using namespace vl;

constexpr const char* kLogTarget = "vellarin";
constexpr const char* kNoGpu = "no GPU can draw to this window";

struct Creation {
  desktop::StartArgs args;
  // Made on a thread of its own while the window and its renderer start
  // on this one, so the files are read and page 1 is drawn meanwhile; the
  // application is the UI thread's alone once taken.
  std::future<std::unique_ptr<desktop::App>> prepared;
  std::shared_ptr<desktop::control::Channel> channel;
  std::shared_ptr<desktop::InstanceInbox> inbox;
  std::shared_ptr<desktop::FileStorage> storage;
  std::shared_ptr<desktop::Termination> termination;
  bool begun = false;
};

// Before the files open, the overrides of stored settings, so that new
// tabs take the default view given; after them every override, so that
// all win over what the files' opening set. A refusal is logged once.
void apply_overrides(desktop::App& app, const std::vector<std::pair<std::string, std::string>>& overrides,
                     bool before_files) {
  for (const auto& [name, value] : overrides) {
    if (before_files && !app.override_changes_stored_setting(name)) continue;
    auto applied = app.apply_setting_override(name, value);
    if (!applied.ok() && !before_files) {
      VL_LOG(Warn, kLogTarget, "--" << name << " " << value << ": " << applied.error());
    }
  }
}

base::Result<std::unique_ptr<shell::Application>, std::string> create_app(Creation& creation, shell::Context& context) {
  creation.begun = true;
  if (!creation.prepared.valid()) return base::err(std::string("the application was made already"));
  std::unique_ptr<desktop::App> app = creation.prepared.get();
  app->watch_desktop_theme();
  if (creation.inbox) {
    std::shared_ptr<shell::Waker> waker = context.waker();
    creation.inbox->set_wake([waker] { waker->wake(); });
    app->add_frame_hook([inbox = creation.inbox](desktop::App& app, shell::Context& ui) {
      const std::vector<std::string> paths = inbox->take();
      if (paths.empty()) return;
      ui.focus_window();
      for (const std::string& path : paths) app.ctx().requests().ask(app.ctx(), desktop::OpenFile{path});
    });
  }
  if (creation.termination) {
    std::shared_ptr<shell::Waker> waker = context.waker();
    creation.termination->set_wake([waker] { waker->wake(); });
    // As the close button does once nothing stands in the way, without the
    // save prompt: the documents are remembered for the next start and the
    // unsaved ones are kept in recovery copies written now.
    app->add_frame_hook(
        [termination = creation.termination, closing = false](desktop::App& app, shell::Context& ui) mutable {
          if (closing || !termination->requested()) return;
          closing = true;
          app.ending(ui);
          ui.close();
        });
  }
  if (creation.args.control_file) {
    creation.channel = desktop::control::enable_control(*app, context);
    auto server = desktop::control::start_server(creation.channel);
    base::Result<std::pair<std::string, std::uint16_t>, std::string> started =
        server.ok() ? base::Result<std::pair<std::string, std::uint16_t>, std::string>(
                          std::pair{server.value().token, server.value().port})
                    : base::err(server.error());
    if (auto channel_started = desktop::start_control_channel(*creation.args.control_file, started);
        !channel_started.ok()) {
      return base::err(channel_started.error());
    }
  }
  desktop::i18n::set_current(desktop::i18n::catalog_for_setting(app->settings().language));
  if (const auto& warning = desktop::portable::state().warning) {
    app->ctx().notices().show(desktop::i18n::fill(
        desktop::i18n::tr("Portable mode is off: {folder} can't be written ({error}). Settings are kept in your user "
                          "folder instead."),
        {{"folder", warning->folder.string()}, {"error", warning->error}}));
  }
  VL_LOG(Info, kLogTarget, "renderer: " << context.renderer_name());
  apply_overrides(*app, creation.args.overrides, false);
  // In the language the overrides may have named.
  desktop::i18n::set_current(desktop::i18n::catalog_for_setting(app->settings().language));
  if (context.renders_in_software()) desktop::tell_software_rendering(app->ctx().notices());
  return std::unique_ptr<shell::Application>(std::move(app));
}

base::Status<shell::RunError> run(Creation& creation, shell::Renderer renderer, bool named = false) {
  shell::WindowOptions options;
  options.app_id = "local.vellarin.app";
  options.renderer = renderer;
  options.renderer_named = named;
  options.storage = creation.storage;
  options.fonts = desktop::theme::take_fonts_ahead;
  return shell::run_window(options, [&creation](shell::Context& context) { return create_app(creation, context); });
}

// A failure nothing caught is logged before the process ends.
[[noreturn]] void report_failure() {
  std::string what = "unknown error";
  if (const std::exception_ptr failure = std::current_exception()) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
  }
  if (base::log::enabled(base::log::Level::Error, kLogTarget)) {
    VL_LOG(Error, kLogTarget, "internal error: " << what);
  } else {
    std::fprintf(stderr, "vellarin: internal error: %s\n", what.c_str());
  }
  std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  platform::map_large_blocks();
  base::set_thread_name("main");
  desktop::LogSink* sink = desktop::init_logging();
  base::start_trace::phase("process start");
  std::set_terminate(report_failure);
  // A write past the file size limit fails with EFBIG and removes its
  // temporary file, instead of the signal ending the window.
  std::signal(SIGXFSZ, SIG_IGN);
  const desktop::StartArgs args = desktop::parse_start_args(std::vector<std::string>(argv + 1, argv + argc));
  if (args.version) {
    std::printf("%s\n", desktop::kVersionLine.data());
    return 0;
  }
  if (args.help) {
    std::fwrite(desktop::kUsage.data(), 1, desktop::kUsage.size(), stdout);
    return 0;
  }
  // While this is the only thread: it sets the environment, and every
  // thread started later leaves SIGTERM to the one that waits for it.
  shell::keep_compose_cache(desktop::cache_folder());
  const std::shared_ptr<desktop::Termination> termination = desktop::Termination::watch();
  // Settings and logs of an earlier version's folders move to the XDG
  // folders once, before either is opened.
  const std::vector<std::string> moved = desktop::move_former_data();
  if (const auto folder = desktop::log_folder(); sink && folder) {
    const auto attached = desktop::attach_log_file(*sink, *folder);
    if (attached.ok()) {
      VL_LOG(Info, kLogTarget, desktop::kVersionLine << ", log file " << attached.value().string());
    } else {
      // Without a file the log goes to standard error, as it would be lost.
      sink->echo_to_stderr();
      VL_LOG(Warn, kLogTarget, "no log file: " << attached.error());
    }
  } else if (sink) {
    sink->echo_to_stderr();
  }
  for (const std::string& note : moved) VL_LOG(Info, kLogTarget, note);

  Creation creation;
  creation.termination = termination;
  creation.args = args;
  creation.args.files = desktop::absolute_path_texts(args.files);
  const desktop::InstanceStart instance = desktop::start_single_instance(creation.args.files, args.may_hand_over());
  if (instance.outcome == desktop::HandOff::HandedOver) return 0;
  creation.inbox = instance.inbox;
  // Baked while the window and its renderer start, or read back as the
  // last start kept them.
  desktop::theme::make_fonts_ahead(desktop::cache_folder());

  creation.storage = desktop::open_settings_storage();
  std::optional<std::string> stored;
  if (creation.storage) stored = creation.storage->get_string(desktop::kSettingsKey);
  creation.prepared = std::async(std::launch::async, [files = creation.args.files, stored = std::move(stored),
                                                      overrides = creation.args.overrides,
                                                      create_images = creation.args.create_images, instance] {
    base::set_thread_name("vellarin-open");
    auto app = std::make_unique<desktop::App>(desktop::register_units);
    if (stored) app->load_settings(*stored);
    apply_overrides(*app, overrides, true);
    if (const auto folder = desktop::recovery_dir()) {
      app->ctx().requests().ask(app->ctx(),
                                desktop::StartRecovery{std::make_shared<desktop::RecoveryFolder>(*folder, ::getpid())});
    }
    // Before any file opens: one another window holds is shown there.
    if (instance.inbox) {
      app->ctx().requests().ask(
          app->ctx(),
          desktop::ShareWithOtherWindows{
              [own = instance.socket](const std::string& path) { return desktop::show_in_another_window(own, path); },
              [inbox = instance.inbox](std::vector<std::string> paths) { inbox->hold(std::move(paths)); }});
    }
    // The last run's documents first, so the files given now end active.
    app->ctx().requests().ask(app->ctx(), desktop::ReopenSession{files});
    if (create_images) {
      // The pictures named go to the Create PDF from images dialog.
      app->ctx().requests().ask(app->ctx(), desktop::OpenCreateImages{{files.begin(), files.end()}});
    } else {
      for (const std::string& file : files) app->ctx().requests().ask(app->ctx(), desktop::OpenFile{file});
    }
    if (app->active_view()) base::start_trace::phase("document open");
    app->prefetch(shell::WindowOptions{}.inner_size, 1);
    return app;
  });

  const char* variable = std::getenv("VELLARIN_RENDERER");
  const desktop::RendererChoice choice =
      desktop::parse_renderer(variable ? std::optional<std::string_view>(variable) : std::nullopt);
  const shell::Renderer renderer = choice == desktop::RendererChoice::Vulkan       ? shell::Renderer::Vulkan
                                   : choice == desktop::RendererChoice::Compatible ? shell::Renderer::Compatible
                                   : choice == desktop::RendererChoice::Core       ? shell::Renderer::Modern
                                   : choice == desktop::RendererChoice::Cpu        ? shell::Renderer::Cpu
                                                                                   : shell::Renderer::Automatic;
  auto result = run(creation, renderer, choice != desktop::RendererChoice::Default);
  int renderers_tried = 1;
  // Only the default choice gives way, and only before the application
  // was made: later the failure is the program's.
  const auto gives_way = [&result, &creation, choice](shell::RunError::Kind kind) {
    return !result.ok() && result.error().kind == kind && choice == desktop::RendererChoice::Default && !creation.begun;
  };
  if (gives_way(shell::RunError::Kind::VulkanFailed)) {
    ++renderers_tried;
    VL_LOG(Error, kLogTarget,
           "the Vulkan renderer didn't start (" << result.error().message
                                                << "); starting with OpenGL instead. Setting VELLARIN_RENDERER to "
                                                   "gl skips Vulkan.");
    result = run(creation, shell::Renderer::Modern);
  }
  if (gives_way(shell::RunError::Kind::ModernFailed)) {
    ++renderers_tried;
    VL_LOG(Error, kLogTarget,
           "the OpenGL 3.3 core renderer didn't start (" << result.error().message
                                                         << "); starting with OpenGL 3.0 instead. Setting "
                                                            "VELLARIN_RENDERER to gl skips the first attempt.");
    result = run(creation, shell::Renderer::Compatible);
  }
  if (creation.channel) {
    // Replies given in the last frames (ui.quit's) reach their clients.
    creation.channel->close();
    creation.channel->drain(std::chrono::seconds(2));
  }
  desktop::leave_single_instance(instance);
  if (!result.ok()) {
    std::string message = result.error().message;
    // Neither the CPU's drawing nor an OpenGL context (3.3 core, 3.0) could
    // be made for the window.
    const shell::RunError::Kind kind = result.error().kind;
    if (kind == shell::RunError::Kind::Window || kind == shell::RunError::Kind::ModernFailed) {
      VL_LOG(Info, kLogTarget, "OpenGL: " << message);
      VL_LOG(Warn, kLogTarget, kNoGpu << "; " << renderers_tried << " were considered");
      message = kNoGpu;
    }
    std::fprintf(stderr, "Error: %s\n", message.c_str());
    return 1;
  }
  return 0;
}
