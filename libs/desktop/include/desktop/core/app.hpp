// desktop::App: the desktop program's whole state for the life of the
// window, built once on the UI thread and called by the window shell once
// per frame. Background threads never touch it: they hand their results
// over through channels that frame hooks drain.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "desktop/canvas/crop_tool.hpp"
#include "desktop/canvas/link_tool.hpp"
#include "desktop/canvas/quick_tool.hpp"
#include "desktop/canvas/zoom_snap.hpp"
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
#include "desktop/dialogs/bulk_fields/bulk_fields.hpp"
#include "desktop/dialogs/field_props/field_props.hpp"
#include "desktop/dialogs/signature/signature_mark.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/docking/dock_control.hpp"
#include "desktop/enumerations.hpp"
#include "desktop/file_choice.hpp"
#include "desktop/models/close_prompt.hpp"
#include "desktop/models/combine_grid.hpp"
#include "desktop/models/combine_list.hpp"
#include "desktop/open_file.hpp"
#include "desktop/page_dialogs.hpp"
#include "desktop/recovery.hpp"
#include "desktop/result_files.hpp"
#include "desktop/settings.hpp"
#include "desktop/widgets.hpp"
#include "engine/engine.hpp"
#include "shell/context.hpp"

struct ImGuiIO;

namespace vl::platform::desktop_theme {
class Watcher;
}
namespace vl::desktop {

class ZoomSnapTool;
namespace link_ui {
struct LinkDialogState;
}
namespace print_ui {
class PrintJobs;
struct PrintSettings;
}  // namespace print_ui
namespace fill_sign {
struct PendingText;
}

using CombinePreview = combine_grid::Preview;

class App;
using ImageContinuation =
    std::function<void(App& app, const std::filesystem::path& file, const ImageRequestData& data)>;

// What plugs into every frame before and after it is drawn (automation).
class FramePlugin {
 public:
  virtual ~FramePlugin() = default;
  virtual void input_hook(shell::Context& context, std::vector<shell::Event>& events) = 0;
  virtual void output_hook(shell::Context& context, const a11y::Tree& tree) = 0;
};

class App : public shell::Application {
 public:
  using FrameHook = std::function<void(App&, shell::Context&)>;

  App();
  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  engine::Engine& engine() { return engine_; }
  const engine::Engine& engine() const { return engine_; }
  // The services the frame and the units share; control calls and tests
  // reach them here.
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
  // The workspace layout with the panel flags it follows.
  docking::DockState& dock_state() { return settings_.docking; }
  const docking::DockState& dock_state() const { return settings_.docking; }
  // The password prompt (forward: tests).
  bool password_prompt() const;
  std::optional<std::string> prompt_error() const;
  const a11y::Tree& tree() const { return widgets_.tree(); }

  // ---- Opening (forward: tests) ---------------------------------------------
  void open_file(const std::string& path);
  void open_path(const std::string& path);
  base::Status<std::string> open_contents(std::string name, std::optional<std::string> path, engine::FileBytes bytes);
  base::Status<std::string> open_pdf_bytes(std::string name, std::optional<std::string> path, engine::FileBytes bytes,
                                           std::optional<std::string> password,
                                           std::optional<RecoveryMeta> recovery = std::nullopt);
  // The prompt's answer: the password, or none for Cancel (forward: tests).
  void answer_password_prompt(std::optional<std::string> password);
  void close_document_at(std::size_t index);
  void activate_tab(std::size_t index) { tabs_.activate(index); }
  // Writes the tab's document over its own file and removes its recovery
  // copy; "Saved {name}" or "Couldn't save {name}: {e}". Save as, and a
  // document without a file, ask for the file first (save_request).
  // Whether it was written in this call.
  bool save_document(std::size_t index, bool save_as = false);
  // The document waiting for the file it is saved to.
  std::optional<engine::DocumentId> save_request() const {
    const SaveAsk* asked = pickers_.asking<SaveAsk>();
    return asked ? std::optional(asked->doc) : std::nullopt;
  }
  const std::string& save_request_path() const { return pickers_.typed<SaveAsk>(); }
  // The file chosen, or none (Cancel); a close that waited goes on once
  // the document is written.
  void answer_save_request(std::optional<std::filesystem::path> path) { answer_choice<SaveAsk>(path); }

  // Asks for the active page's picture at the size a window of that size
  // will show it, before the window exists, so drawing it overlaps the
  // window's start.
  void prefetch(shell::Size window, float pixels_per_point);

  // ---- Notices ----------------------------------------------------------------
  void set_notice(std::string text) { notices_.show(std::move(text)); }

  // ---- Page navigation of the active tab ----------------------------------------
  void go_to_page(std::uint64_t page);

  // ---- Commands ------------------------------------------------------------------
  // Whether a registry command has an action here and may run now.
  bool command_enabled(std::string_view id) const;
  // Runs it; "unknown command ..." or "{id} is disabled right now".
  base::Status<std::string> run_command(std::string_view id);
  // A "measure." id (forward: tests).
  bool run_measure_command(std::string_view id);
  // The tool panel asked for ("measure"), none before any.
  const std::optional<std::string>& tool_panel() const { return panels_.tool_panel(); }
  // The active document's measurements as CSV: asks where to save
  // "measurements.csv", then "Saved measurements." or the write's error.
  // Measurements in a format the list can't read are left out, with a
  // notice of their count.
  void export_measurements();

  // ---- Closing (forward: tests) --------------------------------------------------------
  // A tab, every tab, or the window (ui.quit): with unsaved changes the
  // save prompt asks first. request_quit answers whether the window closes.
  void close_document(std::size_t index);
  void close_all();
  bool request_quit();
  // The prompt's answer.
  void handle_close_request(CloseChoice choice);
  const std::optional<ClosePrompt>& close_prompt() const;
  bool quit_confirmed() const;
  // Runs the command at the start of the next frame, while the document
  // active now still is.
  void queue_command(std::string id);

  // ---- Split, extract, rotate, replace pages, duplicate a field (page_results.cpp)
  // --------------------------------------
  // forward: tests
  std::optional<dialogs::ReplaceState>& replace_pages();
  void replace_chosen_pages();
  void split_active(const dialogs::SplitChoice& choice);
  dialogs::ExtractState& extract_pages();
  void open_extract_dialog();
  void extract_active();
  dialogs::RotatePagesState& rotate_pages();
  void rotate_chosen_pages();
  // "Open a document first" without one; else one PDF is asked for whose
  // pages replace a run of the document's (the Replace pages dialog).
  void pick_file_to_replace_pages();
  // forward: tests
  std::optional<dialogs::DuplicateFieldState>& duplicate_field();
  // ---- Set Page Boxes, asked for by the crop tool
  void open_page_boxes() { requests_.ask(ctx_, OpenPageBoxes{}); }
  // The crop tool's drag over the active document (forward: tests).
  std::optional<crop::CropDrag> crop_drag() const;
  // A made document as a new active tab, unsaved; then the message.
  void open_result(std::string name, engine::FileBytes bytes, std::string_view message);
  const FolderRequest* folder_request() const {
    const auto* asked = pickers_.asking<std::shared_ptr<const FolderRequest>>();
    return asked ? asked->get() : nullptr;
  }
  // The folder chosen for the waiting files, or none (Cancel).
  void answer_folder_request(std::optional<std::filesystem::path> folder) {
    answer_choice<std::shared_ptr<const FolderRequest>>(folder);
  }

  // ---- Settings ----------------------------------------------------------------
  // A setting changed from outside the window (--name value at start-up,
  // ui.set); the message when it is refused, which leaves everything as
  // it was.
  base::Status<std::string> apply_setting_override(std::string_view name, std::string_view value);
  // Whether that override changes a stored setting (start-up applies those
  // before the files it opens), the units' names included.
  bool override_changes_stored_setting(std::string_view name) const;
  // The units' members of the stored record and their ui.set names.
  const SettingTable& setting_table() const { return setting_table_; }
  Settings& settings() { return settings_; }
  const Settings& settings() const { return settings_; }
  // Asks the desktop for its light or dark look from now on, for the
  // System theme.
  void watch_desktop_theme();
  // Light or Dark as the preference decides; System follows the desktop
  // once it answered and keeps what shows until then.
  bool dark_in_effect() const;
  // The stored record read back (before any document opens).
  void load_settings(std::string_view text);
  const std::optional<Dialog>& dialog() const { return dialogs_.current(); }
  // With reopen_last_session on: reopens the documents of the last run,
  // each at its page, except the files given to this start, those a
  // recovery copy holds and those gone or open already.
  void reopen_last_session(const std::vector<std::string>& given);
  // The open documents that have a file, with their pages (forward: tests).
  LastSession capture_session() const;
  // What the next save records as the last session (forward: tests).
  LastSession session_to_store() const;
  Mode mode() const { return panels_.mode(); }
  // The canvas's on-page tool.
  const QuickTool& quick_tool() const { return tools_.current(); }
  // ---- Zoom and snapshot tools (forward: tests) --------------------------------
  base::Status<std::string> fit_visible(std::size_t doc_index);
  void on_page_drag(std::size_t doc_index, const zoom_snap::PageDrag& drag);
  base::Result<std::array<std::uint32_t, 2>, std::string> take_snapshot(std::size_t doc_index, std::uint64_t page,
                                                                        const Rect& area);
  const std::optional<zoom_snap::Snapshot>& last_snapshot();
  // Whether the form tool picks fields on the pages ("form.prepare").
  // (forward: tests)
  bool form_authoring() const;
  // The field of the last secondary click on the active document's pages
  // (forward: tests).
  std::optional<std::string> context_field() const;
  // Full screen, turned on and off by "view.full_screen" and off by
  // Escape; the window follows as the frame ends.
  void set_full_screen(bool on) { full_screen_ = on; }
  bool full_screen() const { return full_screen_; }
  // Opens Shared Field Properties for these fields of the active document,
  // or shows why it cannot.
  void open_bulk_field_properties(const std::vector<std::string>& names) {
    requests_.ask(ctx_, OpenSharedFieldProperties{names});
  }
  // forward: tests
  std::optional<bulk_fields::BulkFieldState>& bulk_field_state();
  // ---- The signature dialog (signature_dialog_flow.cpp) ---------------------------
  // Opens it for the signature or the initials with a new mark from the
  // author name, or with the saved value when asked and there is one.
  void open_signature_dialog(bool initials, bool from_saved) {
    requests_.ask(ctx_, OpenSignatureDialog{initials, from_saved});
  }
  // forward: tests
  fill_sign::SignatureMark& signature_mark();
  std::uint64_t signature_dialog_revision();
  void on_signature_image_picked(std::uint64_t revision, bool initials, const std::filesystem::path& path);
  // The fill-and-sign text being typed on the document's pages (forward: tests).
  const std::optional<fill_sign::PendingText>& fill_text(engine::DocumentId document) const;
  // The link dialog (link_props.cpp) for a new link over area of the
  // active document's page, or for its link at that place in Annots.
  void open_link_dialog(std::uint64_t page, const std::optional<cos::Rect>& area,
                        std::optional<std::uint64_t> existing) {
    requests_.ask(ctx_, OpenLinkDialog{page, area, existing});
  }
  // forward: tests
  std::optional<link_ui::LinkDialogState>& link_dialog();
  // The link tool's state over the active document (forward: tests).
  link_ui::LinkToolState& link_tool_state();
  // Opens the properties dialog of that field of the active document for
  // one of its widgets, or shows why it cannot.
  void open_field_properties(const std::string& name, std::uint64_t widget) {
    requests_.ask(ctx_, OpenFieldProperties{name, widget});
  }
  // forward: tests
  std::optional<prepare::FieldPropsState>& field_props_state();

  // ---- Crash recovery ------------------------------------------------------------
  // Takes the folder (held for this process) and offers its copies; the
  // Recovery dialog opens when there are any.
  void start_recovery(std::shared_ptr<RecoveryFolder> folder) { requests_.ask(ctx_, StartRecovery{std::move(folder)}); }
  // forward: tests
  const std::vector<RecoveryMeta>& offered_recoveries() const;
  // Writes copies of the documents changed since their last copy.
  void write_recovery_copies();
  // Opens the offered copies of these keys as tabs; the others stay offered.
  void restore_recoveries(const std::vector<std::string>& keys);
  void discard_recoveries(const std::vector<std::string>& keys);

  // ---- Printing (forward: tests) ------------------------------------------------------
  print_ui::PrintSettings& print_settings();
  // Where printing goes: the system's printers and spooler unless a test
  // gives its own.
  void set_print_jobs(std::unique_ptr<print_ui::PrintJobs> jobs);

  // ---- Addresses from documents: the link prompt (forward: tests) -------------------------
  void open_link(std::string_view address, LinkSource source);
  void answer_link_prompt(bool open);
  const std::optional<ConfirmAddress>& pending_link() const;
  void set_link_opener(LinkOpener opener);

  // ---- Combine view (forward: tests) ------------------------------------------------------
  // Shows the view in the centre: no tab active.
  void open_combine();
  bool showing_combine() const;
  combine_ui::CombineState& combine();
  const combine_ui::CombineState& combine() const;
  // Reads the files and adds them in order; one that can't be read adds
  // none ("Couldn't read {name}: {e}").
  void add_paths_to_combine(const std::vector<std::string>& paths);
  // The folder's PDFs, sorted by path, with those of its subfolders when
  // asked; "No PDFs found in {folder}" shows the view all the same.
  void open_folder_pdfs(const std::filesystem::path& folder, bool subfolders);
  // Checks each file and appends those that can be used; the others get
  // "Couldn't add {name}: {e}". The view opens either way.
  void add_to_combine(std::vector<std::pair<std::string, engine::FileBytes>> files);
  // The entries' chosen pages in list order as a new unsaved tab,
  // "Combined.pdf"; the list is emptied. "Couldn't combine files: {e}"
  // keeps it.
  void run_combine();
  // The grid's status of each entry in list order.
  std::vector<std::optional<combine_grid::EntryStatus>> combine_thumbnails_state() const;
  // Positions of the entries shown with their pages.
  std::vector<std::size_t> combine_expanded_state() const;
  std::optional<CombinePreview> combine_preview_state() const;
  // Waits for the grid's reading of every entry (tests).
  std::size_t combine_pending() const;
  bool adding_to_combine() const;
  // The file chosen to add, or none (Cancel).
  void answer_combine_choice(std::optional<std::string> path);

  // ---- Image files and prepared bytes (forward: tests) ----------------------------------
  void request_image(ImagePurpose purpose, ImageRequestData data = {}) {
    requests_.ask(ctx_, ChooseImage{purpose, std::move(data)});
  }
  void set_image_continuation(ImagePurpose purpose, ImageContinuation continuation);
  // The file chosen, or none (Cancel).
  void answer_image_request(std::optional<std::filesystem::path> file) { answer_choice<ImagePurpose>(file); }
  bool image_request_open() const { return pickers_.asking<ImagePurpose>() != nullptr; }
  void save_bytes_to(base::ByteSpan bytes, const std::filesystem::path& path);

  // ---- Chosen and dropped files (chosen_files.cpp) -----------------------------------------
  void pick_files_for(FilePurpose purpose, bool several) { requests_.ask(ctx_, PickFiles{purpose, several}); }
  // "Open a document first" without one; else the chosen files go in at
  // position (none: after the acted-on pages).
  void pick_files_to_insert(std::optional<std::uint64_t> position);
  std::optional<FilePurpose> file_request() const {
    const FilePurpose* asked = pickers_.asking<FilePurpose>();
    return asked ? std::optional(*asked) : std::nullopt;
  }
  // The dialog's answer: the chosen paths, empty for Cancel.
  void answer_file_request(const std::vector<std::filesystem::path>& paths) {
    pickers_.answer<FilePurpose>(ctx_, paths);
  }

  // ---- Hooks ------------------------------------------------------------------------
  // Runs at the start of every frame, before anything is drawn.
  void add_frame_hook(FrameHook hook) { hooks_.push_back(std::move(hook)); }
  void set_plugin(std::shared_ptr<FramePlugin> plugin) { plugin_ = std::move(plugin); }

  // ---- shell::Application --------------------------------------------------------------
  void raw_input(shell::Context& context, std::vector<shell::Event>& events) override;
  void frame(shell::Context& context) override;
  void after_frame(shell::Context& context) override;
  void save(shell::Storage& storage) override;

 private:
  // The actions behind the command ids (app_commands.cpp).
  void register_commands();
  // The steps of a frame (core/frame.cpp).
  void begin_frame(shell::Context& context);
  void follow_preferences();
  void take_window_events(shell::Context& context);
  // A dropped file the organise grid did not take.
  void open_dropped(const std::string& path);
  void draw_frame(shell::Context& context);
  void end_frame(shell::Context& context);
  void update_title(shell::Context& context);
  // The space around the workspace's edges.
  static float margin();
  void draw_document(shell::Context& context, Rect area);
  Rect central_area(shell::Size window) const;
  // The docked panels over the central area.
  void draw_workspace(shell::Context& context, shell::Size window);
  // Where the page canvas goes in a window of that size.
  Rect canvas_area(shell::Size window) const;
  void handle_keys();
  void release_held_hand_tool();
  void quick_tool_keys(const ImGuiIO& io, bool typing);
  // The toolkit's colours follow the theme preference.
  void follow_theme();
  // Drops the view's images and stops its renderer waking the window.
  void forget_view(DocView& view);
  // The new session as the active tab, in the view its file asks for.
  void add_tab(engine::DocumentId id, std::optional<RecoveryMeta> recovery);
  void forget_recovery_copy(engine::DocumentId id) { requests_.ask(ctx_, ForgetRecoveryCopy{id}); }
  // A close that waited for its document's file goes on.
  void continue_close(std::size_t index, ClosePrompt prompt) { requests_.ask(ctx_, ContinueClose{index, prompt}); }
  // Saving (save_document.cpp).
  bool save_document_then(std::size_t index, bool save_as, std::optional<ClosePrompt> then);
  bool save_doc(engine::DocumentId id, const std::filesystem::path& path);
  // Where the save dialog starts for a document: beside its file, else home.
  static std::filesystem::path proposed_folder(const engine::Document& document);
  // "Saved the print-ready PDF to {path}" or "Could not save: {e}".
  void save_print_pdf(base::ByteSpan bytes, const std::filesystem::path& path);
  // "Saved measurements." or the write's own error text.
  void save_measurements_csv(std::string_view text, const std::filesystem::path& path);
  // Applies and records the edit; "{label} failed: {e}" otherwise.
  void apply_edit(engine::DocumentId id, engine::Edit edit) { edits_.apply(id, std::move(edit)); }

  // Whether a file choice is open already (one at a time).
  // With a file choice open already: "Another file dialog is still open.
  // Finish with it first." and true.
  bool refuse_second_file_choice() { return pickers_.refuse_if_open(); }
  // What the open file choices are for (Pickers::asking), beside a
  // FilePurpose, an ImagePurpose and the folder request.
  struct SaveAsk {
    engine::DocumentId doc = 0;
  };
  // The answer to the open choice when it is for a T (tests, automation).
  template <class T>
  void answer_choice(const std::optional<std::filesystem::path>& path) {
    std::vector<std::filesystem::path> paths;
    if (path) paths.push_back(*path);
    pickers_.answer<T>(ctx_, std::move(paths));
  }
  // A document to save, the print-ready PDF of one, or its measurements
  // as CSV text, to the file chosen.
  struct SaveRequest {
    engine::DocumentId doc = 0;
    std::optional<ClosePrompt> then;
    std::optional<base::ByteVec> print_pdf;
    std::optional<std::string> measurements_csv;
  };
  void ask_save_path(SaveRequest request, std::filesystem::path proposed);
  void save_to(const SaveRequest& request, const std::filesystem::path& path);
  ZoomSnapTool& zoom_snap_tool();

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
  bool full_screen_ = false;
  bool window_full_screen_ = false;  // as last asked of the window
  std::optional<bool> dark_shown_;   // the colours applied, once applied
  std::optional<float> applied_ui_scale_;
  std::unique_ptr<platform::desktop_theme::Watcher> theme_watch_;
  std::optional<bool> desktop_dark_;  // the desktop's look, once known
  std::optional<Mode> pinned_mode_;
  std::string title_;
  Widgets widgets_;
  std::vector<FrameHook> hooks_;
  std::shared_ptr<FramePlugin> plugin_;
  shell::Context* context_ = nullptr;  // the frame's, for textures while it runs
  std::vector<shell::TextureId> retired_textures_;
  std::shared_ptr<shell::Waker> waker_;
  // Wakes the window once it exists; renderers made before it hold this.
  class LateWaker : public shell::Waker {
   public:
    void wake() override {
      std::lock_guard lock(mutex_);
      if (target_) target_->wake();
    }
    void attach(std::shared_ptr<shell::Waker> target) {
      std::lock_guard lock(mutex_);
      target_ = std::move(target);
    }

   private:
    std::mutex mutex_;
    std::shared_ptr<shell::Waker> target_;
  };
  std::shared_ptr<LateWaker> wake_ = std::make_shared<LateWaker>();
  // The system's file dialog, one at a time for this window.
  Pickers pickers_{notices_, [wake = wake_] { wake->wake(); }};
  // After the waker, which their workers wake, and before the units that
  // use what they deliver.
  Inbox inbox_{[wake = wake_] { wake->wake(); }};
  Jobs jobs_{inbox_};
  Ctx ctx_{{engine_, tabs_, edits_, notices_, commands_, requests_, dialogs_, pickers_, jobs_, tools_, panels_,
            settings_, widgets_}};
  SettingTable setting_table_;
  Registry registry_{commands_, requests_, setting_table_, dialogs_, panels_, tools_};
};

// "{title} — Vellarin", or "Vellarin" without a title.
std::string window_title(const std::string& document_title);

}  // namespace vl::desktop
